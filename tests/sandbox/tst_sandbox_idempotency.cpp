// A request that carries an idempotency key acts once per account and key; a repeat gets the
// first reply. A scripted lost reply lets the endpoint act and resets the connection. Only the
// keyed routes keep replies, for a caller the route knows, bound to the request, sealed, and
// within a limit per owner.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"
#include "TestEnv.h"

#include "protocol/Crypto.h"
#include "protocol/ErrorCodes.h"
#include "protocol/ProtocolDefaults.h"
#include "sandbox/IdempotencyStore.h"
#include "sandbox/SqliteDb.h"

#include <QDir>
#include <QtTest>

namespace {

constexpr qint64 kNow = TestEnv::kStartMSecs;
constexpr qint64 kHour = 3600LL * 1000;
// Second device, for a second visitor account whose keys must not mix with the first's.
const QString kDevice = "6F1D2C3B-4A59-4E8D-9C21-7B3E5A6D8F90";
const QString kOtherDevice = "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9";
constexpr qint64 kPrice = 100000; // item "11"
const QString kMobile = "13800000001";

// Reads the error member by its protocol name rather than the literal used in other tests.
QString errorOf(const HttpResult &r) { return r.json().value(ErrorCode::member).toString(); }

// A null key sends no header at all. An empty but non-null key still sends the header with an
// empty value, which the "empty key" row expects to act like no key.
HeaderList keyed(HeaderList headers, const QByteArray &key)
{
    if (!key.isNull())
        headers.append(qMakePair(QByteArray(Protocol::kIdempotencyKeyHeader), key));
    return headers;
}

} // namespace

class TestSandboxIdempotency : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void repeatedKeyActsOnce_data();
    void repeatedKeyActsOnce();
    void keysBelongToOneAccount();
    void keyReusedForAnotherEndpointIsRefused();
    void overlongKeyIsRefused();
    void lostReplyResetsTheConnectionAfterTheEndpointActed();
    void changedRequestUnderAKey_data();
    void changedRequestUnderAKey();
    void onlyKeyedRoutesOfAKnownCallerAreKept_data();
    void onlyKeyedRoutesOfAKnownCallerAreKept();
    void keysPerOwnerAreLimited();
    void expiredRepliesGoFreshOnesStay();
    void failureOfOursIsNotKept();
    void storedRepliesHoldNoSecret();
    void retrievalKeyIsBoundToItsNumber();
    void lostSignOnIsAnsweredAgain_data();
    void lostSignOnIsAnsweredAgain();

private:
    // Places an order for item "11" to a fixed account. Each `extra` pair replaces a default of
    // the same name, or is appended if there is none. For example, {"withdraw[withdraw_type]",
    // "12"} changes the item, while {"token", "A"} adds a field.
    HttpResult order(const SignedIn &me, const QByteArray &key, const ParamList &extra = {})
    {
        ParamList params{
            {"withdraw[imei]", kDevice}, {"withdraw[account]", "123456789"}, {"withdraw[withdraw_type]", "11"}};
        for (const auto &[name, value] : extra) {
            bool replaced = false;
            for (auto &param : params)
                if (param.first == name)
                    param.second = value, replaced = true;
            if (!replaced)
                params.append({name, value});
        }
        return m_client->postForm(SandboxTestClient::api("withdraws"), params, keyed(cookieHeader(me.session), key));
    }
    // Password retrieval carries only the key header and no cookie, since the route needs no
    // session.
    HttpResult retrieve(const QString &mobile, const QString &device, const QByteArray &key)
    {
        return m_client->postForm(SandboxTestClient::api("users/retrievePassword"),
                                  ParamList{{"user[mobile]", mobile}, {"user[imei]", device}}, keyed({}, key));
    }
    HttpResult memberLogin(const QString &password, const QString &token, const QByteArray &key)
    {
        // The password is sent as its MD5 hex digest, and the login token comes from the test
        // token helper.
        const ParamList params{
            {"users[mobile]", kMobile}, {"users[password]", Crypto::md5Hex(password)}, {"token", token}};
        return m_client->get(SandboxTestClient::api("users/ios/login?" + SandboxTestClient::encode(params)),
                             keyed({}, key));
    }
    HttpResult visitorRegistration(const QString &token, const QByteArray &key)
    {
        const ParamList params{{"users[imei]", kDevice}, {"sign", Crypto::md5Hex(kDevice)}, {"token", token}};
        return m_client->postForm(SandboxTestClient::api("users/ios/visitorLogin"), params, keyed({}, key));
    }
    // A keyed profile save: a visitor's is refused, and that refusal is kept as any reply.
    HttpResult profileSave(const SignedIn &me, const QByteArray &key)
    {
        const ParamList params{{"user[nickname]", "ming"}, {"token", TestTokens::common(kNow)}};
        return m_client->postForm(SandboxTestClient::api("users/update"), params, keyed(cookieHeader(me.session), key));
    }
    // The number of replies the server currently keeps for keys.
    qint64 stored() { return m_sandbox->server().storedReplyCount(); }
    // -1 stands for an account the server has no points for.
    qint64 available(const SignedIn &me) { return m_sandbox->server().availablePoints(me.userId).value_or(-1); }
    SignedIn richVisitor(const QString &imei)
    {
        const SignedIn me = m_client->visitorLogin(imei, "A1B2C3", kNow);
        // Credits ten orders' worth through wall task 212, so every test can place several orders
        // without running out.
        m_sandbox->creditWall(me.userId, 212, 10 * kPrice);
        return me;
    }

    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<SandboxTestClient> m_client;
};

