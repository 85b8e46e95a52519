/*
 * Runs the launch's splash screen end to end against the sandbox server. It covers the version
 * comparison and update alert, and the automatic login that follows for a stored visitor or mobile
 * record. It checks what each kind of reply leaves behind (record file, cookie file, keychain
 * item, flags, chosen tab), which screen comes next, and the retries after broken answers. Each
 * test gets a fresh LaunchedApp and sets the stored record, scripted replies and config before
 * app().launch(), because the launch at once sends the version check and the task list.
 */
#include "DiskWriter.h"
#include "LaunchedApp.h"
#include "LoginReplyRows.h"
#include "UiTest.h"

#include "app/KorLoadingViewController.h"
#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/Keychain.h"
#include "platform/SecureFile.h"
#include "platform/Terminator.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "platform/ViewTag.h"
#include "platform/sdk/ShareSdk.h"
#include "protocol/ClientToken.h"
#include "protocol/ProtocolDefaults.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/Task.h"
#include "ui/MyTabBarViewController.h"

#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
// Reads a JSON file kept in the same folder as the user record. Parsing failure yields an empty
// object.
QJsonObject fileObject(const QString &name)
{
    // section('/', 0, -2) drops the last path part: a/b/user.json with kCookie.json gives
    // a/b/kCookie.json.
    return QJsonDocument::fromJson(onDisk(KorBusinessContext::userFilePath().section('/', 0, -2) + "/" + name))
        .object();
}
// A stored record with empty mobile and password; the tests that store it expect the visitor login
// endpoint to be called.
const QString kVisitorRecord = R"({"id":"7","mobile":"","password":"","exchanged_count":0})";
} // namespace

class TestLoading : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_app = std::make_unique<LaunchedApp>(); }
    void cleanup() { m_app.reset(); }

    void compareVersions_data();
    void compareVersions();
    void versionCheck_data();
    void versionCheck();
    void updateAlertButtons_data();
    void updateAlertButtons();
    void versionErrorStaysOnSplash();
    void withoutRecord_data();
    void withoutRecord();
    void storedVisitor_data();
    void storedVisitor();
    void storedVisitorAgainstServer();
    void noAnswerIsTriedAgain_data();
    void noAnswerIsTriedAgain();
    void failedLaunchRequestsAreEachSentOncePerTry();
    void storedMobileUser();
    void loginRefused_data();
    void loginRefused();
    void recordlessReplyKeepsTheRecord_data();
    void recordlessReplyKeepsTheRecord();
    void tasksAfterLogin();
    void shareHandlersGetTheServersSite();
    void splash();

private:
    LaunchedApp &app() { return *m_app; }
    std::unique_ptr<LaunchedApp> m_app;
};

void TestLoading::compareVersions_data()
{
    // Version parts compare as numbers and a missing part counts as 0. So "1" equals "1.0", "1.9"
    // is older than "1.10", "1.0.1" is newer than "1.0", and an empty offer is older than "1.0".
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    QTest::newRow("equal") << "1.0"
                           << "1.0" << 0;
    QTest::newRow("missing part is 0") << "1"
                                       << "1.0" << 0;
    QTest::newRow("1.10 after 1.9") << "1.9"
                                    << "1.10" << -1;
    QTest::newRow("1.2 before 1.10") << "1.2"
                                     << "1.10" << -1;
    QTest::newRow("major wins") << "2.0"
                                << "1.99" << 1;
    QTest::newRow("longer is newer") << "1.0"
                                     << "1.0.1" << -1;
    QTest::newRow("empty offer") << "1.0"
                                 << "" << 1;
}

void TestLoading::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const int result = KorLoadingViewController::compareVersions(a, b);
    // Only the sign of the result is checked; (r>0)-(r<0) maps it to -1, 0 or 1.
    QCOMPARE((result > 0) - (result < 0), sign);
    // Swapping the arguments must negate the exact value, not just the sign.
    QCOMPARE(-KorLoadingViewController::compareVersions(b, a), result);
}

