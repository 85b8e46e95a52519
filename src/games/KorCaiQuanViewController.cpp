/*
 * A web game screen for rock-paper-scissors. pageUrl reads the current user record, fetches a
 * sign-on string only for a member, and builds the address from it. A back-to-root notification
 * dismisses the screen.
 */
#include "games/KorCaiQuanViewController.h"

#include "games/GameUrls.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"
#include "store/AppConfig.h"
#include "store/KorConfigDeviceInfo.h"
#include "ui/widgets/KorTopSlideViewController.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorCaiQuanViewController)

KorCaiQuanViewController::KorCaiQuanViewController(QObject *parent)
    : WebGameScreen({u"Lumeno猜拳"_s, Qt::transparent, true}, parent)
{
    NotificationCenter::addObserver(this, KorTopSlideViewController::kBackToRootNotification,
                                    [this](const NotificationCenter::Notification &) { skipToRootView(); });
}

void KorCaiQuanViewController::skipToRootView() { dismissViewController(true); }

QUrl KorCaiQuanViewController::pageUrl()
{
    const UserRecord user = UserRecord::current();
    if (!user.isVisitor())
        setSsoStr(KorConfigDeviceInfo::getSsoByUserID(user.id(), user.password()));
    return GameUrls::rockPaperScissors(AppConfig::instance().serverRoot, user, ssoStr());
}
