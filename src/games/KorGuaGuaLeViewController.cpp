/*
 * Shows the scratch-card game as a web page with a transparent backdrop, its address built from
 * the server root, the reloaded user and the SSO string. It subscribes to the back-to-root notice
 * like the other game pages, but its handler does nothing.
 */
#include "games/KorGuaGuaLeViewController.h"

#include "games/GameUrls.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"
#include "store/AppConfig.h"
#include "ui/widgets/KorTopSlideViewController.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorGuaGuaLeViewController)

KorGuaGuaLeViewController::KorGuaGuaLeViewController(QObject *parent)
    : WebGameScreen({u"Lumeno刮刮乐"_s, Qt::transparent, true}, parent)
{
    NotificationCenter::addObserver(this, KorTopSlideViewController::kBackToRootNotification,
                                    [this](const NotificationCenter::Notification &) { skipToRootView(); });
}

// The card stays open when the others leave for the root.
void KorGuaGuaLeViewController::skipToRootView() {}

QUrl KorGuaGuaLeViewController::pageUrl()
{
    // The user is reloaded before ssoStr() is read, and both go into the address.
    const UserRecord user = reloadedWithSso();
    return GameUrls::scratchCard(AppConfig::instance().serverRoot, user, ssoStr());
}
