#include "DiskWriter.h"
#include "EarnSteps.h"
#include "InFlight.h"
#include "SignedInTest.h"

#include "earn/QudaoUtil.h"
#include "earn/model/PendingScoreReports.h"
#include "platform/Archive.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/sdk/OfferWallFake.h"
#include "protocol/Crypto.h"
#include "protocol/ProtocolDefaults.h"
#include "sandbox/FinishReport.h"

using Sandbox::ReplyGate;
using Sandbox::ScriptedReply;

namespace {
const char *const kFinish = "finish_user_task_1001";

// The record inside a report's "data", deciphered with the shared key.
QString decipheredRecord(const Sandbox::RecordedRequest &request)
{
    const auto plain = Crypto::des(QByteArray::fromHex(request.param("data").value_or("").toLatin1()),
                                   QByteArray(Protocol::kReportKey), Crypto::DesOperation::Decrypt);
    return plain ? QString::fromUtf8(*plain) : QString();
}

Sandbox::FinishReport report(const Sandbox::RecordedRequest &request)
{
    return Sandbox::FinishReport::decipher(request.param("data").value_or(""), QByteArray(Protocol::kReportKey))
        .value_or(Sandbox::FinishReport{});
}

// The device-change counter at 1: the device id changed more than once in this run.
void deviceChangedTwice()
{
    DataUtil::setKeychain("imsi", "IMSI-GATE");
    DataUtil::setKeychain("IMSI-GATE", "d");
    DataUtil::setKeychain("check_imei", "ANOTHER-DEVICE");
    DataUtil::setKeychain("tmp_idfa_count", "2");
}
} // namespace

class TestWallPoints : public SignedInTest
{
    Q_OBJECT
protected:
    void afterStart() override
    {
        DataUtil::wrtiteString(QString::number(Clock::currentSecsSinceEpoch()), "system_offer_time");
        QVERIFY(showEarnTab(*m_world));
        RecordingOfferWall::install();
    }

private slots:
    void pointQueryOnlyForAnOpenedWall();
    void pointQueryReply_data();
    void pointQueryReply();
    void deviceGateKeepsTheMarker();
    void pointQuerySessionErrorLogsInAgain();
    void pointQueryIsBookedAfterTheScreenWent();

    void finishReportCarriesTheRecord();
    void nothingToReport();
    void scoreThenSpendReports();
    void finishReply_data();
    void finishReply();

    void retriesAcrossFailureRestartAndAnotherWall();
    void lostReplyIsNeverCreditedTwice();
    void lostReplySettlesAfterARestart();
    void timeOutKeepsTheReport();
    void deviceGateKeepsStoredReports();
    void tamperedReportIsNeverSent();
    void refusedResendKeepsOneCopy_data();
    void refusedResendKeepsOneCopy();
    void reportInFlightIsNotSentAgain();
    void newReportNeverTakesAStoredReportsTime_data();
    void newReportNeverTakesAStoredReportsTime();
    void reportIsHeldWhileTheWallConsumes();
    void heldReportSettledByTheWallsBalance_data();
    void heldReportSettledByTheWallsBalance();

    void quietSessionLogsInAgainOnAppearance_data();
    void quietSessionLogsInAgainOnAppearance();
    void bookingAfterReLoginStartsFromTheNewRecord();

private:
    KorQuDao2ViewController *open(const QString &wallId)
    {
        KorQuDao2ViewController *screen = openChannel(*m_world, wallId);
        screen->view();
        return screen;
    }
    // Opens wall 226 and lets its SDK hand over points.
    KorQuDao2ViewController *reportFrom226(int points)
    {
        KorQuDao2ViewController *screen = open("226");
        RecordingOfferWall::last()->reportBalance(points);
        diskCaughtUp(); // the wall gives its points up once the held report is on disk
        return screen;
    }
};

void TestWallPoints::pointQueryOnlyForAnOpenedWall()
{
    KorQuDao2ViewController *screen = open("212");
    QCOMPARE(HttpUtil::inFlightCount(), 0);
    QVERIFY(screen->appListBtn()->isEnabled());

    QVERIFY(UiTest::tap(screen->appListBtn()));
    UiTest::reappear(screen);
    // The marker is cleared as the query leaves, before any reply.
    QCOMPARE(QudaoUtil::getSelectPoint("212"), std::optional<QString>("false"));
    QTRY_COMPARE(m_world->sandbox().requestsTo("select/point").size(), 1);
    const auto req = m_world->sandbox().requestsTo("select/point").first();
    QCOMPARE(req.method, QString("GET"));
    QCOMPARE(req.paramNames(), (QStringList{"taskId", "imei", "imsi"}));
    QCOMPARE(req.param("taskId"), std::optional<QString>("212"));
    QCOMPARE(req.param("imei"), std::optional<QString>(KorConfigDeviceInfo::getDeviceID()));
    QCOMPARE(req.param("imsi"), std::optional<QString>(Device::instance().sharedDeviceIdentifier()));
    QVERIFY(req.cookie("JSESSIONID"));
    QVERIFY(Wait::untilNoneInFlight());
    QVERIFY(!Alert::topAlert()); // nothing credited: nothing to announce

    UiTest::reappear(screen);
    QCOMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(m_world->sandbox().requestsTo("select/point").size(), 1);
}

