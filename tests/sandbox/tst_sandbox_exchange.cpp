// The exchange: placing orders against the price list, the latest orders of everyone, and
// the reward for sharing an order.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"
#include "TestEnv.h"

#include "protocol/Crypto.h"
#include "sandbox/OrderStore.h"
#include "sandbox/SqliteDb.h"
#include "sandbox/UserStore.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every login and token in this file uses this time; only the order times in one test move away
// from it.
constexpr qint64 kNow = TestEnv::kStartMSecs;
constexpr qint64 kMinute = 60LL * 1000;
const QString kDevice = "6F1D2C3B-4A59-4E8D-9C21-7B3E5A6D8F90";
const QString kOtherDevice = "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9";
const QString kImsi = "A1B2C3";
// Refusal texts are compared verbatim with the reply's "error" field.
const QString kPointsShort = "您的可用Lumbi不够！";
const QString kBadAccount = "您输入的兑换账号布正确";
const QString kUnknownItem = "兑换的奖品不存在";

// Returns "" when there is no "error" key, so a success is checked as "".
QString errorOf(const HttpResult &r) { return r.json().value("error").toString(); }

} // namespace

// QtTest runs init and cleanup around every slot, so each test has its own sandbox at kNow.
class TestSandboxExchange : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void orderIsCheckedAndBooked_data();
    void orderIsCheckedAndBooked();
    void orderNeedsLiveSession_data();
    void orderNeedsLiveSession();
    void accountArrivesUnchanged_data();
    void accountArrivesUnchanged();
    void latestOrdersOfEveryoneNewestFirst();
    void latestOrdersNeedTheCommonToken();
    void shareRewardOncePerOrder();
    void shareRewardRefusals_data();
    void shareRewardRefusals();
    void shareRewardForAMemberOnANewPhone();
    void storeListsAUsersOrdersNewestFirst();
    void storeCountsSaturate();

private:
    // Every login happens at kNow with the given device and imsi; a different device gives a
    // different visitor.
    SignedIn signIn(const QString &imei = kDevice, const QString &imsi = kImsi)
    {
        return m_client->visitorLogin(imei, imsi, kNow);
    }
    // The form fields are nested under withdraw[...], and the imei is always kDevice, whoever is
    // ordering.
    HttpResult order(const QString &session, const QString &itemId, const QString &account)
    {
        const ParamList params{
            {"withdraw[imei]", kDevice}, {"withdraw[account]", account}, {"withdraw[withdraw_type]", itemId}};
        return m_client->postForm(SandboxTestClient::api("withdraws"), params, cookieHeader(session));
    }
    // Sends no cookie; only the token in the query string decides whether the list is returned.
    HttpResult latest(const QString &token)
    {
        return m_client->get(SandboxTestClient::api("public/withdraws?token=" + token.toLatin1()));
    }
    // The defaults make a valid claim for task 597 from kDevice, and the refusal test changes one
    // field at a time.
    HttpResult share(const QString &session, const QString &token, const QString &imei = kDevice,
                     const QString &imsi = kImsi, const QString &taskId = "597")
    {
        const ParamList params{
            {"phone_model", "ios"}, {"imsi", imsi}, {"imei", imei}, {"taskId", taskId}, {"token", token}};
        return m_client->postForm(SandboxTestClient::api("finish_user_task_sharewx"), params, cookieHeader(session));
    }

    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<SandboxTestClient> m_client;
};

void TestSandboxExchange::init()
{
    // The clock is set before the client exists, so every login lands at kNow.
    m_sandbox = std::make_unique<SandboxFixture>();
    m_sandbox->setNowMSecs(kNow);
    m_client = std::make_unique<SandboxTestClient>(m_sandbox->port());
}

void TestSandboxExchange::cleanup()
{
    // The client goes first because it talks to the fixture's port.
    m_client.reset();
    m_sandbox.reset();
}