void TestSandboxIdempotency::init()
{
    m_sandbox = std::make_unique<SandboxFixture>();
    m_sandbox->setNowMSecs(kNow);
    m_client = std::make_unique<SandboxTestClient>(m_sandbox->port());
}

void TestSandboxIdempotency::cleanup()
{
    m_client.reset();
    m_sandbox.reset();
}

void TestSandboxIdempotency::repeatedKeyActsOnce_data()
{
    QTest::addColumn<QByteArray>("firstKey");
    QTest::addColumn<QByteArray>("secondKey");
    QTest::addColumn<qint64>("laterMSecs");
    QTest::addColumn<int>("orders");

    QTest::newRow("same key") << QByteArray("k-1") << QByteArray("k-1") << qint64(0) << 1;
    // A kept reply lives just under a day. One minute short of 24 h it is still replayed; at
    // exactly 24 h the same key acts again and places a second order.
    QTest::newRow("same key a day less a minute later")
        << QByteArray("k-1") << QByteArray("k-1") << 24 * kHour - 60000 << 1;
    QTest::newRow("same key after a day") << QByteArray("k-1") << QByteArray("k-1") << 24 * kHour << 2;
    QTest::newRow("other key") << QByteArray("k-1") << QByteArray("k-2") << qint64(0) << 2;
    QTest::newRow("no key") << QByteArray() << QByteArray() << qint64(0) << 2;
    QTest::newRow("empty key") << QByteArray("") << QByteArray("") << qint64(0) << 2;
}

void TestSandboxIdempotency::repeatedKeyActsOnce()
{
    QFETCH(QByteArray, firstKey);
    QFETCH(QByteArray, secondKey);
    QFETCH(qint64, laterMSecs);
    QFETCH(int, orders);

    const SignedIn me = richVisitor(kDevice);
    const qint64 before = available(me);
    const HttpResult first = order(me, firstKey);
    QCOMPARE(first.status, 200);
    QVERIFY(!first.json().contains("error"));

    m_sandbox->setNowMSecs(kNow + laterMSecs);
    // When the clock has moved, a fresh sign-in is taken from the same device. The checks below
    // still count against me.userId, so the new session must belong to the same account.
    const SignedIn again = laterMSecs ? m_client->visitorLogin(kDevice, "A1B2C3", kNow + laterMSecs) : me;
    const HttpResult second = order(again, secondKey);
    QCOMPARE(second.status, 200);
    QVERIFY(!second.json().contains("error"));
    if (orders == 1)
        QCOMPARE(second.body, first.body);
    QCOMPARE(m_sandbox->server().ordersOf(me.userId).size(), orders);
    // Each placed order costs kPrice, so two orders cost 200000 and one costs 100000.
    QCOMPARE(available(me), before - orders * kPrice);
}

