/*
 * Tests how requests report progress and problems through the RequestFeedback hook. init points
 * AppConfig's server root at a sandbox server whose replies each test scripts. It also installs a
 * RecordingFeedback, which RequestFeedback then owns while the test keeps a raw pointer to it. The
 * checks cover the overlay shown while a request is in flight and closed by its reply, and the
 * transport-failure notice whose follow-up waits for the user's answer. Further tests cover the
 * notices for error replies and the lost-connection notice that leads to Terminator. A last test
 * shows that replies still reach their screens when no feedback is installed.
 */
#include "NetTestSupport.h"
#include "SandboxFixture.h"
#include "TestEnv.h"
#include "Wait.h"

#include "net/KorNetworkCheck.h"
#include "net/Reply.h"
#include "net/RequestFeedback.h"
#include "platform/Reachability.h"
#include "platform/Terminator.h"
#include "store/AppConfig.h"

#include <QtTest>

using Sandbox::ScriptedReply;

class TestRequestFeedback : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void overlayWhileInFlight_data();
    void overlayWhileInFlight();
    void transportFailureIsTold();
    void errorReplyIsTold_data();
    void errorReplyIsTold();
    void lostConnectionIsTold();
    void nothingInstalledShowsNothing();

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<SandboxFixture> m_sandbox;
    RecordingFeedback *m_feedback = nullptr;
};

void TestRequestFeedback::init()
{
    m_env = std::make_unique<TestEnv>();
    m_sandbox = std::make_unique<SandboxFixture>();
    AppConfig::instance().serverRoot = m_sandbox->serverRoot();
    auto feedback = std::make_unique<RecordingFeedback>();
    // The raw pointer is only valid while the installed recorder lives; cleanup clears it right
    // after uninstalling.
    m_feedback = feedback.get();
    RequestFeedback::install(std::move(feedback));
}

void TestRequestFeedback::cleanup()
{
    // The recorder is replaced first, and m_feedback is cleared with it so no test reads through a
    // stale pointer.
    RequestFeedback::install(nullptr);
    m_feedback = nullptr;
    m_env.reset();
    m_sandbox.reset();
}

void TestRequestFeedback::overlayWhileInFlight_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("shown");
    // The enum values 0 to 3 are compared as plain ints in overlayWhileInFlight.
    enum { Plain, Quiet, Text, Cancellable };
    QTest::newRow("default text") << int(Plain) << QStringList{"show fixed 请稍后"};
    QTest::newRow("quiet") << int(Quiet) << QStringList{};
    QTest::newRow("own text") << int(Text) << QStringList{"show fixed 正在刷新信息"};
    QTest::newRow("cancellable") << int(Cancellable) << QStringList{"show cancellable 请稍后"};
}

void TestRequestFeedback::overlayWhileInFlight()
{
    QFETCH(int, kind);
    QFETCH(QStringList, shown);
    m_sandbox->script("tasks/ios", ScriptedReply::json("{}"));
    RecordingDelegate screen;
    HttpRequest request = HttpUtil::get("tasks/ios", &screen);
    // Kind 1 is Quiet, 2 is Text and 3 is Cancellable; Plain keeps the default fixed overlay with
    // the default text.
    if (kind == 1)
        request.quiet();
    else if (kind == 2)
        request.overlay("正在刷新信息");
    else if (kind == 3)
        request.cancellable();
    request.send();
    // Shown as the request leaves, before any reply; every reply closes the overlay.
    QCOMPARE(m_feedback->progress, shown);
    QTRY_COMPARE(screen.results.size(), 1);
    // "close" follows the reply for every row, even the quiet one, where the list becomes just
    // {"close"}.
    QCOMPARE(m_feedback->progress, shown + QStringList{"close"});
    // A successful "{}" reply raises no notice.
    QVERIFY(m_feedback->notices.isEmpty());
}