void TestWallPoints::pointQueryReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("booked");
    QTest::addColumn<QString>("message");
    QTest::newRow("points") << QByteArray(R"({"point":500,"isDouble":0})") << qint64(500)
                            << "完成体验应用任务成功,获得500Lumbi奖励。";
    QTest::newRow("double event shows the points as they are")
        << QByteArray(R"({"point":"250","isDouble":1})") << qint64(250)
        << "完成体验应用任务成功,双倍活动获得250Lumbi奖励。";
    QTest::newRow("no points") << QByteArray(R"({"point":0,"isDouble":0})") << qint64(0) << "";
    QTest::newRow("no point field") << QByteArray("{}") << qint64(0) << "";
    QTest::newRow("error text") << QByteArray(R"({"error":"该渠道暂停"})") << qint64(0) << "该渠道暂停";
    QTest::newRow("error page") << QByteArray("<html>oops</html>") << qint64(0) << "";
}

void TestWallPoints::pointQueryReply()
{
    QFETCH(QByteArray, body);
    QFETCH(qint64, booked);
    QFETCH(QString, message);
    m_world->sandbox().script("select/point", ScriptedReply::raw(body));
    KorQuDao2ViewController *screen = open("219");
    const qint64 available = m_world->storedAvailable();
    const qint64 tasks = m_world->storedNumber("tasks_count");
    QVERIFY(UiTest::tap(screen->appListBtn()));
    UiTest::reappear(screen);
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(m_world->storedAvailable(), available + booked);
    QCOMPARE(m_world->storedNumber("tasks_count"), tasks + (booked > 0 ? 1 : 0));
    if (message.isEmpty())
        QVERIFY(!Alert::topAlert());
    else
        QVERIFY(SignedInWorld::takeAlert("提示", message));
    QVERIFY(screen->appListBtn()->isEnabled());
}

void TestWallPoints::deviceGateKeepsTheMarker()
{
    KorQuDao2ViewController *screen = open("212");
    QVERIFY(UiTest::tap(screen->appListBtn()));
    deviceChangedTwice();
    UiTest::reappear(screen);
    QCOMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(QudaoUtil::getSelectPoint("212"), std::optional<QString>("true"));
    QCOMPARE(screen->appListBtn()->title(Button::Normal), QString("应用列表"));
    QVERIFY(screen->appListBtn()->isEnabled());
}

void TestWallPoints::pointQuerySessionErrorLogsInAgain()
{
    m_world->sandbox().script("select/point", ScriptedReply::json(R"({"error":"session_error"})"));
    KorQuDao2ViewController *screen = open("212");
    QVERIFY(UiTest::tap(screen->appListBtn()));
    UiTest::reappear(screen);
    QTRY_COMPARE(m_world->sandbox().requestsTo("users/ios/login").size(), 1);
    const auto login = m_world->sandbox().requestsTo("users/ios/login").first();
    QCOMPARE(login.param("users[mobile]"), std::optional<QString>("13800000001"));
    QVERIFY(!login.cookie("JSESSIONID")); // the full form starts a new session
    QTRY_VERIFY(Alert::topAlert());
    QVERIFY(SignedInWorld::takeAlert("登录成功", "重新进入该页面"));
    QCOMPARE(m_world->storedUser().value("id").toVariant().toString(), m_world->user().id);
}

// The user leaves the channel screen while its point query is out: the credit the server
// handed over is booked and announced all the same.
void TestWallPoints::pointQueryIsBookedAfterTheScreenWent()
{
    QVERIFY(m_world->sandbox().creditWall(m_world->user().id, 212, 500));
    const qint64 available = m_world->storedAvailable();
    QPointer<KorQuDao2ViewController> screen = open("212");
    QVERIFY(UiTest::tap(screen->appListBtn()));
    UiTest::reappear(screen);
    QCOMPARE(HttpUtil::inFlightCount(), 1);
    m_world->back();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!screen);
    QVERIFY(Wait::untilNoneInFlight());
    QTRY_VERIFY(Alert::topAlert());
    QVERIFY(SignedInWorld::takeAlert("提示", "完成体验应用任务成功,获得500Lumbi奖励。"));
    QCOMPARE(m_world->storedAvailable(), available + 500);
    QCOMPARE(m_world->serverAvailable(), available + 500);
}