void TestSandboxExchange::orderIsCheckedAndBooked_data()
{
    QTest::addColumn<QString>("itemId");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<qint64>("price");

    // Item "11" costs 100000, so a balance of exactly 100000 is enough.
    QTest::newRow("exact balance") << "11" << qint64(100000) << "123456789"
                                   << ""
                                   << "Q币1个" << qint64(100000);
    // On a refused row the last two columns are empty and 0.
    QTest::newRow("balance short by one") << "11" << qint64(99999) << "123456789" << kPointsShort << "" << qint64(0);
    // Item 41 costs 1050000, which is more than its face value.
    QTest::newRow("alipay costs more than its face value") << "41" << qint64(1050000) << "13800138000"
                                                           << ""
                                                           << "支付宝充值10元" << qint64(1050000);
    // Item "16" is accepted at 4800000 even though the catalogue does not list it.
    QTest::newRow("item the catalogue does not show") << "16" << qint64(5000000) << "123456789"
                                                      << ""
                                                      << "Q币50个" << qint64(4800000);
    QTest::newRow("dearest item") << "66" << qint64(1800000000) << "13800138000"
                                  << ""
                                  << "mac pro(15寸,2.3G)" << qint64(1800000000);
    // The id must match exactly: an unknown id, a leading zero, an item name and an empty id are
    // all refused the same way.
    QTest::newRow("unknown item id") << "17" << qint64(5000000) << "123456789" << kUnknownItem << "" << qint64(0);
    QTest::newRow("item id with a leading zero")
        << "011" << qint64(5000000) << "123456789" << kUnknownItem << "" << qint64(0);
    QTest::newRow("item name for an id") << "Q币1个" << qint64(5000000) << "123456789" << kUnknownItem << ""
                                         << qint64(0);
    QTest::newRow("no item") << "" << qint64(5000000) << "123456789" << kUnknownItem << "" << qint64(0);
    // Accounts that are empty, only spaces, contain a line break or run past 64 characters are
    // refused; exactly 64 is accepted.
    QTest::newRow("no account") << "11" << qint64(100000) << "" << kBadAccount << "" << qint64(0);
    QTest::newRow("blank account") << "11" << qint64(100000) << "   " << kBadAccount << "" << qint64(0);
    QTest::newRow("account with a line break")
        << "11" << qint64(100000) << "12345\n6789" << kBadAccount << "" << qint64(0);
    QTest::newRow("account of 64 characters") << "11" << qint64(100000) << QString(64, 'a') << ""
                                              << "Q币1个" << qint64(100000);
    QTest::newRow("account of 65 characters")
        << "11" << qint64(100000) << QString(65, 'a') << kBadAccount << "" << qint64(0);
}

void TestSandboxExchange::orderIsCheckedAndBooked()
{
    QFETCH(QString, itemId);
    QFETCH(qint64, balance);
    QFETCH(QString, account);
    QFETCH(QString, error);
    QFETCH(QString, itemName);
    QFETCH(qint64, price);

    const SignedIn me = signIn();
    // A new visitor starts at 0, so after this credit the balance equals "balance".
    QVERIFY(m_sandbox->creditWall(me.userId, 212, balance));
    const Sandbox::User before = m_sandbox->user(me.userId);

    const HttpResult r = order(me.session, itemId, account);
    // Refusals also come back as status 200, with the error in the body.
    QCOMPARE(r.status, 200);
    QCOMPARE(errorOf(r), error);
    const Sandbox::User after = m_sandbox->user(me.userId);
    const QList<Sandbox::Order> orders = m_sandbox->server().ordersOf(me.userId);
    if (!error.isEmpty()) {
        QCOMPARE(r.json().size(), 1); // the form takes only an error object as a refusal
        QCOMPARE(after.availablePointsCount, balance);
        QCOMPARE(after.exchangedCount, before.exchangedCount);
        QCOMPARE(after.exchangedPointsCount, before.exchangedPointsCount);
        QVERIFY(orders.isEmpty());
        return;
    }
    QCOMPARE(r.json().value("withdraw_type").toString(), itemName);
    // A new order is booked with status "8".
    QCOMPARE(r.json().value("status").toString(), "8");
    QCOMPARE(r.json().value("available_points_count").toInteger(), balance - price);
    // booked as the client books it in its own record
    QCOMPARE(after.availablePointsCount, balance - price);
    QCOMPARE(after.exchangedCount, before.exchangedCount + 1);
    QCOMPARE(after.exchangedPointsCount, before.exchangedPointsCount + price);
    // An order moves only the available and exchanged counts; total points and task count stay as
    // they were.
    QCOMPARE(after.pointsCount, before.pointsCount);
    QCOMPARE(after.tasksCount, before.tasksCount);
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders[0].itemId, itemId);
    QCOMPARE(orders[0].itemName, itemName);
    QCOMPARE(orders[0].account, account);
    QCOMPARE(orders[0].imei, kDevice);
    QCOMPARE(orders[0].price, price);
    QCOMPARE(orders[0].status, "8");
    // The order's time is the server clock, which is still kNow.
    QCOMPARE(orders[0].createdMSecs, kNow);

    // what is left does not buy the same item again
    if (balance == price)
        QCOMPARE(errorOf(order(me.session, itemId, account)), kPointsShort);
}

