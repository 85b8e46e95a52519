// A keyed user action until its outcome is known, against the sandbox's slot machine (a keyed
// request that moves points): a reply lost after the server acted is asked for again under the
// same key when the network answers (a retry, another reply, the network back) and reaches
// the owner once; the retries are quiet and wait longer each time; an answer that does not read
// waits for the user's next try, which is the same request; an answer after a record from the
// server is not for booking, and the record is fetched again; giving up counts as a lost reply.
#include "DiskWriter.h"
#include "InFlight.h"
#include "NetTestSupport.h"
#include "SandboxFixture.h"
#include "TestEnv.h"

#include "net/KeyedAction.h"
#include "platform/Reachability.h"
#include "platform/Timer.h"
#include "protocol/ProtocolDefaults.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "store/UserRecord.h"

#include <QJsonDocument>
#include <QtTest>

using Sandbox::ReplyGate;
using Sandbox::ScriptedReply;
using State = KeyedAction::State;
using Sent = KeyedAction::Sent;

namespace {
const QString kSpin = QStringLiteral("users/yaoyaole");
const QString kOther = QStringLiteral("iosVersion");
constexpr qint64 kBet = 5000;
constexpr qint64 kBalance = 200000;
constexpr int kDeadlineMs = 300;

KeyedAction::Request spinOf(qint64 bet)
{
    return [bet] {
        HttpRequest request = HttpUtil::post(kSpin);
        request.with({{QStringLiteral("point"), QString::number(bet)}});
        return request;
    };
}

// Every end of the action, in order.
struct Ends {
    explicit Ends(KeyedAction &action)
    {
        QObject::connect(&action, &KeyedAction::ended, &action, [this](const KeyedAction::Answer &a) { all << a; });
    }
    QList<KeyedAction::Answer> all;
};

QJsonObject bodyOf(const KeyedAction::Answer &answer)
{
    return QJsonDocument::fromJson(answer.result.value_or(HttpResult{}).resultStr.value_or(QString()).toUtf8())
        .object();
}
} // namespace

class TestKeyedAction : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lostReplyIsAskedForWhenTheNetworkAnswers_data();
    void lostReplyIsAskedForWhenTheNetworkAnswers();
    void askedAgainQuietlyWaitingLongerEachTime();
    void tryWhileAskingByItselfGoesAsTheUsers();
    void unreadableAnswerWaitsForTheNextTry_data();
    void unreadableAnswerWaitsForTheNextTry();
    void readableAnswerSettles_data();
    void readableAnswerSettles();
    void answerAfterARecordFromTheServer_data();
    void answerAfterARecordFromTheServer();
    void givingUpCountsAsLost_data();
    void givingUpCountsAsLost();

private:
    qint64 serverAvailable() const { return m_sandbox->availablePoints(m_userId).value_or(-1); }
    qsizetype spinsSent() const { return m_sandbox->requestsTo(kSpin).size(); }
    // Another request gets its answer: the network works.
    void anotherRequestAnswered()
    {
        const qsizetype before = m_sandbox->requestsTo(kOther).size();
        HttpUtil::get(kOther).quiet().send();
        QTRY_VERIFY(m_sandbox->requestsTo(kOther).size() > before);
        QVERIFY(Wait::untilNoneInFlight());
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<SandboxFixture> m_sandbox;
    RecordingFeedback *m_feedback = nullptr;
    QString m_userId;
};

void TestKeyedAction::init()
{
    m_env = std::make_unique<TestEnv>();
    m_sandbox = std::make_unique<SandboxFixture>();
    AppConfig::instance().serverRoot = m_sandbox->serverRoot();
    AppConfig::instance().requestTimeoutMs = kDeadlineMs;
    const auto user = m_sandbox->createUser("13800000001", "secret");
    QVERIFY(user);
    m_userId = user->id;
    QVERIFY(m_sandbox->creditWall(m_userId, 212, kBalance));
    QVERIFY(KorBusinessContext::writeUserRecord(m_sandbox->user(m_userId).toRecord()));
    DataUtil::wrtiteObject(QVariantMap{{"JSESSIONID", m_sandbox->server().openSession(m_userId)}}, "cookieObj");
    DataUtil::wrtiteString(QString("/KorvexLumeno"), "cookiePath");
    auto feedback = std::make_unique<RecordingFeedback>();
    m_feedback = feedback.get();
    RequestFeedback::install(std::move(feedback));
    Timer::setManual(true);
}

