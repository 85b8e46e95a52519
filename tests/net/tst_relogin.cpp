/*
 * Drives SilentReLogin, held by a test screen, against a sandbox server whose replies are scripted
 * per path and served in order. When the screen's own reply fails in the way its trigger names,
 * the helper logs in again quietly and then runs the screen's follow-up. A login error reply
 * raises an alert instead, and the follow-up does not run. The plain form sends a GET with the
 * stored cookie, the full form goes through the request queue under its own overlay without a
 * cookie, and a record with no mobile uses the visitor login. The tests also pin which stored
 * values are left alone and how often a re-login may happen per appearance.
 */
#include "LoginReplyRows.h"
#include "NetTestSupport.h"
#include "SandboxFixture.h"
#include "TestEnv.h"
#include "Wait.h"

#include "net/RequestQueue.h"
#include "net/SilentReLogin.h"
#include "platform/Alert.h"
#include "platform/SecureFile.h"
#include "platform/UserDefaults.h"
#include "protocol/ClientToken.h"
#include "protocol/ProtocolDefaults.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/KorRefererUtil.h"
#include "ui/AlertUtil.h"

#include <QJsonDocument>
#include <QtTest>

using Sandbox::ScriptedReply;

// A screen of the tests' own: it asks "list_user_tasks" on appearance and carries a re-login.
// Its follow-up asks again, or, as a screen whose follow-up is its whole appearance, notes an
// appearance too.
class RecordsScreen : public QObject, public HttpUtilDelegate
{
public:
    // The follow-up chosen here is what the helper runs after a successful login: with
    // followUpAppears it is appear(), which also notes an appearance; otherwise it is
    // viewWillAppear(), which only asks again.
    RecordsScreen(SilentReLogin::Form form, SilentReLogin::Trigger trigger, bool followUpAppears = false)
        : relogin(this, {form, trigger, [this, followUpAppears] { followUpAppears ? appear() : viewWillAppear(); }})
    {
    }
    void appear()
    {
        // Noted before the request so that the helper's once-per-appearance count starts from this
        // appearance; a follow-up that comes back here does not restart it, as the rows of
        // atMostOncePerAppearance show.
        relogin.noteAppearance();
        viewWillAppear();
    }
    void viewWillAppear()
    {
        ++appearances;
        // The screen is the delegate, so the reply comes back to httpOk; appearances counts each
        // ask.
        HttpUtil::post("list_user_tasks", this).send();
    }
    void httpOk(const HttpResult &result) override
    {
        // A login reply is handed to the helper first and goes no further, so it is never read as
        // the screen's own data.
        if (relogin.loginReply(result))
            return;
        // Only a reply the helper accepts yields a value; a failing reply gives none, and the
        // tests check what the helper then does with it: log in, alert, or nothing.
        if (const auto ok = relogin.ownReply(result))
            successes.append(ok->value);
    }
    SilentReLogin relogin;
    int appearances = 0;
    QList<QJsonValue> successes;
};

class TestReLogin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void plainRequest_data();
    void plainRequest();
    void fullMobileRequest();
    void fullVisitorRequest_data();
    void fullVisitorRequest();
    void successReplacesTheRecordOnly();
    void plainReLoginLeavesOneSessionCookie();
    void loginErrorReply_data();
    void loginErrorReply();
    void unparsableLoginReplyDoesNothing();
    void recordlessLoginReplyKeepsTheRecord_data();
    void recordlessLoginReplyKeepsTheRecord();
    void atMostOncePerAppearance_data();
    void atMostOncePerAppearance();
    void sessionErrorInOwnReply_data();
    void sessionErrorInOwnReply();
    void sessionErrorReplyTrigger_data();
    void sessionErrorReplyTrigger();

private:
    // An unreadable string gives an empty object, which is how the "unreadable record" row stores
    // a record with nothing in it.
    void storeUser(const QByteArray &json)
    {
        KorBusinessContext::writeUserRecord(QJsonDocument::fromJson(json).object());
    }
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<SandboxFixture> m_sandbox;
};

