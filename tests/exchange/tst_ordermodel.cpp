// The exchange's model without a screen, against the sandbox: an accepted order is booked once
// and announced; a refusal is told and books nothing; a reply lost after the server acted is
// asked for again by the model under the same key and booked once; an answer after a re-login's
// record books nothing on top and the record is fetched again; the share reward of an accepted
// order is booked once; the latest exchanges are kept and shown.
#include "InFlight.h"
#include "NetTestSupport.h"
#include "SandboxFixture.h"
#include "TestEnv.h"

#include "exchange/model/ExchangeListModel.h"
#include "exchange/model/OrderModel.h"
#include "platform/AppPaths.h"
#include "platform/SecureFile.h"
#include "platform/Timer.h"
#include "protocol/ProtocolDefaults.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/UserRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using Sandbox::ReplyGate;
using Sandbox::ScriptedReply;
using Sent = KeyedAction::Sent;

namespace {
const QString kOrder = QStringLiteral("withdraws");
const QString kShare = QStringLiteral("finish_user_task_sharewx");
const QString kLogin = QStringLiteral("users/ios/login");
const QString kRefresh = QStringLiteral("users/refresh");
const QString kList = QStringLiteral("public/withdraws");
// "QQ会员一个月": its id and price in the shared price table.
const QString kItem = QStringLiteral("21");
constexpr qint64 kPrice = 1000000;
const QString kAccount = QStringLiteral("123456");
constexpr int kDeadlineMs = 300;
const QString kNetworkFailed = QStringLiteral("网络连接失败");

OrderModel::Order anOrder(const QString &account = kAccount, const QString &item = kItem)
{
    return {account, item, kPrice};
}

qint64 stored(const QString &field) { return JsonValue::intValue(UserRecord::reloaded().json().value(field)); }
} // namespace

class TestOrderModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void orderAnswered_data();
    void orderAnswered();
    void lostReplyAskedAgainByItself_data();
    void lostReplyAskedAgainByItself();
    void userTriesAgainWhileInDoubt_data();
    void userTriesAgainWhileInDoubt();
    void answerAfterAReLogin_data();
    void answerAfterAReLogin();
    void shareReward_data();
    void shareReward();
    void shareOfAnotherOrderIsAClaimOfItsOwn();
    void shareAnswerAfterARecordFromTheServer();
    void latestExchanges_data();
    void latestExchanges();

private:
    OrderModel &model() { return sharedModel<OrderModel>(); }
    qint64 serverAvailable() const { return m_sandbox->availablePoints(m_userId).value_or(-1); }
    qsizetype ordersOnServer() const { return m_sandbox->server().ordersOf(m_userId).size(); }
    // Both balances, the server's and the stored record's, at `points`.
    void setBalance(qint64 points)
    {
        const qint64 server = serverAvailable();
        if (points > server)
            QVERIFY(m_sandbox->creditWall(m_userId, 212, points - server));
        QJsonObject record = m_sandbox->user(m_userId).toRecord();
        record.insert(QStringLiteral("available_points_count"), points);
        QVERIFY(KorBusinessContext::writeUserRecord(record));
    }
    // An order the server accepted, as the share reward's start.
    void orderAccepted()
    {
        setBalance(kPrice);
        QSignalSpy accepted(&model(), &OrderModel::orderAccepted);
        QCOMPARE(model().placeOrder(anOrder()), Sent::New);
        QTRY_COMPARE(accepted.size(), 1);
        QVERIFY(Wait::untilNoneInFlight());
    }
    QStringList noticeTexts() const
    {
        QStringList texts;
        for (const auto &notice : std::as_const(m_feedback->notices))
            texts << notice.text;
        return texts;
    }
    QStringList keysSentTo(const QString &endpoint) const
    {
        QStringList keys;
        for (const auto &request : m_sandbox->requestsTo(endpoint))
            keys << QString::fromLatin1(request.header(Protocol::kIdempotencyKeyHeader).value_or("none"));
        return keys;
    }

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<SandboxFixture> m_sandbox;
    RecordingFeedback *m_feedback = nullptr;
    QString m_userId;
    qint64 m_exchanged = 0;
};