void TestKeyedAction::cleanup()
{
    RequestFeedback::install(nullptr);
    m_feedback = nullptr;
    m_env.reset();
    m_sandbox.reset();
}

void TestKeyedAction::lostReplyIsAskedForWhenTheNetworkAnswers_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("a retry") << "retry";
    QTest::newRow("another request answered") << "answer";
    QTest::newRow("the network back") << "network";
}

void TestKeyedAction::lostReplyIsAskedForWhenTheNetworkAnswers()
{
    QFETCH(QString, trigger);
    KeyedAction action;
    Ends ends(action);
    const qint64 before = serverAvailable();
    // the server settles the spin; its answer is held past the deadline
    ReplyGate held;
    m_sandbox->script(kSpin, ScriptedReply::json("{}").afterEndpointRuns().heldBy(held));
    QCOMPARE(action.send(spinOf(kBet)), Sent::New);
    QCOMPARE(action.state(), State::Sending);
    const QByteArray key = action.key();
    QTRY_COMPARE(action.state(), State::Lost);
    QCOMPARE(ends.all.size(), 1);
    QVERIFY(!ends.all[0].result);
    QCOMPARE(action.key(), key);
    QCOMPARE(m_feedback->notices.size(), 1); // the user's own send is told as a time-out
    held.open();
    const qint64 settled = serverAvailable();
    QVERIFY(settled != before);
    QCOMPARE(spinsSent(), 1);

    if (trigger == "retry") {
        Timer::advance(KeyedAction::kFirstRetryMs - 1);
        QCOMPARE(action.state(), State::Lost);
        Timer::advance(1);
    } else if (trigger == "answer") {
        anotherRequestAnswered();
    } else {
        Reachability &network = Reachability::internet();
        network.startNotifier();
        network.forceStatus(Reachability::Status::NotReachable);
        QCOMPARE(action.state(), State::Lost);
        network.forceStatus(std::nullopt);
    }
    QTRY_COMPARE(ends.all.size(), 2);
    const KeyedAction::Answer &answer = ends.all[1];
    QVERIFY(answer.settles);
    QVERIFY(answer.byItself);
    QVERIFY(!answer.inRecord);
    QCOMPARE(action.state(), State::Settled);
    QVERIFY(action.key().isEmpty());
    // the server's first answer, given again: its prize is what moved the balance, once
    const QJsonObject reply = bodyOf(answer);
    QVERIFY(reply.contains("data"));
    QCOMPARE(before - kBet + reply.value("point").toInteger(), settled);
    QCOMPARE(serverAvailable(), settled);
    const auto sent = m_sandbox->requestsTo(kSpin);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[1].header(Protocol::kIdempotencyKeyHeader), std::optional<QByteArray>(key));
    QCOMPARE(sent[1].body, sent[0].body);
    // without overlay or alert
    QCOMPARE(m_feedback->notices.size(), 1);
    QCOMPARE(m_feedback->progress.filter("show").size(), 1);
}

void TestKeyedAction::askedAgainQuietlyWaitingLongerEachTime()
{
    KeyedAction action;
    Ends ends(action);
    // every send is cut short: the body never comes whole
    m_sandbox->script(kSpin, ScriptedReply::json(R"({"data":)").withHeader("Content-Length", "1000").always());
    QCOMPARE(action.send(spinOf(kBet)), Sent::New);
    QTRY_COMPARE(action.state(), State::Lost);
    qsizetype sent = 1;
    // the network's answer brings one try forward between two retries
    anotherRequestAnswered();
    QCOMPARE(action.state(), State::Sending);
    ++sent;
    QTRY_COMPARE(spinsSent(), sent);
    QTRY_COMPARE(action.state(), State::Lost);
    anotherRequestAnswered();
    QCOMPARE(action.state(), State::Lost);
    // the retry it took the place of does not run; the next waits twice as long from it
    Timer::advance(KeyedAction::kFirstRetryMs);
    QCOMPARE(action.state(), State::Lost);
    int waited = KeyedAction::kFirstRetryMs;
    for (int wait : {4000, 8000, 16000, 32000, 64000, 64000}) {
        Timer::advance(wait - waited - 1);
        QCOMPARE(action.state(), State::Lost);
        Timer::advance(1);
        waited = 0;
        QCOMPARE(action.state(), State::Sending);
        ++sent;
        QTRY_COMPARE(spinsSent(), sent);
        QTRY_COMPARE(action.state(), State::Lost);
    }

    QCOMPARE(m_feedback->notices.size(), 1); // the user's own send only
    QCOMPARE(m_feedback->progress.filter("show").size(), 1);
    for (const auto &request : m_sandbox->requestsTo(kSpin))
        QCOMPARE(request.header(Protocol::kIdempotencyKeyHeader), std::optional<QByteArray>(action.key()));
    QCOMPARE(ends.all.size(), sent);
}

