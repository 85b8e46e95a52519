// Visitor registration, login, password retrieval and persistence of accounts.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"
#include "TestEnv.h"

#include "protocol/ClientToken.h"
#include "protocol/Crypto.h"
#include "protocol/ProtocolDefaults.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/UserRecord.h"

#include <QtTest>

namespace {

// Shared with TestEnv, so the sandbox clock, these tokens and the app's own token builder agree on
// "now".
constexpr qint64 kNow = TestEnv::kStartMSecs;
// 86,400,000 ms. Tokens within about one day of the clock are accepted (see visitorRefusals_data).
constexpr qint64 kDay = 24LL * 3600 * 1000;
const QString kDevice = "6F1D2C3B-4A59-4E8D-9C21-7B3E5A6D8F90";
const QString kOtherDevice = "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9";

// Token and sign are passed in so that refusal rows can vary them independently. The default
// referer "0" names no inviter.
ParamList visitorParams(const QString &imei, const QString &token, const QString &sign, const QString &referer = "0")
{
    return {{"users[phoneModel]", "iPhone"},
            {"users[imei]", imei},
            {"users[imsi]", "A1B2C3"},
            {"net", "wifi"},
            {"sign", sign},
            {"token", token},
            {"users[referer]", referer}};
}

// Empty when the reply has no "error" field or is not a JSON object, which tests treat as
// acceptance.
QString errorOf(const HttpResult &r) { return r.json().value("error").toString(); }

// The error texts are compared with server replies character for character.
const QString kTooManyFailures = "登录失败次数过多，请稍后再试";

const QString kOnBoundDevice = "请在绑定该帐号的设备上找回密码";
const QString kTooManyRetrievals = "找回密码次数过多，请稍后再试";

// A password retrieval sent from the given loopback address (all of 127.0.0.0/8 is this machine).
HttpResult retrieveFrom(quint16 port, const QString &from, const QString &mobile, const QString &device)
{
    // Content-Length is computed from these encoded bytes, so the body must be built before the
    // request line.
    const QByteArray body = SandboxTestClient::encode({{"user[mobile]", mobile}, {"user[imei]", device}});
    // Built by hand so the request can leave from the chosen loopback address. "Connection: close"
    // is needed so rawAnswer stops reading when the server closes.
    return SandboxTestClient(port).rawFrom(
        from, "POST " + SandboxTestClient::api("users/retrievePassword")
                  + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                    "Connection: close\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
}

// A login token of now with the given 35-byte random tail.
QString loginTokenWithTail(const QByteArray &tail)
{
    // The tail must be 35 bytes for the token to come out at 64 base64 characters.
    return QString::fromLatin1((ClientToken::scrambleTime(kNow, Protocol::kLoginTimeTable) + tail).toBase64());
}

} // namespace

// init and cleanup run around every test function and every data row, so each case starts on a
// fresh sandbox with its clock at kNow.
class TestSandboxAccounts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void visitorRegistersThenFindsTheSameVisitor();
    void visitorRefusals_data();
    void visitorRefusals();
    void visitorReferrerIsCountedOnce();
    void bannedVisitorIsRefused();
    void login_data();
    void login();
    void loginAcceptsTheAppsOwnToken();
    void loginTokenIsGoodOnce_data();
    void loginTokenIsGoodOnce();
    void failedLoginsMakeLoginsWait_data();
    void failedLoginsMakeLoginsWait();
    void loginWithWrongMethodIsRefused();
    void retrievePassword_data();
    void retrievePassword();
    void retrievalTellsNoNumberApart();
    void retrievalsAreLimited_data();
    void retrievalsAreLimited();
    void accountsAndSessionsSurviveRestart();

private:
    HttpResult visitor(const QString &imei, const QString &referer = "0")
    {
        // Each call gets a fresh login token from the shared counter, so repeated visitor logins
        // are never refused as replays.
        return m_client->postForm(SandboxTestClient::api("users/ios/visitorLogin"),
                                  visitorParams(imei, TestTokens::login(kNow), Crypto::md5Hex(imei), referer));
    }
    // The account a request with this session cookie is served as; empty when the session is over.
    QString sessionUser(const QString &session)
    {
        // The reply is ignored. The sandbox's log of the last request to this endpoint tells which
        // account the cookie was served as.
        m_client->get(SandboxTestClient::api("select/point?taskId=212&"), cookieHeader(session));
        const auto logged = m_sandbox->lastRequestTo("select/point");
        return logged ? logged->sessionUser : QString();
    }
    HttpResult login(const QString &mobile, const QString &digest, const QString &token)
    {
        return m_client->get(loginTarget(mobile, digest, token));
    }
    // The same from a loopback address of the test's choice.
    HttpResult loginFrom(const QString &from, const QString &mobile, const QString &digest)
    {
        return m_client->rawFrom(from, "GET " + loginTarget(mobile, digest, TestTokens::login(kNow))
                                           + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    }
    static QByteArray loginTarget(const QString &mobile, const QString &digest, const QString &token)
    {
        // The query is assembled without percent-encoding, so mobile, digest and token reach the
        // server exactly as given. The target ends with '&'.
        return SandboxTestClient::api("users/ios/login?users[mobile]=" + mobile.toUtf8()
                                      + "&users[password]=" + digest.toUtf8() + "&token=" + token.toUtf8() + "&");
    }

    // cleanup resets the client before the sandbox whose port it holds.
    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<SandboxTestClient> m_client;
};

void TestSandboxAccounts::init()
{
    m_sandbox = std::make_unique<SandboxFixture>();
    // Fixes the server clock, so token windows and rate limits are measured from kNow and not from
    // wall time.
    m_sandbox->setNowMSecs(kNow);
    m_client = std::make_unique<SandboxTestClient>(m_sandbox->port());
}

void TestSandboxAccounts::cleanup()
{
    m_client.reset();
    m_sandbox.reset();
}

void TestSandboxAccounts::visitorRegistersThenFindsTheSameVisitor()
{
    const HttpResult first = visitor(kDevice);
    QCOMPARE(first.status, 200);
    const QJsonObject record = first.json();
    QStringList keys = record.keys();
    keys.sort();
    // Exactly these 17 keys, sorted, with nothing extra and nothing missing.
    QCOMPARE(keys, QStringList({"alipay", "available_points_count", "exchanged_count", "exchanged_points_count", "id",
                                "level", "mobile", "nickname", "password", "points_count", "qq", "referer",
                                "referer_count", "sign_count", "spread_count", "spread_valid", "tasks_count"}));
    QVERIFY(record.value("id").isString());
    QVERIFY(record.value("available_points_count").isDouble());
    QVERIFY(record.value("level").isDouble());
    QCOMPARE(record.value("mobile").toString(), "");
    // No password, but a key of its own to sign its game pages with.
    QCOMPARE(record.value("password").toString(), m_sandbox->server().visitorByImei(kDevice)->signOnKey());
    // The sign-on key is 32 characters long, the same length as an MD5 hex digest.
    QCOMPARE(record.value("password").toString().size(), 32);
    // "-1" marks a visitor with no inviter.
    QCOMPARE(record.value("referer").toString(), "-1");
    // ... and the client reads it as a visitor's record
    const UserRecord user(record);
    QCOMPARE(user.id(), record.value("id").toString());
    QVERIFY(user.isVisitor());
    QVERIFY(!user.hasCredentials());
    QVERIFY(user.hasNoReferer());
    QCOMPARE(user.level(), qint64(1));
    const QString session = first.sessionCookie();
    QCOMPARE(session.size(), 32);
    // The cookie is scoped to the application path, and it is the only attribute.
    QCOMPARE(first.header("Set-Cookie"), "JSESSIONID=" + session.toLatin1() + "; Path=/KorvexLumeno");

    const HttpResult again = visitor(kDevice);
    QCOMPARE(again.json().value("id").toString(), record.value("id").toString());
    // The same device maps to the same account, but every login opens a new session.
    QVERIFY(again.sessionCookie() != session);

    const HttpResult other = visitor(kOtherDevice);
    QVERIFY(other.json().value("id").toString() != record.value("id").toString());

    // The stored record keeps the device fields from the form.
    const auto stored = m_sandbox->server().visitorByImei(kDevice);
    QVERIFY(stored);
    QCOMPARE(stored->phoneModel, "iPhone");
    QCOMPARE(stored->imsi, "A1B2C3");
}

void TestSandboxAccounts::visitorRefusals_data()
{
    QTest::addColumn<QString>("imei");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QString>("error"); // empty: accepted

    const QString sign = Crypto::md5Hex(kDevice);
    QTest::newRow("token a day ahead") << kDevice << TestTokens::login(kNow + kDay - 1000) << sign << "";
    QTest::newRow("token a day old") << kDevice << TestTokens::login(kNow - kDay + 1000) << sign << "";
    QTest::newRow("expired token") << kDevice << TestTokens::login(kNow - kDay - 1000) << sign << "token_error";
    QTest::newRow("token from the future") << kDevice << TestTokens::login(kNow + kDay + 1000) << sign << "token_error";
    // A token from the common table is refused by the login endpoint even with a current time.
    QTest::newRow("common token") << kDevice << TestTokens::common(kNow) << sign << "token_error";
    QTest::newRow("forged token") << kDevice << QString(64, 'A') << sign << "token_error";
    // Longer than a login token because of its 32-character suffix, and refused at login.
    QTest::newRow("finish-length token") << kDevice << TestTokens::finish(kNow, "X") << sign << "token_error";
    QTest::newRow("no token") << kDevice << "" << sign << "token_error";
    // The tail holds characters of the token alphabet only; a NUL byte is not one of them.
    QTest::newRow("tail of the alphabet") << kDevice << loginTokenWithTail(QByteArray(34, 'Z') + '0') << sign << "";
    QTest::newRow("NUL ending the tail") << kDevice << loginTokenWithTail(QByteArray(34, 'Z') + '\0') << sign
                                         << "token_error";
    QTest::newRow("NUL starting the tail")
        << kDevice << loginTokenWithTail('\0' + QByteArray(34, 'Z')) << sign << "token_error";
    // The sign is compared case-sensitively against the upper-case MD5 of the imei.
    QTest::newRow("lower-case sign") << kDevice << TestTokens::login(kNow) << sign.toLower() << "签名错误";
    QTest::newRow("sign of another device")
        << kDevice << TestTokens::login(kNow) << Crypto::md5Hex(kOtherDevice) << "签名错误";
    // Even a consistent sign (the MD5 of the empty string) cannot stand in for a missing device.
    QTest::newRow("no device") << "" << TestTokens::login(kNow) << Crypto::md5Hex("") << "缺少设备标识";
}

void TestSandboxAccounts::visitorRefusals()
{
    QFETCH(QString, imei);
    QFETCH(QString, token);
    QFETCH(QString, sign);
    QFETCH(QString, error);

    const HttpResult r =
        m_client->postForm(SandboxTestClient::api("users/ios/visitorLogin"), visitorParams(imei, token, sign));
    // Refusals still come back as 200, with the reason in the JSON "error" field.
    QCOMPARE(r.status, 200);
    QCOMPARE(errorOf(r), error);
    QCOMPARE(r.sessionCookie().isEmpty(), !error.isEmpty());
    // A refused request must not create the visitor at all.
    QCOMPARE(m_sandbox->server().visitorByImei(imei).has_value(), error.isEmpty());
}

void TestSandboxAccounts::visitorReferrerIsCountedOnce()
{
    // The returned value carries the new account's id, which a visitor then names as its referer.
    const auto inviter = m_sandbox->createUser("13800000001", "secret");
    QVERIFY(inviter);
    const HttpResult first = visitor(kDevice, inviter->id);
    QCOMPARE(first.json().value("referer").toString(), inviter->id);
    visitor(kDevice, inviter->id); // the same visitor again: no new referral
    // Two logins of the same visitor with the same inviter still count one referral.
    QCOMPARE(m_sandbox->server().user(inviter->id)->refererCount, 1);

    // An inviter id that matches no account is stored as "-1" instead of being echoed back.
    QCOMPARE(visitor(kOtherDevice, "99999").json().value("referer").toString(), "-1");
}

void TestSandboxAccounts::bannedVisitorIsRefused()
{
    const QString id = visitor(kDevice).json().value("id").toString();
    // The visitor is banned only after it exists, so the second login meets an existing, banned
    // record.
    QVERIFY(m_sandbox->banUser(id));
    const HttpResult r = visitor(kDevice);
    QCOMPARE(errorOf(r), "帐号被封");
    QVERIFY(r.sessionCookie().isEmpty());
}

void TestSandboxAccounts::login_data()
{
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("digest");
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("banned");
    QTest::addColumn<QString>("error");

    const QString right = Crypto::md5Hex("secret");
    const QString token = TestTokens::login(kNow);
    QTest::newRow("right digest") << "13800000001" << right << token << false << "";
    QTest::newRow("wrong digest") << "13800000001" << Crypto::md5Hex("Secret") << token << false << "用户名或密码错误";
    // The digest is compared exactly, so the lower-case form of the right MD5 counts as a wrong
    // password.
    QTest::newRow("lower-case digest") << "13800000001" << right.toLower() << token << false << "用户名或密码错误";
    QTest::newRow("plain password") << "13800000001"
                                    << "secret" << token << false << "用户名或密码错误";
    // An unknown number gets the same error as a wrong password for a known one.
    QTest::newRow("unknown number") << "13800000009" << right << token << false << "用户名或密码错误";
    QTest::newRow("no number") << "" << right << token << false << "手机号和密码不能为空";
    QTest::newRow("no password") << "13800000001"
                                 << "" << token << false << "手机号和密码不能为空";
    QTest::newRow("expired token") << "13800000001" << right << TestTokens::login(kNow - 2 * kDay) << false
                                   << "token_error";
    QTest::newRow("banned, right digest") << "13800000001" << right << token << true << "帐号被封";
    // A banned account is only revealed once the right password is given. A wrong one gets the
    // ordinary password error.
    QTest::newRow("banned, wrong digest")
        << "13800000001" << Crypto::md5Hex("x") << token << true << "用户名或密码错误";
}

void TestSandboxAccounts::login()
{
    QFETCH(QString, mobile);
    QFETCH(QString, digest);
    QFETCH(QString, token);
    QFETCH(bool, banned);
    QFETCH(QString, error);

    // The account is created per row, so the "unknown number" row still has one registered number
    // beside it.
    const auto user = m_sandbox->createUser("13800000001", "secret");
    QVERIFY(user);
    if (banned)
        QVERIFY(m_sandbox->banUser(user->id));

    const HttpResult r = login(mobile, digest, token);
    QCOMPARE(r.status, 200);
    QCOMPARE(errorOf(r), error);
    QCOMPARE(r.sessionCookie().isEmpty(), !error.isEmpty());
    if (error.isEmpty()) {
        QCOMPARE(r.json().value("id").toString(), user->id);
        QCOMPARE(r.json().value("mobile").toString(), "13800000001");
        // A member's reply echoes the stored upper-case password digest.
        QCOMPARE(r.json().value("password").toString(), Crypto::md5Hex("secret"));
        const UserRecord record(r.json());
        QVERIFY(!record.isVisitor());
        QVERIFY(record.hasCredentials());
    }
}

void TestSandboxAccounts::loginAcceptsTheAppsOwnToken()
{
    TestEnv env;
    // The app's token is built while a TestEnv is alive. The sandbox clock is 5 seconds past
    // TestEnv::kStartMSecs, inside the token's window.
    m_sandbox->setNowMSecs(TestEnv::kStartMSecs + 5000);
    QVERIFY(m_sandbox->createUser("13800000001", "secret"));
    // Uses the app's own digest and token builders instead of Crypto and TestTokens, so the client
    // and the sandbox must agree on the format.
    const HttpResult r = login("13800000001", KorConfigDeviceInfo::md5("secret"), KorConfigDeviceInfo::getLoginToken());
    QCOMPARE(errorOf(r), "");
    QVERIFY(!r.sessionCookie().isEmpty());
}

void TestSandboxAccounts::loginTokenIsGoodOnce_data()
{
    QTest::addColumn<bool>("visitor");
    QTest::addColumn<qint64>("dated"); // the token's time, from now
    QTest::addColumn<qint64>("later"); // when it is sent again
    QTest::newRow("member login") << false << qint64(0) << qint64(0);
    QTest::newRow("visitor login") << true << qint64(0) << qint64(0);
    // still good by its time when it comes again, so the used token must still be known
    QTest::newRow("token dated ahead, again past a window")
        << false << qint64(23 * 3600 * 1000) << qint64(25 * 3600 * 1000);
}

// In the third row, the token is dated kNow+23h and replayed at kNow+25h. Its time is then only 2h
// off the clock, well inside a day. So only the server's memory of used tokens can refuse it.
void TestSandboxAccounts::loginTokenIsGoodOnce()
{
    QFETCH(bool, visitor);
    QFETCH(qint64, dated);
    QFETCH(qint64, later);
    QVERIFY(m_sandbox->createUser("13800000001", "secret"));
    // Both branches return HttpResult, so the lambda's return type is deduced consistently.
    const auto send = [&](const QString &token) {
        if (visitor)
            return m_client->postForm(SandboxTestClient::api("users/ios/visitorLogin"),
                                      visitorParams(kDevice, token, Crypto::md5Hex(kDevice)));
        return login("13800000001", Crypto::md5Hex("secret"), token);
    };

    const QString token = TestTokens::login(kNow + dated);
    QCOMPARE(errorOf(send(token)), "");
    // Moves the clock before the replay. In the first two rows, later is 0 and the clock stays
    // put.
    m_sandbox->setNowMSecs(kNow + later);
    const HttpResult replayed = send(token);
    QCOMPARE(errorOf(replayed), "token_error");
    QVERIFY(replayed.sessionCookie().isEmpty());
    // another token of the same millisecond is a token of its own
    QCOMPARE(errorOf(send(TestTokens::login(kNow + dated))), "");

    m_sandbox->restart();
    // A replay after a restart is still refused, so used tokens are kept in the data folder, not
    // only in memory.
    QCOMPARE(errorOf(send(token)), "token_error");
}

void TestSandboxAccounts::failedLoginsMakeLoginsWait_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("failures");
    // login() sends from the unbound client, which these rows treat as the owner at 127.0.0.1.
    QTest::addColumn<QString>("from");      // the failures' address; the owner's is 127.0.0.1
    QTest::addColumn<bool>("rightBetween"); // the owner logs in before the last failure
    QTest::addColumn<bool>("ownerWaits");
    QTest::addColumn<bool>("othersWait");
    // one account: its owner waits on that address, other accounts on it do not
    QTest::newRow("wrong passwords of one account") << "one account" << 10 << "127.0.0.1" << false << true << false;
    // a right login starts the count again
    QTest::newRow("a right login between them") << "one account" << 10 << "127.0.0.1" << true << false << false;
    // a stranger's guesses make the stranger wait, not the owner
    QTest::newRow("wrong passwords of one account from another address")
        << "one account" << 10 << "127.0.0.2" << false << false << false;
    // one address guessing at many accounts: every login from there waits
    QTest::newRow("wrong passwords of many accounts") << "many accounts" << 30 << "127.0.0.1" << true << true << true;
    // Visitor logins with a bad sign count as failures of the address, like password guesses at
    // many accounts.
    QTest::newRow("visitor logins with a wrong signature") << "visitor" << 30 << "127.0.0.1" << true << true << true;
}

