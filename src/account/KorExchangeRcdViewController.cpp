#include "account/KorExchangeRcdViewController.h"

#include "platform/ScreenFactory.h"
#include "protocol/ApiNames.h"
#include "protocol/OrderStates.h"
#include "store/JsonValue.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorExchangeRcdViewController)

namespace {
// A state the table does not list shows nothing rather than a bare code.
QString stateText(const QJsonObject &record)
{
    const auto code = JsonValue::text(record.value(u"status"_s));
    return code ? Protocol::orderStateText(*code) : QString();
}
} // namespace

KorExchangeRcdViewController::KorExchangeRcdViewController(QObject *parent)
    : RecordGridViewController(
        {.endpoint = Api::listWithdraws,
         .pageNotification = kPageNotification,
         .pageIndex = 2,
         .firstLoad = FirstLoad::DidAppear,
         .clearOnWillAppear = true,
         .willAppearLogLine = {},
         .currentDeviceIdAsImei = true,
         .columns = {fieldColumn(u"兑换内容"_s, {u"withdrawTypeLabel"_s, 0, 140}, u"withdraw_type"_s),
                     fieldColumn(u"兑换时间"_s, {u"createdAtLabel"_s, 140, 90}, u"created_at"_s),
                     {u"兑换状态"_s, {u"statusLabel"_s, 230, 90}, stateText}}},
        parent)
{
}
