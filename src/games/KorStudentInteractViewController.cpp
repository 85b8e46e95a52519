/*
 * Shows the student plaza as a web game screen built with a title and a transparent colour. Its
 * page address comes from the server root, the reloaded user record and the SSO string.
 */
#include "games/KorStudentInteractViewController.h"

#include "games/GameUrls.h"
#include "platform/ScreenFactory.h"
#include "store/AppConfig.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorStudentInteractViewController)

KorStudentInteractViewController::KorStudentInteractViewController(QObject *parent)
    : WebGameScreen({u"学生互动广场"_s, Qt::transparent, true}, parent)
{
}

// Nothing calls it: the plaza does not observe the way back to the root.
void KorStudentInteractViewController::skipToRootView() { popToRoot(); }

void KorStudentInteractViewController::backAction()
{
    // With no web view, or no earlier page in its history, the back button closes the screen with
    // animation instead.
    if (webView() && webView()->canGoBack())
        webView()->goBack();
    else
        dismissViewController(true);
}

QUrl KorStudentInteractViewController::pageUrl()
{
    const UserRecord user = reloadedWithSso();
    return GameUrls::plaza(AppConfig::instance().serverRoot, user, ssoStr());
}