void TestOrderModel::init()
{
    m_env = std::make_unique<TestEnv>();
    m_sandbox = std::make_unique<SandboxFixture>();
    m_sandbox->setNowMSecs(TestEnv::kStartMSecs);
    AppConfig::instance().serverRoot = m_sandbox->serverRoot();
    AppConfig::instance().requestTimeoutMs = kDeadlineMs;
    const auto user = m_sandbox->createUser("13800000001", "secret");
    QVERIFY(user);
    m_userId = user->id;
    QVERIFY(KorBusinessContext::writeUserRecord(m_sandbox->user(m_userId).toRecord()));
    m_exchanged = stored(QStringLiteral("exchanged_count"));
    const QString session = m_sandbox->server().openSession(m_userId);
    DataUtil::wrtiteObject(QVariantMap{{"JSESSIONID", session}}, "cookieObj");
    DataUtil::wrtiteString(QString("/KorvexLumeno"), "cookiePath");
    KorConfigDeviceInfo::setRunSessionId(session);
    auto feedback = std::make_unique<RecordingFeedback>();
    m_feedback = feedback.get();
    RequestFeedback::install(std::move(feedback));
    Timer::setManual(true);
}

void TestOrderModel::cleanup()
{
    KorConfigDeviceInfo::setRunSessionId({});
    RequestFeedback::install(nullptr);
    m_feedback = nullptr;
    m_env.reset();
    m_sandbox.reset();
}

void TestOrderModel::orderAnswered_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("item");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<QByteArray>("reply"); // in place of the server's own; empty: its own
    QTest::addColumn<QString>("notice");   // empty: accepted
    QTest::addColumn<bool>("settled");     // false: the next try is the same order
    QTest::newRow("accepted") << kAccount << kItem << kPrice << QByteArray() << QString() << true;
    QTest::newRow("refused: the balance")
        << kAccount << kItem << kPrice - 1 << QByteArray() << QString("您的可用Lumbi不够！") << true;
    QTest::newRow("refused: no such reward")
        << kAccount << "99" << kPrice << QByteArray() << QString("兑换的奖品不存在") << true;
    QTest::newRow("refused: the account")
        << "  " << kItem << kPrice << QByteArray() << QString("您输入的兑换账号布正确") << true;
    QTest::newRow("refused: out of stock")
        << kAccount << kItem << kPrice << QByteArray(R"({"error":"库存不足"})") << QString("库存不足") << true;
    QTest::newRow("the session lost") << kAccount << kItem << kPrice << QByteArray(R"({"error":"session_error"})")
                                      << QString("身份验证失败，请退出重新登录") << false;
}

void TestOrderModel::orderAnswered()
{
    QFETCH(QString, account);
    QFETCH(QString, item);
    QFETCH(qint64, balance);
    QFETCH(QByteArray, reply);
    QFETCH(QString, notice);
    QFETCH(bool, settled);
    setBalance(balance);
    if (!reply.isEmpty())
        m_sandbox->script(kOrder, ScriptedReply::json(reply));
    QSignalSpy accepted(&model(), &OrderModel::orderAccepted);

    QCOMPARE(model().placeOrder(anOrder(account, item)), Sent::New);
    const QByteArray key = model().orderKey();
    QVERIFY(!key.isEmpty());
    QVERIFY(Wait::untilNoneInFlight());

    const auto sent = m_sandbox->requestsTo(kOrder);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].paramNames(), QStringList({"withdraw[imei]", "withdraw[account]", "withdraw[withdraw_type]"}));
    QCOMPARE(sent[0].param("withdraw[imei]"), std::optional(KorConfigDeviceInfo::getDeviceID()));
    QCOMPARE(sent[0].param("withdraw[account]"), std::optional(account));
    QCOMPARE(sent[0].param("withdraw[withdraw_type]"), std::optional(item));
    QCOMPARE(sent[0].header(Protocol::kIdempotencyKeyHeader), std::optional(key));
    QCOMPARE(m_feedback->progress, QStringList({"show fixed 请稍后", "close"}));
    QCOMPARE(model().orderOutcomeUnknown(), !settled);
    QCOMPARE(model().orderKey(), settled ? QByteArray() : key);
    if (notice.isEmpty()) {
        QCOMPARE(noticeTexts(), QStringList());
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(accepted[0][0].toInt(), 21);
        QCOMPARE(ordersOnServer(), 1);
        QCOMPARE(serverAvailable(), balance - kPrice);
        QCOMPARE(UserRecord::reloaded().availablePoints(), balance - kPrice);
        QCOMPARE(stored("exchanged_count"), m_exchanged + 1);
        QCOMPARE(stored("exchanged_points_count"), kPrice);
    } else {
        QCOMPARE(noticeTexts(), QStringList({notice}));
        QCOMPARE(accepted.size(), 0);
        QCOMPARE(ordersOnServer(), 0);
        QCOMPARE(UserRecord::reloaded().availablePoints(), balance);
        QCOMPARE(stored("exchanged_count"), m_exchanged);
    }
    QCOMPARE(m_sandbox->requestsTo(kLogin).size(), 0);

    // The next try: the same order while its outcome is unknown, else an order of its own.
    m_sandbox->clearScripts();
    setBalance(2 * kPrice);
    QCOMPARE(model().placeOrder(anOrder(account, item)), settled ? Sent::New : Sent::Again);
    QVERIFY(Wait::untilNoneInFlight());
    const QStringList keys = keysSentTo(kOrder);
    QCOMPARE(keys.size(), 2);
    QCOMPARE(keys[1] == keys[0], !settled);
}