void TestKeyedAction::tryWhileAskingByItselfGoesAsTheUsers()
{
    KeyedAction action;
    Ends ends(action);
    ReplyGate first;
    m_sandbox->script(kSpin, ScriptedReply::json("{}").afterEndpointRuns().heldBy(first));
    QCOMPARE(action.send(spinOf(kBet)), Sent::New);
    QTRY_COMPARE(action.state(), State::Lost);
    first.open();
    ReplyGate quiet;
    m_sandbox->script(kSpin, ScriptedReply::json("{}").heldBy(quiet));
    Timer::advance(KeyedAction::kFirstRetryMs);
    QTRY_COMPARE(quiet.waiting(), 1);
    QCOMPARE(action.state(), State::Sending);

    // the user's try goes as theirs, with its overlay; the quiet one is given up without a word
    QCOMPARE(action.send(spinOf(2 * kBet)), Sent::Again);
    QTRY_COMPARE(action.state(), State::Settled);
    quiet.open();
    QCOMPARE(ends.all.size(), 2);
    QVERIFY(ends.all[1].settles);
    QVERIFY(!ends.all[1].byItself);
    QVERIFY(bodyOf(ends.all[1]).contains("data"));
    QCOMPARE(spinsSent(), 3);
    for (const auto &request : m_sandbox->requestsTo(kSpin))
        QCOMPARE(request.body, m_sandbox->requestsTo(kSpin).first().body);
    QCOMPARE(m_feedback->notices.size(), 1);
    QCOMPARE(m_feedback->progress.filter("show").size(), 2);
}

void TestKeyedAction::unreadableAnswerWaitsForTheNextTry_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<bool>("heard"); // a reply reached the action
    QTest::newRow("an error page") << ScriptedReply::raw("<html>502</html>").withStatus(502) << true;
    QTest::newRow("cut JSON") << ScriptedReply::json(R"({"point":)") << true;
    QTest::newRow("a lost session") << ScriptedReply::json(R"({"error":"session_error"})") << true;
    QTest::newRow("an empty body") << ScriptedReply::raw({}) << false;
}

void TestKeyedAction::unreadableAnswerWaitsForTheNextTry()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(bool, heard);
    KeyedAction action;
    Ends ends(action);
    m_sandbox->script(kSpin, reply);
    QCOMPARE(action.send(spinOf(kBet)), Sent::New);
    QTRY_COMPARE(action.state(), State::Unanswered);
    QVERIFY(action.outcomeUnknown());
    QCOMPARE(ends.all.size(), 1);
    QCOMPARE(ends.all[0].result.has_value(), heard);
    QVERIFY(!ends.all[0].settles);
    // nothing goes again by itself
    Timer::advance(KeyedAction::kLongestRetryMs);
    anotherRequestAnswered();
    QCOMPARE(spinsSent(), 1);

    // the user's next try is the same request under the same key, whatever it states now
    const QByteArray key = action.key();
    QCOMPARE(action.send(spinOf(2 * kBet)), Sent::Again);
    QTRY_COMPARE(action.state(), State::Settled);
    QCOMPARE(ends.all.size(), 2);
    QVERIFY(ends.all[1].settles);
    QVERIFY(!ends.all[1].byItself);
    const auto sent = m_sandbox->requestsTo(kSpin);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[1].header(Protocol::kIdempotencyKeyHeader), std::optional<QByteArray>(key));
    QCOMPARE(sent[1].param("point"), "5000");
}

void TestKeyedAction::readableAnswerSettles_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("a refusal") << QByteArray(R"({"error":"您的可用Lumbi不够！"})");
    QTest::newRow("a draw") << QByteArray(R"({"data":"0,1,2,3","point":0,"title":"t"})");
    QTest::newRow("an empty object") << QByteArray("{}");
}

