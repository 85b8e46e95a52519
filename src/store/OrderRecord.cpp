/*
 * Reads each order field through JsonValue, so numbers, booleans and texts all come out as text,
 * and absent or null fields as the empty text.
 */
#include "store/OrderRecord.h"

#include "protocol/ApiNames.h"
#include "protocol/OrderStates.h"
#include "store/JsonValue.h"

QString OrderRecord::id() const { return JsonValue::textOr(m_record.value(OrderField::id)); }
QString OrderRecord::nickname() const { return JsonValue::textOr(m_record.value(OrderField::nickname)); }
QString OrderRecord::withdrawType() const { return JsonValue::textOr(m_record.value(OrderField::withdrawType)); }
QString OrderRecord::createdAt() const { return JsonValue::textOr(m_record.value(OrderField::createdAt)); }
QString OrderRecord::status() const { return JsonValue::textOr(m_record.value(OrderField::status)); }

QString OrderRecord::statusText() const
{
    // A missing or null status gives "" without consulting the state table, while a numeric code
    // is first written as its digits.
    const auto code = JsonValue::text(m_record.value(OrderField::status));
    return code ? Protocol::orderStateText(*code) : QString();
}
