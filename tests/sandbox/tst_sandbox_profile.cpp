// The profile: editing it, binding a mobile number and a password to a visitor account, and
// changing the password.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"
#include "TestEnv.h"

#include "protocol/Crypto.h"

#include <QtTest>

namespace {

// The fixed clock for every test: init sets the sandbox to it, and every token and login below is
// stamped with it unless a row asks for an older one.
constexpr qint64 kNow = TestEnv::kStartMSecs;
// The one device every visitor sign-in uses, so each visitor sign-in in a test reaches the same
// visitor account (changePassword relies on this for its second session).
const QString kDevice = "6F1D2C3B-4A59-4E8D-9C21-7B3E5A6D8F90";
// The member account init creates; its number is also the taken number in the bindMobile rows.
const QString kMemberMobile = "13800000001";
const QString kMemberPassword = "secret";
// A valid number no account holds; bindMobile binds the visitor to it.
const QString kNewMobile = "13912345678";

// The reply's "error" field, or an empty string when the reply has none, which is why an empty
// error in a data row means the request was accepted.
QString errorOf(const HttpResult &r) { return r.json().value("error").toString(); }

// The wait message from "users/password" after too many wrong current passwords; kTooManyLogins is
// the one from "users/ios/login".
const QString kTooManyGuesses = "原密码错误次数过多，请稍后再试";
const QString kTooManyLogins = "登录失败次数过多，请稍后再试";

// Who sends the request: the account it is meant for, or a request the server cannot tie to one.
enum class Caller { Visitor, Member, NoSession, StaleToken };

// The fields of a request, with one replaced (an empty name replaces nothing).
ParamList withField(ParamList params, const QString &name, const QString &value)
{
    // Every pair with that name gets the value; a name not in the list adds nothing, so a row can
    // only alter a field the base set already sends.
    for (auto &pair : params)
        if (pair.first == name)
            pair.second = value;
    return params;
}

} // namespace

// Each test, and each data row, starts from a fresh sandbox: the "changed" row of changePassword
// would otherwise break the rows after it, which sign in with the old password.
class TestSandboxProfile : public QObject
{
    Q_OBJECT
private slots:
    // A new sandbox on the fixed clock, a client on its port, and the member account; if the
    // member cannot be created the test fails here.
    void init();
    // The client is released first, while the sandbox it talks to still exists.
    void cleanup();

    void bindMobile_data();
    void bindMobile();
    void updateProfile_data();
    void updateProfile();
    void changePassword_data();
    void changePassword();
    void currentPasswordGuessesWait_data();
    void currentPasswordGuessesWait();

private:
    // What a profile row did: the reply and the account before and after it.
    struct Submitted {
        // The session the request went with and the account's id.
        SignedIn me;
        HttpResult reply;
        // before and after are read from the sandbox directly, not through the API, so they show
        // what the server stored.
        Sandbox::User before;
        Sandbox::User after;
    };
    // Sends `endpoint` as the row's caller with `fields`, the row's field set to its value, and
    // checks the reply's error against the row's. A refusal must leave the account as it was;
    // then nothing is returned.
    std::optional<Submitted> submitRow(const QByteArray &endpoint, const ParamList &fields);