void TestSandboxIdempotency::keysBelongToOneAccount()
{
    const SignedIn me = richVisitor(kDevice);
    const SignedIn other = richVisitor(kOtherDevice);
    QVERIFY(!order(me, "shared").json().contains("error"));
    // The same key string from another account is a separate key, and both orders are placed.
    QVERIFY(!order(other, "shared").json().contains("error"));
    QCOMPARE(m_sandbox->server().ordersOf(me.userId).size(), 1);
    QCOMPARE(m_sandbox->server().ordersOf(other.userId).size(), 1);
}

void TestSandboxIdempotency::keyReusedForAnotherEndpointIsRefused()
{
    const SignedIn me = richVisitor(kDevice);
    QVERIFY(!order(me, "k-1").json().contains("error"));
    const qint64 before = available(me);
    const ParamList params{{"phone_model", "ios"},
                           {"imsi", "A1B2C3"},
                           {"imei", kDevice},
                           {"taskId", "597"},
                           {"token", TestTokens::finish(kNow, me.session)}};
    HeaderList headers = cookieHeader(me.session);
    headers.append(qMakePair(QByteArray(Protocol::kIdempotencyKeyHeader), QByteArray("k-1")));
    const HttpResult share = m_client->postForm(SandboxTestClient::api("finish_user_task_sharewx"), params, headers);
    // Reusing a key already spent on withdraws for the share task is refused with 422, and the
    // task pays nothing.
    QCOMPARE(share.status, 422);
    QVERIFY(share.json().contains("error"));
    QCOMPARE(available(me), before);
}

void TestSandboxIdempotency::overlongKeyIsRefused()
{
    const SignedIn me = richVisitor(kDevice);
    // 201 bytes is refused with 400 before acting, and 200 bytes is accepted, so the limit
    // includes 200.
    QCOMPARE(order(me, QByteArray(201, 'k')).status, 400);
    QVERIFY(m_sandbox->server().ordersOf(me.userId).isEmpty());
    QVERIFY(!order(me, QByteArray(200, 'k')).json().contains("error"));
}

void TestSandboxIdempotency::lostReplyResetsTheConnectionAfterTheEndpointActed()
{
    const SignedIn me = richVisitor(kDevice);
    const qint64 before = available(me);
    // The script lets the withdraw endpoint run fully and then drops the reply, as a lost response
    // would.
    m_sandbox->script("withdraws", Sandbox::ScriptedReply::lostAfterEndpointRuns());
    const HttpResult lost = order(me, "k-lost");
    // Status 0 means the connection was reset before any reply, yet the order and the charge
    // already happened.
    QCOMPARE(lost.status, 0); // no status line at all
    QCOMPARE(m_sandbox->server().ordersOf(me.userId).size(), 1);
    QCOMPARE(available(me), before - kPrice);

    // the resend with the same key gets the endpoint's own reply and moves nothing more
    const HttpResult resent = order(me, "k-lost");
    QCOMPARE(resent.status, 200);
    QVERIFY(!resent.json().contains("error"));
    QCOMPARE(m_sandbox->server().ordersOf(me.userId).size(), 1);
    QCOMPARE(available(me), before - kPrice);
}

// The key stands for one request: a resend of it (a new token, the mark of a resend) is
// answered again; the same key on another request is refused without acting.
void TestSandboxIdempotency::changedRequestUnderAKey_data()
{
    QTest::addColumn<ParamList>("first");
    QTest::addColumn<ParamList>("second");
    QTest::addColumn<int>("status");

    // A different token, or the resend marker finish_type, still counts as the same request and is
    // replayed. A different item, a different account or an extra field is refused with
    // idempotencyKeyReused.
    QTest::newRow("the same order") << ParamList{} << ParamList{} << 200;
    QTest::newRow("a new token") << ParamList{{"token", "A"}} << ParamList{{"token", "B"}} << 200;
    QTest::newRow("marked as sent again") << ParamList{} << ParamList{{"finish_type", "1"}} << 200;
    QTest::newRow("another item") << ParamList{} << ParamList{{"withdraw[withdraw_type]", "12"}} << 422;
    QTest::newRow("another account") << ParamList{} << ParamList{{"withdraw[account]", "987654321"}} << 422;
    QTest::newRow("a field more") << ParamList{} << ParamList{{"withdraw[note]", "x"}} << 422;
}

