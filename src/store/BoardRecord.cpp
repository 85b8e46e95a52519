/*
 * Reads the fields of one board or contest row by name and returns each one as text through
 * JsonValue's conversions.
 */
#include "store/BoardRecord.h"

#include "protocol/ApiNames.h"
#include "store/JsonValue.h"

QString BoardRecord::text(const QString &field) const { return JsonValue::textOr(m_record.value(field)); }

QString BoardRecord::nickname() const { return text(BoardField::nickname); }
bool BoardRecord::isOf(const QString &userId) const
{
    return JsonValue::text(m_record.value(BoardField::id)) == userId;
}

QString BoardRecord::place() const { return text(BoardField::orderNum); }
QString BoardRecord::point() const { return text(BoardField::point); }