void TestWallPoints::finishReportCarriesTheRecord()
{
    const qint64 available = m_world->storedAvailable();
    KorQuDao2ViewController *screen = reportFrom226(300);
    QCOMPARE(RecordingOfferWall::last()->consumed(), QList<int>{300});
    QTRY_COMPARE(m_world->sandbox().requestsTo(kFinish).size(), 1);
    const auto req = m_world->sandbox().requestsTo(kFinish).first();
    QCOMPARE(req.method, QString("POST"));
    QCOMPARE(req.paramNames(), (QStringList{"phone_type", "data", "token"}));
    QCOMPARE(req.param("phone_type"), std::optional<QString>("ios"));
    QVERIFY(req.param("data")->contains(QRegularExpression("^[0-9a-f]+$")));
    const QString expected = QString("{'imei':'%1','imsi':'%2','android_id':'','phone_model':'iPhone U795',"
                                     "'task_id':'226','reward_point':'300','time':'%3'}")
                                 .arg(KorConfigDeviceInfo::getDeviceID(), Device::instance().sharedDeviceIdentifier())
                                 .arg(TestEnv::kStartMSecs);
    QCOMPARE(decipheredRecord(req), expected);
    QCOMPARE(screen->ledger()->str_date(), QString::number(TestEnv::kStartMSecs));

    QTRY_VERIFY(Alert::topAlert());
    QVERIFY(SignedInWorld::takeAlert("提示", "完成体验应用任务成功,获得300Lumbi奖励。"));
    QCOMPARE(m_world->storedAvailable(), available + 300);
    QCOMPARE(m_world->serverAvailable(), qint64(300));
    QCOMPARE(screen->ledger()->currentScore(), 0);
    QVERIFY(PendingScoreReports::all().isEmpty());
}

void TestWallPoints::nothingToReport()
{
    KorQuDao2ViewController *screen = reportFrom226(0);
    QVERIFY(RecordingOfferWall::last()->consumed().isEmpty());
    // A consume that leaves points behind failed: nothing is reported.
    RecordingOfferWall::setRemainingAfterConsume(50);
    RecordingOfferWall::last()->reportBalance(300);
    QCOMPARE(RecordingOfferWall::last()->consumed(), QList<int>{300});
    // The wall gives the points up once the held report is on disk.
    QTRY_VERIFY(m_world->env().logLines().contains("offer wall: consuming points failed, 50 left"));
    QCOMPARE(HttpUtil::inFlightCount(), 0);
    QVERIFY(m_world->sandbox().requestsTo(kFinish).isEmpty());
    QVERIFY(PendingScoreReports::all().isEmpty());
    QCOMPARE(screen->ledger()->currentScore(), 300);
}

void TestWallPoints::scoreThenSpendReports()
{
    KorQuDao2ViewController *screen = open("218");
    RecordingOfferWall *sdk = RecordingOfferWall::last();
    sdk->reportScore(0);
    sdk->reportSpend(true); // no score yet: nothing to report
    sdk->reportScore(150);
    sdk->reportSpend(false);
    sdk->reportSpendFailure();
    QCOMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(screen->ledger()->currentScore(), 150);
    sdk->reportSpend(true);
    QTRY_COMPARE(m_world->sandbox().requestsTo(kFinish).size(), 1);
    const auto sent = report(m_world->sandbox().requestsTo(kFinish).first());
    QCOMPARE(sent.taskId, QString("218"));
    QCOMPARE(sent.rewardPoint, QString("150"));
    QVERIFY(Wait::untilNoneInFlight());
    QVERIFY(SignedInWorld::takeAlert("提示", "完成体验应用任务成功,获得150Lumbi奖励。"));
}

