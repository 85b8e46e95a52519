// The launch's automatic login without a screen, against the sandbox: the stored record's
// login, what a record in the reply leaves on the device, and what the loading screen is told
// when the server refuses, says nothing usable or cannot be reached.
#include "InFlight.h"
#include "NetTestSupport.h"
#include "SandboxFixture.h"
#include "TestEnv.h"

#include "app/model/AutoLoginModel.h"
#include "platform/SecureFile.h"
#include "platform/UserDefaults.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
const QString kMobile = QStringLiteral("13800000001");
const QString kLogin = QStringLiteral("users/ios/login");
const QString kVisitorLogin = QStringLiteral("users/ios/visitorLogin");
} // namespace

class TestAutoLoginModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void withoutRecordNothingGoes();
    void signedIn_data();
    void signedIn();
    void notSignedIn_data();
    void notSignedIn();
    void lostAnswerTriedAgain();

private:
    // The stored record of a member or of this device's visitor, as an earlier run left it.
    Sandbox::User storeUser(bool visitor);
    QStringList noticeTexts() const;

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<SandboxFixture> m_sandbox;
    RecordingFeedback *m_feedback = nullptr;
    std::unique_ptr<QSignalSpy> m_signedIn;
    std::unique_ptr<QSignalSpy> m_refused;
    std::unique_ptr<QSignalSpy> m_unanswered;
    std::unique_ptr<QSignalSpy> m_failed;
};

void TestAutoLoginModel::init()
{
    m_env = std::make_unique<TestEnv>();
    m_sandbox = std::make_unique<SandboxFixture>();
    AppConfig::instance().serverRoot = m_sandbox->serverRoot();
    m_sandbox->setNowMSecs(TestEnv::kStartMSecs);          // the tokens are made on the test's clock
    DataUtil::setImei(KorConfigDeviceInfo::getDeviceID()); // as the launch leaves it
    auto feedback = std::make_unique<RecordingFeedback>();
    m_feedback = feedback.get();
    RequestFeedback::install(std::move(feedback));
    AutoLoginModel &model = sharedModel<AutoLoginModel>();
    m_signedIn = std::make_unique<QSignalSpy>(&model, &AutoLoginModel::signedIn);
    m_refused = std::make_unique<QSignalSpy>(&model, &AutoLoginModel::refused);
    m_unanswered = std::make_unique<QSignalSpy>(&model, &AutoLoginModel::unanswered);
    m_failed = std::make_unique<QSignalSpy>(&model, &AutoLoginModel::failed);
}

void TestAutoLoginModel::cleanup()
{
    QVERIFY(Wait::untilNoneInFlight());
    m_signedIn.reset();
    m_refused.reset();
    m_unanswered.reset();
    m_failed.reset();
    RequestFeedback::install(nullptr);
    m_feedback = nullptr;
    m_env.reset();
    m_sandbox.reset();
}

Sandbox::User TestAutoLoginModel::storeUser(bool visitor)
{
    const QString device = KorConfigDeviceInfo::getDeviceID();
    const auto user = visitor ? m_sandbox->server().createVisitor(device) : m_sandbox->createUser(kMobile, "secret");
    if (!user)
        return {};
    KorBusinessContext::writeUserRecord(user->toRecord());
    SecureFile::flush();
    return *user;
}

QStringList TestAutoLoginModel::noticeTexts() const
{
    QStringList texts;
    for (const RecordingFeedback::Notice &notice : m_feedback->notices)
        texts.append(notice.text);
    return texts;
}

void TestAutoLoginModel::withoutRecordNothingGoes()
{
    QVERIFY(!sharedModel<AutoLoginModel>().login());
    QCOMPARE(HttpUtil::inFlightCount(), 0);
    QVERIFY(m_sandbox->requests().isEmpty());
}

void TestAutoLoginModel::signedIn_data()
{
    QTest::addColumn<bool>("visitor");
    QTest::addColumn<QByteArray>("reply"); // scripted; empty: the server's own answer
    QTest::addColumn<bool>("onExchangeTab");
    QTest::newRow("member") << false << QByteArray() << true;
    QTest::newRow("visitor") << true << QByteArray() << true;
    QTest::newRow("visitor who has exchanged") << true << QByteArray(R"({"id":"42","exchanged_count":3})") << false;
}