void TestReLogin::init()
{
    m_env = std::make_unique<TestEnv>();
    m_sandbox = std::make_unique<SandboxFixture>();
    AppConfig::instance().serverRoot = m_sandbox->serverRoot();
    // The old session cookie, which the plain form must send and which a re-login must leave
    // stored.
    DataUtil::wrtiteObject(QVariantMap{{"JSESSIONID", "OLD"}}, "cookieObj");
    DataUtil::wrtiteString(QString("/KorvexLumeno"), "cookiePath");
    DataUtil::wrtiteString(QString("IMEI-1"), "imei");
    DataUtil::wrtiteString(QString("IMSI-1"), "imsi");
    // The visitor login's "net" parameter is compared against this value.
    UserDefaults::setString("current_network_type", "wifi");
    // The visitor login's "users[referer]" is expected as "777", which comes from this test data
    // file.
    KorRefererUtil::setPlistPath(QFINDTESTDATA("RefererInfo.plist"));
}

void TestReLogin::cleanup()
{
    m_env.reset();
    m_sandbox.reset();
}

// The names sent follow the stored record: a token comes only with mobile and password, a mobile
// alone goes by itself, and an empty or unreadable record sends no parameters.
void TestReLogin::plainRequest_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("mobile and password") << QByteArray(R"({"mobile":"13800000000","password":"ABC"})")
                                         << QStringList{"users[mobile]", "users[password]", "token"};
    QTest::newRow("no password") << QByteArray(R"({"mobile":"13800000000"})") << QStringList{"users[mobile]"};
    QTest::newRow("visitor sends nothing") << QByteArray(R"({"mobile":"","password":""})") << QStringList{};
    QTest::newRow("unreadable record") << QByteArray("<html>") << QStringList{};
}

void TestReLogin::plainRequest()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, names);
    storeUser(record);
    // The error reply makes the login fail, which is why an alert is awaited at the end.
    m_sandbox->script("users/ios/login", ScriptedReply::json(R"({"error":"x"})"));
    RecordsScreen screen(SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply);
    screen.relogin.executeLoginAction();
    QTRY_COMPARE(m_sandbox->requestsTo("users/ios/login").size(), 1);
    const auto req = m_sandbox->requestsTo("users/ios/login")[0];
    QCOMPARE(req.method, QString("GET"));
    QCOMPARE(req.paramNames(), names);
    if (names.size() == 3) {
        QCOMPARE(req.param("users[mobile]"), std::optional<QString>("13800000000"));
        QCOMPARE(req.param("users[password]"), std::optional<QString>("ABC"));
        // The token must parse under Protocol::kLoginTimeTable; its contents are not compared.
        QVERIFY(ClientToken::parse(*req.param("token"), Protocol::kLoginTimeTable));
    }
    QCOMPARE(req.cookie("JSESSIONID"), std::optional<QString>("OLD")); // the plain form sends the cookie
    QTRY_VERIFY(Alert::topAlert());
}

void TestReLogin::fullMobileRequest()
{
    storeUser(R"({"mobile":"13800000000","password":"ABC"})");
    m_sandbox->script(
        "users/ios/login",
        ScriptedReply::json(R"({"id":"5"})").withHeader("Set-Cookie", "JSESSIONID=NEW; Path=/KorvexLumeno"));
    RecordsScreen screen(SilentReLogin::Form::Full, SilentReLogin::Trigger::SessionErrorInBody);
    screen.relogin.executeLoginAction();
    // Queued, with its own overlay text.
    QCOMPARE(RequestQueue::instance().width(), 1);
    QCOMPARE(AlertUtil::sharedInstance().labelText(), QString("正在重新登录"));
    QTRY_COMPARE(m_sandbox->requestsTo("users/ios/login").size(), 1);
    const auto req = m_sandbox->requestsTo("users/ios/login")[0];
    QCOMPARE(req.paramNames(), QStringList({"users[mobile]", "users[password]", "token"}));
    QVERIFY(!req.hasHeader("Cookie"));
    // The new session from Set-Cookie ends up stored under "session_id".
    QTRY_COMPARE(DataUtil::readString("session_id"), std::optional<QString>("NEW"));
}

void TestReLogin::fullVisitorRequest_data()
{
    QTest::addColumn<bool>("currentId");
    QTest::newRow("stored imei") << false;
    QTest::newRow("exchange records: current device id") << true;
}

