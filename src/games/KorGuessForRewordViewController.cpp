/*
 * Shows the quiz game as a web page on a white backdrop, its address built from the server root,
 * the reloaded user and the SSO string. When the back-to-root notice arrives, it pops back to the
 * root.
 */
#include "games/KorGuessForRewordViewController.h"

#include "games/GameUrls.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"
#include "store/AppConfig.h"
#include "ui/widgets/KorTopSlideViewController.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorGuessForRewordViewController)

KorGuessForRewordViewController::KorGuessForRewordViewController(QObject *parent)
    : WebGameScreen({u"Lumeno有奖竞猜"_s, Qt::white, true}, parent)
{
    NotificationCenter::addObserver(this, KorTopSlideViewController::kBackToRootNotification,
                                    [this](const NotificationCenter::Notification &) { skipToRootView(); });
}

void KorGuessForRewordViewController::skipToRootView() { popToRoot(); }

QUrl KorGuessForRewordViewController::pageUrl()
{
    const UserRecord user = reloadedWithSso();
    return GameUrls::quiz(AppConfig::instance().serverRoot, user, ssoStr());
}
