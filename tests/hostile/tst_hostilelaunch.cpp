#include "HostileReplies.h"
#include "SignedInWorld.h"
#include "UiTest.h"

#include "account/KorLoginViewController.h"
#include "platform/Alert.h"
#include "platform/NavigationController.h"
#include "platform/SecureFile.h"
#include "store/KorBusinessContext.h"
#include "ui/AlertUtil.h"

#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
// The roads by which a launch signs the stored user in, each ending at one request.
enum class Road { Launch, LoginForm };
struct Step {
    const char *name;
    const char *endpoint;
    SignedInWorld::Account account;
    Road road;
};
const Step kSteps[] = {
    {"iosVersion", "iosVersion", SignedInWorld::Account::Member, Road::Launch},
    {"tasks/ios", "tasks/ios", SignedInWorld::Account::Member, Road::Launch},
    {"users/ios/login", "users/ios/login", SignedInWorld::Account::Member, Road::Launch},
    {"users/ios/visitorLogin", "users/ios/visitorLogin", SignedInWorld::Account::Visitor, Road::Launch},
    {"login form", "users/ios/login", SignedInWorld::Account::Member, Road::LoginForm},
};
const QString kTabs = QStringLiteral("MyTabBarViewController");
const QString kLogin = QStringLiteral("KorLoginViewController");
const QString kGuide = QStringLiteral("KorUIGuideViewController");

QString topName(const SignedInWorld &world)
{
    ViewController *top = world.root() ? world.root()->topViewController() : nullptr;
    return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
}

// Somewhere the user can act: the tabs, an alert with a button, or the login form or the
// first-run guide, with no progress overlay over them. Empty when so, else what is shown.
QString deadEnd(const SignedInWorld &world)
{
    const QString shown = topName(world) + QStringLiteral(", alerts: ") + SignedInWorld::alertTexts().join(u"; ");
    if (AlertUtil::sharedInstance().isShowing())
        return QStringLiteral("an overlay over ") + shown;
    for (const Alert *alert : Alert::visibleAlerts())
        if (!alert->buttons().isEmpty())
            return {};
    const QString top = topName(world);
    return top == kTabs || top == kLogin || top == kGuide ? QString() : shown;
}
} // namespace

// Launch and login: whatever the service answers on the way in, the stored account stays,
// the application ends somewhere the user can act, and a good reply later still signs in.
class TestHostileLaunch : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { m_world.reset(); }

    void reply_data();
    void reply();

private:
    // The launch's login refused with an error text: the login form over the splash.
    KorLoginViewController *openLoginForm()
    {
        m_world->sandbox().script(QStringLiteral("users/ios/login"),
                                  ScriptedReply::json(R"({"error":"用户名或密码错误"})"));
        m_world->relaunchOnly(Hostile::quickTimeouts);
        if (!Wait::until([this] { return topName(*m_world) == kLogin && !m_world->root()->isTransitioning(); })
            || !Hostile::settled()
            || !SignedInWorld::takeAlert(QStringLiteral("提示"), QStringLiteral("用户名或密码错误")))
            return nullptr;
        auto *form = qobject_cast<KorLoginViewController *>(m_world->root()->topViewController());
        auto *phone = UiTest::find<KorUITextField>(form, QStringLiteral("userPhone"));
        auto *password = UiTest::find<KorUITextField>(form, QStringLiteral("userPassword"));
        if (!phone || !password)
            return nullptr;
        phone->clear();
        QTest::keyClicks(phone, SignedInWorld::kMobile);
        password->clear();
        QTest::keyClicks(password, SignedInWorld::kPassword);
        return form;
    }

    std::unique_ptr<SignedInWorld> m_world;
};

void TestHostileLaunch::reply_data()
{
    QStringList names;
    for (const Step &step : kSteps)
        names.append(QString::fromLatin1(step.name));
    Hostile::addRows(names, 2);
}

void TestHostileLaunch::reply()
{
    QFETCH(int, row);
    QFETCH(ScriptedReply, hostile);
    const Step &s = kSteps[row];
    const QString endpoint = QString::fromLatin1(s.endpoint);
    m_world = Hostile::startWorld(s.account);
    QVERIFY(m_world);
    const auto stored = SecureFile::read(KorBusinessContext::userFilePath());
    QVERIFY(stored);

    QPointer<KorLoginViewController> form;
    if (s.road == Road::LoginForm) {
        form = openLoginForm();
        QVERIFY(form);
    }
    m_world->sandbox().clearRequests();
    m_world->sandbox().script(endpoint, hostile.always());
    if (form)
        QVERIFY(UiTest::tap(UiTest::find(form, QStringLiteral("loginBtn"))));
    else
        m_world->relaunchOnly(Hostile::quickTimeouts);
    QTRY_VERIFY(!m_world->sent(endpoint).isEmpty());
    QVERIFY(Hostile::settled());
    QTRY_VERIFY(!m_world->root()->isTransitioning());
    QVERIFY(m_world->window()->isVisible());
    Hostile::checkStoredFiles(m_world->user().id);
    if (QTest::currentTestFailed())
        return;
    // A reply without an account replaces nothing.
    if (endpoint.startsWith(u"users/"))
        QCOMPARE(SecureFile::read(KorBusinessContext::userFilePath()), stored);
    const QString dead = deadEnd(*m_world);
    QVERIFY2(dead.isEmpty(), qPrintable(QStringLiteral("nothing to act on: ") + dead));

    // The service answers well again: the next try signs in.
    m_world->sandbox().clearScripts();
    const qsizetype sentBefore = m_world->sent(endpoint).size();
    Hostile::closeAlerts();
    if (form) {
        QTRY_COMPARE(topName(*m_world), kLogin);
        m_world->sandbox().clearRequests();
        QVERIFY(UiTest::tap(UiTest::find(form, QStringLiteral("loginBtn"))));
        QTRY_COMPARE(topName(*m_world), kTabs);
        QVERIFY(Hostile::settled());
        QCOMPARE(m_world->sent(endpoint).size(), 1);
    } else {
        QVERIFY(Hostile::settled());
        if (m_world->sent(endpoint).size() > sentBefore)
            QTRY_COMPARE(topName(*m_world), kTabs); // no answer at all: tried again as its alert closed
        else
            QVERIFY(m_world->relaunch());
    }
    Hostile::checkStoredFiles(m_world->user().id);
}

QTEST_MAIN(TestHostileLaunch)
#include "tst_hostilelaunch.moc"