void TestLoading::versionCheck_data()
{
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("update");
    QTest::newRow("newer offered") << "1.0"
                                   << "1.1" << true;
    QTest::newRow("equal") << "1.0"
                           << "1.0" << false;
    QTest::newRow("older offered") << "1.1"
                                   << "1.0" << false;
    QTest::newRow("1.10 offered to 1.9") << "1.9"
                                         << "1.10" << true;
    QTest::newRow("1.9 offered to 1.10") << "1.10"
                                         << "1.9" << false;
}

void TestLoading::versionCheck()
{
    QFETCH(QString, installed);
    QFETCH(QString, offered);
    QFETCH(bool, update);
    AppConfig::instance().bundleVersion = installed;
    app().sandbox().server().setVersion(offered, QString("更新说明"), QString("https://example.com/app"));
    app().launch();
    // One version request per launch, whatever the outcome.
    QTRY_COMPARE(app().sandbox().requestsTo("iosVersion").size(), 1);
    if (update) {
        QTRY_VERIFY(Alert::topAlert());
        QCOMPARE(Alert::topAlert()->title(), QString("检测到新版本，是否更新？"));
        QCOMPARE(Alert::topAlert()->message(), QString("更新说明"));
        QCOMPARE(Alert::topAlert()->buttons(), QStringList({"取消", "确定"}));
        // While the update alert is up, the splash stays on top.
        QCOMPARE(app().topName(), QString("KorLoadingViewController"));
    } else {
        // No record and a first run: the automatic login leads to the guide.
        QTRY_COMPARE(app().topName(), QString("KorUIGuideViewController"));
        QVERIFY(!Alert::topAlert());
    }
    // The installed version is logged as "version:" followed by it.
    QVERIFY(app().env().logLines().contains("version:" + installed));
}

void TestLoading::updateAlertButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("opened");
    // Button 0 asks the process to end with status 0. Button 1 opens the URL only when its scheme
    // is http or https, and opens nothing otherwise.
    QTest::newRow("取消 ends the process") << 0 << "https://example.com/app" << true << false;
    QTest::newRow("确定 opens https") << 1 << "https://example.com/app" << false << true;
    QTest::newRow("确定 opens http") << 1 << "http://example.com/app" << false << true;
    QTest::newRow("确定 ignores other schemes") << 1 << "file:///etc/passwd" << false << false;
    QTest::newRow("确定 ignores a bare text") << 1 << "itms-services://?action=download" << false << false;
}

void TestLoading::updateAlertButtons()
{
    QFETCH(int, button);
    QFETCH(QString, url);
    QFETCH(bool, ends);
    QFETCH(bool, opened);
    // A stored visitor record means a login would normally follow; the check below shows none is
    // sent.
    app().storeUser(kVisitorRecord.toUtf8());
    app().sandbox().server().setVersion("9.9", QString("新版本"), url);
    app().launch();
    QTRY_VERIFY(Alert::topAlert());
    QVERIFY(UiTest::tap(UiTest::find(Alert::topAlert(), QString("alertButton%1").arg(button))));
    // The test reads the status Terminator recorded, so an empty optional means no end was
    // requested.
    QCOMPARE(Terminator::lastRequestedStatus(), ends ? std::optional<int>(0) : std::nullopt);
    QCOMPARE(UrlOpener::openedUrls(), opened ? QList<QUrl>{QUrl(url)} : QList<QUrl>{});
    // Either way the update is compulsory: no login, the splash stays.
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    QVERIFY(app().sandbox().requestsTo("users/ios/visitorLogin").isEmpty());
    QCOMPARE(app().topName(), QString("KorLoadingViewController"));
}

// An error reply to the version check shows the server's text under a generic title. Once the
// alert is dismissed, the task list is still fetched, but no login is sent and no end is
// requested.
void TestLoading::versionErrorStaysOnSplash()
{
    app().storeUser(kVisitorRecord.toUtf8());
    app().sandbox().script("iosVersion", ScriptedReply::json(R"({"error":"服务维护中"})"));
    app().launch();
    QTRY_VERIFY(Alert::topAlert());
    QCOMPARE(Alert::topAlert()->title(), QString("提示"));
    QCOMPARE(Alert::topAlert()->message(), QString("服务维护中"));
    Alert::topAlert()->press(0);
    // Waits for the task request so that the in-flight check after it covers that request too.
    QTRY_VERIFY(!app().sandbox().requestsTo("tasks/ios").isEmpty());
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    QVERIFY(app().sandbox().requestsTo("users/ios/visitorLogin").isEmpty());
    QCOMPARE(app().topName(), QString("KorLoadingViewController"));
    QVERIFY(!Terminator::lastRequestedStatus());
}

