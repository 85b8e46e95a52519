/*
 * Shows the chat bot as a web page with a transparent backdrop. Unlike the other game pages, its
 * address comes only from the site root, with no user or SSO string. On the back-to-root notice it
 * dismisses itself, animated.
 */
#include "games/KorLittleChickenViewController.h"

#include "games/GameUrls.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"
#include "store/AppConfig.h"
#include "ui/widgets/KorTopSlideViewController.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorLittleChickenViewController)

KorLittleChickenViewController::KorLittleChickenViewController(QObject *parent)
    : WebGameScreen({u"小黄鸡陪聊"_s, Qt::transparent, false}, parent)
{
    NotificationCenter::addObserver(this, KorTopSlideViewController::kBackToRootNotification,
                                    [this](const NotificationCenter::Notification &) { skipToRootView(); });
}

void KorLittleChickenViewController::skipToRootView() { dismissViewController(true); }

QUrl KorLittleChickenViewController::pageUrl() { return GameUrls::chatBot(AppConfig::instance().webSiteRoot()); }
