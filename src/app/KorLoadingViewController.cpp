#include "app/KorLoadingViewController.h"

#include "app/KorAppDelegate.h"
#include "app/SignInRecord.h"
#include "net/HttpUtil.h"
#include "net/LoginRequests.h"
#include "platform/Alert.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/Terminator.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "platform/ViewTag.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/Task.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorLoadingViewController)

namespace {
const QString kVersion = u"iosVersion"_s;
const QString kMarketVersion = u"iosMarketVersion"_s;
const QString kTasks = u"tasks/ios"_s;
// The market-review build would ask "iosMarketVersion" instead; this build never does.
constexpr bool kMarketReview = false;

HttpUtil *plainGet(const QString &endpoint)
{
    auto *request = new HttpUtil;
    request->transactionId = endpoint;
    request->isGetMethod = true;
    request->isShowActivityIndicator = false;
    return request;
}

QString outcome(const Reply::Parsed &reply)
{
    switch (reply.kind) {
    case Reply::Kind::Unparsed: return u"unparsed"_s;
    case Reply::Kind::Error: return u"error"_s;
    case Reply::Kind::Success: break;
    }
    return u"ok"_s;
}
} // namespace

KorLoadingViewController::KorLoadingViewController() = default;

int KorLoadingViewController::compareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.trimmed().split(u'.');
    const QStringList right = b.trimmed().split(u'.');
    const qsizetype count = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 l = JsonValue::intValue(QJsonValue(left.value(i)));
        const qint64 r = JsonValue::intValue(QJsonValue(right.value(i)));
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

void KorLoadingViewController::loadView()
{
    Log::write(u"userpath="_s + KorBusinessContext::userFilePath());
    const QSize screen = Device::instance().screenBounds();
    Log::write(QString::asprintf("width=%.f,height=%.f", double(screen.width()), double(screen.height())));

    auto *view = new QWidget;
    view->resize(screen);
    ViewTag::set(view, kViewTag);
    auto *splash = new QLabel(view);
    splash->setObjectName(u"loadingImage"_s);
    splash->setScaledContents(true);
    splash->setPixmap(Images::image(u"loading_1.png"_s));
    const int shorter = Device::instance().systemMajorVersion() < 7 ? 20 : 0;
    splash->setGeometry(0, 0, screen.width(), screen.height() - shorter);
    setView(view);
}

void KorLoadingViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (kMarketReview)
        checkVersionMarket();
    else
        checkVersion();
    system_offer();
}

void KorLoadingViewController::send(HttpUtil *request)
{
    request->setDelegate(this);
    ++m_pendingReplies;
    HttpUtil::executeTransaction(request);
}

void KorLoadingViewController::checkVersion() { send(plainGet(kVersion)); }

void KorLoadingViewController::checkVersionMarket() { send(plainGet(kMarketVersion)); }

void KorLoadingViewController::system_offer()
{
    if (DataUtil::readString(u"system_offer_time"_s))
        return;
    DataUtil::wrtiteString(QString::number(Clock::currentSecsSinceEpoch()), u"system_offer_time"_s);
    send(plainGet(kTasks));
}

void KorLoadingViewController::skip()
{
    if (!QFile::exists(KorBusinessContext::userFilePath())) {
        gotoLogin();
        return;
    }
    const QJsonObject user = KorBusinessContext::sharedInstance().loadUserDic();
    HttpUtil *request = nullptr;
    if (JsonValue::hasText(user.value(u"mobile"_s)) && JsonValue::hasText(user.value(u"password"_s))) {
        Log::write(u"stored record loaded: mobile login"_s);
        request = LoginRequests::mobileLogin(user);
    } else {
        Log::write(u"stored record loaded: visitor login"_s);
        request = LoginRequests::visitorLogin(u"请稍后"_s);
        request->isShowActivityIndicator = false;
    }
    request->isLoginCookie = true;
    request->isQueue = true;
    send(request);
}

void KorLoadingViewController::gotoLogin()
{
    KorAppDelegate *app = KorAppDelegate::shared();
    if (!app || !app->rootViewController)
        return;
    const QString next = UserDefaults::flag(u"kIsNotFirstRun"_s) ? u"KorLoginViewController"_s
                                                                  : u"KorUIGuideViewController"_s;
    app->rootViewController->pushViewController(ScreenFactory::create(next), true);
}

