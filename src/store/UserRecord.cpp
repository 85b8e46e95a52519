/*
 * Wraps the signed-in user's JSON record and reads its fields through JsonValue, which turns
 * numbers and texts alike into the type asked for. Two factories take the record from
 * KorBusinessContext: current() copies the in-memory userDic, and reloaded() loads it again first.
 * Every named accessor goes through one of three generic readers (intValue, doubleValue or text),
 * so the conversion rules live in one place. Text accessors fold a missing or null field into an
 * empty string, and the flags are built on those texts.
 */
#include "store/UserRecord.h"

#include "protocol/ApiNames.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"

// Copies the record as it stands now; a later write to userDic does not change this object.
UserRecord UserRecord::current() { return UserRecord(KorBusinessContext::sharedInstance().userDic); }

UserRecord UserRecord::reloaded() { return UserRecord(KorBusinessContext::sharedInstance().loadUserDic()); }

qint64 UserRecord::intValue(const QString &field) const { return JsonValue::intValue(m_record.value(field)); }

double UserRecord::doubleValue(const QString &field) const { return JsonValue::doubleValue(m_record.value(field)); }

std::optional<QString> UserRecord::text(const QString &field) const { return JsonValue::text(m_record.value(field)); }

QString UserRecord::id() const { return text(UserField::id).value_or(QString()); }
// Unlike id(), this tells a present but empty id from a missing one, because text() gives nullopt
// only for a missing or null field.
bool UserRecord::hasId() const { return text(UserField::id).has_value(); }
QString UserRecord::mobile() const { return text(UserField::mobile).value_or(QString()); }
QString UserRecord::password() const { return text(UserField::password).value_or(QString()); }
QString UserRecord::nickname() const { return text(UserField::nickname).value_or(QString()); }
QString UserRecord::qq() const { return text(UserField::qq).value_or(QString()); }
QString UserRecord::alipay() const { return text(UserField::alipay).value_or(QString()); }
QString UserRecord::referer() const { return text(UserField::referer).value_or(QString()); }

// An empty mobile number counts as a visitor too, since mobile() folds missing and null into an
// empty text.
bool UserRecord::isVisitor() const { return mobile().isEmpty(); }
bool UserRecord::hasCredentials() const { return !mobile().isEmpty() && !password().isEmpty(); }
// Compares the optional text, so a missing or null referer never matches.
bool UserRecord::hasNoReferer() const { return text(UserField::referer) == UserField::noReferer; }

qint64 UserRecord::level() const { return intValue(UserField::level); }
qint64 UserRecord::signCount() const { return intValue(UserField::signCount); }
qint64 UserRecord::points() const { return intValue(UserField::pointsCount); }
qint64 UserRecord::availablePoints() const { return intValue(UserField::availablePointsCount); }
qint64 UserRecord::tasksCount() const { return intValue(UserField::tasksCount); }
qint64 UserRecord::exchangedCount() const { return intValue(UserField::exchangedCount); }
qint64 UserRecord::exchangedPoints() const { return intValue(UserField::exchangedPointsCount); }
qint64 UserRecord::refererCount() const { return intValue(UserField::refererCount); }
qint64 UserRecord::spreadCount() const { return intValue(UserField::spreadCount); }
qint64 UserRecord::spreadValid() const { return intValue(UserField::spreadValid); }

// Read apart from points(): a stored text such as "5300.000000" keeps its fraction here, while the
// integer reading stops at the point and gives 5300.
double UserRecord::pointsAsDouble() const { return doubleValue(UserField::pointsCount); }
double UserRecord::exchangedPointsAsDouble() const { return doubleValue(UserField::exchangedPointsCount); }