    // Signs in as the caller; the session and the account's id.
    SignedIn signIn(Caller caller)
    {
        // The member signs in with the credentials init created it with.
        if (caller == Caller::Member)
            return m_client->memberLogin(kMemberMobile, kMemberPassword, kNow);
        // Visitor, NoSession and StaleToken all start as the visitor on kDevice; NoSession then
        // drops the cookie, while StaleToken keeps the session and gets its old token in post.
        SignedIn me = m_client->visitorLogin(kDevice, {}, kNow);
        // Only the session is cleared; userId stays, so submitRow can still read the account
        // before and after.
        if (caller == Caller::NoSession)
            me.session.clear();
        return me;
    }
    HttpResult post(const QByteArray &endpoint, Caller caller, const SignedIn &me, const ParamList &fields)
    {
        // StaleToken stamps the token two days before the server's clock: 2 * 24 * 3600 * 1000 =
        // 172,800,000 ms before kNow, while the sandbox still stands at kNow.
        const qint64 tokenTime = caller == Caller::StaleToken ? kNow - 2 * 24 * 3600 * 1000LL : kNow;
        ParamList params = fields;
        // The token goes last, after the row's fields.
        params.append({"token", TestTokens::common(tokenTime)});
        return m_client->postForm(SandboxTestClient::api(endpoint), params, cookieHeader(me.session));
    }
    // The account a request with this session cookie is served as; empty when the session is over.
    QString sessionUser(const QString &session)
    {
        // Any request will do; the answer comes from the sandbox's log of the last "select/point"
        // request, not from the reply, so it is the account the server served the cookie as.
        m_client->get(SandboxTestClient::api("select/point?taskId=212&"), cookieHeader(session));
        const auto logged = m_sandbox->lastRequestTo("select/point");
        // With no logged request the result is empty, the same as an ended session.
        return logged ? logged->sessionUser : QString();
    }

    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<SandboxTestClient> m_client;
};

void TestSandboxProfile::init()
{
    m_sandbox = std::make_unique<SandboxFixture>();
    m_sandbox->setNowMSecs(kNow);
    m_client = std::make_unique<SandboxTestClient>(m_sandbox->port());
    QVERIFY(m_sandbox->createUser(kMemberMobile, kMemberPassword));
}

void TestSandboxProfile::cleanup()
{
    m_client.reset();
    m_sandbox.reset();
}

std::optional<TestSandboxProfile::Submitted> TestSandboxProfile::submitRow(const QByteArray &endpoint,
                                                                           const ParamList &fields)
{
    // A test that calls submitRow needs these four columns in its data table; changePassword has
    // other columns and does its own steps.
    QFETCH(int, caller);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, error);
    Submitted row;
    row.me = signIn(Caller(caller));
    // QVERIFY and QCOMPARE return from the function they sit in, which must return void, so they
    // sit in a lambda; a failure leaves only the lambda, and the check further down stops the row.
    [&] { QVERIFY(!row.me.userId.isEmpty()); }();
    // Read before the request, so a refusal can be shown to change nothing.
    row.before = m_sandbox->user(row.me.userId);
    // The base fields with the row's one field replaced; an empty field name sends the base set
    // unchanged.
    row.reply = post(endpoint, Caller(caller), row.me, withField(fields, field, value));
    [&] {
        QCOMPARE(row.reply.status, 200);
        QCOMPARE(errorOf(row.reply), error);
    }();
    // Read whatever the reply was, since both outcomes compare against it.
    row.after = m_sandbox->user(row.me.userId);
    // Any failed check in the lambdas above ends the row here without the comparisons below.
    if (QTest::currentTestFailed())
        return std::nullopt;
    // A refused row compares the whole record and also the password digest on its own, then
    // returns nothing even though it passed, so the caller's `if (!row)` covers both a failure and
    // an expected refusal.
    if (!error.isEmpty()) {
        [&] {
            QCOMPARE(row.after.toRecord(), row.before.toRecord());
            QCOMPARE(row.after.passwordDigest, row.before.passwordDigest);
        }();
        return std::nullopt;
    }
    return row;
}

