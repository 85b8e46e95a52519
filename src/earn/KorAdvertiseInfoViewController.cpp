/*
 * Shows one web page in a web view under a title bar. viewDidLoad reads webSiteStr once, so the
 * address must be set before the view loads. backAction steps back through the web view's history
 * and dismisses the screen only when there is nothing left to go back to.
 */
#include "earn/KorAdvertiseInfoViewController.h"

#include "platform/Background.h"
#include "platform/Device.h"
#include "platform/Frame.h"
#include "platform/ScreenFactory.h"
#include "platform/WebView.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorAdvertiseInfoViewController)

KorAdvertiseInfoViewController::KorAdvertiseInfoViewController(QObject *parent)
    : ViewController(parent)
{
}

void KorAdvertiseInfoViewController::viewDidLoad()
{
    QWidget *content = UiViewTop::initTopView3(view(), u"Lumeno活动"_s, this);
    Background::set(view(), Qt::white);
    m_webView = WebView::create(content);
    m_webView->setObjectName(u"webView"_s);
    // The web view has a fixed width of 320 and fills the screen's height less 62 points.
    Frame::set(m_webView, QRectF(0, 0, 320, Device::instance().screenBounds().height() - 62));
    m_webView->setPageBackground(Qt::transparent);
    m_webView->show();
    // An address that is no web address loads nothing; the back button then closes the page.
    m_webView->load(QUrl(m_webSiteStr));
}

void KorAdvertiseInfoViewController::backAction()
{
    if (m_webView && m_webView->canGoBack())
        m_webView->goBack();
    else
        dismissViewController(true);
}