void TestAutoLoginModel::signedIn()
{
    QFETCH(bool, visitor);
    QFETCH(QByteArray, reply);
    QFETCH(bool, onExchangeTab);
    const Sandbox::User user = storeUser(visitor);
    QVERIFY(!user.id.isEmpty());
    if (!reply.isEmpty())
        m_sandbox->script(visitor ? kVisitorLogin : kLogin, ScriptedReply::json(reply));
    QVERIFY(sharedModel<AutoLoginModel>().login());
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(m_sandbox->requestsTo(kLogin).size(), visitor ? 0 : 1);
    QCOMPARE(m_sandbox->requestsTo(kVisitorLogin).size(), visitor ? 1 : 0);
    const QJsonObject record =
        reply.isEmpty() ? m_sandbox->user(user.id).toRecord() : QJsonDocument::fromJson(reply).object();
    QCOMPARE(KorBusinessContext::readUserRecord(), record);
    QCOMPARE(KorBusinessContext::sharedInstance().userDic, record);
    QCOMPARE(DataUtil::readString("userId"), std::optional<QString>(record.value("id").toString()));
    QCOMPARE(DataUtil::readInteger("is_login_point"), 1);
    // Only a visitor's login keeps the device item and marks the first run over.
    QCOMPARE(bool(DataUtil::getKeychain("idfa")), visitor);
    QCOMPARE(UserDefaults::flag("kIsNotFirstRun"), visitor);
    QCOMPARE(m_signedIn->size(), 1);
    QCOMPARE(m_signedIn->first().value(0).toBool(), visitor);
    QCOMPARE(m_signedIn->first().value(1).toBool(), onExchangeTab);
    QCOMPARE(m_refused->size() + m_unanswered->size() + m_failed->size(), 0);
    QCOMPARE(noticeTexts(), QStringList());
    QVERIFY(m_env->logLines().contains(QString("requestUrl=%1,result=ok").arg(visitor ? kVisitorLogin : kLogin)));
}

void TestAutoLoginModel::notSignedIn_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("refusal"); // empty: nothing usable in the reply
    QTest::newRow("refused") << QByteArray(R"({"error":"帐号被封"})") << "帐号被封";
    QTest::newRow("session lost") << QByteArray(R"({"error":"session_error"})") << "session_error";
    QTest::newRow("no record") << QByteArray(R"({"id":""})") << QString();
    QTest::newRow("a page") << QByteArray("<html>busy</html>") << QString();
}

// The stored record stays, nothing else is written, and the screen is told which way.
void TestAutoLoginModel::notSignedIn()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, refusal);
    storeUser(false);
    const QJsonObject stored = KorBusinessContext::readUserRecord();
    m_sandbox->script(kLogin, ScriptedReply::raw(reply));
    QVERIFY(sharedModel<AutoLoginModel>().login());
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(KorBusinessContext::readUserRecord(), stored);
    QVERIFY(!DataUtil::readString("userId"));
    QCOMPARE(DataUtil::readInteger("is_login_point"), 0);
    QCOMPARE(m_signedIn->size(), 0);
    QCOMPARE(m_refused->size(), refusal.isEmpty() ? 0 : 1);
    if (!refusal.isEmpty())
        QCOMPARE(m_refused->first().value(0).toString(), refusal);
    QCOMPARE(m_unanswered->size(), refusal.isEmpty() ? 1 : 0);
    QCOMPARE(noticeTexts(), QStringList()); // the loading screen tells it
}

// The server signs in and the connection breaks before its answer: the user reads why and
// the login goes again; one record is stored, the server's.
void TestAutoLoginModel::lostAnswerTriedAgain()
{
    const Sandbox::User user = storeUser(false);
    m_sandbox->script(kLogin, ScriptedReply::lostAfterEndpointRuns());
    AutoLoginModel &model = sharedModel<AutoLoginModel>();
    QVERIFY(model.login());
    QVERIFY(Wait::untilNoneInFlight());
    if (m_signedIn->isEmpty()) {
        QCOMPARE(noticeTexts(), QStringList("网络连接失败"));
        QCOMPARE(m_failed->size(), 0);
        m_feedback->notices.first().answer(0);
        QCOMPARE(m_failed->size(), 1);
        QVERIFY(model.login());
        QVERIFY(Wait::untilNoneInFlight());
    }
    QCOMPARE(m_signedIn->size(), 1);
    QCOMPARE(m_sandbox->requestsTo(kLogin).size(), 2);
    QCOMPARE(KorBusinessContext::readUserRecord(), m_sandbox->user(user.id).toRecord());
    QCOMPARE(m_refused->size() + m_unanswered->size(), 0);
}

QTEST_MAIN(TestAutoLoginModel)
#include "tst_autologinmodel.moc"