void TestSandboxProfile::bindMobile_data()
{
    QTest::addColumn<int>("caller");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    // The base fields below are all valid, so each row tests the one field it replaces; the
    // callers after the fields rows change who sends them.
    QTest::addColumn<QString>("error"); // empty: bound

    const auto visitor = int(Caller::Visitor);
    QTest::newRow("bound") << visitor << ""
                           << ""
                           << "";
    QTest::newRow("Alipay left empty") << visitor << "user[alipay]"
                                       << ""
                                       << "";
    // Spaces and the form's special characters must arrive unchanged: bindMobile compares the
    // stored digest with that of the exact string.
    QTest::newRow("password as typed, spaces and all") << visitor << "user[password]"
                                                       << " a&b+c "
                                                       << "";
    // Twenty copies of one non-ASCII character are accepted and twenty-one (below) refused, so the
    // limit is counted in characters.
    QTest::newRow("nickname of 20 characters") << visitor << "user[nickname]" << QString(20, QChar(0x660E)) << "";
    QTest::newRow("no number") << visitor << "user[mobile]"
                               << ""
                               << "手机号不能为空";
    // These rows accept only eleven ASCII digits starting with 1: ten and twelve digits, a leading
    // 2, a letter and full-width digits are all refused as malformed.
    QTest::newRow("ten digits") << visitor << "user[mobile]"
                                << "1391234567"
                                << "手机号格式不正确";
    QTest::newRow("twelve digits") << visitor << "user[mobile]"
                                   << "139123456789"
                                   << "手机号格式不正确";
    QTest::newRow("not starting with 1") << visitor << "user[mobile]"
                                         << "23912345678"
                                         << "手机号格式不正确";
    QTest::newRow("a letter") << visitor << "user[mobile]"
                              << "1391234567a"
                              << "手机号格式不正确";
    QTest::newRow("full-width digits") << visitor << "user[mobile]"
                                       << "１３９１２３４５６７８"
                                       << "手机号格式不正确";
    // The member init created already holds this number.
    QTest::newRow("number of another account")
        << visitor << "user[mobile]" << kMemberMobile << "该手机号已被其他帐号绑定";
    // A nickname of spaces only is refused as empty, not as malformed.
    QTest::newRow("blank nickname") << visitor << "user[nickname]"
                                    << "  "
                                    << "昵称不能为空";
    QTest::newRow("nickname of 21 characters")
        << visitor << "user[nickname]" << QString(21, QChar(0x660E)) << "昵称不能超过20个字";
    QTest::newRow("nickname with a line break") << visitor << "user[nickname]"
                                                << "小\n明"
                                                << "昵称格式不正确";
    QTest::newRow("no qq") << visitor << "user[qq]"
                           << ""
                           << "QQ号不能为空";
    QTest::newRow("qq of four digits") << visitor << "user[qq]"
                                       << "1000"
                                       << "QQ号格式不正确";
    QTest::newRow("qq with letters") << visitor << "user[qq]"
                                     << "10001a"
                                     << "QQ号格式不正确";
    QTest::newRow("Alipay of 65 characters") << visitor << "user[alipay]" << QString(65, 'a') << "支付宝账号格式不正确";
    // Password length is allowed up to 64 and refused at 65.
    QTest::newRow("password of 64 characters") << visitor << "user[password]" << QString(64, 'p') << "";
    QTest::newRow("password of 65 characters")
        << visitor << "user[password]" << QString(65, 'p') << "密码不能超过64个字符";
    QTest::newRow("no password") << visitor << "user[password]"
                                 << ""
                                 << "密码不能为空";
    // The member already has a number, so it cannot bind one; no field is replaced.
    QTest::newRow("a member's account") << int(Caller::Member) << ""
                                        << ""
                                        << "该帐号已绑定手机号";
    // Session and token refusals come with status 200 and the error in the body, which submitRow
    // checks like any other row.
    QTest::newRow("no session") << int(Caller::NoSession) << ""
                                << ""
                                << "session_error";
    QTest::newRow("stale token") << int(Caller::StaleToken) << ""
                                 << ""
                                 << "token_error";
}

