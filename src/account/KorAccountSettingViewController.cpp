/*
 * Hosts the profile and password pages as two slides under a label strip, with a title bar of its
 * own. The back button pops one level. A back-to-root notification instead unwinds the whole
 * navigation stack.
 */
#include "account/KorAccountSettingViewController.h"

#include "account/KorAlterInfoViewController.h"
#include "account/KorAlterPasswordViewController.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorAccountSettingViewController)

KorAccountSettingViewController::KorAccountSettingViewController(QObject *parent)
    : KorTopSlideViewController(parent)
    , m_infoPage(new KorAlterInfoViewController)
    , m_passwordPage(new KorAlterPasswordViewController)
{
    // Pages and labels pair by position: the first label titles the first page.
    initWithAttribute({{m_infoPage, m_passwordPage}, {u"修改资料"_s, u"修改密码"_s}, kTopSlideStyle2});
    // The observer is added once, for the life of the container, whether or not its view is
    // loaded.
    NotificationCenter::addObserver(this, kBackToRootNotification,
                                    [this](const NotificationCenter::Notification &) { skipToRootView(); });
}

KorAccountSettingViewController::~KorAccountSettingViewController() = default;

void KorAccountSettingViewController::loadView()
{
    ViewController::loadView();
    UiViewTop::initTopView2(view(), u"账户设置"_s, this);
}

void KorAccountSettingViewController::backAction()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void KorAccountSettingViewController::skipToRootView()
{
    // The false flag is the same argument that backAction passes as true, so the jump to the root
    // is made without the animation a single back step gets.
    if (NavigationController *nav = navigationController())
        nav->popToRootViewController(false);
}
