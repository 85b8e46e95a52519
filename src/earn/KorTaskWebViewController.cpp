/*
 * Shows one web page under a top bar that carries the stored title. initUrl only stores the
 * address and the title, so it must run before the view is built. loadView then makes the bar and
 * a web view that fills the content area. After that, viewDidLoad reloads the user dictionary and
 * loads the stored address. backAction pops the screen.
 */
#include "earn/KorTaskWebViewController.h"

#include "platform/Frame.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/WebView.h"
#include "store/KorBusinessContext.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorTaskWebViewController)

KorTaskWebViewController::KorTaskWebViewController(QObject *parent)
    : ViewController(parent)
{
}

KorTaskWebViewController::KorTaskWebViewController(const QString &url, const QString &title, QObject *parent)
    : ViewController(parent)
{
    initUrl(url, title);
}

void KorTaskWebViewController::initUrl(const QString &url, const QString &title)
{
    m_webUrl = url;
    m_pageTitle = title;
}

void KorTaskWebViewController::loadView()
{
    ViewController::loadView();
    m_content = UiViewTop::initTopView2(view(), m_pageTitle, this);
    m_webView = WebView::create(m_content);
    m_webView->setObjectName(u"webView"_s);
    // The web view takes the full height the content area has when the view is built.
    Frame::set(m_webView, QRectF(0, 0, 320, m_content->height()));
    m_webView->show();
}

void KorTaskWebViewController::viewDidLoad()
{
    KorBusinessContext::sharedInstance().loadUserDic();
    // The page loads only after the user dictionary has been loaded.
    m_webView->load(QUrl(m_webUrl));
    m_webView->setPageBackground(Qt::transparent);
}

void KorTaskWebViewController::backAction()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