void TestSandboxProfile::bindMobile()
{
    // All valid; kNewMobile is free and the base nickname is well under the limit.
    const ParamList fields = {{"user[mobile]", kNewMobile},
                              {"user[nickname]", "小明"},
                              {"user[qq]", "10001"},
                              {"user[alipay]", "ming@example.com"},
                              {"user[password]", "abc123"}};
    const auto row = submitRow("users/update2", fields);
    if (!row)
        return;
    const auto &[me, r, before, after] = *row;
    QFETCH(QString, field);
    QFETCH(QString, value);
    // The row's fields are rebuilt so the checks below know what was sent.
    const ParamList sent = withField(fields, field, value);
    // The value of the first field with that name, or an empty string when it was not sent.
    auto fieldValue = [&sent](const char *name) {
        for (const auto &pair : sent)
            if (pair.first == QLatin1String(name))
                return pair.second;
        return QString();
    };
    // No accepted row replaces the number, so it is always kNewMobile.
    QCOMPARE(after.mobile, kNewMobile);
    // The stored digest is the MD5 hex of the password exactly as it was sent.
    QCOMPARE(after.passwordDigest, Crypto::md5Hex(fieldValue("user[password]")));
    QCOMPARE(after.nickname, fieldValue("user[nickname]"));
    QCOMPARE(after.qq, "10001");
    QCOMPARE(after.alipay, fieldValue("user[alipay]"));
    // Binding leaves the spendable points as they were.
    QCOMPARE(after.availablePointsCount, before.availablePointsCount);
    // The reply is the account's record as stored.
    QCOMPARE(r.json(), after.toRecord());
    // From now on the account signs in with them, and it stays bound.
    QCOMPARE(m_client->memberLogin(kNewMobile, fieldValue("user[password]"), kNow).userId, me.userId);
    // A second bind with another valid number is refused once the account has one, and the number
    // stays as it was.
    QCOMPARE(errorOf(post("users/update2", Caller::Visitor, me, withField(sent, "user[mobile]", "13912345679"))),
             "该帐号已绑定手机号");
    QCOMPARE(m_sandbox->user(me.userId).mobile, kNewMobile);
}

void TestSandboxProfile::updateProfile_data()
{
    QTest::addColumn<int>("caller");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error"); // empty: stored

    // The member sends its own number; users/update refuses any other number and also refuses
    // none.
    const auto member = int(Caller::Member);
    QTest::newRow("stored") << member << ""
                            << ""
                            << "";
    QTest::newRow("Alipay emptied") << member << "user[alipay]"
                                    << ""
                                    << "";
    // Markup is stored and returned as it was sent.
    QTest::newRow("markup kept as text") << member << "user[nickname]"
                                         << "<b>小红</b>"
                                         << "";
    QTest::newRow("another number") << member << "user[mobile]" << kNewMobile << "手机号不能修改";
    QTest::newRow("no number") << member << "user[mobile]"
                               << ""
                               << "手机号不能修改";
    QTest::newRow("no nickname") << member << "user[nickname]"
                                 << ""
                                 << "昵称不能为空";
    QTest::newRow("no qq") << member << "user[qq]"
                           << ""
                           << "QQ号不能为空";
    // Twelve digits are refused here; the bindMobile rows refuse four, and the base set's six are
    // accepted.
    QTest::newRow("qq of twelve digits") << member << "user[qq]"
                                         << "123456789012"
                                         << "QQ号格式不正确";
    // The visitor sends no number, having none, and is refused as not yet bound.
    QTest::newRow("a visitor") << int(Caller::Visitor) << "user[mobile]"
                               << ""
                               << "请先绑定手机号并设置密码";
    QTest::newRow("no session") << int(Caller::NoSession) << ""
                                << ""
                                << "session_error";
    QTest::newRow("stale token") << int(Caller::StaleToken) << ""
                                 << ""
                                 << "token_error";
}

void TestSandboxProfile::updateProfile()
{
    // The base set carries the member's own stored number, which users/update requires.
    const ParamList fields = {{"user[mobile]", kMemberMobile},
                              {"user[nickname]", "小红"},
                              {"user[qq]", "987654"},
                              {"user[alipay]", "hong@example.com"}};
    const auto row = submitRow("users/update", fields);
    if (!row)
        return;
    const auto &[me, r, before, after] = *row;
    // The structured binding unpacks all four members; the session is not needed here.
    Q_UNUSED(me);
    QFETCH(QString, field);
    QFETCH(QString, value);
    // The nickname is the row's value only on rows that replace it; otherwise it is the base
    // set's.
    QCOMPARE(after.nickname, field == "user[nickname]" ? value : QString("小红"));
    QCOMPARE(after.qq, "987654");
    QCOMPARE(after.alipay, field == "user[alipay]" ? value : QString("hong@example.com"));
    QCOMPARE(after.mobile, kMemberMobile);
    // users/update leaves the password alone.
    QCOMPARE(after.passwordDigest, before.passwordDigest);
    QCOMPARE(r.json(), after.toRecord());
}

