// The account's models without a screen, against the sandbox: the profile's saves, the
// password change, the password retrieval, my data's refresh and the login. Each is asked as
// its screen asks it, and checked on what the server did, what was stored and what was told:
// a save the server made whose answer was lost is asked for again under its key and stored
// once; an answer given again after a re-login is not stored on top.
#include "InFlight.h"
#include "NetTestSupport.h"
#include "SandboxFixture.h"
#include "TestEnv.h"

#include "account/model/LoginModel.h"
#include "account/model/MyDataModel.h"
#include "account/model/PasswordModel.h"
#include "account/model/ProfileModel.h"
#include "platform/UserDefaults.h"
#include "protocol/ProtocolDefaults.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
const QString kMobile = QStringLiteral("13800000001");
const QString kPassword = QStringLiteral("secret");
const QString kNewMobile = QStringLiteral("13912345678");
const QString kNewPassword = QStringLiteral("n3w pass+");
const QString kLogin = QStringLiteral("users/ios/login");
const QString kVisitorLogin = QStringLiteral("users/ios/visitorLogin");
const QString kRefresh = QStringLiteral("users/refresh");

// One user action of a model that changes the account, as its screen sends it.
enum class Action { Update, Bind, Password, Retrieval };

QString endpointOf(Action action)
{
    switch (action) {
    case Action::Update:
        return QStringLiteral("users/update");
    case Action::Bind:
        return QStringLiteral("users/update2");
    case Action::Password:
        return QStringLiteral("users/password");
    case Action::Retrieval:
        return QStringLiteral("users/retrievePassword");
    }
    return {};
}

void addActionRows(std::initializer_list<Action> actions)
{
    QTest::addColumn<Action>("action");
    for (const Action action : actions)
        QTest::newRow(qPrintable(endpointOf(action))) << action;
}
} // namespace

Q_DECLARE_METATYPE(Action)

class TestAccountModels : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void actionStored_data();
    void actionStored();
    void actionRefused_data();
    void actionRefused();
    void lostAnswerAskedAgainActsOnce_data();
    void lostAnswerAskedAgainActsOnce();
    void answerAgainAfterAReLoginStoredOnce_data();
    void answerAgainAfterAReLoginStoredOnce();
    void signIn_data();
    void signIn();
    void signInRefused_data();
    void signInRefused();
    void refresh_data();
    void refresh();

private:
    // A member bound to the device (or a visitor of it), signed in with a live session; by
    // default this device.
    void signInAs(bool visitor, QString device = {});
    void send(Action action);
    // The model's successes so far.
    qsizetype successes(Action action) const;
    // The server and the stored record agree on what the action did.
    void checkActed(Action action);
    QStringList noticeTexts() const;
    Sandbox::Server &server() { return m_sandbox->server(); }

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<SandboxFixture> m_sandbox;
    RecordingFeedback *m_feedback = nullptr;
    Sandbox::User m_user;
    std::unique_ptr<QSignalSpy> m_saved;
    std::unique_ptr<QSignalSpy> m_changed;
    std::unique_ptr<QSignalSpy> m_retrieved;
};

void TestAccountModels::init()
{
    m_env = std::make_unique<TestEnv>();
    m_sandbox = std::make_unique<SandboxFixture>();
    AppConfig::instance().serverRoot = m_sandbox->serverRoot();
    m_sandbox->setNowMSecs(TestEnv::kStartMSecs);          // the tokens are made on the test's clock
    DataUtil::setImei(KorConfigDeviceInfo::getDeviceID()); // as the launch leaves it
    auto feedback = std::make_unique<RecordingFeedback>();
    m_feedback = feedback.get();
    RequestFeedback::install(std::move(feedback));
    m_saved = std::make_unique<QSignalSpy>(&sharedModel<ProfileModel>(), &ProfileModel::saved);
    m_changed = std::make_unique<QSignalSpy>(&sharedModel<PasswordModel>(), &PasswordModel::changed);
    m_retrieved = std::make_unique<QSignalSpy>(&sharedModel<LoginModel>(), &LoginModel::passwordRetrieved);
}

void TestAccountModels::cleanup()
{
    QVERIFY(Wait::untilNoneInFlight());
    m_saved.reset();
    m_changed.reset();
    m_retrieved.reset();
    RequestFeedback::install(nullptr);
    m_feedback = nullptr;
    m_env.reset();
    m_sandbox.reset();
}

