/*
 * Shows the rate-the-app prompt from a singleton created on first use and acts on the answer. The
 * prompt's callback goes back through sharedInstance instead of capturing the object, so it
 * reaches whatever instance exists when the button is tapped.
 */
#include "account/KorCloudReview.h"

#include "platform/Alert.h"
#include "platform/Singletons.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "store/AppConfig.h"

#include <QCoreApplication>
#include <QUrl>
#include <memory>

namespace {
// A translation table may replace the texts; without one they show as written here.
QString localized(const char *text) { return QCoreApplication::translate("Localizable", text); }
} // namespace

KorCloudReview &KorCloudReview::sharedInstance()
{
    static std::unique_ptr<KorCloudReview> instance;
    if (!instance) {
        instance.reset(new KorCloudReview);
        // A singleton reset drops the instance. The next sharedInstance call builds a fresh one
        // with the id back at 0.
        Singletons::onReset([] { instance.reset(); });
    }
    return *instance;
}

Alert *KorCloudReview::reviewFor(qint64 appleId)
{
    // Kept only for appleID(); the prompt and the page it opens do not use it.
    m_appleID = appleId;
    return Alert::show(localized("提示"), localized("如果Lumeno确实帮您赚到钱了，请到AppStore给个五星好评喔！"),
                       {localized("下次吧"), localized("现在去评分")},
                       [](int index) { KorCloudReview::sharedInstance().alertViewClickedButtonAtIndex(index); });
}

void KorCloudReview::alertViewClickedButtonAtIndex(int buttonIndex)
{
    // Only the rate button acts; "下次吧" and any other index do nothing.
    if (buttonIndex != kRateButton)
        return;
    // The flag is written before the page opens.
    UserDefaults::setFlag(kNeverRateKey, true);
    // the application's page, whatever id was asked for
    UrlOpener::open(QUrl(AppConfig::instance().appStorePage));
}
