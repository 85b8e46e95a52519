// The slot machine's spins without a screen: the stake and the prize booked once whatever the
// screen does (turns the reels, leaves while they turn, leaves after they stopped, was never
// there), replies matched to the spin that asked, refusals that book nothing, one key per
// spin, a lost reply booked as the server settled it, and one asked for again after a record
// from the server not booked on top of it.
#include "InFlight.h"
#include "SandboxFixture.h"
#include "TestEnv.h"
#include "Wait.h"

#include "games/SlotMachineModel.h"
#include "net/HttpUtil.h"
#include "net/KeyedAction.h"
#include "platform/Alert.h"
#include "platform/Timer.h"
#include "protocol/ProtocolDefaults.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "store/UserRecord.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using Sandbox::ReplyGate;
using Sandbox::ScriptedReply;
using Phase = SlotMachineModel::Phase;

namespace {
const QString kSpin = QStringLiteral("users/yaoyaole");
constexpr qint64 kBalance = 200000;

QByteArray spinReply(const QByteArray &data, qint64 point)
{
    return R"({"data":")" + data + R"(","point":)" + QByteArray::number(point) + R"(,"title":"t"})";
}

// What a screen does with a draw.
enum class Viewer {
    None,               // no screen attached
    TurnsAndStops,      // turns the reels and lets them stop
    LeavesWhileTurning, // turns the reels and goes before they stop
    LeavesAfterTheStop, // the reels stop, then the screen goes
    LeavesBeforeTheDraw,
    TurnsNothing, // attached but shows no reels
};

// A screen of the test's own: it answers the model's draws as the behaviour says.
class ReelsStandIn : public QObject
{
public:
    ReelsStandIn(SlotMachineModel &model, Viewer viewer)
        : m_model(model)
        , m_viewer(viewer)
    {
        if (viewer == Viewer::None)
            return;
        model.attach(this);
        connect(&model, &SlotMachineModel::drawn, this, [this](const QList<int> &reels) {
            shown = reels;
            if (m_viewer == Viewer::TurnsNothing)
                return;
            m_model.reelsStarted();
            availableWhileTurning = UserRecord::reloaded().availablePoints();
            if (m_viewer == Viewer::LeavesWhileTurning) {
                m_model.detach(this);
                return;
            }
            m_model.reelsStopped();
            if (m_viewer == Viewer::LeavesAfterTheStop)
                m_model.detach(this);
        });
        if (viewer == Viewer::LeavesBeforeTheDraw)
            model.detach(this);
    }
    ~ReelsStandIn() override { m_model.detach(this); }

    QList<int> shown;
    qint64 availableWhileTurning = -1;

private:
    SlotMachineModel &m_model;
    Viewer m_viewer;
};
} // namespace

class TestSlotMachineModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void spinIsBookedOnce_data();
    void spinIsBookedOnce();
    void givenUpSpinIsAskedForAgainNotReplaced();
    void refusalsBookNothing_data();
    void refusalsBookNothing();
    void oneSpinAtATimeAndOnlyFromLevel2();
    void eachSpinHasAKeyOfItsOwn();
    void lostReplyIsBookedAsTheServerSettledIt();
    void drawAfterARecordFromTheServerIsNotBookedOnTop();

private:
    static qint64 storedAvailable() { return UserRecord::reloaded().availablePoints(); }
    bool idle() const { return SlotMachineModel::sharedInstance().phase() == Phase::Idle; }

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<SandboxFixture> m_sandbox;
    QString m_userId;
};