void KorLoadingViewController::httpOk(const HttpResult &result)
{
    m_pendingReplies = std::max(0, m_pendingReplies - 1);
    const bool signIn = result.resultType == LoginRequests::kLogin || result.resultType == LoginRequests::kVisitorLogin;
    const Reply::Parsed reply = signIn ? Reply::parseRecord(result) : Reply::parse(result);
    // Endpoints and outcomes only: replies carry the user record.
    Log::write(u"requestUrl="_s + result.resultType + u",result="_s + outcome(reply));
    if (result.resultType == kVersion)
        versionReply(reply);
    else if (result.resultType == kTasks)
        Task::storeReply(result.resultStr);
    else if (result.resultType == LoginRequests::kLogin)
        loginReply(reply, false);
    else if (result.resultType == LoginRequests::kVisitorLogin)
        loginReply(reply, true);
    if (m_leaving && m_pendingReplies == 0)
        deleteLater();
}

void KorLoadingViewController::versionReply(const Reply::Parsed &reply)
{
    switch (reply.kind) {
    case Reply::Kind::Unparsed:
        skip();
        return;
    case Reply::Kind::Error:
        Reply::showErrorAlert(reply.errorText);
        return;
    case Reply::Kind::Success:
        break;
    }
    const QJsonObject offer = reply.object();
    const QString installed = AppConfig::instance().bundleVersion;
    Log::write(u"version:"_s + installed);
    if (compareVersions(installed, JsonValue::textOr(offer.value(u"versionName"_s))) >= 0) {
        skip();
        return;
    }
    newVersionURL = JsonValue::textOr(offer.value(u"url"_s));
    updateAlert = Alert::show(u"检测到新版本，是否更新？"_s, JsonValue::textOr(offer.value(u"content"_s)),
                              {u"取消"_s, u"确定"_s}, [guard = QPointer(this)](int index) {
                                  if (guard)
                                      guard->updateAlertClicked(index);
                              });
}

void KorLoadingViewController::updateAlertClicked(int buttonIndex)
{
    if (buttonIndex == 0) {
        // The update is compulsory: declining ends the application.
        Terminator::terminate(0);
        return;
    }
    const QUrl url(newVersionURL);
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http"_s || scheme == u"https"_s)
        UrlOpener::open(url);
    else
        Log::write(u"update address not opened: not an http or https address"_s);
}

void KorLoadingViewController::loginReply(const Reply::Parsed &reply, bool visitor)
{
    // The record itself stays out of the log.
    if (visitor)
        Log::write(u"Context.userDic: visitor login answered"_s);
    switch (reply.kind) {
    case Reply::Kind::Unparsed:
        gotoLogin();
        return;
    case Reply::Kind::Error:
        showErrorAlert(reply.errorText);
        return;
    case Reply::Kind::Success:
        break;
    }
    SignInRecord::Steps steps;
    steps.openOnExchangeTab = true;
    steps.keychainIdfa = visitor;
    steps.markNotFirstRun = visitor;
    SignInRecord::store(reply.object(), steps);
    popToTabs(visitor);
}

void KorLoadingViewController::popToTabs(bool animated)
{
    if (m_pendingReplies > 0 && !m_leaving) {
        // The task list may still be on its way: the screen outlives its place in the stack
        // until its replies are in (or could no longer come), so that the list is stored.
        m_leaving = true;
        setParent(QCoreApplication::instance());
        QTimer::singleShot(2 * AppConfig::instance().requestTimeoutMs, this, &QObject::deleteLater);
    }
    if (KorAppDelegate *app = KorAppDelegate::shared(); app && app->rootViewController)
        app->rootViewController->popToRootViewController(animated);
}

void KorLoadingViewController::showErrorAlert(const QString &text)
{
    QString message;
    if (text == u"session_error"_s)
        message = u"身份验证失败，请退出重新登录"_s;
    else if (text == u"帐号被封"_s)
        message = u"帐号被临时锁定，请咨询客服QQ"_s + AppConfig::instance().customerServiceNumber;
    if (!message.isEmpty()) {
        lockAccountAlert = Alert::show(u"提示"_s, message, {u"确定"_s}, [](int) { Terminator::terminate(0); });
        return;
    }
    Reply::showErrorAlert(text);
    if (NavigationController *nav = navigationController())
        nav->pushViewController(ScreenFactory::create(u"KorLoginViewController"_s), false);
}