void TestReLogin::fullVisitorRequest()
{
    QFETCH(bool, currentId);
    storeUser(R"({"id":"9","mobile":"","password":""})");
    m_sandbox->script("users/ios/visitorLogin", ScriptedReply::json(R"({"error":"x"})"));
    RecordsScreen screen(SilentReLogin::Form::Full, SilentReLogin::Trigger::SessionErrorInBody);
    // A second helper on the same screen carries the fourth option, currentId, which chooses the
    // imei that is sent; the screen's own helper is not used.
    SilentReLogin relogin(&screen,
                          {SilentReLogin::Form::Full, SilentReLogin::Trigger::SessionErrorInBody, {}, currentId});
    relogin.executeLoginAction();
    QTRY_COMPARE(m_sandbox->requestsTo("users/ios/visitorLogin").size(), 1);
    const auto req = m_sandbox->requestsTo("users/ios/visitorLogin")[0];
    QCOMPARE(req.method, QString("POST"));
    QCOMPARE(req.paramNames(), QStringList({"users[phoneModel]", "users[imei]", "users[imsi]", "net", "sign", "token",
                                            "users[referer]"}));
    QCOMPARE(req.param("users[phoneModel]"), std::optional<QString>("iPhone"));
    QCOMPARE(req.param("users[imei]"),
             std::optional<QString>(currentId ? KorConfigDeviceInfo::getDeviceID() : QString("IMEI-1")));
    QCOMPARE(req.param("users[imsi]"), std::optional<QString>("IMSI-1"));
    QCOMPARE(req.param("net"), std::optional<QString>("wifi"));
    // In both rows the sign is built from the stored IMEI-1, even when users[imei] carries the
    // current device id.
    QCOMPARE(req.param("sign"), std::optional<QString>(KorConfigDeviceInfo::md5("IMEI-1")));
    QCOMPARE(req.param("users[referer]"), std::optional<QString>("777"));
    QVERIFY(!req.hasHeader("Cookie"));
}

void TestReLogin::successReplacesTheRecordOnly()
{
    storeUser(R"({"id":"9","mobile":"138","password":"P","points_count":1})");
    DataUtil::wrtiteString(QString("9"), "userId");
    DataUtil::wrtiteInteger(2, "is_login_point");
    UserDefaults::setFlag("kIsNotFirstRun", true);
    const QByteArray reply = R"({"id":"10","mobile":"138","password":"P","points_count":500,"referer":"-1"})";
    m_sandbox->script("users/ios/login", ScriptedReply::json(reply));
    // The two scripts are served in order: the first ask gets an unparsable page and starts the
    // re-login, and the follow-up gets "[]" and succeeds, which makes appearances 2.
    m_sandbox->script("list_user_tasks", ScriptedReply::raw("<html>"));
    m_sandbox->script("list_user_tasks", ScriptedReply::json("[]"));
    RecordsScreen screen(SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply);
    screen.appear();
    QTRY_COMPARE(screen.successes.size(), 1);
    QCOMPARE(screen.appearances, 2);
    QCOMPARE(m_sandbox->requestsTo("list_user_tasks").size(), 2);
    // The login reply replaces the whole record, yet userId, is_login_point and the first-run flag
    // keep their values, and the reply's referer of "-1" sets no kHasNoRefferer.
    QCOMPARE(KorBusinessContext::readUserRecord(), QJsonDocument::fromJson(reply).object());
    QCOMPARE(DataUtil::readString("userId"), std::optional<QString>("9"));
    QCOMPARE(DataUtil::readInteger("is_login_point"), 2);
    QVERIFY(UserDefaults::flag("kIsNotFirstRun"));
    QVERIFY(!UserDefaults::contains("kHasNoRefferer"));
    QVERIFY(Alert::visibleAlerts().isEmpty());
}