void TestSlotMachineModel::init()
{
    m_env = std::make_unique<TestEnv>();
    m_sandbox = std::make_unique<SandboxFixture>();
    AppConfig::instance().serverRoot = m_sandbox->serverRoot();
    const auto user = m_sandbox->createUser("13800000001", "secret");
    QVERIFY(user);
    m_userId = user->id;
    QVERIFY(m_sandbox->creditWall(m_userId, 212, kBalance));
    QJsonObject record = user->toRecord();
    record.insert("level", 2);
    record.insert("available_points_count", QString::number(*m_sandbox->availablePoints(m_userId)));
    record.insert("points_count", "300000.000000");
    QVERIFY(KorBusinessContext::writeUserRecord(record));
    DataUtil::wrtiteObject(QVariantMap{{"JSESSIONID", m_sandbox->server().openSession(m_userId)}}, "cookieObj");
    DataUtil::wrtiteString(QString("/KorvexLumeno"), "cookiePath");
    Timer::setManual(true);
}

void TestSlotMachineModel::cleanup()
{
    while (Alert::topAlert())
        Alert::topAlert()->press(0);
    m_env.reset();
    m_sandbox.reset();
}

void TestSlotMachineModel::spinIsBookedOnce_data()
{
    QTest::addColumn<Viewer>("viewer");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no screen") << Viewer::None << false;
    QTest::newRow("the reels turn and stop") << Viewer::TurnsAndStops << true;
    QTest::newRow("left while the reels turn") << Viewer::LeavesWhileTurning << true;
    QTest::newRow("left after the reels stopped") << Viewer::LeavesAfterTheStop << true;
    QTest::newRow("left while the request was out") << Viewer::LeavesBeforeTheDraw << false;
    QTest::newRow("a screen that turns nothing") << Viewer::TurnsNothing << true;
}

void TestSlotMachineModel::spinIsBookedOnce()
{
    QFETCH(Viewer, viewer);
    QFETCH(bool, shown);
    SlotMachineModel &model = SlotMachineModel::sharedInstance();
    const qint64 available = storedAvailable();
    m_sandbox->script(kSpin, ScriptedReply::json(spinReply("2,2,2,1", 20000)));
    {
        ReelsStandIn screen(model, viewer);
        QCOMPARE(model.spin(10000), SlotMachineModel::Start::Sent);
        QCOMPARE(model.phase(), Phase::Requested);
        QCOMPARE(model.spinBet(), 10000);
        QTRY_VERIFY(idle());
        QCOMPARE(screen.shown, shown ? QList<int>({2, 2, 2, 1}) : QList<int>());
        if (shown && viewer != Viewer::TurnsNothing)
            QCOMPARE(screen.availableWhileTurning, available - 10000);
    }
    QCOMPARE(model.lastReels(), (QList<int>{2, 2, 2, 1}));
    // the stake left once and the prize joined once
    QCOMPARE(storedAvailable(), available - 10000 + 20000);
    QCOMPARE(UserRecord::reloaded().text("points_count").value_or(QString()), "310000.000000");
    QCOMPARE(m_sandbox->requestsTo(kSpin).size(), 1);
}

void TestSlotMachineModel::givenUpSpinIsAskedForAgainNotReplaced()
{
    SlotMachineModel &model = SlotMachineModel::sharedInstance();
    ReelsStandIn screen(model, Viewer::TurnsAndStops);
    const qint64 available = storedAvailable();
    // a 50,000 spin whose reply is slow: the watchdog gives it up and ends its request, which
    // is told as a time-out is
    ReplyGate givenUp;
    m_sandbox->script(kSpin, ScriptedReply::json(spinReply("1,1,1,1", 200000)).heldBy(givenUp));
    QCOMPARE(model.spin(50000), SlotMachineModel::Start::Sent);
    QTRY_COMPARE(m_sandbox->requestsTo(kSpin).size(), 1);
    Timer::advance(SlotMachineModel::watchdogMSecs());
    QVERIFY(idle());
    QVERIFY(model.outcomeUnknown());
    const QStringList told = Alert::topAlert() ? QStringList{Alert::topAlert()->message()} : QStringList{};
    while (Alert::topAlert())
        Alert::topAlert()->press(0);

    // at once a 5,000 start: it asks for the given-up spin again, and the reply of the given-up
    // request, coming well after, is never taken
    ReplyGate next;
    m_sandbox->script(kSpin, ScriptedReply::json(spinReply("0,1,2,3", 0)).heldBy(next));
    QCOMPARE(model.spin(5000), SlotMachineModel::Start::Sent);
    QCOMPARE(model.spinBet(), 50000);
    QTRY_COMPARE(next.waiting(), 1);
    givenUp.open();
    QTRY_COMPARE(givenUp.waiting(), 0);
    next.open();
    QTRY_VERIFY(idle());
    QCOMPARE(screen.shown, (QList<int>{0, 1, 2, 3}));
    QCOMPARE(storedAvailable(), available - 50000);
    QVERIFY(!model.outcomeUnknown());
    const auto sent = m_sandbox->requestsTo(kSpin);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[1].param("point"), "50000");
    QCOMPARE(sent[1].header(Protocol::kIdempotencyKeyHeader), sent[0].header(Protocol::kIdempotencyKeyHeader));
    QCOMPARE(told, QStringList{"网络连接失败"});
}