void TestLoading::withoutRecord_data()
{
    QTest::addColumn<bool>("notFirstRun");
    QTest::addColumn<QString>("screen");
    // Without a stored record, the first-run flag alone picks between the guide and the login
    // screen.
    QTest::newRow("first run") << false << "KorUIGuideViewController";
    QTest::newRow("guide seen before") << true << "KorLoginViewController";
}

void TestLoading::withoutRecord()
{
    QFETCH(bool, notFirstRun);
    QFETCH(QString, screen);
    if (notFirstRun)
        UserDefaults::setFlag("kIsNotFirstRun", true);
    app().launch();
    QTRY_COMPARE(app().topName(), screen);
    const auto version = app().sandbox().requestsTo("iosVersion");
    const auto tasks = app().sandbox().requestsTo("tasks/ios");
    QCOMPARE(version.size(), 1);
    // QTRY, because the task request may go out after the version check.
    QTRY_COMPARE(app().sandbox().requestsTo("tasks/ios").size(), 1);
    QCOMPARE(version[0].method, QString("GET"));
    // Both launch requests are GETs whose target keeps a trailing "?" with an empty query.
    QCOMPARE(version[0].rawTarget, QByteArray("/KorvexLumeno/api/v1/iosVersion?"));
    QCOMPARE(app().sandbox().requestsTo("tasks/ios")[0].rawTarget, QByteArray("/KorvexLumeno/api/v1/tasks/ios?"));
    // The offer time stored is the test clock's start in seconds: kStartMSecs / 1000.
    QCOMPARE(DataUtil::readString("system_offer_time"),
             std::optional<QString>(QString::number(TestEnv::kStartMSecs / 1000)));
    QVERIFY(app().sandbox().requestsTo("users/ios/login").isEmpty());
    QVERIFY(app().sandbox().requestsTo("users/ios/visitorLogin").isEmpty());
    // The root stack holds three controllers: tabs, splash and the next screen.
    QCOMPARE(app().root()->viewControllers().size(), 3); // tabs, splash, next screen
}

void TestLoading::storedVisitor_data()
{
    // tabIndex is 1 when nothing has been exchanged (count 0 or missing) and 0 when
    // exchanged_count is 3. noReferrer is true for referer "-1" as text or -1 as a number, and
    // false for "12".
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("tabIndex");
    QTest::addColumn<bool>("noReferrer");
    QTest::newRow("nothing exchanged, no inviter")
        << QByteArray(R"({"id":"41","mobile":"","password":"","exchanged_count":0,"referer":"-1"})") << 1 << true;
    QTest::newRow("exchanged 3, invited")
        << QByteArray(R"({"id":"42","exchanged_count":3,"referer":"12"})") << 0 << false;
    QTest::newRow("count missing, referer a number") << QByteArray(R"({"id":"43","referer":-1})") << 1 << true;
}