void TestSandboxExchange::orderNeedsLiveSession_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("no cookie") << "none";
    QTest::newRow("unknown session") << "unknown";
    QTest::newRow("ended by the server") << "expired";
    QTest::newRow("banned account") << "banned";
}

void TestSandboxExchange::orderNeedsLiveSession()
{
    QFETCH(QString, how);
    SignedIn me = signIn();
    // The balance is credited first, so a refusal cannot be put down to missing points.
    QVERIFY(m_sandbox->creditWall(me.userId, 212, 200000));
    if (how == "none")
        me.session.clear();
    else if (how == "unknown")
        me.session = QString(32, 'F');
    else if (how == "expired")
        m_sandbox->server().expireSessions(me.userId);
    else if (how == "banned")
        QVERIFY(m_sandbox->server().banUser(me.userId));

    const HttpResult r = order(me.session, "11", "123456789");
    QCOMPARE(r.status, 200);
    // A banned account gets its own error; the other three cases get session_error.
    QCOMPARE(errorOf(r), how == "banned" ? QString("帐号被封") : QString("session_error"));
    QCOMPARE(m_sandbox->user(me.userId).availablePointsCount, qint64(200000));
    QVERIFY(m_sandbox->server().ordersOf(me.userId).isEmpty());
}

void TestSandboxExchange::accountArrivesUnchanged_data()
{
    QTest::addColumn<QString>("account");
    QTest::newRow("plus sign in an e-mail address") << "a+b@x.com";
    QTest::newRow("spaces and ampersand") << " a & b = c ";
    // Each account contains characters that form encoding must escape, and the stored order must
    // keep them exactly.
    QTest::newRow("chinese and percent") << "张三%20@例子.中国";
}

void TestSandboxExchange::accountArrivesUnchanged()
{
    QFETCH(QString, account);
    const SignedIn me = signIn();
    QVERIFY(m_sandbox->creditWall(me.userId, 212, 2000000));
    // Item 41 costs 1050000, well within the 2000000 credited.
    QCOMPARE(errorOf(order(me.session, "41", account)), "");
    const QList<Sandbox::Order> orders = m_sandbox->server().ordersOf(me.userId);
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders[0].account, account);
}

void TestSandboxExchange::latestOrdersOfEveryoneNewestFirst()
{
    // an empty list is a list, not an error
    const HttpResult none = latest(TestTokens::common(kNow));
    QCOMPARE(none.status, 200);
    // An empty list is returned as the literal body "[]".
    QCOMPARE(none.body, QByteArray("[]"));

    const SignedIn me = signIn();
    const SignedIn other = signIn(kOtherDevice, "D4E5F6");
    // Both users get enough for all 21 orders.
    QVERIFY(m_sandbox->creditWall(me.userId, 212, 100000000));
    QVERIFY(m_sandbox->creditWall(other.userId, 212, 100000000));
    const QStringList items{"11", "21", "31", "41", "51", "12", "22"};
    // Orders are placed one minute apart: even i by me, odd i by other, with item ids cycling
    // through the seven in the list.
    for (int i = 0; i < 21; ++i) {
        m_sandbox->setNowMSecs(kNow + i * kMinute);
        const SignedIn &who = i % 2 == 0 ? me : other;
        QCOMPARE(errorOf(order(who.session, items[i % items.size()], "123456789")), "");
    }

    const QJsonArray list = latest(TestTokens::common(kNow)).array();
    // The list is capped at 20, so the oldest order, i = 0, is left out.
    QCOMPARE(list.size(), 20);
    // newest first: order 20 (by me) down to order 1 (by the other user); order 0 drops out
    for (int row = 0; row < 20; ++row) {
        const int i = 20 - row;
        const QJsonObject record = list[row].toObject();
        QCOMPARE(record.value("nickname").toString(), m_sandbox->user(i % 2 == 0 ? me.userId : other.userId).nickname);
        // Times are shown at UTC+8 as "MM-dd HH:mm".
        QCOMPARE(record.value("created_at").toString(),
                 QDateTime::fromMSecsSinceEpoch(kNow + i * kMinute, QTimeZone(8 * 3600)).toString("MM-dd HH:mm"));
        // The exchange account is never included in the public list.
        QVERIFY(!record.contains("account"));
    }
    QCOMPARE(list[0].toObject().value("withdraw_type").toString(), "QQ黄钻一个月");  // 20 % 7 = 6: "22"
    QCOMPARE(list[19].toObject().value("withdraw_type").toString(), "QQ会员一个月"); // 1: "21"
    // Order 20 was placed 20 minutes after kNow, which is 20:00, so its time reads 20:20.
    QCOMPARE(list[0].toObject().value("created_at").toString(), "12-12 20:20");
    QCOMPARE(m_sandbox->server().ordersOf(me.userId).size(), 11);
}