void TestSandboxProfile::changePassword_data()
{
    QTest::addColumn<int>("caller");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("error"); // empty: changed

    const auto member = int(Caller::Member);
    // The new password has a space and a plus; the stored digest must be of that exact string.
    QTest::newRow("changed") << member << kMemberPassword << "n3w pass+"
                             << "";
    // Differs from the real password only in case, and is refused: the comparison is
    // case-sensitive.
    QTest::newRow("wrong current password") << member << "Secret"
                                            << "n3w"
                                            << "原密码错误";
    // The current password arrives as typed, not as its digest.
    QTest::newRow("current password's digest") << member << Crypto::md5Hex(kMemberPassword) << "n3w"
                                               << "原密码错误";
    // An empty current password is refused as wrong, not as missing.
    QTest::newRow("no current password") << member << ""
                                         << "n3w"
                                         << "原密码错误";
    QTest::newRow("no new password") << member << kMemberPassword << ""
                                     << "新密码不能为空";
    QTest::newRow("new password of 64 characters") << member << kMemberPassword << QString(64, 'a') << "";
    QTest::newRow("new password of 65 characters")
        << member << kMemberPassword << QString(65, 'a') << "密码不能超过64个字符";
    // The visitor has no password, so any current password is refused as not yet bound.
    QTest::newRow("a visitor has none") << int(Caller::Visitor) << ""
                                        << "n3w"
                                        << "请先绑定手机号并设置密码";
    // For NoSession the cookie is dropped in changePassword itself, and signIn is given Member
    // instead.
    QTest::newRow("no session") << int(Caller::NoSession) << kMemberPassword << "n3w"
                                << "session_error";
    QTest::newRow("stale token") << int(Caller::StaleToken) << kMemberPassword << "n3w"
                                 << "token_error";
}

void TestSandboxProfile::changePassword()
{
    QFETCH(int, caller);
    QFETCH(QString, current);
    QFETCH(QString, fresh);
    QFETCH(QString, error);
    // Every row but the visitor's signs in as the member, so NoSession and StaleToken reach an
    // account with a password to check.
    const SignedIn me = signIn(Caller(caller) == Caller::Visitor ? Caller::Visitor : Caller::Member);
    // Only the copy that is sent loses its session; me keeps the real one for the checks after the
    // request.
    SignedIn sent = me;
    if (Caller(caller) == Caller::NoSession)
        sent.session.clear();
    // The digest before the request, to show that a refusal keeps it.
    const QString digest = m_sandbox->user(me.userId).passwordDigest;
    // The same account signed in elsewhere too.
    const SignedIn elsewhere = signIn(Caller(caller) == Caller::Visitor ? Caller::Visitor : Caller::Member);
    // The second sign-in is a separate session served as the same account.
    QCOMPARE(sessionUser(elsewhere.session), me.userId);

    // The caller is passed on so that StaleToken gets its two-day-old token.
    const HttpResult r =
        post("users/password", Caller(caller), sent, {{"user[new_password]", fresh}, {"user[password]", current}});
    QCOMPARE(r.status, 200);
    QCOMPARE(errorOf(r), error);
    // On a refusal the digest stays and the other session is still served as the account.
    if (!error.isEmpty()) {
        QCOMPARE(m_sandbox->user(me.userId).passwordDigest, digest);
        QCOMPARE(sessionUser(elsewhere.session), me.userId);
        return;
    }
    // The stored digest is the MD5 hex of the new password as sent.
    QCOMPARE(m_sandbox->user(me.userId).passwordDigest, Crypto::md5Hex(fresh));
    // Whoever knew the old password is signed out; the session that changed it stays.
    QCOMPARE(sessionUser(elsewhere.session), QString());
    QCOMPARE(sessionUser(me.session), me.userId);
    // The new password signs in to the same account, and the old one no longer signs in.
    QCOMPARE(m_client->memberLogin(kMemberMobile, fresh, kNow).userId, me.userId);
    QVERIFY(m_client->memberLogin(kMemberMobile, kMemberPassword, kNow).userId.isEmpty());
}

