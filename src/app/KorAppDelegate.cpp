#include "app/KorAppDelegate.h"

#include "app/KorLoadingViewController.h"
#include "net/KorNetworkCheck.h"
#include "platform/Device.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/Window.h"
#include "platform/sdk/ShareSdk.h"
#include "store/AppConfig.h"
#include "store/DeviceIdentity.h"
#include "store/KorBusinessContext.h"
#include "ui/AlertUtil.h"
#include "ui/MyTabBarViewController.h"
#include "ui/ScreenFeedback.h"

using namespace Qt::StringLiterals;

namespace {
const char *const kTabIcons[] = {"home", "exchange", "role", "aboutme", "more"};

QString tabIcon(const char *icon, bool chosen)
{
    return u"icon_"_s + QString::fromLatin1(icon) + (chosen ? u"_over.png"_s : u"_on.png"_s);
}

QPointer<KorAppDelegate> &current()
{
    static QPointer<KorAppDelegate> d;
    return d;
}
} // namespace

KorAppDelegate::KorAppDelegate() { current() = this; }

KorAppDelegate::~KorAppDelegate()
{
    delete tabBarViewController.data();
    delete rootViewController.data();
    delete window.data();
}

KorAppDelegate *KorAppDelegate::shared() { return current(); }

QStringList KorAppDelegate::launchImages()
{
    // The largest first: the tab bar asks sooner, but its small icons are quickly decoded
    // here as well, while the worker is at the splash.
    QStringList names{KorLoadingViewController::kSplashImage, AlertUtil::kCancelImage};
    for (const char *icon : kTabIcons)
        names << tabIcon(icon, false) << tabIcon(icon, true);
    return names;
}

bool KorAppDelegate::applicationDidFinishLaunching()
{
    // Before anything is requested or watched: the request layer's progress and notices show
    // on this window.
    ScreenFeedback::install();
    perTab();
    configData();
    prepareSharing();
    KorNetworkCheck::sharedInstance().listening();

    window = new Window;
    rootViewController = new NavigationController;
    rootViewController->setNavigationBarHidden(true);
    window->setRootWidget(rootViewController->view());
    KorBusinessContext::sharedInstance().rootViewController = rootViewController;
    // Above every screen of the window, modal ones included, so its cancel button stays reachable.
    AlertUtil::sharedInstance().addToShowView(window);

    // The tab shell goes under the loading screen; set as one stack, so that only the top
    // screen's view is built now and the tabs are built when revealed. Until the loading
    // screen is part of the build, the application opens on the tabs.
    QList<ViewController *> stack{tabBarViewController};
    if (ScreenFactory::contains(u"KorLoadingViewController"_s))
        stack.append(ScreenFactory::create(u"KorLoadingViewController"_s));
    rootViewController->setViewControllers(stack, false);

    window->makeKeyAndVisible();
    return true;
}

void KorAppDelegate::perTab()
{
    QList<MyTabBarViewController::TabImages> images;
    for (const char *icon : kTabIcons) {
        const QPixmap normal = Images::image(tabIcon(icon, false));
        const QPixmap chosen = Images::image(tabIcon(icon, true));
        images.append({{u"Default"_s, normal}, {u"Highlighted"_s, chosen}, {u"Seleted"_s, chosen}});
    }
    const QStringList names{u"KorHomePageViewController"_s, u"KorExchangeMainViewController"_s,
                            u"KorZhuanViewController"_s, u"KorMineHomePageViewController"_s,
                            u"KorOtherViewController"_s};
    tabBarViewController = new MyTabBarViewController(QRect(), images, names);
}

void KorAppDelegate::configData() { DeviceIdentity::refreshAtLaunch(); }

void KorAppDelegate::prepareSharing()
{
    const AppConfig &config = AppConfig::instance();
    ShareSdk &share = ShareSdk::instance();
    share.registerApp(config.shareAppKey);
    share.setLogEnabled(false);
    share.setInterfaceOrientationMask(30);
    share.connectQQ({config.qqAppId, config.qqAppKey, config.webSiteRoot()});
    share.connectWeChat({config.weChatAppId, config.weChatAppSecret, config.webSiteRoot()});
    Analytics::startWithAppKey(config.shareAppKey);
    share.setPlatforms(
        {u"sina"_s, u"tencent"_s, u"qzone"_s, u"wxsession"_s, u"wxtimeline"_s, u"qq"_s, u"renren"_s, u"sms"_s});
}