void TestOrderModel::lostReplyAskedAgainByItself_data()
{
    QTest::addColumn<QString>("loss");
    QTest::addColumn<bool>("acted"); // the server acted on the first send
    QTest::newRow("the server acts, the connection drops") << "drop" << true;
    QTest::newRow("the server acts, its reply comes too late") << "late" << true;
    QTest::newRow("the connection drops before the server acts") << "drop" << false;
}

// The user confirmed once and does nothing more: the model learns the outcome by itself.
void TestOrderModel::lostReplyAskedAgainByItself()
{
    QFETCH(QString, loss);
    QFETCH(bool, acted);
    setBalance(kPrice);
    QSignalSpy accepted(&model(), &OrderModel::orderAccepted);
    ReplyGate late;
    if (loss == "late") {
        m_sandbox->script(kOrder, ScriptedReply::json("{}").afterEndpointRuns().heldBy(late));
    } else {
        ScriptedReply dropped = ScriptedReply::lostAfterEndpointRuns();
        dropped.endpointRuns = acted;
        // the request layer's own resend of a dropped POST is lost too
        m_sandbox->script(kOrder, dropped.always());
    }
    QCOMPARE(model().placeOrder(anOrder()), Sent::New);
    const QByteArray key = model().orderKey();
    QTRY_COMPARE(noticeTexts(), QStringList({kNetworkFailed})); // the user's own send: as before
    QVERIFY(Wait::untilNoneInFlight());
    late.open();
    m_sandbox->clearScripts();
    QVERIFY(model().orderOutcomeUnknown());
    QCOMPARE(model().orderKey(), key);
    QCOMPARE(ordersOnServer(), acted ? 1 : 0);
    QCOMPARE(accepted.size(), 0);
    QCOMPARE(UserRecord::reloaded().availablePoints(), kPrice);
    const qsizetype sent = m_sandbox->requestsTo(kOrder).size();

    Timer::advance(KeyedAction::kFirstRetryMs - 1);
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(m_sandbox->requestsTo(kOrder).size(), sent);
    Timer::advance(1);
    QTRY_COMPARE(accepted.size(), 1);
    QVERIFY(Wait::untilNoneInFlight());

    // Placed once, booked once, under the one key; asked again without overlay or alert.
    QCOMPARE(m_sandbox->requestsTo(kOrder).size(), sent + 1);
    QCOMPARE(keysSentTo(kOrder), QStringList(sent + 1, QString::fromLatin1(key)));
    QCOMPARE(m_sandbox->requestsTo(kOrder).constLast().body, m_sandbox->requestsTo(kOrder).constFirst().body);
    QCOMPARE(ordersOnServer(), 1);
    QCOMPARE(serverAvailable(), 0);
    QCOMPARE(UserRecord::reloaded().availablePoints(), 0);
    QCOMPARE(stored("exchanged_count"), m_exchanged + 1);
    QCOMPARE(noticeTexts(), QStringList({kNetworkFailed}));
    QCOMPARE(m_feedback->progress.filter("show").size(), 1);
    QVERIFY(!model().orderOutcomeUnknown());
    // Nothing more goes by itself.
    Timer::advance(KeyedAction::kLongestRetryMs);
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(m_sandbox->requestsTo(kOrder).size(), sent + 1);
    QCOMPARE(accepted.size(), 1);
}