void TestSandboxProfile::currentPasswordGuessesWait_data()
{
    QTest::addColumn<QString>("guessing");  // through "users/password" or "users/ios/login"
    QTest::addColumn<bool>("rightBetween"); // the right current password before the last guess
    QTest::addColumn<QString>("then");      // where the right password goes after ten wrong ones
    QTest::addColumn<QString>("error");     // what it gets; empty: accepted

    // Ten wrong current passwords, then the right one gets the wait message.
    QTest::newRow("current passwords") << "users/password" << false << "users/password" << kTooManyGuesses;
    // Nine wrong, one right, one wrong: the right guess in between keeps the tenth wrong one from
    // starting the wait, so the final right password is accepted.
    QTest::newRow("a right one between them") << "users/password" << true << "users/password"
                                              << "";
    // one count: guesses at the password, wherever they are made
    QTest::newRow("current passwords, then a login")
        << "users/password" << false << "users/ios/login" << kTooManyLogins;
    QTest::newRow("logins, then a current password")
        << "users/ios/login" << false << "users/password" << kTooManyGuesses;
}

// A signed-in client guessing at the account's password through its change is slowed down as a
// login is: ten wrong passwords in a minute, then it waits, even with the right one.
void TestSandboxProfile::currentPasswordGuessesWait()
{
    QFETCH(QString, guessing);
    QFETCH(bool, rightBetween);
    QFETCH(QString, then);
    QFETCH(QString, error);
    // The member signs in once with the right password before the guessing starts.
    const SignedIn me = signIn(Caller::Member);
    QVERIFY(!me.userId.isEmpty());
    const QString digest = m_sandbox->user(me.userId).passwordDigest;
    // A guess at the login sends the password's MD5 hex in the query with a login token; a guess
    // at the change posts the password as typed in the member's session.
    const auto attempt = [&](const QString &where, const QString &password) {
        if (where == "users/ios/login") {
            const ParamList params{{"users[mobile]", kMemberMobile},
                                   {"users[password]", Crypto::md5Hex(password)},
                                   {"token", TestTokens::login(kNow)}};
            return m_client->get(SandboxTestClient::api("users/ios/login?" + SandboxTestClient::encode(params)));
        }
        // the new password is the current one: a right guess changes nothing that matters here
        return post("users/password", Caller::Member, me,
                    {{"user[new_password]", kMemberPassword}, {"user[password]", password}});
    };
    // The plain wrong-password error each endpoint gives before the wait starts.
    const QString wrongly = guessing == "users/password" ? "原密码错误" : "用户名或密码错误";
    // Nine wrong guesses, "guess0" to "guess8", each get only the plain error.
    for (int i = 0; i < 9; ++i)
        QCOMPARE(errorOf(attempt(guessing, "guess" + QString::number(i))), wrongly);
    if (rightBetween)
        QCOMPARE(errorOf(attempt("users/password", kMemberPassword)), "");
    // The tenth wrong guess still gets the plain error; only the attempt after it is held back.
    QCOMPARE(errorOf(attempt(guessing, "guess9")), wrongly);

    // The right password now gets the row's error; only the row with a right guess in between
    // expects acceptance.
    QCOMPARE(errorOf(attempt(then, kMemberPassword)), error);
    // A right guess sets the same password again, so the digest never changes in any row.
    QCOMPARE(m_sandbox->user(me.userId).passwordDigest, digest);
    // a minute later, it goes through
    m_sandbox->setNowMSecs(kNow + 60 * 1000);
    // 60,000 ms later the right password is accepted on every row.
    QCOMPARE(errorOf(attempt(then, kMemberPassword)), "");
}

QTEST_MAIN(TestSandboxProfile)
#include "tst_sandbox_profile.moc"
