/*
 * Sets up the generic record grid to list the user's exchange orders from the withdraw-list
 * endpoint. There are three columns, filled from OrderRecord's type, creation time and status
 * text, at x 0, 140 and 230 with widths 140, 90 and 90, which fill the 320-point row exactly.
 * Loading on first appearance, paging and clearing on each will-appear are left to the grid, as
 * its settings ask.
 */
#include "account/KorExchangeRcdViewController.h"

#include "platform/ScreenFactory.h"
#include "protocol/ApiNames.h"
#include "store/OrderRecord.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorExchangeRcdViewController)

KorExchangeRcdViewController::KorExchangeRcdViewController(QObject *parent)
    : RecordGridViewController(
        {.endpoint = Api::listWithdraws,
         .pageNotification = kPageNotification,
         .pageIndex = 2,
         .firstLoad = FirstLoad::DidAppear,
         .clearOnWillAppear = true,
         .willAppearLogLine = {},
         .currentDeviceIdAsImei = true,
         .columns = {recordColumn(u"兑换内容"_s, {u"withdrawTypeLabel"_s, 0, 140}, &OrderRecord::withdrawType),
                     recordColumn(u"兑换时间"_s, {u"createdAtLabel"_s, 140, 90}, &OrderRecord::createdAt),
                     recordColumn(u"兑换状态"_s, {u"statusLabel"_s, 230, 90}, &OrderRecord::statusText)}},
        parent)
{
}