void TestSandboxAccounts::failedLoginsMakeLoginsWait()
{
    QFETCH(QString, failing);
    QFETCH(int, failures);
    QFETCH(QString, from);
    QFETCH(bool, rightBetween);
    QFETCH(bool, ownerWaits);
    QFETCH(bool, othersWait);
    QVERIFY(m_sandbox->createUser("13800000001", "secret"));
    QVERIFY(m_sandbox->createUser("13800000002", "other"));
    const QString right = Crypto::md5Hex("secret");

    // In the "one account" rows, every failure targets 13800000001. In the "many accounts" rows,
    // failure i targets a new number, e.g. i=3 gives 13900000003. The visitor row sends the sign
    // of "x" instead of the device's.
    const auto fail = [&](int i) {
        if (failing == "visitor")
            return m_client->postForm(SandboxTestClient::api("users/ios/visitorLogin"),
                                      visitorParams(kDevice, TestTokens::login(kNow), Crypto::md5Hex("x")));
        const QString mobile = failing == "one account" ? "13800000001" : QString::number(13900000000LL + i);
        return loginFrom(from, mobile, Crypto::md5Hex("wrong"));
    };
    // Sends all but the last failure, each of which must be refused for some reason.
    for (int i = 0; i < failures - 1; ++i)
        QVERIFY(!errorOf(fail(i)).isEmpty());
    // one short of the limit, the right password still opens the account
    if (rightBetween)
        QCOMPARE(errorOf(login("13800000001", right, TestTokens::login(kNow))), "");
    // The failure that reaches the limit is itself answered with its own error. Only the logins
    // after it are made to wait.
    QVERIFY(errorOf(fail(failures - 1)) != kTooManyFailures);

    // the guesser waits, even with the right password
    if (from != "127.0.0.1") {
        const HttpResult there = loginFrom(from, "13800000001", right);
        QCOMPARE(there.status, 200);
        QCOMPARE(errorOf(there), kTooManyFailures);
    }
    const HttpResult owner = login("13800000001", right, TestTokens::login(kNow));
    QCOMPARE(errorOf(owner), ownerWaits ? kTooManyFailures : QString());
    QCOMPARE(owner.sessionCookie().isEmpty(), ownerWaits);
    QCOMPARE(errorOf(login("13800000002", Crypto::md5Hex("other"), TestTokens::login(kNow))),
             othersWait ? kTooManyFailures : QString());

    // a minute after the failures, logins go through again
    m_sandbox->setNowMSecs(kNow + 60 * 1000);
    QCOMPARE(errorOf(loginFrom(from, "13800000001", right)), "");
}