void TestLoading::storedVisitor()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, tabIndex);
    QFETCH(bool, noReferrer);
    app().storeUser(kVisitorRecord.toUtf8());
    // An old session cookie is stored first, so the test can check that the login does not send it
    // and that the new one replaces it.
    DataUtil::wrtiteObject(QVariantMap{{"JSESSIONID", "OLD"}}, "cookieObj");
    DataUtil::wrtiteString(QString("/KorvexLumeno"), "cookiePath");
    app().sandbox().script("users/ios/visitorLogin",
                           ScriptedReply::json(reply).withHeader("Set-Cookie", "JSESSIONID=S-NEW; Path=/KorvexLumeno"));
    app().launch();
    QTRY_COMPARE(app().sandbox().requestsTo("users/ios/visitorLogin").size(), 1);
    const auto req = app().sandbox().requestsTo("users/ios/visitorLogin")[0];
    const QString imei = DataUtil::readString("imei").value_or(QString());
    QVERIFY(!imei.isEmpty());
    QCOMPARE(req.method, QString("POST"));
    // The list is compared in order, so the parameters must be sent in exactly this order.
    QCOMPARE(req.paramNames(), QStringList({"users[phoneModel]", "users[imei]", "users[imsi]", "net", "sign", "token",
                                            "users[referer]"}));
    QCOMPARE(req.param("users[imei]"), std::optional<QString>(imei));
    QCOMPARE(req.param("users[imsi]"), DataUtil::readString("imsi"));
    QCOMPARE(req.param("net"), std::optional<QString>("wifi"));
    // sign is the md5 of the imei stored on the device.
    QCOMPARE(req.param("sign"), std::optional<QString>(KorConfigDeviceInfo::md5(imei)));
    QCOMPARE(req.param("users[referer]"), std::optional<QString>("0")); // the shipped referrer id
    // The token must parse against the login time table.
    QVERIFY(ClientToken::parse(*req.param("token"), Protocol::kLoginTimeTable));
    QVERIFY(!req.hasHeader("Cookie"));

    QTRY_COMPARE(app().topName(), QString("MyTabBarViewController"));
    // The reply object becomes the stored record as it stands.
    QCOMPARE(KorBusinessContext::readUserRecord(), QJsonDocument::fromJson(reply).object());
    // Only the cookie's name and value from Set-Cookie are saved; its Path attribute is not.
    QCOMPARE(fileObject("kCookie.json"), QJsonObject({{"JSESSIONID", "S-NEW"}}));
    // A visitor login stores the device id as the keychain item idfa.
    QCOMPARE(DataUtil::getKeychain("idfa"), std::optional<QString>(KorConfigDeviceInfo::getDeviceID()));
    QCOMPARE(DataUtil::readString("userId"), std::optional<QString>(QJsonDocument::fromJson(reply)["id"].toString()));
    QCOMPARE(DataUtil::readInteger("is_login_point"), 1);
    QVERIFY(UserDefaults::flag("kIsNotFirstRun"));
    QCOMPARE(UserDefaults::flag("kHasNoRefferer"), noReferrer);
    QCOMPARE(app().tabs()->currentIndex(), tabIndex);
    // The records of the log are never written out.
    for (const QString &line : app().env().logLines())
        QVERIFY2(!line.contains("S-NEW") && !line.contains("exchanged_count"), qPrintable(line));
}

void TestLoading::storedVisitorAgainstServer()
{
    // Unscripted, so the sandbox itself answers the visitor login and keeps a visitor found by the
    // device's imei.
    app().storeUser(kVisitorRecord.toUtf8());
    app().launch();
    QTRY_COMPARE(app().topName(), QString("MyTabBarViewController"));
    const auto visitor = app().sandbox().server().visitorByImei(*DataUtil::readString("imei"));
    QVERIFY(visitor);
    QCOMPARE(KorBusinessContext::readUserRecord(), visitor->toRecord());
    QVERIFY(!fileObject("kCookie.json").value("JSESSIONID").toString().isEmpty());
    // A new visitor has exchanged nothing and has no inviter.
    QCOMPARE(app().tabs()->currentIndex(), 1);
    QVERIFY(UserDefaults::flag("kHasNoRefferer"));
}

void TestLoading::noAnswerIsTriedAgain_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<ScriptedReply>("broken");
    // The body is far shorter than its Content-Length header, so the answer breaks off incomplete.
    const ScriptedReply cut = ScriptedReply::json(R"({"id":)").withHeader("Content-Length", "1000");
    // every byte in time for Qt's own transfer time-out, the whole never
    const ScriptedReply trickle = ScriptedReply::json("{\"id\":" + QByteArray(1000, ' ') + "1}").withTrickle(1, 200);
    QTest::newRow("version check, cut") << "iosVersion" << cut;
    QTest::newRow("automatic login, cut") << "users/ios/visitorLogin" << cut;
    QTest::newRow("version check, trickling") << "iosVersion" << trickle;
    QTest::newRow("automatic login, trickling") << "users/ios/visitorLogin" << trickle;
}