void TestSandboxIdempotency::changedRequestUnderAKey()
{
    QFETCH(ParamList, first);
    QFETCH(ParamList, second);
    QFETCH(int, status);

    const SignedIn me = richVisitor(kDevice);
    const qint64 before = available(me);
    const HttpResult placed = order(me, "k-1", first);
    QVERIFY2(errorOf(placed).isEmpty(), placed.body.constData());
    const HttpResult again = order(me, "k-1", second);
    QCOMPARE(again.status, status);
    if (status == 200)
        QCOMPARE(again.body, placed.body);
    else
        QCOMPARE(errorOf(again), ErrorCode::idempotencyKeyReused);
    // Whatever the second call gets, only the first order is placed and charged.
    QCOMPARE(m_sandbox->server().ordersOf(me.userId).size(), 1);
    QCOMPARE(available(me), before - kPrice);
}

void TestSandboxIdempotency::onlyKeyedRoutesOfAKnownCallerAreKept_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("kept");

    // A form body for an order, sent raw through postForm in the rows below.
    const QByteArray order = "withdraw[imei]=" + kDevice.toLatin1() + "&withdraw[account]=1&withdraw[withdraw_type]=11";
    // Only keyed routes with a caller the route can tie to a request are kept. The version check,
    // the banner picture and the record refresh are not kept. The points query and the order with
    // a session are kept once. The order without a session is not kept. Retrieval is kept without
    // a session because it is bound to its number.
    QTest::newRow("version check") << QByteArray("GET") << SandboxTestClient::api("iosVersion?") << true << 0;
    QTest::newRow("banner picture") << QByteArray("GET") << SandboxTestClient::api("upload/activity1.png") << false
                                    << 0;
    QTest::newRow("record refresh") << QByteArray("GET") << SandboxTestClient::api("users/refresh?") << true << 0;
    QTest::newRow("wall points query") << QByteArray("GET") << SandboxTestClient::api("select/point?taskId=212") << true
                                       << 1;
    QTest::newRow("order without a session")
        << QByteArray("POST " + order) << SandboxTestClient::api("withdraws") << false << 0;
    QTest::newRow("order") << QByteArray("POST " + order) << SandboxTestClient::api("withdraws") << true << 1;
    QTest::newRow("retrieval, no session needed")
        << QByteArray("POST user[mobile]=13800000009&user[imei]=" + kDevice.toLatin1())
        << SandboxTestClient::api("users/retrievePassword") << false << 1;
}

void TestSandboxIdempotency::onlyKeyedRoutesOfAKnownCallerAreKept()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(bool, signedIn);
    QFETCH(int, kept);

    const SignedIn me = richVisitor(kDevice);
    const qint64 before = stored();
    const HeaderList headers = keyed(signedIn ? cookieHeader(me.session) : HeaderList{}, "k-1");
    // Three sends with the same key may keep at most one reply. status 0 would mean no reply was
    // received at all.
    for (int n = 0; n < 3; ++n) {
        const HttpResult r = method.startsWith("POST ") ? m_client->postForm(target, method.mid(5), headers)
                                                        : m_client->get(target, headers);
        QVERIFY(r.status != 0);
    }
    QCOMPARE(stored() - before, kept);
}

// One owner's keys within an hour are limited; a repeat of a kept key is still answered, and
// other owners and a later hour are not held back.
void TestSandboxIdempotency::keysPerOwnerAreLimited()
{
    using Store = Sandbox::IdempotencyStore;
    const SignedIn me = m_client->visitorLogin(kDevice, "A1B2C3", kNow);
    // Fills the owner's window with exactly kMaxKeysPerWindow distinct keys. A visitor's profile
    // save is refused in its body, but the reply is still kept and the status stays 200.
    for (int n = 0; n < Store::kMaxKeysPerWindow; ++n)
        QVERIFY2(profileSave(me, "k-" + QByteArray::number(n)).status == 200, qPrintable(QString::number(n)));
    const HttpResult over = profileSave(me, "k-over");
    QCOMPARE(over.status, 429);
    QCOMPARE(errorOf(over), ErrorCode::idempotencyKeyLimit);
    // A repeat of an already kept key is answered from the store even at the limit.
    QCOMPARE(profileSave(me, "k-0").status, 200);
    // The refused over-limit key was not stored, so the count stays at the limit.
    QCOMPARE(stored(), qint64(Store::kMaxKeysPerWindow));

    const SignedIn other = m_client->visitorLogin(kOtherDevice, "A1B2C3", kNow);
    QCOMPARE(profileSave(other, "k-over").status, 200);

    // One millisecond before the window ends the owner is still held back. At exactly
    // kLimitWindowMSecs the same key is accepted.
    m_sandbox->setNowMSecs(kNow + Store::kLimitWindowMSecs - 1);
    const SignedIn later = m_client->visitorLogin(kDevice, "A1B2C3", kNow + Store::kLimitWindowMSecs - 1);
    QCOMPARE(profileSave(later, "k-over").status, 429);
    m_sandbox->setNowMSecs(kNow + Store::kLimitWindowMSecs);
    QCOMPARE(profileSave(later, "k-over").status, 200);
}