void TestSandboxExchange::latestOrdersNeedTheCommonToken()
{
    const SignedIn me = signIn();
    QVERIFY(m_sandbox->creditWall(me.userId, 212, 300000));
    QCOMPARE(errorOf(order(me.session, "11", "123456789")), "");
    QCOMPARE(errorOf(order(me.session, "11", "123456789")), "");
    // Both of my orders are listed.
    QCOMPARE(latest(TestTokens::common(kNow)).array().size(), 2);
    // An empty token, a login token and a common token two days old are each refused with exactly
    // this body.
    for (const QString &token : {QString(), TestTokens::login(kNow), TestTokens::common(kNow - 2 * 24 * 60 * kMinute)})
        QCOMPARE(latest(token).body, QByteArray(R"({"error":"token_error"})"));
}

void TestSandboxExchange::shareRewardOncePerOrder()
{
    const SignedIn me = signIn();
    // The reward comes from the server's config and must be positive; otherwise a paid share could
    // not be told apart from a refused one.
    const qint64 reward = m_sandbox->server().config().shareRewardPoints;
    QVERIFY(reward > 0);
    // This one token is reused for several shares below, and it is accepted again for the second
    // order.
    const QString token = TestTokens::finish(kNow, me.session);
    QVERIFY(m_sandbox->creditWall(me.userId, 212, 300000));

    // nothing ordered, nothing to share
    const HttpResult early = share(me.session, token);
    // Only that the share is refused is checked, and the balance is unchanged.
    QVERIFY(!errorOf(early).isEmpty());
    QCOMPARE(m_sandbox->user(me.userId).availablePointsCount, qint64(300000));

    QCOMPARE(errorOf(order(me.session, "11", "123456789")), "");
    const Sandbox::User before = m_sandbox->user(me.userId);
    const HttpResult first = share(me.session, token);
    QCOMPARE(first.status, 200);
    QCOMPARE(first.json(), QJsonObject({{"point", reward}}));
    // booked as the client books it
    const Sandbox::User after = m_sandbox->user(me.userId);
    QCOMPARE(after.availablePointsCount, before.availablePointsCount + reward);
    QCOMPARE(after.pointsCount, before.pointsCount + reward);
    QCOMPARE(after.tasksCount, before.tasksCount + 1);
    // Sharing adds one task, and it does not touch the exchange counts.
    QCOMPARE(after.exchangedCount, before.exchangedCount);

    // the same order shared again earns nothing: refused, so the client books nothing either
    const HttpResult again = share(me.session, TestTokens::finish(kNow + 10, me.session));
    QCOMPARE(again.status, 200);
    // The body holds only the error key, nothing else.
    QCOMPARE(again.json().size(), 1);
    QVERIFY(!errorOf(again).isEmpty());
    QCOMPARE(m_sandbox->user(me.userId).availablePointsCount, after.availablePointsCount);
    QCOMPARE(m_sandbox->user(me.userId).tasksCount, after.tasksCount);
    // The first order is now marked as rewarded, which is why the second share was refused.
    QVERIFY(m_sandbox->server().ordersOf(me.userId)[0].shareRewarded);

    // a new order may be shared once more
    QCOMPARE(errorOf(order(me.session, "11", "123456789")), "");
    QCOMPARE(share(me.session, token).json().value("point").toInteger(), reward);
    QVERIFY(!errorOf(share(me.session, token)).isEmpty());
    // After the first share, the balance goes down by 100000 for the second order and up by one
    // more reward.
    QCOMPARE(m_sandbox->user(me.userId).availablePointsCount, after.availablePointsCount - 100000 + reward);
}