void TestLoading::noAnswerIsTriedAgain()
{
    QFETCH(QString, endpoint);
    QFETCH(ScriptedReply, broken);
    app().storeUser(kVisitorRecord.toUtf8());
    // The answer breaks off or never completes, twice: the splash says so each time and tries again.
    app().sandbox().script(endpoint, broken.repeated(2));
    // With 300 ms, each broken answer is given up long before QTRY's wait runs out.
    AppConfig::instance().requestTimeoutMs = 300; // the broken answer is given up soon
    app().launch();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QTRY_VERIFY(Alert::topAlert());
        QCOMPARE(Alert::topAlert()->message(), QString("网络连接失败"));
        QCOMPARE(app().topName(), QString("KorLoadingViewController"));
        QCOMPARE(app().sandbox().requestsTo(endpoint).size(), attempt);
        // Pressing the alert's button starts the next try.
        Alert::topAlert()->press(0);
    }
    QTRY_COMPARE(app().topName(), QString("MyTabBarViewController"));
    // Two broken answers, then the server's own, make three requests. When the version check is
    // broken, the login runs once, after it succeeds; when the login is broken, it is sent all
    // three times.
    QCOMPARE(app().sandbox().requestsTo(endpoint).size(), 3);
    QCOMPARE(app().sandbox().requestsTo("users/ios/visitorLogin").size(), endpoint == "iosVersion" ? 1 : 3);
}

// No answer to the version check nor to the task list, twice: each try of the user checks the
// version once, and the list the failures lost is fetched once the network answers.
void TestLoading::failedLaunchRequestsAreEachSentOncePerTry()
{
    // The version check breaks twice and the task list once, then the list answers.
    app().storeUser(kVisitorRecord.toUtf8());
    // The connection breaks off mid-answer.
    ScriptedReply cut = ScriptedReply::json(R"({"id":)").withHeader("Content-Length", "1000");
    cut.times = 2;
    app().sandbox().script("iosVersion", cut);
    // The two task-list scripts are consumed in order: the broken reply first, then the list.
    app().sandbox().script("tasks/ios", cut.repeated(1));
    app().sandbox().script("tasks/ios", ScriptedReply::json(R"([{"id":"211","state":"1","title":"墙一","key":"w1"}])"));
    AppConfig::instance().requestTimeoutMs = 300; // the broken answer is given up soon
    app().launch();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QTRY_VERIFY(Alert::topAlert());
        QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
        QCOMPARE(app().topName(), QString("KorLoadingViewController"));
        QCOMPARE(app().sandbox().requestsTo("iosVersion").size(), attempt);
        // The task list is not resent on the second try; it stays at one request.
        QCOMPARE(app().sandbox().requestsTo("tasks/ios").size(), 1);
        // Each failed request may raise its own alert, so every alert is pressed before the next
        // try.
        while (Alert::topAlert())
            Alert::topAlert()->press(0);
    }
    QTRY_COMPARE(app().topName(), QString("MyTabBarViewController"));
    QTRY_COMPARE(Task::getTaskKeys(), QStringList({"w1"}));
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(app().sandbox().requestsTo("iosVersion").size(), 3);
    // Once the network answers, the list the failures lost is fetched a second time.
    QCOMPARE(app().sandbox().requestsTo("tasks/ios").size(), 2);
}