void TestAccountModels::signInAs(bool visitor, QString device)
{
    if (device.isEmpty())
        device = KorConfigDeviceInfo::getDeviceID();
    const auto user = visitor ? server().createVisitor(device) : m_sandbox->createUser(kMobile, kPassword, device);
    QVERIFY(user);
    m_user = *user;
    QVERIFY(KorBusinessContext::writeUserRecord(user->toRecord()));
    KorBusinessContext::sharedInstance().loadUserDic();
    DataUtil::wrtiteObject(QVariantMap{{"JSESSIONID", server().openSession(user->id)}}, "cookieObj");
    DataUtil::wrtiteString(QString("/KorvexLumeno"), "cookiePath");
}

void TestAccountModels::send(Action action)
{
    switch (action) {
    case Action::Update:
        sharedModel<ProfileModel>().update({kMobile, "小红", "987654", "hong@example.com"});
        break;
    case Action::Bind:
        sharedModel<ProfileModel>().bind({kNewMobile, "小明", "10001", "ming@example.com"}, kNewPassword);
        break;
    case Action::Password:
        sharedModel<PasswordModel>().change(kPassword, kNewPassword);
        break;
    case Action::Retrieval:
        sharedModel<LoginModel>().retrievePassword(kMobile);
        break;
    }
}

qsizetype TestAccountModels::successes(Action action) const
{
    switch (action) {
    case Action::Update:
    case Action::Bind:
        return m_saved->size();
    case Action::Password:
        return m_changed->size();
    case Action::Retrieval:
        return m_retrieved->size();
    }
    return 0;
}

void TestAccountModels::checkActed(Action action)
{
    const Sandbox::User account = m_sandbox->user(m_user.id);
    const QJsonObject stored = KorBusinessContext::readUserRecord();
    QCOMPARE(KorBusinessContext::sharedInstance().userDic, stored);
    switch (action) {
    case Action::Update:
        QCOMPARE(account.qq, QString("987654"));
        QCOMPARE(stored.value("nickname").toString(), QString("小红"));
        QCOMPARE(stored.value("qq").toString(), QString("987654"));
        QCOMPARE(stored.value("alipay").toString(), QString("hong@example.com"));
        QCOMPARE(m_saved->last().value(0).toBool(), false);
        break;
    case Action::Bind:
        QCOMPARE(account.mobile, kNewMobile);
        QCOMPARE(account.passwordDigest, KorConfigDeviceInfo::md5(kNewPassword));
        QCOMPARE(stored.value("mobile").toString(), kNewMobile);
        QCOMPARE(stored.value("password").toString(), KorConfigDeviceInfo::md5(kNewPassword));
        QCOMPARE(stored.value("qq").toString(), QString("10001"));
        QCOMPARE(m_saved->last().value(0).toBool(), true);
        break;
    case Action::Password:
        QCOMPARE(account.passwordDigest, KorConfigDeviceInfo::md5(kNewPassword));
        QCOMPARE(stored.value("password").toString(), KorConfigDeviceInfo::md5(kNewPassword));
        break;
    case Action::Retrieval: {
        // The password shown is the one the server holds now; the record keeps the old one.
        const QString shown = m_retrieved->last().value(1).toString();
        QCOMPARE(m_retrieved->last().value(0).toString(), kMobile);
        QCOMPARE(account.passwordDigest, KorConfigDeviceInfo::md5(shown));
        QVERIFY(noticeTexts().contains("您的新密码为:" + shown));
        QCOMPARE(stored.value("password").toString(), KorConfigDeviceInfo::md5(kPassword));
        break;
    }
    }
}

QStringList TestAccountModels::noticeTexts() const
{
    QStringList texts;
    for (const RecordingFeedback::Notice &notice : m_feedback->notices)
        texts.append(notice.text);
    return texts;
}

void TestAccountModels::actionStored_data()
{
    addActionRows({Action::Update, Action::Bind, Action::Password, Action::Retrieval});
}

