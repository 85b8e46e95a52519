#include "games/WebGameScreen.h"

#include "games/PointsBridge.h"
#include "net/HttpClient.h"
#include "net/SessionCookie.h"
#include "platform/Background.h"
#include "platform/Frame.h"
#include "platform/NavigationController.h"
#include "store/AppConfig.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/UserRecord.h"

using namespace Qt::StringLiterals;

namespace {
// The cookies the application's own requests carry to the address: the session it signed in
// with, first of all.
WebView::Cookies requestCookies(const QUrl &url)
{
    WebView::Cookies cookies;
    const QByteArray header =
        HttpClient::instance().cookieHeader(url, SessionCookie::headerFor(url).value_or(QByteArray()));
    for (const QByteArray &part : header.split(';')) {
        const QByteArray pair = part.trimmed();
        const qsizetype equals = pair.indexOf('=');
        if (equals > 0)
            cookies.append({pair.left(equals), pair.mid(equals + 1)});
    }
    return cookies;
}
} // namespace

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
    // The site knows the player by the sign-on string and by the session it was signed on in,
    // which the page carries as the application's requests do (the phone's web views share
    // their cookies).
    const QUrl root(AppConfig::instance().serverRoot);
    m_webView->setCookies(root, requestCookies(root));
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