// The plain form's new session is known only to the HTTP client; from then on it alone goes
// out, in place of the stored one (never both, which the server would read as it pleases).
void TestReLogin::plainReLoginLeavesOneSessionCookie()
{
    m_sandbox->setNowMSecs(TestEnv::kStartMSecs);
    // Users and sessions are made on the sandbox server itself, and users/ios/login has no script
    // in this test.
    const auto user = m_sandbox->server().createUser("13800000001", "secret");
    QVERIFY(user);
    KorBusinessContext::writeUserRecord(user->toRecord());
    const QString old = m_sandbox->server().openSession(user->id);
    DataUtil::wrtiteObject(QVariantMap{{"JSESSIONID", old}}, "cookieObj");
    m_sandbox->script("list_user_tasks", ScriptedReply::raw("<html>"));
    // always() answers "[]" to this and every later ask, including the quiet one below.
    m_sandbox->script("list_user_tasks", ScriptedReply::json("[]").always());
    RecordsScreen screen(SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply);
    screen.appear();
    QTRY_COMPARE(screen.successes.size(), 1);
    QCOMPARE(m_sandbox->requestsTo("users/ios/login").value(0).cookie("JSESSIONID"), std::optional<QString>(old));
    // A request made outside the screen must carry the new session too.
    HttpUtil::post("list_user_tasks").quiet().send();
    QTRY_COMPARE(m_sandbox->requestsTo("list_user_tasks").size(), 3);

    // mid(1) skips the first ask, which went out with the old session before the re-login.
    for (const auto &after : m_sandbox->requestsTo("list_user_tasks").mid(1)) {
        QStringList sessions;
        for (const auto &[name, value] : after.cookieList)
            if (name == "JSESSIONID")
                sessions.append(value);
        QCOMPARE(sessions.size(), 1);
        QVERIFY(sessions.first() != old);
        // The sandbox read that one cookie as the session and found it belonging to the user.
        QCOMPARE(after.sessionId, sessions.first());
        QCOMPARE(after.sessionUser, user->id);
    }
    // cookieObj is not rewritten by the re-login.
    QCOMPARE(DataUtil::readObject("cookieObj")->toMap().value("JSESSIONID").toString(), old);
}

void TestReLogin::loginErrorReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    // A session error gets a fixed message, while any other error text is shown as the server
    // wrote it.
    QTest::newRow("session error") << QByteArray(R"({"error":"session_error"})") << "身份验证失败，请退出重新登录";
    QTest::newRow("server text") << QByteArray(R"({"error":"帐号被封"})") << "帐号被封";
}

void TestReLogin::loginErrorReply()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    storeUser(R"({"id":"9","mobile":"138","password":"P"})");
    m_sandbox->script("users/ios/login", ScriptedReply::json(body));
    m_sandbox->script("list_user_tasks", ScriptedReply::raw("<html>"));
    RecordsScreen screen(SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply);
    screen.appear();
    QTRY_VERIFY(Alert::topAlert());
    QCOMPARE(Alert::topAlert()->title(), QString("提示"));
    QCOMPARE(Alert::topAlert()->message(), message);
    QCOMPARE(Alert::topAlert()->buttons(), QStringList{"确定"});
    // Only one ask is made: after a failed login the follow-up does not run, and the record keeps
    // id 9.
    QCOMPARE(m_sandbox->requestsTo("list_user_tasks").size(), 1);
    QCOMPARE(KorBusinessContext::readUserRecord().value("id").toString(), QString("9"));
}

void TestReLogin::unparsableLoginReplyDoesNothing()
{
    storeUser(R"({"id":"9","mobile":"138","password":"P"})");
    m_sandbox->script("users/ios/login", ScriptedReply::raw("<html>"));
    m_sandbox->script("list_user_tasks", ScriptedReply::raw("<html>"));
    RecordsScreen screen(SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply);
    screen.appear();
    QTRY_COMPARE(m_sandbox->requestsTo("users/ios/login").size(), 1);
    // A second round trip on another path, awaited below, gives the screen's handling of the
    // unparsable login reply time to run before the checks that nothing followed.
    m_sandbox->script("ping", ScriptedReply::json("{}"));
    RecordingDelegate probe;
    HttpUtil::executeTransaction(makeRequest(&probe, "ping", true));
    QTRY_COMPARE(probe.results.size(), 1);
    QCOMPARE(screen.appearances, 1);
    QVERIFY(Alert::visibleAlerts().isEmpty());
}