void TestSandboxAccounts::loginWithWrongMethodIsRefused()
{
    QVERIFY(m_sandbox->createUser("13800000001", "secret"));
    const HttpResult r = m_client->postForm(SandboxTestClient::api("users/ios/login"),
                                            ParamList{{"users[mobile]", "13800000001"},
                                                      {"users[password]", Crypto::md5Hex("secret")},
                                                      {"token", TestTokens::login(kNow)}});
    // Login must be a GET. A POST is refused with 405, and the refusal still carries a JSON
    // "error" field.
    QCOMPARE(r.status, 405);
    QVERIFY(r.json().contains("error"));
}

void TestSandboxAccounts::retrievePassword_data()
{
    QTest::addColumn<QString>("boundDevice");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("error");

    QTest::newRow("bound device") << kDevice << "13800000001" << kDevice << "";
    // The device id is compared case-sensitively against the bound one.
    QTest::newRow("another device") << kDevice << "13800000001" << kOtherDevice << "请在绑定该帐号的设备上找回密码";
    QTest::newRow("device in lower case")
        << kDevice << "13800000001" << kDevice.toLower() << "请在绑定该帐号的设备上找回密码";
    QTest::newRow("no device sent") << kDevice << "13800000001"
                                    << ""
                                    << "请在绑定该帐号的设备上找回密码";
    // An account bound to no device cannot be retrieved, even with an empty device sent.
    QTest::newRow("account bound to none") << ""
                                           << "13800000001"
                                           << ""
                                           << "请在绑定该帐号的设备上找回密码";
    // An unregistered number is answered as a registered one on another device.
    QTest::newRow("unknown number") << kDevice << "13800000002" << kDevice << kOnBoundDevice;
    // Only an empty number gets its own error. Every other refusal shares kOnBoundDevice.
    QTest::newRow("no number") << kDevice << "" << kDevice << "手机号不能为空";
}

