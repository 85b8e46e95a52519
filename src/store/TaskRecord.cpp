/*
 * Reads a finished task's fields as text through JsonValue::textOr: numbers as their digits,
 * missing or null fields as empty text.
 */
#include "store/TaskRecord.h"

#include "protocol/ApiNames.h"
#include "store/JsonValue.h"

QString TaskRecord::taskName() const { return JsonValue::textOr(m_record.value(TaskField::taskName)); }
QString TaskRecord::createdAt() const { return JsonValue::textOr(m_record.value(TaskField::createdAt)); }
QString TaskRecord::rewardPoint() const { return JsonValue::textOr(m_record.value(TaskField::rewardPoint)); }
