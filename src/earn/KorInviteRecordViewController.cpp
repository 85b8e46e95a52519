/*
 * Shows the invite-record page as a record grid over the new-referers endpoint. The grid does the
 * loading and paging; this file supplies only the descriptor and the four columns, two of which
 * format points through pointsText.
 */
#include "earn/KorInviteRecordViewController.h"

#include "platform/ScreenFactory.h"
#include "protocol/ApiNames.h"
#include "store/JsonValue.h"

#include <cstdio>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorInviteRecordViewController)

namespace {
// Builds a 60-wide column at x whose cell text is the record's field passed through pointsText.
// The field is captured by value, so the column does not depend on the caller's string.
RecordGridViewController::Column points(const QString &caption, const QString &name, qreal x, const QString &field)
{
    return {caption, {name, x, 60}, [field](const QJsonObject &record) {
                return KorInviteRecordViewController::pointsText(record.value(field));
            }};
}
} // namespace

// The columns tile the 320-wide row with no gaps: 0+120, 120+80, 200+60 and 260+60.
KorInviteRecordViewController::KorInviteRecordViewController(QObject *parent)
    : RecordGridViewController(
        {.endpoint = Api::usersNewReferers,
         .pageNotification = kPageNotification,
         .pageIndex = 3,
         .firstLoad = FirstLoad::WillAppear,
         .clearOnWillAppear = false,
         .willAppearLogLine = {},
         .currentDeviceIdAsImei = false,
         .columns = {fieldColumn(u"被邀请人ID"_s, {u"inviteeIdLabel"_s, 0, 120}, InviteeField::id),
                     fieldColumn(u"注册时间"_s, {u"createdAtLabel"_s, 120, 80}, InviteeField::createdAt),
                     points(u"奖励Lumbi"_s, u"pointLabel"_s, 200, InviteeField::point),
                     points(u"实时Lumbi"_s, u"allPointLabel"_s, 260, InviteeField::allPoint)}},
        parent)
{
}

QString KorInviteRecordViewController::pointsText(const QJsonValue &points)
{
    const qint64 value = JsonValue::intValue(points);
    // Negative values also take this branch and print as whole numbers. 15000 becomes 1.5 and
    // prints "1.5万".
    if (value < 10000)
        return QString::number(value);
    // Single precision, as the phone prints it: 10,500 points read "1.0万", not "1.1万".
    const float wan = static_cast<float>(static_cast<double>(value) / 10000.0);
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(wan));
    return QString::fromLatin1(text) + u"万"_s;
}