void TestRequestFeedback::transportFailureIsTold()
{
    ScriptedReply dropped;
    dropped.dropsConnection = true;
    m_sandbox->script("slow", dropped.always());
    RecordingDelegate screen;
    QObject context;
    int triedAgain = 0;
    // The follow-up is tied to context and counts how often it runs.
    HttpUtil::get("slow", &screen).afterFailure(&context, [&] { ++triedAgain; }).send();
    QTRY_COMPARE(m_feedback->notices.size(), 1);
    const RecordingFeedback::Notice notice = m_feedback->notices.first();
    QCOMPARE(notice.title, "请求失败");
    QCOMPARE(notice.text, "网络连接失败");
    QCOMPARE(notice.buttons, QStringList{"确定"});
    // The overlay is closed even though the request failed.
    QCOMPARE(m_feedback->progress.last(), "close");
    // A transport failure never reaches the delegate; only the notice tells of it.
    QVERIFY(screen.results.isEmpty());
    // The request's own follow-up waits for the user's answer.
    QCOMPARE(triedAgain, 0);
    // Answering with the first button runs the follow-up exactly once.
    notice.answer(0);
    QCOMPARE(triedAgain, 1);
}

void TestRequestFeedback::errorReplyIsTold_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::newRow("the reply's own text") << QByteArray(R"({"error":"余额不足"})") << "余额不足";
    QTest::newRow("a lost session") << QByteArray(R"({"error":"session_error"})") << "身份验证失败，请退出重新登录";
}

void TestRequestFeedback::errorReplyIsTold()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    m_sandbox->script("tasks/ios", ScriptedReply::json(body));
    bool succeeded = false;
    // There is no screen delegate here; the then callback calls triage itself with default
    // Conventions, and that call raises the notice.
    HttpUtil::get("tasks/ios")
        .quiet()
        .then([&](const HttpResult &result) { succeeded = !!Reply::triage(result); })
        .send();
    QTRY_COMPARE(m_feedback->notices.size(), 1);
    QCOMPARE(m_feedback->notices.first().title, "提示");
    QCOMPARE(m_feedback->notices.first().text, text);
    QCOMPARE(m_feedback->notices.first().buttons, QStringList{"确定"});
    // triage returns no success for an error body, so succeeded stays false.
    QVERIFY(!succeeded);
}

void TestRequestFeedback::lostConnectionIsTold()
{
    // Forcing NotReachable before listening makes the check see the lost connection at once; the
    // notice is already recorded with no wait.
    Reachability::internet().forceStatus(Reachability::Status::NotReachable);
    KorNetworkCheck::sharedInstance().listening();
    QCOMPARE(m_feedback->notices.size(), 1);
    const RecordingFeedback::Notice notice = m_feedback->notices.first();
    QCOMPARE(notice.title, "提示信息");
    QCOMPARE(notice.text, "网络连接失败,请联网后重试。");
    // Terminator is asked for nothing until the notice is answered; answering with button 0
    // requests status 0.
    QVERIFY(!Terminator::lastRequestedStatus());
    notice.answer(0);
    QCOMPARE(Terminator::lastRequestedStatus(), std::optional<int>(0));
}

void TestRequestFeedback::nothingInstalledShowsNothing()
{
    // The layer works on its own: replies still reach their screens, notices reach no one.
    RequestFeedback::install(nullptr);
    // Cleared so nothing in this test reaches the recorder after it is uninstalled.
    m_feedback = nullptr;
    m_sandbox->script("tasks/ios", ScriptedReply::json(R"({"error":"余额不足"})"));
    RecordingDelegate screen;
    HttpUtil::get("tasks/ios", &screen).send();
    QTRY_COMPARE(screen.results.size(), 1);
    // showNotice gives nullptr when no feedback is installed, so its callers have to cope with a
    // null notice.
    QCOMPARE(Reply::showNotice("余额不足"), nullptr);
}

QTEST_MAIN(TestRequestFeedback)
#include "tst_requestfeedback.moc"