void TestAccountModels::actionStored()
{
    QFETCH(Action, action);
    signInAs(action == Action::Bind);
    // Stored since the model was made: the save goes onto the record as it is now.
    QJsonObject booked = KorBusinessContext::readUserRecord();
    booked.insert("available_points_count", "777");
    QVERIFY(KorBusinessContext::writeUserRecord(booked));
    KorBusinessContext::sharedInstance().loadUserDic();
    send(action);
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(successes(action), 1);
    checkActed(action);
    QCOMPARE(KorBusinessContext::readUserRecord().value("available_points_count").toString(), QString("777"));
    // The retrieval's notice shows the new password; the screens tell the other successes.
    QCOMPARE(noticeTexts().size(), action == Action::Retrieval ? 1 : 0);
    const auto sent = m_sandbox->requestsTo(endpointOf(action));
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent[0].header(Protocol::kIdempotencyKeyHeader));
    // The next save is another action.
    send(action);
    QVERIFY(Wait::untilNoneInFlight());
    const auto again = m_sandbox->requestsTo(endpointOf(action));
    QCOMPARE(again.size(), 2);
    QVERIFY(again[1].header(Protocol::kIdempotencyKeyHeader) != again[0].header(Protocol::kIdempotencyKeyHeader));
}

void TestAccountModels::actionRefused_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("notice");
    QTest::newRow("update") << Action::Update << "昵称已被占用";
    QTest::newRow("binding: the number of another account") << Action::Bind << "该手机号已被其他帐号绑定";
    QTest::newRow("password: the current one is wrong") << Action::Password << "原密码错误";
    QTest::newRow("retrieval: another device") << Action::Retrieval << "请在绑定该帐号的设备上找回密码";
}

void TestAccountModels::actionRefused()
{
    QFETCH(Action, action);
    QFETCH(QString, notice);
    signInAs(action == Action::Bind, action == Action::Retrieval ? "OTHER-DEVICE" : QString());
    if (action == Action::Update)
        m_sandbox->script(endpointOf(action), ScriptedReply::json(R"({"error":"昵称已被占用"})"));
    else if (action == Action::Bind)
        QVERIFY(m_sandbox->createUser(kNewMobile, "other"));
    const Sandbox::User before = m_sandbox->user(m_user.id);
    const QJsonObject stored = KorBusinessContext::readUserRecord();
    if (action == Action::Password)
        sharedModel<PasswordModel>().change("wrong", kNewPassword);
    else
        send(action);
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(successes(action), 0);
    QCOMPARE(noticeTexts(), QStringList(notice));
    QCOMPARE(KorBusinessContext::readUserRecord(), stored);
    QCOMPARE(m_sandbox->user(m_user.id).toRecord(), before.toRecord());
    QCOMPARE(m_sandbox->requestsTo(kLogin).size(), 0);
}

void TestAccountModels::lostAnswerAskedAgainActsOnce_data()
{
    addActionRows({Action::Update, Action::Bind, Action::Password, Action::Retrieval});
}

// The server acts and the connection breaks before its answer: the same action asked again
// carries the same key, the server answers it with what it did, and that is stored once. A
// second acting would be refused (the number is bound, the current password has changed) or
// would show another new password.
void TestAccountModels::lostAnswerAskedAgainActsOnce()
{
    QFETCH(Action, action);
    signInAs(action == Action::Bind);
    const QString endpoint = endpointOf(action);
    const qint64 kept = server().storedReplyCount();
    m_sandbox->script(endpoint, ScriptedReply::lostAfterEndpointRuns());
    send(action);
    QVERIFY(Wait::untilNoneInFlight());
    if (successes(action) == 0) {
        // No answer: the request layer said so; the user tries again.
        QCOMPARE(noticeTexts(), QStringList("网络连接失败"));
        send(action);
        QVERIFY(Wait::untilNoneInFlight());
    }
    QCOMPARE(successes(action), 1);
    const auto sent = m_sandbox->requestsTo(endpoint);
    QCOMPARE(sent.size(), 2);
    QVERIFY(sent[0].header(Protocol::kIdempotencyKeyHeader));
    QCOMPARE(sent[1].header(Protocol::kIdempotencyKeyHeader), sent[0].header(Protocol::kIdempotencyKeyHeader));
    QCOMPARE(server().storedReplyCount(), kept + 1);
    checkActed(action);
    for (const QString &text : noticeTexts())
        QVERIFY2(text == "网络连接失败" || text.startsWith("您的新密码为:"), qPrintable(text));
}

void TestAccountModels::answerAgainAfterAReLoginStoredOnce_data()
{
    addActionRows({Action::Update, Action::Bind, Action::Password});
}