void TestOrderModel::userTriesAgainWhileInDoubt_data()
{
    QTest::addColumn<QString>("account"); // of the user's next try
    QTest::addColumn<bool>("same");
    QTest::newRow("the same order: the same key") << kAccount << true;
    QTest::newRow("another account: an order of its own") << "654321" << false;
}

// The user taps again before the model asked by itself: the screen's way, as before.
void TestOrderModel::userTriesAgainWhileInDoubt()
{
    QFETCH(QString, account);
    QFETCH(bool, same);
    setBalance(2 * kPrice);
    QSignalSpy accepted(&model(), &OrderModel::orderAccepted);
    m_sandbox->script(kOrder, ScriptedReply::lostAfterEndpointRuns().always());
    QCOMPARE(model().placeOrder(anOrder()), Sent::New);
    const QByteArray key = model().orderKey();
    QTRY_COMPARE(noticeTexts(), QStringList({kNetworkFailed}));
    QVERIFY(Wait::untilNoneInFlight());
    m_sandbox->clearScripts();
    QCOMPARE(ordersOnServer(), 1);

    QCOMPARE(model().placeOrder(anOrder(account)), same ? Sent::Again : Sent::New);
    QTRY_COMPARE(accepted.size(), 1);
    QVERIFY(Wait::untilNoneInFlight());
    const auto last = m_sandbox->requestsTo(kOrder).constLast();
    QCOMPARE(last.header(Protocol::kIdempotencyKeyHeader) == std::optional(key), same);
    QCOMPARE(last.param("withdraw[account]"), std::optional(account));
    // the user's try, with its overlay
    QCOMPARE(m_feedback->progress.filter("show").size(), 2);
    QCOMPARE(ordersOnServer(), same ? 1 : 2);
    // Booked once for the answer that came; an order left in doubt is the server record's.
    QCOMPARE(UserRecord::reloaded().availablePoints(), kPrice);
    QCOMPARE(stored("exchanged_count"), m_exchanged + 1);
    // The order left in doubt is asked no more.
    const qsizetype sent = m_sandbox->requestsTo(kOrder).size();
    Timer::advance(KeyedAction::kLongestRetryMs);
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(m_sandbox->requestsTo(kOrder).size(), sent);
    QCOMPARE(accepted.size(), 1);
}

void TestOrderModel::answerAfterAReLogin_data()
{
    QTest::addColumn<bool>("acted"); // the server placed the order on the first send
    QTest::newRow("placed on the first send") << true;
    QTest::newRow("placed on the send again") << false;
}

// An answer that does not read logs in again; the record that brings may hold the order. The
// user's next try is the same order, whose answer is not booked on top: the record is taken.
void TestOrderModel::answerAfterAReLogin()
{
    QFETCH(bool, acted);
    setBalance(kPrice);
    QSignalSpy accepted(&model(), &OrderModel::orderAccepted);
    QSignalSpy relogged(&model(), &FeatureModel::reloggedIn);
    const ScriptedReply unreadable = ScriptedReply::raw("<html>502</html>").withStatus(502);
    m_sandbox->script(kOrder, acted ? unreadable.afterEndpointRuns() : unreadable);
    QCOMPARE(model().placeOrder(anOrder()), Sent::New);
    const QByteArray key = model().orderKey();
    QTRY_COMPARE(relogged.size(), 1);
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(m_sandbox->requestsTo(kLogin).size(), 1);
    QCOMPARE(noticeTexts(), QStringList());
    QCOMPARE(accepted.size(), 0);
    // the server's record, with the order if it was placed
    QCOMPARE(UserRecord::reloaded().availablePoints(), acted ? 0 : kPrice);
    QCOMPARE(stored("exchanged_count"), m_exchanged + (acted ? 1 : 0));

    // what the answer itself books, before the record fetched again replaces ours
    qint64 exchangedAtAnswer = -1;
    QObject listening;
    connect(&model(), &OrderModel::orderAccepted, &listening,
            [&exchangedAtAnswer] { exchangedAtAnswer = stored("exchanged_count"); });
    QCOMPARE(model().placeOrder(anOrder()), Sent::Again);
    QTRY_COMPARE(accepted.size(), 1);
    QCOMPARE(exchangedAtAnswer, m_exchanged + (acted ? 1 : 0));
    QTRY_COMPARE(m_sandbox->requestsTo(kRefresh).size(), 1);
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(keysSentTo(kOrder), QStringList(2, QString::fromLatin1(key)));
    QCOMPARE(ordersOnServer(), 1);
    QCOMPARE(serverAvailable(), 0);
    QCOMPARE(UserRecord::reloaded().availablePoints(), 0);
    QCOMPARE(stored("exchanged_count"), m_exchanged + 1);
    QCOMPARE(noticeTexts(), QStringList());
}