void TestReLogin::recordlessLoginReplyKeepsTheRecord_data()
{
    QTest::addColumn<QByteArray>("reply");
    for (const LoginReplyRow &row : recordlessLoginReplies())
        QTest::newRow(row.name) << row.reply;
}

void TestReLogin::recordlessLoginReplyKeepsTheRecord()
{
    QFETCH(QByteArray, reply);
    storeUser(R"({"id":"9","mobile":"138","password":"P"})");
    // The file's bytes are read before the login so the check below can demand that they are
    // unchanged.
    const auto stored = SecureFile::read(KorBusinessContext::userFilePath());
    m_sandbox->script("users/ios/login", ScriptedReply::json(reply));
    m_sandbox->script("list_user_tasks", ScriptedReply::raw("<html>"));
    RecordsScreen screen(SilentReLogin::Form::Plain, SilentReLogin::Trigger::UnparsableReply);
    screen.appear();
    QTRY_COMPARE(m_sandbox->requestsTo("users/ios/login").size(), 1);
    // Waiting until nothing is in flight lets the login reply be handled before the comparison.
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(SecureFile::read(KorBusinessContext::userFilePath()), stored);
    // Not a success: the screen's request is not repeated.
    QCOMPARE(screen.appearances, 1);
    QVERIFY(Alert::visibleAlerts().isEmpty());
}

// With the login always succeeding and every ask failing, one appearance goes: ask 1 fails, login
// 1, the follow-up's ask 2 fails, no second login, alert. The next appearance repeats this, giving
// login 2 and ask 4.
void TestReLogin::atMostOncePerAppearance_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QByteArray>("reply"); // to "list_user_tasks", every time
    QTest::addColumn<bool>("followUpAppears");
    const int plain = int(SilentReLogin::Form::Plain), full = int(SilentReLogin::Form::Full);
    QTest::newRow("unparsable, the follow-up asks again") << plain << QByteArray("<html>") << false;
    // Its appearance is the follow-up's, not the user's: it does not start the count again.
    QTest::newRow("unparsable, the follow-up runs the appearance") << plain << QByteArray("<html>") << true;
    QTest::newRow("session error, the follow-up runs the appearance")
        << full << QByteArray(R"({"error":"session_error"})") << true;
}

void TestReLogin::atMostOncePerAppearance()
{
    QFETCH(int, form);
    QFETCH(QByteArray, reply);
    QFETCH(bool, followUpAppears);
    storeUser(R"({"id":"9","mobile":"138","password":"P"})");
    m_sandbox->script("users/ios/login", ScriptedReply::json(R"({"id":"9","mobile":"138","password":"P"})").always());
    m_sandbox->script("list_user_tasks", ScriptedReply::raw(reply).always());
    const auto f = static_cast<SilentReLogin::Form>(form);
    RecordsScreen screen(f,
                         f == SilentReLogin::Form::Full ? SilentReLogin::Trigger::SessionErrorInBody
                                                        : SilentReLogin::Trigger::UnparsableReply,
                         followUpAppears);
    screen.appear();
    QTRY_VERIFY(Alert::topAlert());
    // The same message closes the cycle in every row, even when the failure was an unparsable
    // page.
    QCOMPARE(Alert::topAlert()->message(), QString("身份验证失败，请退出重新登录"));
    QCOMPARE(m_sandbox->requestsTo("users/ios/login").size(), 1);
    QCOMPARE(m_sandbox->requestsTo("list_user_tasks").size(), 2);
    // Coming back to the screen starts the cycle once more.
    Alert::topAlert()->press(0);
    screen.appear();
    QTRY_COMPARE(m_sandbox->requestsTo("users/ios/login").size(), 2);
    QTRY_VERIFY(Alert::topAlert());
    QCOMPARE(m_sandbox->requestsTo("list_user_tasks").size(), 4);
}

// Each form runs with its own trigger: the full form's session-error-in-body trigger logs in on
// this reply, while the plain form's unparsable-reply trigger leaves the session error to an
// alert.
void TestReLogin::sessionErrorInOwnReply_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("relogs");
    QTest::newRow("full form logs in again") << int(SilentReLogin::Form::Full) << true;
    QTest::newRow("plain form alerts") << int(SilentReLogin::Form::Plain) << false;
}