void TestSandboxExchange::shareRewardRefusals_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error");
    QTest::newRow("no session") << "no session"
                                << "session_error";
    QTest::newRow("token of another session") << "other session"
                                              << "token_error";
    QTest::newRow("common token without the session digest") << "short token"
                                                             << "token_error";
    QTest::newRow("token two days old") << "expired token"
                                        << "token_error";
    // A visitor's claim from a device other than its own is refused as a task error, not as a
    // session error.
    QTest::newRow("a visitor's claim from another phone") << "other device"
                                                          << "user_task_error";
    QTest::newRow("no device id") << "no imei"
                                  << "user_task_error";
    QTest::newRow("another task") << "task"
                                  << "user_task_error";
    QTest::newRow("banned account") << "banned"
                                    << "user_task_error";
}

void TestSandboxExchange::shareRewardRefusals()
{
    QFETCH(QString, fault);
    QFETCH(QString, error);

    const SignedIn me = signIn();
    const SignedIn other = signIn(kOtherDevice, "D4E5F6");
    // The 100000 credit is spent entirely on the "11" order, so the balance is 0 before the share.
    QVERIFY(m_sandbox->creditWall(me.userId, 212, 100000));
    QCOMPARE(errorOf(order(me.session, "11", "123456789")), "");
    QString session = me.session;
    QString token = TestTokens::finish(kNow, me.session);
    QString imei = kDevice, imsi = kImsi, task = "597";
    if (fault == "no session")
        session.clear();
    else if (fault == "other session")
        token = TestTokens::finish(kNow, other.session);
    else if (fault == "short token")
        token = TestTokens::common(kNow);
    else if (fault == "expired token")
        token = TestTokens::finish(kNow - 2 * 24 * 60 * kMinute, me.session);
    else if (fault == "other device")
        imei = kOtherDevice, imsi = "D4E5F6";
    else if (fault == "no imei")
        imei.clear();
    else if (fault == "task")
        task = "596";
    else if (fault == "banned")
        QVERIFY(m_sandbox->server().banUser(me.userId));

    const HttpResult r = share(session, token, imei, imsi, task);
    QCOMPARE(r.status, 200);
    QCOMPARE(errorOf(r), error);
    // Still 0, which shows that no reward was paid.
    QCOMPARE(m_sandbox->user(me.userId).availablePointsCount, qint64(0));
    QCOMPARE(m_sandbox->user(me.userId).tasksCount, qint64(1)); // the wall credit only
    // The order must stay unrewarded, so a later valid share could still be paid.
    QVERIFY(!m_sandbox->server().ordersOf(me.userId)[0].shareRewarded);
}

void TestSandboxExchange::shareRewardForAMemberOnANewPhone()
{
    // The member account is created with kOtherDevice, which is not the phone it shares from
    // below.
    const auto member = m_sandbox->createUser("13800138000", "secret1", kOtherDevice);
    QVERIFY(member);
    const SignedIn me = m_client->memberLogin("13800138000", "secret1", kNow);
    QCOMPARE(me.userId, member->id);
    QVERIFY(m_sandbox->creditWall(me.userId, 212, 200000));
    QCOMPARE(errorOf(order(me.session, "11", "123456789")), "");

    // the account was made on another phone; this one names itself all the same
    const HttpResult r = share(me.session, TestTokens::finish(kNow, me.session), kDevice, kImsi);
    QCOMPARE(r.json(), QJsonObject({{"point", m_sandbox->server().config().shareRewardPoints}}));
    QVERIFY(m_sandbox->server().ordersOf(me.userId)[0].shareRewarded);
    // a phone that does not name itself still claims nothing
    QCOMPARE(errorOf(order(me.session, "11", "123456789")), "");
    // An empty device id is refused even for a member.
    QCOMPARE(errorOf(share(me.session, TestTokens::finish(kNow, me.session), QString(), kImsi)), "user_task_error");
}

namespace {

// The stores on a database of their own, for what the endpoints cannot reach.
struct Stores {
    // The directory is declared first so it is built before the database and removed only after
    // it; both stores are built on that one db.
    QTemporaryDir dir;
    Sandbox::SqliteDb db;
    Sandbox::UserStore users{db};
    Sandbox::OrderStore orders{db};

