// An offer wall's points without a screen: the point query of an opened wall, finish reports
// of the points a wall SDK gives up, a server that credits a report and loses its reply, and
// reports held while the SDK gave points up when the run ended, settled at the next start.
#include "DiskWriter.h"
#include "SandboxFixture.h"
#include "TestEnv.h"
#include "Wait.h"

#include "earn/OfferWallCatalogue.h"
#include "earn/QudaoUtil.h"
#include "earn/WallLedger.h"
#include "earn/model/PendingScoreReports.h"
#include "net/HttpUtil.h"
#include "net/SessionCookie.h"
#include "platform/Alert.h"
#include "platform/Clock.h"
#include "platform/Singletons.h"
#include "platform/sdk/OfferWall.h"
#include "protocol/ProtocolDefaults.h"
#include "sandbox/FinishReport.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "store/UserRecord.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>
#include <utility>

using Sandbox::ScriptedReply;

namespace {
const QString kFinish = QStringLiteral("finish_user_task_1001");
const QString kQuery = QStringLiteral("select/point");

// A points controller's SDK that gives points up when asked and answers only when the test
// says: a run that ends between the two leaves the consume unanswered.
class GivingWall : public OfferWall
{
public:
    GivingWall(const OfferWallSetup &setup, int balance)
        : OfferWall(setup, nullptr)
        , m_balance(balance)
    {
    }
    int balance() const { return m_balance; }
    // The answer to the consume under way, if any.
    void answerConsume()
    {
        if (!std::exchange(m_consuming, false))
            return;
        if (OfferWallDelegate *d = delegate())
            d->offerWallPointsConsumed(this, m_balance);
    }

protected:
    void showWall(ViewController *, const OfferWallShow &) override {}
    void consume(int points) override
    {
        m_balance -= points;
        m_consuming = true;
    }
    void queryBalance() override
    {
        if (OfferWallDelegate *d = delegate())
            d->offerWallPointsChecked(this, m_balance);
    }

private:
    int m_balance;
    bool m_consuming = false;
};

QString reportTime(const Sandbox::RecordedRequest &request)
{
    const auto report =
        Sandbox::FinishReport::decipher(request.param("data").value_or(""), QByteArray(Protocol::kReportKey));
    return report ? report->time : QString();
}
} // namespace

class TestWallLedger : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pointQueryIsBookedWithoutAScreen_data();
    void pointQueryIsBookedWithoutAScreen();
    void givenUpPointsAreReportedOnce_data();
    void givenUpPointsAreReportedOnce();
    void heldReportIsSettledAtTheNextStart_data();
    void heldReportIsSettledAtTheNextStart();

private:
    // The process ends and starts again; its sign-in brings the server's record.
    void restart();
    // Starts the wall 226 SDK holding `balance` for the ledger, as a channel screen does.
    GivingWall *startWall(int balance);
    qint64 serverAvailable() const { return m_sandbox->availablePoints(m_userId).value_or(-1); }
    static qint64 storedAvailable() { return UserRecord::reloaded().availablePoints(); }
    static bool settled() { return HttpUtil::inFlightCount() == 0; }
    static QStringList takeAlerts()
    {
        QStringList texts;
        while (Alert *alert = Alert::topAlert()) {
            texts << alert->message();
            alert->press(0);
        }
        return texts;
    }

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<SandboxFixture> m_sandbox;
    QString m_userId;
    QJsonObject m_record;
    QList<QPointer<GivingWall>> m_walls;
};

void TestWallLedger::init()
{
    m_env = std::make_unique<TestEnv>();
    m_sandbox = std::make_unique<SandboxFixture>();
    m_sandbox->setNowMSecs(TestEnv::kStartMSecs);
    AppConfig::instance().serverRoot = m_sandbox->serverRoot();
    const auto user = m_sandbox->createUser("13800000001", "secret");
    QVERIFY(user);
    m_userId = user->id;
    m_record = user->toRecord();
    QVERIFY(KorBusinessContext::writeServerRecord(m_record));
    // As a sign-in's reply leaves it.
    QVERIFY(SessionCookie::captureFromLoginReply("JSESSIONID=" + m_sandbox->server().openSession(m_userId).toLatin1()
                                                 + "; Path=/KorvexLumeno"));
    DataUtil::wrtiteInteger(Clock::currentSecsSinceEpoch(), "session_last_date");
}