void TestSandboxAccounts::retrievePassword()
{
    QFETCH(QString, boundDevice);
    QFETCH(QString, mobile);
    QFETCH(QString, device);
    QFETCH(QString, error);

    // The third argument binds the account to a device. An empty string leaves it unbound.
    const auto account = m_sandbox->createUser("13800000001", "secret", boundDevice);
    QVERIFY(account);
    const SignedIn before = m_client->memberLogin("13800000001", "secret", kNow);
    // Proves the session is live first, so its loss afterwards is caused by the retrieval.
    QCOMPARE(sessionUser(before.session), account->id);
    const HttpResult r = m_client->postForm(SandboxTestClient::api("users/retrievePassword"),
                                            ParamList{{"user[mobile]", mobile}, {"user[imei]", device}});
    QCOMPARE(r.status, 200);
    QCOMPARE(errorOf(r), error);
    // A new password ends the sessions the old one opened.
    QCOMPARE(sessionUser(before.session), error.isEmpty() ? QString() : account->id);

    if (error.isEmpty()) {
        const QString fresh = r.json().value("newPassword").toString();
        // The new password is exactly six digits.
        QVERIFY2(QRegularExpression("^[0-9]{6}$").match(fresh).hasMatch(), qPrintable(fresh));
        QCOMPARE(errorOf(login("13800000001", Crypto::md5Hex("secret"), TestTokens::login(kNow))), "用户名或密码错误");
        QCOMPARE(errorOf(login("13800000001", Crypto::md5Hex(fresh), TestTokens::login(kNow))), "");
    } else {
        QVERIFY(!r.json().contains("newPassword"));
        // A refused retrieval leaves the old password working.
        QCOMPARE(errorOf(login("13800000001", Crypto::md5Hex("secret"), TestTokens::login(kNow))), "");
    }
}