void TestLoading::storedMobileUser()
{
    const auto user = app().sandbox().createUser("13800000001", "secret");
    QVERIFY(user);
    app().storeUser(QJsonDocument(user->toRecord()).toJson());
    // the server's record is newer than the stored one
    QVERIFY(app().sandbox().creditWall(user->id, 211, 100));
    app().launch();
    QTRY_COMPARE(app().sandbox().requestsTo("users/ios/login").size(), 1);
    const auto req = app().sandbox().requestsTo("users/ios/login")[0];
    QCOMPARE(req.method, QString("GET"));
    // A mobile login is a GET carrying the mobile, the md5 of the password and a token, with no
    // device fields.
    QCOMPARE(req.paramNames(), QStringList({"users[mobile]", "users[password]", "token"}));
    QCOMPARE(req.param("users[mobile]"), std::optional<QString>("13800000001"));
    QCOMPARE(req.param("users[password]"), std::optional<QString>(KorConfigDeviceInfo::md5("secret")));
    QVERIFY(!req.hasHeader("Cookie"));
    QTRY_COMPARE(app().topName(), QString("MyTabBarViewController"));
    QVERIFY(!app().root()->isTransitioning()); // a mobile login goes back without a slide
    QCOMPARE(KorBusinessContext::readUserRecord().value("id").toString(), user->id);
    // screens that read the record in memory see the reply, as those that read the file do
    QCOMPARE(KorBusinessContext::readUserRecord().value("available_points_count").toInteger(), 100);
    QCOMPARE(KorBusinessContext::sharedInstance().userDic, KorBusinessContext::readUserRecord());
    QCOMPARE(DataUtil::readString("userId"), std::optional<QString>(user->id));
    QCOMPARE(app().tabs()->currentIndex(), 1);
    // A mobile login leaves both the first-run flag and the idfa keychain item unset.
    QVERIFY(!UserDefaults::flag("kIsNotFirstRun")); // only a visitor login marks it
    QVERIFY(!DataUtil::getKeychain("idfa"));
}

void TestLoading::loginRefused_data()
{
    QTest::addColumn<QByteArray>("reply"); // scripted; empty: the server's own answer
    QTest::addColumn<bool>("ban");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QString>("screen");
    // The banned row uses the server's own answer to a banned user. Ban and session loss end the
    // process once the alert is pressed. Another error message leads to the login screen. An
    // unparsable page shows no alert and leads to the guide.
    QTest::newRow("banned") << QByteArray() << true << "帐号被临时锁定，请咨询客服QQ800012345" << true
                            << "KorLoadingViewController";
    QTest::newRow("session lost") << QByteArray(R"({"error":"session_error"})") << false
                                  << "身份验证失败，请退出重新登录" << true << "KorLoadingViewController";
    QTest::newRow("other error") << QByteArray(R"({"error":"用户名或密码错误"})") << false << "用户名或密码错误"
                                 << false << "KorLoginViewController";
    QTest::newRow("unparsable") << QByteArray("<html>busy</html>") << false << QString() << false
                                << "KorUIGuideViewController";
}

void TestLoading::loginRefused()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, ban);
    QFETCH(QString, message);
    QFETCH(bool, ends);
    QFETCH(QString, screen);
    const auto user = app().sandbox().createUser("13800000002", "secret");
    if (ban)
        QVERIFY(app().sandbox().banUser(user->id));
    if (!reply.isEmpty())
        app().sandbox().script("users/ios/login", ScriptedReply::raw(reply));
    // The record is stored after the ban, from the user as created, and the test checks only the
    // reply's effects.
    app().storeUser(QJsonDocument(user->toRecord()).toJson());
    app().launch();
    QTRY_COMPARE(app().sandbox().requestsTo("users/ios/login").size(), 1);
    if (!message.isEmpty()) {
        QTRY_VERIFY(Alert::topAlert());
        QCOMPARE(Alert::topAlert()->title(), QString("提示"));
        QCOMPARE(Alert::topAlert()->message(), message);
    }
    QTRY_COMPARE(app().topName(), screen);
    QTRY_VERIFY(app().settled());
    // Presses the first button of any alert still up, which is what triggers the end request
    // checked next.
    if (Alert *alert = Alert::topAlert())
        QVERIFY(UiTest::tap(UiTest::find(alert, "alertButton0")));
    QCOMPARE(Terminator::lastRequestedStatus(), ends ? std::optional<int>(0) : std::nullopt);
    // No refusal leaves a userId behind.
    QVERIFY(!DataUtil::readString("userId"));
}

void TestLoading::recordlessReplyKeepsTheRecord_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("visitor");
    // Each recordless reply runs twice: once as the mobile login's answer and once as the visitor
    // login's.
    for (const LoginReplyRow &row : recordlessLoginReplies()) {
        QTest::newRow(row.name) << row.reply << false;
        QTest::addRow("visitor login: %s", row.name) << row.reply << true;
    }
}