void TestKeyedAction::readableAnswerSettles()
{
    QFETCH(QByteArray, body);
    KeyedAction action;
    Ends ends(action);
    ReplyGate gate;
    m_sandbox->script(kSpin, ScriptedReply::json(body).heldBy(gate));
    QCOMPARE(action.send(spinOf(kBet)), Sent::New);
    const QByteArray first = action.key();
    // one request at a time
    QCOMPARE(action.send(spinOf(kBet)), Sent::Busy);
    QTRY_COMPARE(gate.waiting(), 1);
    gate.open();
    QTRY_COMPARE(action.state(), State::Settled);
    QCOMPARE(ends.all.size(), 1);
    QVERIFY(ends.all[0].settles);
    QCOMPARE(ends.all[0].result->resultStr, std::optional<QString>(QString::fromUtf8(body)));
    QVERIFY(!action.outcomeUnknown());

    // the next try is an action of its own
    QCOMPARE(action.send(spinOf(kBet)), Sent::New);
    QVERIFY(!action.key().isEmpty() && action.key() != first);
    QTRY_COMPARE(action.state(), State::Settled);
    QCOMPARE(spinsSent(), 2);
}

void TestKeyedAction::answerAfterARecordFromTheServer_data()
{
    QTest::addColumn<bool>("actedFirst");
    QTest::newRow("the server acted on the first send") << true;
    QTest::newRow("the server acted on the send again") << false;
}

// A re-login's record came while the outcome was unknown: it may or may not hold the action,
// so the answer is not booked and the server's record is taken again.
void TestKeyedAction::answerAfterARecordFromTheServer()
{
    QFETCH(bool, actedFirst);
    KeyedAction action;
    Ends ends(action);
    ReplyGate held;
    const ScriptedReply lost = ScriptedReply::json("{}").heldBy(held);
    m_sandbox->script(kSpin, actedFirst ? lost.afterEndpointRuns() : lost);
    QCOMPARE(action.send(spinOf(kBet)), Sent::New);
    QTRY_COMPARE(action.state(), State::Lost);
    held.open();
    QVERIFY(KorBusinessContext::writeServerRecord(m_sandbox->user(m_userId).toRecord()));
    QCOMPARE(UserRecord::reloaded().availablePoints(), serverAvailable());

    Timer::advance(KeyedAction::kFirstRetryMs);
    QTRY_COMPARE(ends.all.size(), 2);
    QVERIFY(ends.all[1].settles);
    QVERIFY(ends.all[1].inRecord);
    QTRY_COMPARE(m_sandbox->requestsTo("users/refresh").size(), 1);
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(UserRecord::reloaded().availablePoints(), serverAvailable());
    QCOMPARE(serverAvailable(), kBalance - kBet + bodyOf(ends.all[1]).value("point").toInteger());
}

void TestKeyedAction::givingUpCountsAsLost_data()
{
    QTest::addColumn<bool>("out"); // the request had left
    QTest::newRow("the request out") << true;
    QTest::newRow("the request waiting for the disk") << false;
}

void TestKeyedAction::givingUpCountsAsLost()
{
    QFETCH(bool, out);
    KeyedAction action;
    Ends ends(action);
    ReplyGate held;
    m_sandbox->script(kSpin, ScriptedReply::json("{}").heldBy(held));
    std::optional<HeldWriter> disk;
    if (!out)
        disk.emplace();
    QCOMPARE(action.send(spinOf(kBet)), Sent::New);
    if (out)
        QTRY_COMPARE(held.waiting(), 1);
    action.giveUp();
    QCOMPARE(action.state(), State::Lost);
    QCOMPARE(ends.all.size(), 1);
    QVERIFY(!ends.all[0].result);
    // a transfer cut short is told as a time-out; one that never left, not at all
    QCOMPARE(m_feedback->notices.size(), out ? 1 : 0);
    disk.reset();
    held.open();
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(spinsSent(), out ? 1 : 0);

    Timer::advance(KeyedAction::kFirstRetryMs);
    QTRY_COMPARE(action.state(), State::Settled);
    QCOMPARE(ends.all.size(), 2);
    QVERIFY(ends.all[1].settles);
    QCOMPARE(spinsSent(), out ? 2 : 1);
}

QTEST_GUILESS_MAIN(TestKeyedAction)
#include "tst_keyedaction.moc"