// Whether a number is registered is not for anyone to find out: a banned account or one bound
// to another device answers as a number nobody registered.
void TestSandboxAccounts::retrievalTellsNoNumberApart()
{
    // Both accounts are bound to kDevice, while the probes below come from kOtherDevice.
    QVERIFY(m_sandbox->createUser("13800000001", "secret", kDevice));
    const auto banned = m_sandbox->createUser("13800000003", "secret", kDevice);
    QVERIFY(banned);
    QVERIFY(m_sandbox->banUser(banned->id));
    QList<HttpResult> answers;
    // Asks about a registered number, an unregistered number and a banned number from the same
    // foreign device.
    for (const char *mobile : {"13800000001", "13800000002", "13800000003"})
        answers.append(m_client->postForm(SandboxTestClient::api("users/retrievePassword"),
                                          ParamList{{"user[mobile]", mobile}, {"user[imei]", kOtherDevice}}));
    for (const HttpResult &answer : std::as_const(answers)) {
        QCOMPARE(answer.status, 200);
        // The replies must be byte-identical, not just carry the same error, so nothing in the
        // body tells the cases apart.
        QCOMPARE(answer.body, answers.first().body);
    }
    QCOMPARE(errorOf(answers.first()), kOnBoundDevice);
    // The device the account is bound to learns that it is banned.
    const HttpResult own = m_client->postForm(SandboxTestClient::api("users/retrievePassword"),
                                              ParamList{{"user[mobile]", "13800000003"}, {"user[imei]", kDevice}});
    // On its own device, a banned account gets the ban error instead of a new password.
    QCOMPARE(errorOf(own), "帐号被封");
}