// The server acts and its answer does not read: the model logs in again (the server's record
// replaces ours, or the login is refused when the action changed the password) and stores
// nothing typed. The user saves again: the same key, the server's first answer again, stored
// once on what the re-login left.
void TestAccountModels::answerAgainAfterAReLoginStoredOnce()
{
    QFETCH(Action, action);
    signInAs(action == Action::Bind);
    const QString endpoint = endpointOf(action);
    m_sandbox->script(endpoint, ScriptedReply::raw("<html>busy</html>").afterEndpointRuns());
    QSignalSpy reloggedIn(action == Action::Password ? static_cast<FeatureModel *>(&sharedModel<PasswordModel>())
                                                     : &sharedModel<ProfileModel>(),
                          &FeatureModel::reloggedIn);
    const QJsonObject before = KorBusinessContext::readUserRecord();
    send(action);
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(successes(action), 0);
    QCOMPARE(m_sandbox->requestsTo(kLogin).size(), 1);
    QCOMPARE(m_sandbox->requestsTo(kVisitorLogin).size(), 0);
    const qint64 kept = server().storedReplyCount();
    const QJsonObject afterReLogin = KorBusinessContext::readUserRecord();
    if (action == Action::Update) {
        // The server's record, which holds the save already.
        QCOMPARE(reloggedIn.size(), 1);
        QCOMPARE(afterReLogin, m_sandbox->user(m_user.id).toRecord());
        QCOMPARE(afterReLogin.value("qq").toString(), QString("987654"));
    } else {
        // A visitor has nothing to log in with; the old password no longer signs in.
        QCOMPARE(reloggedIn.size(), 0);
        QCOMPARE(afterReLogin, before);
        QCOMPARE(noticeTexts().size(), 1);
    }

    send(action);
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(successes(action), 1);
    const auto sent = m_sandbox->requestsTo(endpoint);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[1].header(Protocol::kIdempotencyKeyHeader), sent[0].header(Protocol::kIdempotencyKeyHeader));
    QCOMPARE(server().storedReplyCount(), kept); // answered from what the server kept
    QCOMPARE(m_sandbox->requestsTo(kLogin).size(), 1);
    checkActed(action);
    if (action == Action::Update)
        QCOMPARE(KorBusinessContext::readUserRecord(), m_sandbox->user(m_user.id).toRecord());
}

void TestAccountModels::signIn_data()
{
    QTest::addColumn<bool>("registration");
    QTest::newRow("login") << false;
    QTest::newRow("one-tap registration") << true;
}

void TestAccountModels::signIn()
{
    QFETCH(bool, registration);
    LoginModel &model = sharedModel<LoginModel>();
    QSignalSpy loggedIn(&model, &LoginModel::loggedIn);
    QSignalSpy registered(&model, &LoginModel::registered);
    if (registration) {
        model.registerVisitor();
    } else {
        QVERIFY(m_sandbox->createUser(kMobile, kPassword));
        model.login(kMobile, kPassword);
    }
    QVERIFY(Wait::untilNoneInFlight());
    const auto sent = m_sandbox->lastRequestTo(registration ? kVisitorLogin : kLogin);
    QVERIFY(sent);
    const auto account = registration ? server().visitorByImei(sent->param("users[imei]").value_or(QString()))
                                      : server().userByMobile(kMobile);
    QVERIFY(account);
    const QJsonObject record = account->toRecord();
    QCOMPARE(KorBusinessContext::readUserRecord(), record);
    QCOMPARE(KorBusinessContext::sharedInstance().userDic, record);
    QCOMPARE(DataUtil::readString("userId"), std::optional<QString>(account->id));
    QCOMPARE(DataUtil::readInteger("is_login_point"), 1);
    QVERIFY(UserDefaults::flag("kIsNotFirstRun"));
    QCOMPARE(loggedIn.size(), registration ? 0 : 1);
    QCOMPARE(registered.size(), registration ? 1 : 0);
    if (registration) {
        QCOMPARE(registered[0].value(0).toJsonObject(), record);
        QCOMPARE(registered[0].value(1).toBool(), true); // a new visitor has exchanged nothing
        QCOMPARE(DataUtil::getKeychain("idfa"), std::optional<QString>(KorConfigDeviceInfo::getDeviceID()));
    } else {
        QVERIFY(!DataUtil::getKeychain("idfa"));
    }
    QCOMPARE(noticeTexts(), QStringList());
}

