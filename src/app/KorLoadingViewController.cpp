#include "app/KorLoadingViewController.h"

#include "app/AppNavigation.h"
#include "app/model/AutoLoginModel.h"
#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/Terminator.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "platform/ViewTag.h"
#include "protocol/ApiNames.h"
#include "protocol/ReplyFields.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/Task.h"

#include <QLabel>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorLoadingViewController)

namespace {
constexpr int kOpenFacesAfterMs = 10;

// The market-review build would ask "iosMarketVersion" instead; this build never does.
constexpr bool kMarketReview = false;

// The task list is stored whatever has become of the splash: a login that answers first
// takes the splash away before the list arrives.
void storeTasks(const HttpResult &result)
{
    AutoLoginModel::logReply(result.resultType, Reply::parse(result));
    Task::storeReply(result.resultStr);
}
} // namespace

KorLoadingViewController::KorLoadingViewController()
{
    AutoLoginModel &login = sharedModel<AutoLoginModel>();
    connect(&login, &AutoLoginModel::signedIn, this, &KorLoadingViewController::signedIn);
    connect(&login, &AutoLoginModel::refused, this, &KorLoadingViewController::showErrorAlert);
    connect(&login, &AutoLoginModel::unanswered, this, &KorLoadingViewController::gotoLogin);
    connect(&login, &AutoLoginModel::failed, this, &KorLoadingViewController::skip);
}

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
    splash->setPixmap(Images::image(kSplashImage));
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

// A reply the screen never hears (an empty body, a 401) counts as one that does not parse,
// and no answer at all is tried again once the user has read why: the splash would otherwise
// wait for nothing.
void KorLoadingViewController::checkVersion()
{
    HttpUtil::get(Api::iosVersion, this)
        .quiet()
        .orUnheard(this,
                   [this] {
                       fetchLostTasks();
                       skip();
                   })
        .afterFailure(this, [this] { checkVersion(); })
        .send();
}

void KorLoadingViewController::checkVersionMarket() { HttpUtil::get(Api::iosMarketVersion, this).quiet().send(); }

void KorLoadingViewController::system_offer()
{
    if (DataUtil::readString(u"system_offer_time"_s))
        return;
    DataUtil::wrtiteString(QString::number(Clock::currentSecsSinceEpoch()), u"system_offer_time"_s);
    fetchTasks();
}

void KorLoadingViewController::fetchTasks()
{
    m_tasksLost = false;
    // Any answer, even one that stores nothing, shows the network works; only a request that
    // ended without one is sent again.
    auto answered = std::make_shared<bool>(false);
    HttpUtil *request = HttpUtil::get(Api::tasksIos)
                            .quiet()
                            .then([answered](const HttpResult &result) {
                                *answered = true;
                                storeTasks(result);
                            })
                            .orUnheard(this, [answered] { *answered = true; })
                            .send();
    connect(request, &QObject::destroyed, this, [this, answered] { m_tasksLost = !*answered; });
}

void KorLoadingViewController::fetchLostTasks()
{
    if (m_tasksLost)
        fetchTasks();
}

void KorLoadingViewController::skip()
{
    if (!sharedModel<AutoLoginModel>().login()) {
        gotoLogin();
        return;
    }
    // The tabs come next: the faces they draw in open while the server answers, when it takes
    // long enough to hide the work (a phone's network does; a server next door answers first,
    // and the tabs then open them as they draw).
    QTimer::singleShot(kOpenFacesAfterMs, this, &Font::openFaces);
}

void KorLoadingViewController::gotoLogin()
{
    AppNavigation::push(
        UserDefaults::flag(u"kIsNotFirstRun"_s) ? u"KorLoginViewController"_s : u"KorUIGuideViewController"_s, true);
}

void KorLoadingViewController::httpOk(const HttpResult &result)
{
    // The automatic login's replies are its model's.
    if (result.resultType == Api::usersIosLogin || result.resultType == Api::usersIosVisitorLogin) {
        sharedModel<AutoLoginModel>().httpOk(result);
        return;
    }
    const Reply::Parsed reply = Reply::parse(result);
    AutoLoginModel::logReply(result.resultType, reply);
    if (result.resultType == Api::iosVersion) {
        // The network answers again: the task list a failure lost goes out once more.
        fetchLostTasks();
        versionReply(reply);
    }
}

void KorLoadingViewController::versionReply(const Reply::Parsed &reply)
{
    const auto answer = Reply::triage(
        reply, {.unparsed = [this] { skip(); }, .error = [](const QString &text) { Reply::showNotice(text); }});
    if (!answer)
        return;
    const QJsonObject offer = answer->object();
    const QString installed = AppConfig::instance().bundleVersion;
    Log::write(u"version:"_s + installed);
    if (compareVersions(installed, JsonValue::textOr(offer.value(ReplyField::versionName))) >= 0) {
        skip();
        return;
    }
    newVersionURL = JsonValue::textOr(offer.value(ReplyField::url));
    updateAlert = Alert::show(u"检测到新版本，是否更新？"_s, JsonValue::textOr(offer.value(ReplyField::content)),
                              {u"取消"_s, Reply::kOk}, [guard = QPointer(this)](int index) {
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

void KorLoadingViewController::signedIn(bool visitor, bool onExchangeTab)
{
    if (onExchangeTab)
        AppNavigation::openOnTab(1);
    AppNavigation::backToTabs(visitor);
}

void KorLoadingViewController::showErrorAlert(const QString &text)
{
    if (text == Reply::kSessionError || text == Reply::kLockedAccount) {
        lockAccountAlert = qobject_cast<Alert *>(
            Reply::showNotice(Reply::signInErrorText(text), [](int) { Terminator::terminate(0); }));
        return;
    }
    Reply::showNotice(text);
    if (NavigationController *nav = navigationController())
        nav->pushViewController(ScreenFactory::create(u"KorLoginViewController"_s), false);
}