// Storing a reply drops those older than a day, and only those: another account's fresh order
// leaves the first one's reply in place.
void TestSandboxIdempotency::expiredRepliesGoFreshOnesStay()
{
    const SignedIn me = richVisitor(kDevice);
    const SignedIn other = richVisitor(kOtherDevice);
    const HttpResult first = order(me, "k-1");
    QVERIFY(errorOf(first).isEmpty());
    // One minute later another account stores a reply. That must not drop the first one, which is
    // still replayed and still places no second order.
    m_sandbox->setNowMSecs(kNow + 60000);
    QVERIFY(errorOf(order(other, "k-2")).isEmpty());
    QCOMPARE(order(me, "k-1").body, first.body);
    QCOMPARE(m_sandbox->server().ordersOf(me.userId).size(), 1);
    QCOMPARE(stored(), 2);
}

// The store failed and the order was not placed: the resend under the key may place it.
void TestSandboxIdempotency::failureOfOursIsNotKept()
{
    const SignedIn me = richVisitor(kDevice);
    // Opens the server's own database file next to it, to make inserts into orders fail from
    // outside.
    Sandbox::SqliteDb db;
    QVERIFY(db.open(QDir(m_sandbox->dataDir()).filePath("sandbox.sqlite"), nullptr));
    const auto exec = [&db](const char *sql) {
        auto lock = db.lock();
        return db.exec(sql);
    };
    // The trigger aborts every insert into orders, so the order fails with 500 and no order is
    // written.
    QVERIFY(exec("CREATE TRIGGER refuse_orders BEFORE INSERT ON orders BEGIN SELECT RAISE(ABORT, 'full'); END;"));
    QCOMPARE(order(me, "k-1").status, 500);
    QVERIFY(exec("DROP TRIGGER refuse_orders;"));
    // Once the trigger is dropped, the same key places the order. This shows the 500 was not kept
    // as the key's reply.
    const HttpResult again = order(me, "k-1");
    QVERIFY2(errorOf(again).isEmpty(), again.body.constData());
    QCOMPARE(m_sandbox->server().ordersOf(me.userId).size(), 1);
}

// A replayed sign-on hands out its session and a retrieval its new password again: what is
// kept must give neither away, nor the keys that open them.
void TestSandboxIdempotency::storedRepliesHoldNoSecret()
{
    QVERIFY(m_sandbox->createUser(kMobile, "secret", kDevice));
    const HttpResult login = memberLogin("secret", TestTokens::login(kNow), "login-key-0123456789");
    const QString session = login.sessionCookie();
    QVERIFY(!session.isEmpty());
    const HttpResult retrieved = retrieve(kMobile, kDevice, "retrieval-key-0123456789");
    const QString password = retrieved.json().value("newPassword").toString();
    QVERIFY2(!password.isEmpty(), retrieved.body.constData());
    // The retrieval replay returns the same body, including the same new password, and no second
    // password is made. Together with the login this leaves two kept replies.
    QCOMPARE(retrieve(kMobile, kDevice, "retrieval-key-0123456789").body, retrieved.body);
    QCOMPARE(stored(), 2);

    Sandbox::SqliteDb db;
    QString error;
    QVERIFY2(db.open(QDir(m_sandbox->dataDir()).filePath("sandbox.sqlite"), &error), qPrintable(error));
    QByteArray kept;
    {
        auto lock = db.lock();
        // Collects every kept row: the four text columns as stored, and the sealed reply decoded
        // from base64. The check below then searches the whole lot.
        auto rows = db.prepare("SELECT owner, key_id, endpoint, fingerprint, sealed FROM replayed_replies");
        while (rows.next()) {
            for (int column = 0; column < 4; ++column)
                kept += rows.textAt(column).toUtf8() + '\n';
            kept += QByteArray::fromBase64(rows.textAt(4).toLatin1()) + '\n';
        }
    }
    QVERIFY(!kept.isEmpty());
    // Neither the session, the new password as it appears in the JSON, nor either raw key may
    // appear anywhere in the kept data.
    for (const QByteArray &secret : {session.toUtf8(), ("newPassword\":\"" + password).toUtf8(),
                                     QByteArray("login-key-0123456789"), QByteArray("retrieval-key-0123456789")})
        QVERIFY2(!kept.contains(secret), secret.constData());
}