void TestLoading::recordlessReplyKeepsTheRecord()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, visitor);
    app().storeUser(visitor ? kVisitorRecord.toUtf8() : QByteArray(R"({"id":"7","mobile":"138","password":"P"})"));
    // userId is preset to 7 so the test can check that a recordless reply leaves it untouched.
    DataUtil::wrtiteString(QString("7"), "userId");
    // The file's raw bytes are compared afterwards, not the parsed record.
    const auto stored = SecureFile::read(KorBusinessContext::userFilePath());
    app().sandbox().script(visitor ? "users/ios/visitorLogin" : "users/ios/login",
                           ScriptedReply::json(reply).withHeader("Set-Cookie", "JSESSIONID=S-NEW; Path=/KorvexLumeno"));
    app().launch();
    // Nothing parsed: on to the guide (a first run) instead of the tabs.
    QTRY_COMPARE(app().topName(), QString("KorUIGuideViewController"));
    QCOMPARE(SecureFile::read(KorBusinessContext::userFilePath()), stored);
    QCOMPARE(DataUtil::readString("userId"), std::optional<QString>("7"));
    QCOMPARE(DataUtil::readInteger("is_login_point"), 0);
}

void TestLoading::tasksAfterLogin()
{
    app().storeUser(kVisitorRecord.toUtf8());
    // The list is held back 1500 ms so that the login reply normally arrives first; the test is
    // skipped when it does not.
    app().sandbox().script("tasks/ios", ScriptedReply::json(R"([{"id":"211","state":"1","title":"墙一","key":"w1"},
                                                                {"id":"212","state":"1","title":"墙二","key":"w2"}])")
                                            .withDelay(1500));
    app().launch();
    // QPointer turns null once the splash is deleted, which the wait below relies on.
    const QPointer<ViewController> splash = app().top();
    QCOMPARE(app().topName(), QString("KorLoadingViewController"));
    QTRY_COMPARE(app().topName(), QString("MyTabBarViewController"));
    if (!Task::getTaskKeys().isEmpty())
        QSKIP("the task list came before the login reply on this machine");
    // The splash goes with its place, without waiting: the list's request stores it alone.
    QTRY_VERIFY(splash.isNull());
    QVERIFY(Task::getTaskKeys().isEmpty());
    // The delayed list still arrives after the splash is gone, and the keys keep the reply's
    // order.
    QTRY_COMPARE_WITH_TIMEOUT(Task::getTaskKeys(), QStringList({"w1", "w2"}), 10000);
    QCOMPARE(Task::getTaskByKey("w2")->title, QString("墙二"));
}

void TestLoading::shareHandlersGetTheServersSite()
{
    app().launch();
    // The share handlers' URL is the sandbox's root on the local address, with the port it listens
    // on.
    const QString site = QString("http://127.0.0.1:%1/").arg(app().sandbox().port());
    QCOMPARE(ShareSdk::instance().qq().url, site);
    QCOMPARE(ShareSdk::instance().weChat().url, site);
}

void TestLoading::splash()
{
    // An installed version this old makes the launch show the update alert, which keeps the splash
    // up for inspection.
    AppConfig::instance().bundleVersion = "0.1";
    app().launch(); // the update alert keeps the splash up
    QTRY_VERIFY(Alert::topAlert());
    auto *screen = qobject_cast<KorLoadingViewController *>(app().top());
    QVERIFY(screen);
    QCOMPARE(ViewTag::of(screen->view()), KorLoadingViewController::kViewTag);
    auto *image = UiTest::find<QLabel>(screen, "loadingImage");
    QVERIFY(image && !image->pixmap().isNull());
    // The splash image fills the 320 by 568 frame, the same size the launch logs.
    QCOMPARE(image->geometry(), QRect(0, 0, 320, 568));
    QVERIFY(!UiTest::screenshot(app().window(), "loading-update-alert").isEmpty());
    // Presses the confirming button, and the second screenshot shows the splash once the alert has
    // gone.
    Alert::topAlert()->press(1);
    QVERIFY(!UiTest::screenshot(app().window(), "loading").isEmpty());
    QVERIFY(app().env().logLines().contains("width=320,height=568"));
    QVERIFY(app().env().logLines().contains("userpath=" + KorBusinessContext::userFilePath()));
}

QTEST_MAIN(TestLoading)
#include "tst_loading.moc"
