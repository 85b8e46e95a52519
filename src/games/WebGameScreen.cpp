#include "games/WebGameScreen.h"

#include "games/PointsBridge.h"
#include "platform/Background.h"
#include "platform/Frame.h"
#include "platform/NavigationController.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/UserRecord.h"

using namespace Qt::StringLiterals;

WebGameScreen::WebGameScreen(Page page, QObject *parent)
    : ViewController(parent)
    , m_page(std::move(page))
{
}

void WebGameScreen::viewDidLoad()
{
    QWidget *content = UiViewTop::initTopView3(view(), m_page.title, this);
    Background::set(view(), Qt::white);
    m_webView = WebView::create(content);
    m_webView->setObjectName(u"webView"_s);
    Frame::set(m_webView, QRectF(0, 0, 320, content->height()));
    m_webView->setPageBackground(m_page.background);
    if (m_page.pointsBridge)
        PointsBridge::attach(m_webView);
    m_webView->show();
    // A page that cannot load stays as the web view shows it.
    m_webView->load(pageUrl());
}

UserRecord WebGameScreen::reloadedWithSso()
{
    const UserRecord user = UserRecord::reloaded();
    m_ssoStr = KorConfigDeviceInfo::getSsoByUserID(user.id(), user.password());
    return user;
}

void WebGameScreen::backAction() { dismissViewController(true); }

void WebGameScreen::popToRoot()
{
    if (NavigationController *nav = navigationController())
        nav->popToRootViewController(false);
}