// Password retrieval needs no session: its key is bound to the number it was sent for.
void TestSandboxIdempotency::retrievalKeyIsBoundToItsNumber()
{
    QVERIFY(m_sandbox->createUser(kMobile, "secret", kDevice));
    const auto other = m_sandbox->createUser("13800000002", "other", kOtherDevice);
    QVERIFY(other);
    const HttpResult mine = retrieve(kMobile, kDevice, "k-1");
    QVERIFY(mine.json().contains("newPassword"));
    // The same key sent for another number is refused with 422. No password is handed out, and the
    // other account's password is unchanged.
    const HttpResult theirs = retrieve("13800000002", kOtherDevice, "k-1");
    QCOMPARE(theirs.status, 422);
    QVERIFY(!theirs.json().contains("newPassword"));
    QCOMPARE(m_sandbox->server().user(other->id)->passwordDigest, Crypto::md5Hex("other"));
}

// A sign-on's token is taken once: the resend of one whose reply was lost, under the same
// key, gets the same answer and a live session; without a key it is refused.
void TestSandboxIdempotency::lostSignOnIsAnsweredAgain_data()
{
    QTest::addColumn<bool>("member");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("error");

    // Only a keyed resend of a lost sign-on is answered again. Without a key the already used
    // token is refused with tokenError.
    QTest::newRow("login") << true << QByteArray("k-1") << "";
    QTest::newRow("visitor registration") << false << QByteArray("k-1") << "";
    QTest::newRow("login without a key") << true << QByteArray() << ErrorCode::tokenError;
    QTest::newRow("registration without a key") << false << QByteArray() << ErrorCode::tokenError;
}

void TestSandboxIdempotency::lostSignOnIsAnsweredAgain()
{
    QFETCH(bool, member);
    QFETCH(QByteArray, key);
    QFETCH(QString, error);

    if (member)
        QVERIFY(m_sandbox->createUser(kMobile, "secret", kDevice));
    // Sent again byte for byte, as the request layer resends it.
    const QString token = TestTokens::login(kNow);
    const auto signOn = [&] { return member ? memberLogin("secret", token, key) : visitorRegistration(token, key); };
    m_sandbox->script(member ? "users/ios/login" : "users/ios/visitorLogin",
                      Sandbox::ScriptedReply::lostAfterEndpointRuns());
    // The first sign-on acts, but its reply is lost.
    QCOMPARE(signOn().status, 0);
    const HttpResult again = signOn();
    QCOMPARE(again.status, 200);
    QCOMPARE(errorOf(again), error);
    if (!error.isEmpty())
        return;
    const QString userId = again.json().value("id").toString();
    QVERIFY(!userId.isEmpty());
    QVERIFY(!again.sessionCookie().isEmpty());
    // The replayed session must actually work, which is checked by calling an endpoint that needs
    // a session.
    const HttpResult points =
        m_client->get(SandboxTestClient::api("select/point?"), cookieHeader(again.sessionCookie()));
    QVERIFY2(errorOf(points) != ErrorCode::sessionError, points.body.constData());
    // A replayed registration must return the visitor the server has stored for the device, not a
    // second one.
    if (!member)
        QCOMPARE(m_sandbox->server().visitorByImei(kDevice)->id, userId);
}

QTEST_GUILESS_MAIN(TestSandboxIdempotency)
#include "tst_sandbox_idempotency.moc"