void TestOrderModel::shareReward_data()
{
    QTest::addColumn<ScriptedReply>("reply"); // in place of the server's own; none: its own
    QTest::addColumn<bool>("lost");           // the reply is lost: the model asks again by itself
    QTest::addColumn<qint64>("granted");      // -1: nothing booked
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<bool>("settled"); // false: the next claim is the same claim
    const QString granted = QStringLiteral("分享微信朋友圈，获得10000Lumbi");
    QTest::newRow("granted") << ScriptedReply() << false << qint64(10000) << QStringList({granted}) << true;
    QTest::newRow("granted, the reply lost") << ScriptedReply::lostAfterEndpointRuns().always() << true << qint64(10000)
                                             << QStringList({kNetworkFailed, granted}) << true;
    QTest::newRow("0 points: the task only")
        << ScriptedReply::json(R"({"point":0})") << false << qint64(0) << QStringList() << true;
    QTest::newRow("refused") << ScriptedReply::json(R"({"error":"这次兑换的分享奖励已经领过了"})") << false
                             << qint64(-1) << QStringList({"这次兑换的分享奖励已经领过了"}) << true;
    QTest::newRow("unreadable") << ScriptedReply::raw("oops") << false << qint64(-1) << QStringList() << false;
}

void TestOrderModel::shareReward()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(bool, lost);
    QFETCH(qint64, granted);
    QFETCH(QStringList, notices);
    QFETCH(bool, settled);
    orderAccepted();
    const qint64 available = UserRecord::reloaded().availablePoints();
    const qint64 tasks = stored("tasks_count");
    const qint64 serverBefore = serverAvailable();
    if (!reply.body.isEmpty() || reply.dropsConnection)
        m_sandbox->script(kShare, reply);

    model().claimShareReward();
    const QByteArray key = model().shareKey();
    QVERIFY(!key.isEmpty());
    QVERIFY(Wait::untilNoneInFlight());
    if (lost) {
        QTRY_COMPARE(noticeTexts(), QStringList({kNetworkFailed}));
        m_sandbox->clearScripts();
        Timer::advance(KeyedAction::kFirstRetryMs);
        QTRY_COMPARE(noticeTexts().size(), 2);
        QVERIFY(Wait::untilNoneInFlight());
    }

    const auto sent = m_sandbox->requestsTo(kShare);
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent[0].paramNames(), QStringList({"phone_model", "imsi", "imei", "taskId", "token"}));
    QCOMPARE(sent[0].param("taskId"), std::optional(QString("597")));
    QCOMPARE(keysSentTo(kShare), QStringList(sent.size(), QString::fromLatin1(key)));
    for (const auto &request : sent)
        QCOMPARE(request.body, sent[0].body);
    QCOMPARE(noticeTexts(), notices);
    QCOMPARE(m_feedback->progress.filter("show").size(), 1); // the order's only
    QCOMPARE(UserRecord::reloaded().availablePoints(), available + qMax<qint64>(granted, 0));
    QCOMPARE(stored("tasks_count"), tasks + (granted >= 0 ? 1 : 0));
    if (lost || reply.body.isEmpty())
        QCOMPARE(serverAvailable(), serverBefore + granted); // granted once on the server too
    QCOMPARE(model().shareKey(), settled ? QByteArray() : key);
    if (!settled) {
        // the user's next share of the same order is the same claim
        model().claimShareReward();
        QVERIFY(Wait::untilNoneInFlight());
        QCOMPARE(keysSentTo(kShare), QStringList(2, QString::fromLatin1(key)));
    }
}