void TestSandboxAccounts::retrievalsAreLimited_data()
{
    QTest::addColumn<QString>("from");   // the address of the sixth retrieval
    QTest::addColumn<QString>("device"); // and its device
    QTest::addColumn<qint64>("later");   // after this long
    QTest::addColumn<bool>("refused");
    QTest::newRow("same address and device") << "127.0.0.1" << kDevice << qint64(0) << true;
    QTest::newRow("same address, another device") << "127.0.0.1" << kOtherDevice << qint64(0) << true;
    QTest::newRow("same device, another address") << "127.0.0.2" << kDevice << qint64(0) << true;
    QTest::newRow("another address and device") << "127.0.0.2" << kOtherDevice << qint64(0) << false;
    // Two minutes later, all five guesses are still within ten minutes, so the sixth is refused.
    // At exactly ten minutes, they no longer count.
    QTest::newRow("two minutes later") << "127.0.0.1" << kDevice << qint64(2 * 60 * 1000) << true;
    QTest::newRow("ten minutes later") << "127.0.0.1" << kDevice << qint64(10 * 60 * 1000) << false;
}

// Guesses at numbers are slowed down per client address and per device: five retrievals in
// ten minutes, then the refusal until the oldest leaves the window.
void TestSandboxAccounts::retrievalsAreLimited()
{
    QFETCH(QString, from);
    QFETCH(QString, device);
    QFETCH(qint64, later);
    QFETCH(bool, refused);
    // Binding the account to the row's device lets a sixth retrieval that is not refused succeed
    // with a new password.
    QVERIFY(m_sandbox->createUser("13800000001", "secret", device));
    for (int i = 0; i < 5; ++i) {
        const HttpResult guess =
            retrieveFrom(m_sandbox->port(), "127.0.0.1", "1380000010" + QString::number(i), kDevice);
        QCOMPARE(guess.status, 200);
        QCOMPARE(errorOf(guess), kOnBoundDevice);
    }
    m_sandbox->setNowMSecs(kNow + later);
    const HttpResult sixth = retrieveFrom(m_sandbox->port(), from, "13800000001", device);
    QCOMPARE(sixth.status, 200);
    QCOMPARE(errorOf(sixth), refused ? kTooManyRetrievals : QString());
    QCOMPARE(sixth.json().contains("newPassword"), !refused);
    QCOMPARE(m_sandbox->lastRequestTo("users/retrievePassword")->remoteAddress, from);
}

