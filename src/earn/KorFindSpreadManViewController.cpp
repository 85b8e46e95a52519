/*
 * Shows the invitation page of the program's web site for the signed-in user and lets them share
 * invitation texts to social networks. loadView builds the titled top area, a share button and a
 * web view that fills the content area. viewDidLoad then points the web view at the invite page,
 * keyed by the stored user's id. The share button calls showShareList2, which gives the share SDK
 * one content block per platform key before opening its icon sheet. The back action pops this
 * screen from its navigation stack.
 */
#include "earn/KorFindSpreadManViewController.h"

#include "app/AppNavigation.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/WebView.h"
#include "platform/sdk/ShareSdk.h"
#include "protocol/ApiNames.h"
#include "protocol/WebPages.h"
#include "store/AppConfig.h"
#include "store/KorBusinessContext.h"
#include "store/UserRecord.h"
#include "ui/MyTabBarViewController.h"

using namespace Qt::StringLiterals;

// Registers the class with the screen factory, so other screens can create it from its class name.
LUMENO_REGISTER_SCREEN(KorFindSpreadManViewController)

namespace {
QString siteRoot() { return AppConfig::instance().webSiteRoot(); }
// The text is built on each call, so it always ends with whatever site root the configuration
// holds at share time.
QString weiboText()
{
    return u"之前一直听说朋友说玩这个软件就可以有钱赚，至少能交上每个月的手机流量费。今天无聊玩了一下，真就赚了几块钱哈哈，推荐给各位吧，我这么笨都可以，太简单了，真心推荐，不用谢我各位。"_s
           + siteRoot();
}
const QString kWeChatText = u"【好友福利】下载Lumeno，QB&话费&支付宝免费充！"_s;
const QString kImage = u"shareimage.png"_s;
} // namespace

KorFindSpreadManViewController::KorFindSpreadManViewController(QObject *parent)
    : ViewController(parent)
{
}

void KorFindSpreadManViewController::loadView()
{
    ViewController::loadView();
    QWidget *content = UiViewTop::initTopView2(view(), u"邀请"_s, this);
    const Device &device = Device::instance();
    m_shareButton = new Button(view());
    m_shareButton->setObjectName(u"shareButton"_s);
    // The button sits 50 points from the right edge, so on a 320-point screen x is 270; y is 7
    // before system 7 and 27 from 7 on, 20 points lower to clear the status bar.
    Frame::set(m_shareButton,
               QRectF(device.screenBounds().width() - 50, device.systemMajorVersion() < 7 ? 7 : 27, 30, 25));
    m_shareButton->setImage(Images::image(u"share.png"_s), Button::Normal);
    connect(m_shareButton, &Button::clicked, this, &KorFindSpreadManViewController::showShareList2);
    m_shareButton->show();
    m_webView = WebView::create(content);
    m_webView->setObjectName(u"webView"_s);
    Frame::set(m_webView, QRectF(0, 0, 320, content->height()));
    m_webView->show();
}

void KorFindSpreadManViewController::viewDidLoad()
{
    const UserRecord user(KorBusinessContext::sharedInstance().loadUserDic());
    // The address has the form invite-page address + "?" + id parameter + "=" + user id; the user
    // record is read fresh from the business context on each load.
    m_webView->load(QUrl(WebPages::address(siteRoot(), WebPages::invite) + u'?' + Param::id + u'=' + user.id()));
    m_webView->setPageBackground(Qt::transparent);
}

void KorFindSpreadManViewController::showShareList2()
{
    ShareSdk &sdk = ShareSdk::instance();
    const QString root = siteRoot();
    const QString weibo = weiboText();
    // The two weibo keys get the long text and the share image, with no title and no link.
    sdk.setContent(u"sina"_s, {.text = weibo, .title = {}, .image = kImage, .url = {}});
    sdk.setContent(u"tencent"_s, {.text = weibo, .title = {}, .image = kImage, .url = {}});
    // A session share opens the site as a web page; a moments share posts it as a link.
    sdk.setContent(u"wxsession"_s,
                   {.text = kWeChatText, .title = {}, .image = kImage, .url = root, .urlResourceType = 1});
    sdk.setContent(u"wxtimeline"_s,
                   {.text = kWeChatText, .title = {}, .image = kImage, .url = root, .urlResourceType = 2});
    // The qzone and qq keys carry the long text as body and the short WeChat text as title, with
    // no image and no link.
    sdk.setContent(u"qzone"_s, {.text = weibo, .title = kWeChatText, .image = {}, .url = {}});
    sdk.setContent(u"qq"_s, {.text = weibo, .title = kWeChatText, .image = {}, .url = {}});
    sdk.showIconSheet(AppNavigation::tabs(), AppConfig::instance().shareAppKey,
                      {.text = weibo, .title = {}, .image = kImage, .url = {}}, {},
                      [](const ShareSdk::Response &response) {
                          // The code is always logged; the chosen platform is logged only when the
                          // code is 200.
                          Log::write(QString::asprintf("share response code %d", response.code));
                          if (response.code == 200)
                              Log::write(u"share to sns name is "_s + response.platform);
                      });
}

void KorFindSpreadManViewController::backAction()
{
    // Outside a navigation stack this does nothing.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