void TestWallPoints::finishReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("booked");
    QTest::addColumn<int>("tasks"); // counted in the record
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("logsIn");
    QTest::newRow("double event: twice the score shown, the reply's point booked")
        << QByteArray(R"({"point":600,"isDouble":1})") << 200 << qint64(600) << 1
        << "完成体验应用任务成功,双倍活动获得600Lumbi奖励。" << false << false;
    QTest::newRow("success without point")
        << QByteArray(R"({"isDouble":0})") << 200 << qint64(0) << 0 << "" << false << false;
    // The alert names what was booked: a report settled with 0 (a replay the server had
    // credited) counts its task and shows nothing.
    QTest::newRow("settled with point 0")
        << QByteArray(R"({"point":0,"isDouble":0})") << 200 << qint64(0) << 1 << "" << false << false;
    QTest::newRow("settled with point text 0")
        << QByteArray(R"({"point":"0","isDouble":1})") << 200 << qint64(0) << 1 << "" << false << false;
    QTest::newRow("negative point") << QByteArray(R"({"point":-300,"isDouble":0})") << 200 << qint64(0) << 0 << ""
                                    << false << false;
    QTest::newRow("fewer points than reported") << QByteArray(R"({"point":100,"isDouble":0})") << 200 << qint64(100)
                                                << 1 << "完成体验应用任务成功,获得100Lumbi奖励。" << false << false;
    QTest::newRow("double event crediting less than twice")
        << QByteArray(R"({"point":"400","isDouble":1})") << 200 << qint64(400) << 1
        << "完成体验应用任务成功,双倍活动获得400Lumbi奖励。" << false << false;
    QTest::newRow("refused") << QByteArray(R"({"error":"user_task_error"})") << 200 << qint64(0) << 0
                             << "该渠道正在维护中" << false << false;
    // Only the refusal of the report itself settles it; other errors keep the points stored.
    QTest::newRow("other error") << QByteArray(R"({"error":"帐号异常"})") << 200 << qint64(0) << 0 << "帐号异常" << true
                                 << false;
    QTest::newRow("server failure") << QByteArray(R"({"error":"server_error"})") << 500 << qint64(0) << 0
                                    << "server_error" << true << false;
    QTest::newRow("token rejected") << QByteArray(R"({"error":"token_error"})") << 200 << qint64(0) << 0
                                    << "网络连接失败，请重新进入该页面或重新登录" << true << false;
    QTest::newRow("session expired") << QByteArray(R"({"error":"session_error"})") << 200 << qint64(0) << 0
                                     << "登录成功" << true << true;
    QTest::newRow("error page") << QByteArray("<html>502</html>") << 502 << qint64(0) << 0 << "" << true << false;
}

void TestWallPoints::finishReply()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(qint64, booked);
    QFETCH(int, tasks);
    QFETCH(QString, message);
    QFETCH(bool, kept);
    QFETCH(bool, logsIn);
    m_world->sandbox().script(kFinish, ScriptedReply::raw(body).withStatus(status));
    const qint64 available = m_world->storedAvailable();
    const qint64 tasksBefore = m_world->storedNumber("tasks_count");
    KorQuDao2ViewController *screen = reportFrom226(300);
    // Stored before it is sent.
    QTRY_COMPARE(PendingScoreReports::all().size(), 1);
    QCOMPARE(PendingScoreReports::all().first().wallId, QString("226"));
    QCOMPARE(PendingScoreReports::all().first().points, QString("300"));
    QTRY_COMPARE(m_world->sandbox().requestsTo(kFinish).size(), 1);
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(m_world->sandbox().requestsTo("users/ios/login").size(), logsIn ? 1 : 0);
    if (message.isEmpty()) {
        QVERIFY(!Alert::topAlert());
    } else {
        QTRY_VERIFY(Alert::topAlert());
        QVERIFY(SignedInWorld::takeAlert(logsIn ? "登录成功" : "提示", logsIn ? "重新进入该页面" : message));
    }
    QCOMPARE(m_world->storedAvailable() - available, booked);
    QCOMPARE(m_world->storedNumber("tasks_count") - tasksBefore, tasks);
    QCOMPARE(PendingScoreReports::all().size(), kept ? 1 : 0);
    // The score goes back to 0 only after a success.
    const bool success = !body.contains("error") && status == 200;
    QCOMPARE(screen->ledger()->currentScore(), success ? 0 : 300);
}

void TestWallPoints::retriesAcrossFailureRestartAndAnotherWall()
{
    m_world->sandbox().script(kFinish, ScriptedReply::raw("<html>502</html>").withStatus(502));
    m_world->sandbox().script(kFinish, ScriptedReply::json(R"({"error":"token_error"})"));
    reportFrom226(300);
    QTRY_COMPARE(m_world->sandbox().requestsTo(kFinish).size(), 1);
    RecordingOfferWall::last()->reportBalance(100);
    QTRY_COMPARE(m_world->sandbox().requestsTo(kFinish).size(), 2);
    QVERIFY(Wait::untilNoneInFlight());
    QVERIFY(SignedInWorld::takeAlert("提示", "网络连接失败，请重新进入该页面或重新登录"));
    const QList<ScoreReport> pending = PendingScoreReports::all();
    QCOMPARE(pending.size(), 2); // kept side by side, not overwritten
    const QStringList times{report(m_world->sandbox().requestsTo(kFinish)[0]).time,
                            report(m_world->sandbox().requestsTo(kFinish)[1]).time};
    QCOMPARE(times, (QStringList{pending[0].time, pending[1].time}));
    QCOMPARE(m_world->serverAvailable(), qint64(0));

    // The application starts again; the next channel screen belongs to another wall.
    QVERIFY(m_world->relaunch());
    RecordingOfferWall::install();
    QVERIFY(showEarnTab(*m_world));
    const qint64 available = m_world->storedAvailable();
    open("212");
    QTRY_COMPARE(m_world->sandbox().requestsTo(kFinish).size(), 2);
    QStringList resent;
    for (const auto &req : m_world->sandbox().requestsTo(kFinish)) {
        QCOMPARE(req.paramNames(), (QStringList{"phone_type", "data", "finish_type", "token"}));
        QCOMPARE(req.param("finish_type"), std::optional<QString>("1"));
        QCOMPARE(report(req).taskId, QString("226")); // for its own wall
        resent << report(req).time + "=" + report(req).rewardPoint;
    }
    resent.sort();
    QCOMPARE(resent, (QStringList{times[0] + "=300", times[1] + "=100"}));
    QVERIFY(Wait::untilNoneInFlight());
    QStringList messages;
    while (Alert *a = Alert::topAlert()) {
        messages << a->message();
        a->press(0);
    }
    messages.sort();
    QCOMPARE(messages,
             (QStringList{"完成体验应用任务成功,获得100Lumbi奖励。", "完成体验应用任务成功,获得300Lumbi奖励。"}));
    QCOMPARE(m_world->serverAvailable(), qint64(400));
    QCOMPARE(m_world->storedAvailable(), available + 400);
    QVERIFY(PendingScoreReports::all().isEmpty());

    m_world->back();
    open("213");
    QCOMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(m_world->sandbox().requestsTo(kFinish).size(), 2);
    QCOMPARE(m_world->serverAvailable(), qint64(400));
}