void TestOrderModel::shareOfAnotherOrderIsAClaimOfItsOwn()
{
    orderAccepted();
    m_sandbox->script(kShare, ScriptedReply::raw("oops"));
    model().claimShareReward();
    const QByteArray first = model().shareKey();
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(model().shareKey(), first);

    orderAccepted();
    model().claimShareReward();
    QVERIFY(Wait::untilNoneInFlight());
    const QStringList keys = keysSentTo(kShare);
    QCOMPARE(keys.size(), 2);
    QVERIFY(keys[1] != keys[0]);
    QCOMPARE(noticeTexts(), QStringList({"分享微信朋友圈，获得10000Lumbi"}));
}

// A record from the server came while the claim's answer was lost: that record holds the
// reward, so its answer is told and not booked on top; the record is fetched again.
void TestOrderModel::shareAnswerAfterARecordFromTheServer()
{
    orderAccepted();
    m_sandbox->script(kShare, ScriptedReply::lostAfterEndpointRuns().always());
    model().claimShareReward();
    QTRY_COMPARE(noticeTexts(), QStringList({kNetworkFailed}));
    QVERIFY(Wait::untilNoneInFlight());
    m_sandbox->clearScripts();
    const QJsonObject record = m_sandbox->user(m_userId).toRecord();
    QVERIFY(KorBusinessContext::writeServerRecord(record));
    const qint64 tasks = stored("tasks_count");
    // the record fetched again waits, so that what the answer itself booked shows
    ReplyGate refresh;
    m_sandbox->script(kRefresh, ScriptedReply::json(QJsonDocument(record).toJson()).heldBy(refresh));

    Timer::advance(KeyedAction::kFirstRetryMs);
    QTRY_COMPARE(noticeTexts().size(), 2);
    QCOMPARE(noticeTexts().constLast(), QString("分享微信朋友圈，获得10000Lumbi"));
    QTRY_COMPARE(refresh.waiting(), 1);
    QCOMPARE(UserRecord::reloaded().availablePoints(), serverAvailable());
    QCOMPARE(stored("tasks_count"), tasks);
    refresh.open();
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(serverAvailable(), 10000);
    QCOMPARE(UserRecord::reloaded().availablePoints(), serverAvailable());
    QCOMPARE(stored("tasks_count"), tasks);
}

void TestOrderModel::latestExchanges_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("shown");   // listed and kept
    QTest::addColumn<bool>("relogin"); // logs in again
    QTest::newRow("a list") << QByteArray(R"([{"nickname":"甲"}])") << true << false;
    QTest::newRow("an error") << QByteArray(R"({"error":"busy"})") << false << false;
    QTest::newRow("an object") << QByteArray(R"({"nickname":"甲"})") << false << false;
    QTest::newRow("unreadable") << QByteArray("<html>") << false << true;
}

void TestOrderModel::latestExchanges()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, shown);
    QFETCH(bool, relogin);
    ExchangeListModel &list = sharedModel<ExchangeListModel>();
    QSignalSpy arrived(&list, &ExchangeListModel::listArrived);
    QSignalSpy relogged(&list, &FeatureModel::reloggedIn);
    m_sandbox->script(kList, ScriptedReply::json(reply));
    list.requestList();
    QVERIFY(Wait::untilNoneInFlight());
    QVERIFY(Wait::untilNoneInFlight()); // the re-login's own request

    QCOMPARE(arrived.size(), shown ? 1 : 0);
    const QJsonArray kept = ExchangeListModel::cachedList();
    QCOMPARE(kept, shown ? QJsonDocument::fromJson(reply).array() : QJsonArray());
    if (shown)
        QCOMPARE(arrived[0][0].toJsonArray(), kept);
    QCOMPARE(m_sandbox->requestsTo(kLogin).size(), relogin ? 1 : 0);
    QCOMPARE(relogged.size(), relogin ? 1 : 0);
    QCOMPARE(noticeTexts(), QStringList());
}

QTEST_GUILESS_MAIN(TestOrderModel)
#include "tst_ordermodel.moc"