void TestAccountModels::signInRefused_data()
{
    QTest::addColumn<bool>("registration");
    QTest::addColumn<QByteArray>("reply"); // scripted; empty: the server's own answer
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("wrong password") << false << QByteArray() << QStringList("用户名或密码错误");
    QTest::newRow("registration refused")
        << true << QByteArray(R"({"error":"帐号被封"})") << QStringList("帐号被临时锁定，请咨询客服QQ800012345");
    QTest::newRow("login without a record") << false << QByteArray(R"({"id":"0"})") << QStringList();
    QTest::newRow("registration without a record") << true << QByteArray("[]") << QStringList();
}

// Nothing is stored and the screen is not told to leave.
void TestAccountModels::signInRefused()
{
    QFETCH(bool, registration);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, notices);
    QVERIFY(m_sandbox->createUser(kMobile, kPassword));
    if (!reply.isEmpty())
        m_sandbox->script(registration ? kVisitorLogin : kLogin, ScriptedReply::json(reply));
    LoginModel &model = sharedModel<LoginModel>();
    QSignalSpy loggedIn(&model, &LoginModel::loggedIn);
    QSignalSpy registered(&model, &LoginModel::registered);
    if (registration)
        model.registerVisitor();
    else
        model.login(kMobile, "wrong");
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(noticeTexts(), notices);
    QCOMPARE(loggedIn.size() + registered.size(), 0);
    QVERIFY(!QFile::exists(KorBusinessContext::userFilePath()));
    QVERIFY(!DataUtil::readString("userId"));
    QVERIFY(!DataUtil::getKeychain("idfa"));
    if (!registration && reply.isEmpty())
        QVERIFY(m_env->logLines().contains("isReal=0"));
}

void TestAccountModels::refresh_data()
{
    QTest::addColumn<QByteArray>("reply"); // scripted; empty: the server's own answer
    QTest::addColumn<QString>("stored");   // "server", "login" or "kept"
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<int>("refreshed");
    QTest::newRow("the server's record") << QByteArray() << "server" << QStringList() << 1;
    QTest::newRow("refused") << QByteArray(R"({"error":"服务器忙"})") << "kept" << QStringList("服务器忙") << 0;
    QTest::newRow("no record") << QByteArray(R"({"id":""})") << "kept" << QStringList() << 1;
    QTest::newRow("session lost: the login's record")
        << QByteArray(R"({"error":"session_error"})") << "login" << QStringList() << 0;
}

void TestAccountModels::refresh()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, stored);
    QFETCH(QStringList, notices);
    QFETCH(int, refreshed);
    signInAs(false);
    // The stored copy is behind the server's.
    QJsonObject old = KorBusinessContext::readUserRecord();
    old.insert("points_count", 1);
    QVERIFY(KorBusinessContext::writeUserRecord(old));
    KorBusinessContext::sharedInstance().loadUserDic();
    const QByteArray login = R"({"id":"4242","points_count":990000,"mobile":"13800000001"})";
    if (!reply.isEmpty())
        m_sandbox->script(kRefresh, ScriptedReply::json(reply));
    m_sandbox->script(kLogin, ScriptedReply::json(login));
    MyDataModel &model = sharedModel<MyDataModel>();
    QSignalSpy refreshes(&model, &MyDataModel::refreshed);
    QSignalSpy reloggedIn(&model, &FeatureModel::reloggedIn);
    model.refresh();
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(noticeTexts(), notices);
    QCOMPARE(refreshes.size(), refreshed);
    QCOMPARE(reloggedIn.size(), stored == "login" ? 1 : 0);
    QCOMPARE(m_sandbox->requestsTo(kRefresh).size(), 1); // not sent again after the re-login
    QCOMPARE(m_sandbox->requestsTo(kLogin).size(), stored == "login" ? 1 : 0);
    if (stored == "server")
        QCOMPARE(KorBusinessContext::readUserRecord(), m_sandbox->user(m_user.id).toRecord());
    else if (stored == "login")
        QCOMPARE(KorBusinessContext::readUserRecord(), QJsonDocument::fromJson(login).object());
    else
        QCOMPARE(KorBusinessContext::readUserRecord(), old);
}

QTEST_MAIN(TestAccountModels)
#include "tst_accountmodels.moc"