void TestSlotMachineModel::refusalsBookNothing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("refusals");
    QTest::newRow("refusal") << QByteArray(R"({"error":"您的可用Lumbi不够！"})") << QStringList{"您的可用Lumbi不够！"};
    QTest::newRow("session error") << QByteArray(R"({"error":"session_error"})") << QStringList{"session_error"};
    QTest::newRow("unusable reels") << QByteArray(R"({"data":"1,2,4,0","point":50000})") << QStringList{""};
    QTest::newRow("unparsable: silent") << QByteArray("<html>busy</html>") << QStringList{};
    QTest::newRow("empty: silent") << QByteArray() << QStringList{};
}

void TestSlotMachineModel::refusalsBookNothing()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, refusals);
    SlotMachineModel &model = SlotMachineModel::sharedInstance();
    ReelsStandIn screen(model, Viewer::TurnsAndStops);
    QSignalSpy refused(&model, &SlotMachineModel::refused);
    const QJsonObject before = UserRecord::reloaded().json();
    m_sandbox->script(kSpin, ScriptedReply::raw(body));
    QCOMPARE(model.spin(20000), SlotMachineModel::Start::Sent);
    QTRY_VERIFY(idle());
    QVERIFY(Wait::untilNoneInFlight());
    QStringList texts;
    for (const QList<QVariant> &signal : refused)
        texts << signal.first().toString();
    QCOMPARE(texts, refusals);
    QVERIFY(screen.shown.isEmpty());
    QCOMPARE(UserRecord::reloaded().json(), before);
}

void TestSlotMachineModel::oneSpinAtATimeAndOnlyFromLevel2()
{
    SlotMachineModel &model = SlotMachineModel::sharedInstance();
    m_sandbox->script(kSpin, ScriptedReply::json(spinReply("0,1,2,3", 0)));
    QCOMPARE(model.spin(5000), SlotMachineModel::Start::Sent);
    QCOMPARE(model.spin(5000), SlotMachineModel::Start::Busy);
    QTRY_VERIFY(idle());
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(m_sandbox->requestsTo(kSpin).size(), 1);

    QJsonObject record = UserRecord::reloaded().json();
    record.insert("level", "1");
    QVERIFY(KorBusinessContext::writeUserRecord(record));
    QCOMPARE(model.spin(5000), SlotMachineModel::Start::Locked);
    QVERIFY(idle());
    QCOMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(m_sandbox->requestsTo(kSpin).size(), 1);
}

