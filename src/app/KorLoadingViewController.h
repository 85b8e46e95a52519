#pragma once

#include "net/HttpResult.h"
#include "net/Reply.h"
#include "platform/Alert.h"
#include "platform/ViewController.h"

#include <QPointer>

// The splash screen pushed over the tab shell at launch. Behind it the version is checked
// (an offered update is compulsory), the task list is fetched and the stored user is logged
// in again; without a stored user it opens the first-run guide or the login screen.
class KorLoadingViewController : public ViewController, public HttpUtilDelegate
{
    Q_OBJECT
public:
    static constexpr int kViewTag = 100000;
    static inline const QString kSplashImage = QStringLiteral("loading_1.png");

    KorLoadingViewController();

    void checkVersion();
    void checkVersionMarket();
    void system_offer();
    // The automatic login from the stored record.
    void skip();
    void gotoLogin();
    void httpOk(const HttpResult &result) override;
    void showErrorAlert(const QString &text);

    // Version texts compared number by number: negative when a is older ("1.9" before
    // "1.10"), 0 when equal ("1.0" and "1"), positive when newer.
    static int compareVersions(const QString &a, const QString &b);

    QPointer<Alert> updateAlert;
    QPointer<Alert> lockAccountAlert;
    QString newVersionURL;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void versionReply(const Reply::Parsed &reply);
    void updateAlertClicked(int buttonIndex);
    void signedIn(bool visitor, bool onExchangeTab);
    void fetchTasks();
    // The task list again, when its last request ended without an answer.
    void fetchLostTasks();

    bool m_tasksLost = false;
};