void TestWallLedger::cleanup()
{
    takeAlerts();
    qDeleteAll(m_walls);
    m_walls.clear();
    m_env.reset();
    m_sandbox.reset();
}

void TestWallLedger::restart()
{
    qDeleteAll(m_walls);
    m_walls.clear();
    Singletons::resetAll();
    // A minute later.
    m_env->clock().advanceSecs(60);
    m_sandbox->setNowMSecs(Clock::currentMSecsSinceEpoch());
    AppConfig::instance().serverRoot = m_sandbox->serverRoot();
    QJsonObject record = m_record;
    record.insert("available_points_count", serverAvailable());
    QVERIFY(KorBusinessContext::writeServerRecord(record));
}

GivingWall *TestWallLedger::startWall(int balance)
{
    WallLedger &ledger = WallLedger::forWall("226");
    ledger.begin();
    auto *wall = new GivingWall(OfferWallCatalogue::setup(226, m_userId, &ledger, nullptr), balance);
    m_walls.append(wall);
    ledger.started(wall);
    diskCaughtUp(); // the wall gives its points up once the held report is on disk
    return wall;
}

void TestWallLedger::pointQueryIsBookedWithoutAScreen_data()
{
    QTest::addColumn<bool>("opened");
    QTest::addColumn<qint64>("credit"); // what the network credited the server meanwhile
    QTest::addColumn<int>("queries");
    QTest::addColumn<QStringList>("alerts");
    QTest::newRow("opened, credited") << true << qint64(500) << 1
                                      << QStringList{"完成体验应用任务成功,获得500Lumbi奖励。"};
    QTest::newRow("opened, nothing credited") << true << qint64(0) << 1 << QStringList{};
    QTest::newRow("never opened") << false << qint64(500) << 0 << QStringList{};
}

void TestWallLedger::pointQueryIsBookedWithoutAScreen()
{
    QFETCH(bool, opened);
    QFETCH(qint64, credit);
    QFETCH(int, queries);
    QFETCH(QStringList, alerts);
    if (credit > 0)
        QVERIFY(m_sandbox->creditWall(m_userId, 212, credit));
    WallLedger &ledger = WallLedger::forWall("212");
    QSignalSpy ready(&ledger, &WallLedger::ready);
    ledger.begin();
    if (opened)
        ledger.markOpened();
    ledger.appeared();
    QTRY_COMPARE(ready.size(), 1);
    QVERIFY(settled());
    QCOMPARE(m_sandbox->requestsTo(kQuery).size(), queries);
    QCOMPARE(QudaoUtil::getSelectPoint("212"), opened ? std::optional<QString>("false") : std::nullopt);
    QCOMPARE(takeAlerts(), alerts);
    QCOMPARE(storedAvailable(), queries ? credit : 0);
    QCOMPARE(storedAvailable(), serverAvailable() - (queries ? 0 : credit));
}

void TestWallLedger::givenUpPointsAreReportedOnce_data()
{
    QTest::addColumn<bool>("lost");    // the server credits the report and its reply is lost
    QTest::addColumn<bool>("restart"); // the report is resent by the next run
    QTest::addColumn<QStringList>("resendAlerts");
    QTest::newRow("answered") << false << false << QStringList{};
    // Resent under its key: the server answers with what it credited the first time.
    QTest::newRow("lost, resent in the same run")
        << true << false << QStringList{"完成体验应用任务成功,获得300Lumbi奖励。"};
    // The next run's record holds the credit; the resend settles it with nothing more.
    QTest::newRow("lost, resent by the next run") << true << true << QStringList{};
}

