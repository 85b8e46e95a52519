/*
 * Shows the web site's feedback page in a WebView that fills the area under a UiViewTop title bar.
 * The back button pops one navigation level.
 */
#include "account/KorFKViewController.h"

#include "platform/Frame.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/WebView.h"
#include "protocol/WebPages.h"
#include "store/AppConfig.h"
#include "store/KorBusinessContext.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorFKViewController)

KorFKViewController::KorFKViewController(QObject *parent)
    : ViewController(parent)
{
}

void KorFKViewController::loadView()
{
    ViewController::loadView();
    // Loaded before the title bar and the page are built, each time the view loads.
    KorBusinessContext::sharedInstance().loadUserDic();
    QWidget *content = UiViewTop::initTopView3(view(), u"用户反馈"_s, this);
    m_webView = WebView::create(content);
    m_webView->setObjectName(u"webView"_s);
    // Full 320-point width and the content area's whole height under the title bar.
    Frame::set(m_webView, QRectF(0, 0, 320, content->height()));
    // Transparent, so the screen's own background shows until and behind the page.
    m_webView->setPageBackground(Qt::transparent);
    m_webView->show();
    // The address is built from AppConfig's site root at load time.
    m_webView->load(QUrl(WebPages::address(AppConfig::instance().webSiteRoot(), WebPages::feedback)));
}

void KorFKViewController::backAction()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