void TestSandboxAccounts::accountsAndSessionsSurviveRestart()
{
    const HttpResult v = visitor(kDevice);
    const QString visitorId = v.json().value("id").toString();
    const QString session = v.sessionCookie();
    const auto member = m_sandbox->createUser("13800000001", "secret");
    QVERIFY(member);
    QVERIFY(m_sandbox->creditWall(member->id, 212, 150));

    m_sandbox->restart();
    QVERIFY(m_sandbox->server().isRunning());

    QCOMPARE(visitor(kDevice).json().value("id").toString(), visitorId);
    const HttpResult l = login("13800000001", Crypto::md5Hex("secret"), TestTokens::login(kNow));
    QCOMPARE(l.json().value("id").toString(), member->id);
    QCOMPARE(l.json().value("available_points_count").toInteger(), qint64(150));

    // The cookie from before the restart still identifies the visitor, so sessions persist too.
    const HttpResult query = m_client->get(SandboxTestClient::api("select/point?taskId=212&"),
                                           HeaderList{{"Cookie", "JSESSIONID=" + session.toLatin1()}});
    QCOMPARE(errorOf(query), "");
    QCOMPARE(m_sandbox->lastRequestTo("select/point")->sessionUser, visitorId);

    // a second server on the same folder sees the same accounts
    const QString dataDir = m_sandbox->dataDir();
    // The first server is stopped before a second one is started on the same data folder.
    m_sandbox->server().stop();
    Sandbox::Config config = Sandbox::Config::defaults();
    config.dataDir = dataDir;
    Sandbox::Server second(config);
    QVERIFY(second.start());
    // The second server reads the member and the visitor back from the folder alone.
    QCOMPARE(second.userByMobile("13800000001")->id, member->id);
    QCOMPARE(second.visitorByImei(kDevice)->id, visitorId);
}

// Runs every private slot without a GUI application.
QTEST_GUILESS_MAIN(TestSandboxAccounts)
#include "tst_sandbox_accounts.moc"