void TestWallLedger::givenUpPointsAreReportedOnce()
{
    QFETCH(bool, lost);
    QFETCH(bool, restart);
    QFETCH(QStringList, resendAlerts);
    if (lost)
        m_sandbox->script(kFinish, ScriptedReply::lostAfterEndpointRuns().always());
    GivingWall *wall = startWall(300);
    // Held on disk before the SDK gives its points up.
    QCOMPARE(PendingScoreReports::held().size(), 1);
    QCOMPARE(wall->balance(), 0);
    wall->answerConsume();
    QVERIFY(PendingScoreReports::held().isEmpty());
    QTRY_VERIFY(m_sandbox->requestsTo(kFinish).size() >= 1);
    QTRY_VERIFY(settled());
    QCOMPARE(serverAvailable(), qint64(300));
    const QStringList firstAlerts = takeAlerts();
    QCOMPARE(firstAlerts, lost ? QStringList{"网络连接失败"} : QStringList{"完成体验应用任务成功,获得300Lumbi奖励。"});
    QCOMPARE(WallLedger::forWall("226").currentScore(), lost ? 300 : 0);
    QCOMPARE(PendingScoreReports::all().size(), lost ? 1 : 0);
    QCOMPARE(storedAvailable(), lost ? 0 : 300);

    m_sandbox->clearScripts();
    m_sandbox->clearRequests();
    if (restart)
        this->restart();
    // The next channel screen of any wall resends what is stored.
    WallLedger::forWall("212").begin();
    QTRY_VERIFY(settled());
    QCOMPARE(m_sandbox->requestsTo(kFinish).size(), lost ? 1 : 0);
    QCOMPARE(takeAlerts(), resendAlerts);
    QCOMPARE(serverAvailable(), qint64(300));
    QCOMPARE(storedAvailable(), qint64(300));
    QVERIFY(PendingScoreReports::all().isEmpty());
}

void TestWallLedger::heldReportIsSettledAtTheNextStart_data()
{
    QTest::addColumn<bool>("given"); // the SDK gave the points up before the run ended
    QTest::addColumn<int>("earnedSince");
    QTest::addColumn<bool>("heldReportSent");
    QTest::addColumn<int>("reports");
    QTest::newRow("given up") << true << 0 << true << 1;
    QTest::newRow("kept by the SDK") << false << 0 << false << 1;
    QTest::newRow("given up, more earned since") << true << 100 << true << 2;
    QTest::newRow("kept, more earned since") << false << 100 << false << 1;
}

void TestWallLedger::heldReportIsSettledAtTheNextStart()
{
    QFETCH(bool, given);
    QFETCH(int, earnedSince);
    QFETCH(bool, heldReportSent);
    QFETCH(int, reports);
    // The run ends while the SDK consumes: no answer came.
    GivingWall *wall = startWall(300);
    QCOMPARE(PendingScoreReports::held().size(), 1);
    const ScoreReport held = PendingScoreReports::held().first();
    QCOMPARE(wall->balance(), 0);
    const int balance = (given ? 0 : 300) + earnedSince;
    restart();
    QVERIFY(m_sandbox->requestsTo(kFinish).isEmpty());

    startWall(balance)->answerConsume();
    QTRY_COMPARE(m_sandbox->requestsTo(kFinish).size(), reports);
    QTRY_VERIFY(settled());
    QStringList times;
    for (const auto &request : m_sandbox->requestsTo(kFinish))
        times << reportTime(request);
    QCOMPARE(times.contains(held.time), heldReportSent);
    // What the SDK gave up reaches the server once, whenever the run ended.
    QCOMPARE(serverAvailable(), qint64(300 + earnedSince));
    QCOMPARE(storedAvailable(), serverAvailable());
    QVERIFY(PendingScoreReports::held().isEmpty());
    QVERIFY(PendingScoreReports::all().isEmpty());
}

QTEST_MAIN(TestWallLedger)
#include "tst_wallledger.moc"