    bool open()
    {
        // The steps run in order: a valid temporary directory, then the database file, then each
        // store's schema. Any failure stops the rest.
        return dir.isValid() && db.open(dir.filePath("stores.sqlite"), nullptr) && users.createSchema()
               && orders.createSchema();
    }
    QString userWith(qint64 points)
    {
        // A user created from a default record; an empty id is returned if creation fails.
        const auto u = users.create(Sandbox::User{});
        if (!u)
            return {};
        // The balance is written directly under the db lock, with ?1 for the id and ?2 for the
        // points, because no store call sets it.
        auto lock = db.lock();
        auto s = db.prepare("UPDATE users SET available_points_count = ?2 WHERE id = ?1");
        s.bind(1, u->id.toLongLong()).bind(2, points).run();
        return u->id;
    }
    // Every order is for item "11"; only the account, price and time change between calls.
    Sandbox::OrderStore::PlaceResult place(const QString &userId, const QString &account, qint64 price, qint64 at)
    {
        Sandbox::Order o;
        o.userId = userId;
        o.itemId = "11";
        o.itemName = "Q币1个";
        o.account = account;
        o.price = price;
        return orders.place(o, at);
    }
};

} // namespace

void TestSandboxExchange::storeListsAUsersOrdersNewestFirst()
{
    Stores stores;
    QVERIFY(stores.open());
    const QString me = stores.userWith(1000);
    const QString other = stores.userWith(1000);
    using Result = Sandbox::OrderStore::PlaceResult;
    // Each placement succeeds while the balance covers it.
    QCOMPARE(stores.place(me, "first", 100, kNow), Result::Placed);
    QCOMPARE(stores.place(other, "theirs", 100, kNow + 1), Result::Placed);
    // the same time on two orders: the later order still lists first
    QCOMPARE(stores.place(me, "second", 100, kNow + 2), Result::Placed);
    QCOMPARE(stores.place(me, "third", 100, kNow + 2), Result::Placed);
    // Three orders of 100 have left 700 of the 1000, so 701 is short by one.
    QCOMPARE(stores.place(me, "too dear", 701, kNow + 3), Result::Short);
    // An id with no user behind it gives NoUser, not Short.
    QCOMPARE(stores.place("99999", "nobody", 1, kNow + 3), Result::NoUser);

    const QList<Sandbox::Order> mine = stores.orders.ofUser(me);
    QCOMPARE(mine.size(), 3);
    QCOMPARE(mine[0].account, "third");
    QCOMPARE(mine[1].account, "second");
    QCOMPARE(mine[2].account, "first");
    QCOMPARE(mine[2].createdMSecs, kNow);
    QCOMPARE(mine[0].nickname, stores.users.byId(me)->nickname);
    QCOMPARE(stores.orders.ofUser(other).size(), 1);
    QVERIFY(stores.orders.ofUser("99999").isEmpty());
    // 1000 minus three orders of 100 leaves 700.
    QCOMPARE(stores.users.byId(me)->availablePointsCount, qint64(700));
    QCOMPARE(stores.orders.latest(2).size(), 2);
    // Across all users, the two newest are "third" and "second" at kNow + 2; "theirs", at kNow +
    // 1, falls outside.
    QCOMPARE(stores.orders.latest(2)[1].account, "second");
}

// Counts at the top of their range stay there instead of wrapping round to negative.
void TestSandboxExchange::storeCountsSaturate()
{
    Stores stores;
    QVERIFY(stores.open());
    constexpr qint64 kTop = std::numeric_limits<qint64>::max();
    const QString me = stores.userWith(kTop);
    {
        auto lock = stores.db.lock();
        // Exchanged and total points are set just 5 below the top, so adding 10 or 20 would pass
        // it.
        auto s = stores.db.prepare("UPDATE users SET exchanged_points_count = ?2, points_count = ?2 WHERE id = ?1");
        QVERIFY(s.bind(1, me.toLongLong()).bind(2, kTop - 5).run());
    }
    // Available points drop to kTop - 10, while exchanged points, at kTop - 5 + 10, are held at
    // kTop.
    QCOMPARE(stores.place(me, "123456789", 10, kNow), Sandbox::OrderStore::PlaceResult::Placed);
    Sandbox::User u = *stores.users.byId(me);
    QCOMPARE(u.availablePointsCount, kTop - 10);
    QCOMPARE(u.exchangedPointsCount, kTop);

    // Adding 20 to kTop - 10 and to kTop - 5 would both pass the top, so both end at kTop.
    QCOMPARE(stores.orders.grantShareReward(me, 20, kNow), Sandbox::OrderStore::ShareResult::Granted);
    u = *stores.users.byId(me);
    QCOMPARE(u.availablePointsCount, kTop);
    QCOMPARE(u.pointsCount, kTop);
}

QTEST_GUILESS_MAIN(TestSandboxExchange)
#include "tst_sandbox_exchange.moc"