void TestReLogin::sessionErrorInOwnReply()
{
    QFETCH(int, form);
    QFETCH(bool, relogs);
    storeUser(R"({"id":"9","mobile":"138","password":"P"})");
    m_sandbox->script("users/ios/login", ScriptedReply::json(R"({"id":"9","mobile":"138","password":"P"})"));
    m_sandbox->script("list_user_tasks", ScriptedReply::json(R"({"error":"session_error"})"));
    m_sandbox->script("list_user_tasks", ScriptedReply::json("[1]"));
    const auto f = static_cast<SilentReLogin::Form>(form);
    RecordsScreen screen(f, f == SilentReLogin::Form::Full ? SilentReLogin::Trigger::SessionErrorInBody
                                                           : SilentReLogin::Trigger::UnparsableReply);
    screen.appear();
    if (relogs) {
        QTRY_COMPARE(screen.successes.size(), 1);
        // The quiet re-login leaves its trace in the log, though no alert shows.
        QVERIFY(m_env->logLines().contains("重新登录"));
        QVERIFY(Alert::visibleAlerts().isEmpty());
    } else {
        QTRY_VERIFY(Alert::topAlert());
        QCOMPARE(Alert::topAlert()->message(), QString("身份验证失败，请退出重新登录"));
        QCOMPARE(m_sandbox->requestsTo("users/ios/login").size(), 0);
    }
}

// The session-error-reply trigger logs in on each session error, not once per appearance. Two
// session errors followed by "[1]" give two logins and one success; another error alerts with its
// own text, and an unparsable page does nothing.
void TestReLogin::sessionErrorReplyTrigger_data()
{
    QTest::addColumn<QList<QByteArray>>("replies"); // to "list_user_tasks", in turn
    QTest::addColumn<int>("logins");
    QTest::addColumn<int>("successes");
    QTest::addColumn<QString>("alert");
    QTest::newRow("session error logs in, the follow-up asks again")
        << QList<QByteArray>{R"({"error":"session_error"})", "[1]"} << 1 << 1 << "";
    QTest::newRow("every time, not once per appearance")
        << QList<QByteArray>{R"({"error":"session_error"})", R"({"error":"session_error"})", "[1]"} << 2 << 1 << "";
    QTest::newRow("other error alerts") << QList<QByteArray>{R"({"error":"维护中"})"} << 0 << 0 << "维护中";
    QTest::newRow("unparsable is ignored") << QList<QByteArray>{"<html>"} << 0 << 0 << "";
}

void TestReLogin::sessionErrorReplyTrigger()
{
    QFETCH(QList<QByteArray>, replies);
    QFETCH(int, logins);
    QFETCH(int, successes);
    QFETCH(QString, alert);
    storeUser(R"({"id":"9","mobile":"138","password":"P"})");
    m_sandbox->script("users/ios/login", ScriptedReply::json(R"({"id":"9","mobile":"138","password":"P"})").always());
    // Replies that open with '<' go raw and the rest go as JSON, matching how the rows mix pages
    // and objects.
    for (const QByteArray &reply : replies)
        m_sandbox->script("list_user_tasks",
                          reply.startsWith('<') ? ScriptedReply::raw(reply) : ScriptedReply::json(reply));
    RecordsScreen screen(SilentReLogin::Form::Full, SilentReLogin::Trigger::SessionErrorReply);
    screen.appear();
    // Waiting until every scripted reply was asked for and nothing is in flight means the last
    // reply has been handled before counting.
    QTRY_COMPARE(m_sandbox->requestsTo("list_user_tasks").size(), replies.size());
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(m_sandbox->requestsTo("users/ios/login").size(), logins);
    QCOMPARE(screen.successes.size(), successes);
    if (alert.isEmpty()) {
        QVERIFY(Alert::visibleAlerts().isEmpty());
    } else {
        QVERIFY(Alert::topAlert());
        QCOMPARE(Alert::topAlert()->message(), alert);
    }
}

QTEST_MAIN(TestReLogin)
#include "tst_relogin.moc"