void TestWallPoints::lostReplyIsNeverCreditedTwice()
{
    // The server credits the report, but the reply is lost on the way.
    m_world->sandbox().script(kFinish, ScriptedReply::raw("<html>504</html>").withStatus(504).afterEndpointRuns());
    const qint64 available = m_world->storedAvailable();
    reportFrom226(300);
    QTRY_COMPARE(m_world->sandbox().requestsTo(kFinish).size(), 1);
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(m_world->serverAvailable(), qint64(300));
    QCOMPARE(PendingScoreReports::all().size(), 1);

    m_world->back();
    const qint64 tasks = m_world->storedNumber("tasks_count");
    open("230");
    QTRY_COMPARE(m_world->sandbox().requestsTo(kFinish).size(), 2);
    QVERIFY(Wait::untilNoneInFlight());
    // The resend is the same report under the same key: the server answers it with what it
    // credited the first time and credits nothing more; the app books those points once.
    const auto sent = m_world->sandbox().requestsTo(kFinish);
    QVERIFY(sent[0].header("Idempotency-Key").value_or("").size() > 0);
    QCOMPARE(sent[1].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
    QVERIFY(SignedInWorld::takeAlert("提示", "完成体验应用任务成功,获得300Lumbi奖励。"));
    QVERIFY(!Alert::topAlert());
    QCOMPARE(m_world->serverAvailable(), qint64(300));
    QCOMPARE(m_world->storedAvailable(), available + 300);
    QCOMPARE(m_world->storedNumber("tasks_count"), tasks + 1);
    QVERIFY(PendingScoreReports::all().isEmpty());
}

// Every send of a report after the server credited it loses its reply, until the app is
// ended. The next run's sign-in brings the server's record, which holds the credit: the stored
// report goes out under a new key, and the server, knowing the report by its time, settles it
// with nothing more.
void TestWallPoints::lostReplySettlesAfterARestart()
{
    m_world->sandbox().script(kFinish, ScriptedReply::lostAfterEndpointRuns().always());
    RecordingOfferWall::setRemainingAfterConsume(0);
    open("226");
    RecordingOfferWall::last()->reportBalance(300);
    QTRY_VERIFY(Alert::topAlert());
    QVERIFY(SignedInWorld::takeAlert("请求失败", "网络连接失败"));
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(m_world->serverAvailable(), qint64(300));
    QCOMPARE(PendingScoreReports::all().size(), 1);
    const QByteArray key = PendingScoreReports::all().first().key.toLatin1();
    QVERIFY(!key.isEmpty());
    for (const auto &sent : m_world->sandbox().requestsTo(kFinish))
        QCOMPARE(sent.header("Idempotency-Key"), std::optional(key));

    m_world->sandbox().clearScripts();
    QVERIFY(m_world->relaunch());
    QCOMPARE(m_world->storedAvailable(), qint64(300));
    RecordingOfferWall::install();
    QVERIFY(showEarnTab(*m_world));
    open("212");
    QTRY_COMPARE(m_world->sandbox().requestsTo(kFinish).size(), 1);
    QVERIFY(Wait::untilNoneInFlight());
    const auto resent = m_world->sandbox().requestsTo(kFinish).first().header("Idempotency-Key");
    QVERIFY(resent && !resent->isEmpty() && *resent != key);
    QVERIFY(!Alert::topAlert());
    QCOMPARE(m_world->serverAvailable(), qint64(300));
    QCOMPARE(m_world->storedAvailable(), qint64(300));
    QVERIFY(PendingScoreReports::all().isEmpty());
}

void TestWallPoints::timeOutKeepsTheReport()
{
    AppConfig::instance().requestTimeoutMs = 300;
    m_world->sandbox().script(kFinish, ScriptedReply::json(R"({"point":300,"isDouble":0})").heldBy(ReplyGate()));
    reportFrom226(300);
    QTRY_VERIFY(Alert::topAlert());
    QVERIFY(SignedInWorld::takeAlert("请求失败", "网络连接失败"));
    QCOMPARE(PendingScoreReports::all().size(), 1);
    QCOMPARE(PendingScoreReports::all().first().points, QString("300"));
}

void TestWallPoints::deviceGateKeepsStoredReports()
{
    m_world->sandbox().script(kFinish, ScriptedReply::json(R"({"error":"token_error"})"));
    reportFrom226(300);
    QVERIFY(Wait::untilNoneInFlight());
    QVERIFY(SignedInWorld::takeAlert("提示", "网络连接失败，请重新进入该页面或重新登录"));
    deviceChangedTwice();
    m_world->back();
    open("212");
    QCOMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(m_world->sandbox().requestsTo(kFinish).size(), 1);
    QCOMPARE(PendingScoreReports::all().size(), 1);
}

void TestWallPoints::tamperedReportIsNeverSent()
{
    ScoreReport forged = ScoreReport::make("226", "300", "1765540800000");
    forged.points = "30000";
    PendingScoreReports::add(forged);
    open("212");
    QCOMPARE(HttpUtil::inFlightCount(), 0);
    QVERIFY(m_world->sandbox().requestsTo(kFinish).isEmpty());
    QCOMPARE(PendingScoreReports::all().size(), 1);
}

void TestWallPoints::refusedResendKeepsOneCopy_data()
{
    QTest::addColumn<QByteArray>("refusal");
    QTest::newRow("token rejected") << QByteArray(R"({"error":"token_error"})");
    QTest::newRow("session expired") << QByteArray(R"({"error":"session_error"})");
    QTest::newRow("server failure") << QByteArray(R"({"error":"server_error"})");
    QTest::newRow("error page") << QByteArray("<html>502</html>");
}

// Points that a report carries are reported once: a refused report stays the one stored
// copy, however often it is resent and refused, and whatever the wall SDKs say meanwhile.
void TestWallPoints::refusedResendKeepsOneCopy()
{
    QFETCH(QByteArray, refusal);
    m_world->sandbox().script(kFinish, ScriptedReply::raw(refusal).repeated(3));
    m_world->sandbox().script("users/ios/login", ScriptedReply::json(R"({"error":"busy"})").always());
    const auto pressAll = [] {
        while (Alert *a = Alert::topAlert())
            a->press(0);
    };
    reportFrom226(300);
    QVERIFY(Wait::untilNoneInFlight());
    pressAll();
    // The SDK announces the spend again on the same screen: nothing new is reported.
    RecordingOfferWall::last()->reportSpend(true);
    QCOMPARE(HttpUtil::inFlightCount(), 0);
    for (const QString wall : {"218", "226"}) {
        m_world->back();
        open(wall);
        QVERIFY(Wait::untilNoneInFlight());
        pressAll();
        // A wall that announces a spend without a score of its own has nothing to report.
        RecordingOfferWall::last()->reportSpend(true);
        QVERIFY(Wait::untilNoneInFlight());
        pressAll();
    }
    QCOMPARE(m_world->sandbox().requestsTo(kFinish).size(), 3);
    const QList<ScoreReport> pending = PendingScoreReports::all();
    QCOMPARE(pending.size(), 1);
    QCOMPARE(pending.first().points, QString("300"));
    QCOMPARE(pending.first().time, report(m_world->sandbox().requestsTo(kFinish).first()).time);

    m_world->back();
    open("214");
    QVERIFY(Wait::untilNoneInFlight());
    QVERIFY(SignedInWorld::takeAlert("提示", "完成体验应用任务成功,获得300Lumbi奖励。"));
    QCOMPARE(m_world->serverAvailable(), qint64(300));
    QVERIFY(PendingScoreReports::all().isEmpty());
}

void TestWallPoints::reportInFlightIsNotSentAgain()
{
    ReplyGate finishReply;
    m_world->sandbox().script(
        kFinish, ScriptedReply::json(R"({"point":150,"isDouble":0})").heldBy(finishReply).afterEndpointRuns());
    open("218");
    RecordingOfferWall *sdk = RecordingOfferWall::last();
    sdk->reportScore(150);
    sdk->reportSpend(true);
    QTRY_COMPARE(m_world->sandbox().requestsTo(kFinish).size(), 1);
    // The SDK repeats itself while the report is under way; then the screen goes and
    // other walls' screens open.
    sdk->reportSpend(true);
    m_world->back();
    open("212");
    m_world->back();
    open("213");
    QTRY_COMPARE(finishReply.waiting(), 1);
    QCOMPARE(m_world->sandbox().requestsTo(kFinish).size(), 1);
    finishReply.open();
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(m_world->sandbox().requestsTo(kFinish).size(), 1);
    QVERIFY(SignedInWorld::takeAlert("提示", "完成体验应用任务成功,获得150Lumbi奖励。"));
    QCOMPARE(m_world->serverAvailable(), qint64(150));
    QVERIFY(PendingScoreReports::all().isEmpty());
    m_world->back();
    open("214");
    QCOMPARE(HttpUtil::inFlightCount(), 0);
}

// A report is named by its time; a clock set back since a report was stored must not give
// a new report that name (it would be stored as the old one and settled as a replay).
void TestWallPoints::newReportNeverTakesAStoredReportsTime_data()
{
    QTest::addColumn<bool>("held"); // stored while its wall consumed, not yet for sending
    QTest::newRow("stored for sending") << false;
    QTest::newRow("held while another wall consumes") << true;
}

void TestWallPoints::newReportNeverTakesAStoredReportsTime()
{
    QFETCH(bool, held);
    // Stored in an earlier run at the very millisecond the clock reads now.
    const QString earlier = QString::number(TestEnv::kStartMSecs);
    const ScoreReport stored = ScoreReport::make(held ? "211" : "226", held ? "50" : "300", earlier);
    if (held)
        PendingScoreReports::hold(stored);
    else
        PendingScoreReports::add(stored);
    m_world->sandbox().script(kFinish, ScriptedReply::json(R"({"error":"token_error"})").always());
    reportFrom226(100);
    QVERIFY(Wait::untilNoneInFlight());
    // The stored one goes out first; a held one waits for its own wall.
    QCOMPARE(m_world->sandbox().requestsTo(kFinish).size(), held ? 1 : 2);
    const QList<ScoreReport> pending = PendingScoreReports::all();
    QCOMPARE(pending.size(), held ? 1 : 2);
    QCOMPARE(pending.constLast().points, QString("100"));
    QCOMPARE(pending.constLast().time.toLongLong(), earlier.toLongLong() + 1);
    const QList<ScoreReport> earlierOnes = held ? PendingScoreReports::held() : pending.first(1);
    QCOMPARE(earlierOnes.size(), 1);
    QCOMPARE(earlierOnes.first().time, earlier);
    QStringList sent;
    for (const auto &req : m_world->sandbox().requestsTo(kFinish))
        sent << report(req).time;
    sent.sort();
    QStringList expected;
    for (const ScoreReport &r : pending)
        expected << r.time;
    QCOMPARE(sent, expected);
}

void TestWallPoints::quietSessionLogsInAgainOnAppearance_data()
{
    QTest::addColumn<qint64>("quietSecs");
    QTest::addColumn<bool>("logsIn");
    QTest::newRow("2400 s") << qint64(2400) << false;
    QTest::newRow("2401 s") << qint64(2401) << true;
}

void TestWallPoints::quietSessionLogsInAgainOnAppearance()
{
    QFETCH(qint64, quietSecs);
    QFETCH(bool, logsIn);
    QudaoUtil::setSelectPoint("212");
    m_world->env().clock().advanceSecs(quietSecs);
    open("212");
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(m_world->sandbox().requestsTo("users/ios/login").size(), logsIn ? 1 : 0);
    // The appearance that logs in asks for no points.
    QCOMPARE(m_world->sandbox().requestsTo("select/point").size(), logsIn ? 0 : 1);
    QCOMPARE(QudaoUtil::getSelectPoint("212"), std::optional<QString>(logsIn ? "true" : "false"));
    if (!logsIn)
        return;
    const auto login = m_world->sandbox().requestsTo("users/ios/login").first();
    QCOMPARE(login.paramNames(), (QStringList{"users[mobile]", "users[password]", "token"}));
    QCOMPARE(DataUtil::readInteger("session_last_date"), Clock::currentSecsSinceEpoch());
    QVERIFY(SignedInWorld::takeAlert("登录成功", "重新进入该页面"));
}

void TestWallPoints::bookingAfterReLoginStartsFromTheNewRecord()
{
    // The server credited the account meanwhile; the record in memory does not know.
    QVERIFY(m_world->sandbox().creditWall(m_world->user().id, 211, 500));
    QCOMPARE(JsonValue::intValue(KorBusinessContext::sharedInstance().userDic.value("available_points_count")), 0);
    m_world->env().clock().advanceSecs(2401);
    KorQuDao2ViewController *screen = open("226");
    QVERIFY(Wait::untilNoneInFlight());
    QVERIFY(SignedInWorld::takeAlert("登录成功", "重新进入该页面"));
    QCOMPARE(m_world->storedAvailable(), 500);

    RecordingOfferWall::last()->reportBalance(300);
    diskCaughtUp(); // the wall gives its points up once the held report is on disk
    QVERIFY(Wait::untilNoneInFlight());
    QVERIFY(SignedInWorld::takeAlert("提示", "完成体验应用任务成功,获得300Lumbi奖励。"));
    QCOMPARE(m_world->storedAvailable(), 800);
    QCOMPARE(m_world->serverAvailable(), qint64(800));
    QCOMPARE(screen->ledger()->currentScore(), 0);
}

void TestWallPoints::reportIsHeldWhileTheWallConsumes()
{
    KorQuDao2ViewController *screen = open("226");
    QCOMPARE(screen->wall()->checks(), 1); // asked for what it holds as it starts
    // The report is on disk before the wall gives its points up: while the disk is busy, the
    // wall waits.
    QList<ScoreReport> heldWhileConsuming;
    bool onDiskWhileConsuming = false;
    RecordingOfferWall::setRemainingAfterConsume(0);
    RecordingOfferWall::setOnConsume([&] {
        heldWhileConsuming = PendingScoreReports::held();
        onDiskWhileConsuming = QFile::exists(Archive::filePath("held_scores"));
    });
    auto busy = std::make_unique<HeldWriter>();
    RecordingOfferWall::last()->reportBalance(300);
    QCOMPARE(RecordingOfferWall::last()->consumed(), QList<int>{300});
    QCoreApplication::processEvents();
    QVERIFY(heldWhileConsuming.isEmpty());
    busy.reset();
    QTRY_COMPARE(heldWhileConsuming.size(), 1);
    QVERIFY(onDiskWhileConsuming);
    QCOMPARE(heldWhileConsuming.first().points, QString("300"));
    QCOMPARE(heldWhileConsuming.first().wallId, QString("226"));
    // Consumed: the same report goes out and is held no more.
    QTRY_COMPARE(m_world->sandbox().requestsTo(kFinish).size(), 1);
    QCOMPARE(report(m_world->sandbox().requestsTo(kFinish).first()).time, heldWhileConsuming.first().time);
    QVERIFY(PendingScoreReports::held().isEmpty());
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(m_world->serverAvailable(), qint64(300));

    // A consume that fails leaves the points on the wall and nothing held.
    RecordingOfferWall::setRemainingAfterConsume(200);
    RecordingOfferWall::last()->reportBalance(200);
    QTRY_VERIFY(PendingScoreReports::held().isEmpty());
    QCOMPARE(m_world->sandbox().requestsTo(kFinish).size(), 1);
}

void TestWallPoints::heldReportSettledByTheWallsBalance_data()
{
    QTest::addColumn<int>("balance");       // what the wall holds at the next start
    QTest::addColumn<bool>("alsoPending");  // killed after the report was stored for sending
    QTest::addColumn<int>("reports");       // finish reports that go out
    QTest::addColumn<bool>("heldTimeSent"); // the held report's own time among them
    QTest::addColumn<qint64>("credited");
    // Killed after the wall consumed: the held report is the only record of the points.
    QTest::newRow("consumed") << 0 << false << 1 << true << qint64(300);
    // Killed before the consume: the wall still has them; one new report, never two.
    QTest::newRow("not consumed") << 300 << false << 1 << false << qint64(300);
    QTest::newRow("not consumed, more earned since") << 500 << false << 1 << false << qint64(500);
    // Consumed, then more earned: the held points and the new ones, each once.
    QTest::newRow("consumed, some earned since") << 100 << false << 2 << true << qint64(400);
    // Already among the stored reports: that copy is resent, the held one dropped.
    QTest::newRow("stored for sending too") << 0 << true << 1 << true << qint64(300);
}

void TestWallPoints::heldReportSettledByTheWallsBalance()
{
    QFETCH(int, balance);
    QFETCH(bool, alsoPending);
    QFETCH(int, reports);
    QFETCH(bool, heldTimeSent);
    QFETCH(qint64, credited);
    const ScoreReport held = ScoreReport::make("226", "300", ScoreReport::nextTime());
    PendingScoreReports::hold(held);
    PendingScoreReports::hold(ScoreReport::make("211", "50", ScoreReport::nextTime())); // another wall's
    if (alsoPending)
        PendingScoreReports::add(held);

    open("226");
    RecordingOfferWall::last()->reportBalance(balance);
    QTRY_COMPARE(m_world->sandbox().requestsTo(kFinish).size(), reports);
    QVERIFY(Wait::untilNoneInFlight());
    QStringList times;
    for (const auto &r : m_world->sandbox().requestsTo(kFinish)) {
        times.append(report(r).time);
        // the key it was held with
        if (report(r).time == held.time)
            QCOMPARE(r.header("Idempotency-Key"), std::optional(held.key.toLatin1()));
    }
    QCOMPARE(times.contains(held.time), heldTimeSent);
    QCOMPARE(m_world->serverAvailable(), credited);
    QVERIFY(PendingScoreReports::all().isEmpty());
    const auto left = PendingScoreReports::held();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().wallId, QString("211"));
}

QTEST_MAIN(TestWallPoints)
#include "tst_wallpoints.moc"