void TestSlotMachineModel::eachSpinHasAKeyOfItsOwn()
{
    SlotMachineModel &model = SlotMachineModel::sharedInstance();
    m_sandbox->script(kSpin, ScriptedReply::json(spinReply("0,1,2,3", 0)).repeated(2));
    for (int spin = 0; spin < 2; ++spin) {
        QCOMPARE(model.spin(5000), SlotMachineModel::Start::Sent);
        QTRY_VERIFY(idle());
    }
    const auto sent = m_sandbox->requestsTo(kSpin);
    QCOMPARE(sent.size(), 2);
    const auto first = sent.at(0).header(Protocol::kIdempotencyKeyHeader);
    const auto second = sent.at(1).header(Protocol::kIdempotencyKeyHeader);
    QVERIFY(first && first->size() >= 32);
    QVERIFY(second && second->size() >= 32);
    QVERIFY(*first != *second);
    // the bet goes as the one parameter, as before
    QCOMPARE(sent.at(0).param("point"), "5000");
    QCOMPARE(sent.at(0).paramNames(), QStringList{"point"});
}

void TestSlotMachineModel::lostReplyIsBookedAsTheServerSettledIt()
{
    SlotMachineModel &model = SlotMachineModel::sharedInstance();
    ReelsStandIn screen(model, Viewer::TurnsAndStops);
    QCOMPARE(storedAvailable(), *m_sandbox->availablePoints(m_userId));
    // the server settles the spin, and the connection breaks before its reply goes out
    m_sandbox->script(kSpin, ScriptedReply::lostAfterEndpointRuns());
    QCOMPARE(model.spin(50000), SlotMachineModel::Start::Sent);
    QTRY_VERIFY(idle());
    QVERIFY(Wait::untilNoneInFlight());
    const auto sent = m_sandbox->requestsTo(kSpin);
    qInfo() << "requests the server saw for one spin:" << sent.size() << "alerts:" << Alert::visibleAlerts().size();
    // the server acted once, and the record moved as the server's balance did
    QCOMPARE(storedAvailable(), *m_sandbox->availablePoints(m_userId));
    QVERIFY(!screen.shown.isEmpty());
    for (const auto &request : sent)
        QCOMPARE(request.header(Protocol::kIdempotencyKeyHeader), sent.first().header(Protocol::kIdempotencyKeyHeader));
}

// A spin's reply was lost and a re-login brought the server's record, which may hold the spin:
// the spin asked for again plays, and neither its stake nor its prize is booked on top; the
// record is fetched again.
void TestSlotMachineModel::drawAfterARecordFromTheServerIsNotBookedOnTop()
{
    SlotMachineModel &model = SlotMachineModel::sharedInstance();
    ReelsStandIn screen(model, Viewer::TurnsAndStops);
    AppConfig::instance().requestTimeoutMs = 300;
    ReplyGate held;
    m_sandbox->script(kSpin, ScriptedReply::json("{}").heldBy(held));
    QCOMPARE(model.spin(20000), SlotMachineModel::Start::Sent);
    QTRY_VERIFY(idle());
    QVERIFY(model.outcomeUnknown());
    held.open();
    while (Alert::topAlert())
        Alert::topAlert()->press(0);
    QJsonObject record = m_sandbox->user(m_userId).toRecord();
    record.insert("level", 2);
    QVERIFY(KorBusinessContext::writeServerRecord(record));
    const qint64 recorded = storedAvailable();

    // the answer: a win of 40,000; the record fetched again is held, so what was booked shows
    m_sandbox->script(kSpin, ScriptedReply::json(spinReply("2,2,2,1", 40000)));
    ReplyGate refresh;
    m_sandbox->script("users/refresh", ScriptedReply::json(QJsonDocument(record).toJson()).heldBy(refresh));
    Timer::advance(KeyedAction::kFirstRetryMs);
    QTRY_VERIFY(!model.outcomeUnknown());
    QTRY_VERIFY(idle());
    QCOMPARE(screen.shown, (QList<int>{2, 2, 2, 1}));
    QTRY_COMPARE(refresh.waiting(), 1);
    QCOMPARE(storedAvailable(), recorded);
    refresh.open();
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(storedAvailable(), recorded);
}

QTEST_MAIN(TestSlotMachineModel)
#include "tst_slotmachinemodel.moc"
