/*
 * Checks AlertUtil, the shared progress overlay that HttpUtil shows while requests run. The tests
 * cover its cancel button, its label, closing on the first reply, a cancel while a queued login
 * runs, and its place above modal screens. init points AppConfig at a fresh SandboxFixture server
 * and installs the overlay on a shown Window before any request is sent. ReplyGate holds replies
 * back so the overlay can be checked while a request waits. cleanup drops the recording screen
 * first, then the environment, the window and the sandbox.
 */
#include "NetTestSupport.h"
#include "SandboxFixture.h"
#include "TestEnv.h"
#include "Wait.h"

#include "net/RequestQueue.h"
#include "platform/Alert.h"
#include "platform/Window.h"
#include "store/AppConfig.h"
#include "ui/AlertUtil.h"

#include "platform/Button.h"
#include <QtTest>

using Sandbox::ReplyGate;
using Sandbox::ScriptedReply;

class TestAlertUtil : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cancelButtonFollowsEachRequest();
    void label_data();
    void label();
    void firstReplyClosesForAll();
    void cancelWhileQueuedLoginRuns();
    void overlayLiesAboveModalScreens();

private:
    // Each request is a GET to the sandbox, recorded by m_screen. By default it shows a fixed
    // overlay with the given text.
    HttpUtil *request(const QString &endpoint, bool cancel = false, const QString &text = "请稍后")
    {
        auto *r = makeRequest(m_screen.get(), endpoint, true);
        r->isCanCancel = cancel;
        r->activityIndicatorText = text;
        return r;
    }
    AlertUtil &overlay() { return AlertUtil::sharedInstance(); }
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<RecordingDelegate> m_screen;
};

void TestAlertUtil::init()
{
    m_env = std::make_unique<TestEnv>();
    m_sandbox = std::make_unique<SandboxFixture>();
    AppConfig::instance().serverRoot = m_sandbox->serverRoot();
    m_window = std::make_unique<Window>();
    m_window->show();
    // The overlay is attached to this test's window, since each test gets a new Window.
    overlay().addToShowView(m_window.get());
    m_screen = std::make_unique<RecordingDelegate>();
}

void TestAlertUtil::cleanup()
{
    m_screen.reset();
    m_env.reset();
    m_window.reset();
    m_sandbox.reset();
}

void TestAlertUtil::cancelButtonFollowsEachRequest()
{
    ReplyGate gate;
    // always() makes the script answer every request to "a", which covers both requests this test
    // sends.
    m_sandbox->script("a", ScriptedReply::json("{}").heldBy(gate).always());
    HttpUtil::executeTransaction(request("a", true));
    QVERIFY(overlay().isShowing());
    QVERIFY(overlay().isCancelButtonShown());
    HttpUtil::executeTransaction(request("a", false));
    // The cancel button follows the latest request: the second, non-cancellable request hides it
    // while the first is still open.
    QVERIFY(!overlay().isCancelButtonShown());
    // The counter covers both open requests, and the overlay stays up until replies bring it down.
    QCOMPARE(overlay().activityIndicatorCount, 2);
    gate.open();
    QTRY_COMPARE(m_screen->results.size(), 2);
}

void TestAlertUtil::label_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("given") << "正在重新登录"
                           << "正在重新登录";
    // An empty text gives the overlay's default label.
    QTest::newRow("empty gives the default") << ""
                                             << "正在卖力加载中...";
}

void TestAlertUtil::label()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    m_sandbox->script("a", ScriptedReply::json("{}"));
    HttpUtil::executeTransaction(request("a", false, text));
    QCOMPARE(overlay().labelText(), shown);
    QTRY_COMPARE(m_screen->results.size(), 1);
    // The overlay closes once the only open request has been answered.
    QVERIFY(!overlay().isShowing());
}

void TestAlertUtil::firstReplyClosesForAll()
{
    m_sandbox->script("fast", ScriptedReply::json("{}"));
    ReplyGate slow;
    m_sandbox->script("slow", ScriptedReply::json("{}").heldBy(slow));
    HttpUtil::executeTransaction(request("slow"));
    // "slow" leaves first but is held. "fast" is answered first, and its reply alone closes the
    // overlay and resets the counter to 0 while "slow" is still waiting.
    HttpUtil::executeTransaction(request("fast"));
    QTRY_COMPARE(m_screen->results.size(), 1);
    QCOMPARE(m_screen->results[0].resultType, QString("fast"));
    QVERIFY(!overlay().isShowing());
    QCOMPARE(overlay().activityIndicatorCount, 0);
    slow.open();
    QTRY_COMPARE(m_screen->results.size(), 2);
}

void TestAlertUtil::cancelWhileQueuedLoginRuns()
{
    ReplyGate loginReply;
    m_sandbox->script("users/ios/visitorLogin", ScriptedReply::json(R"({"id":"1"})").heldBy(loginReply));
    // A queued POST that sends no cookie. Its reply is held so the request stays in flight while
    // cancel is clicked.
    auto *login = makeRequest(m_screen.get(), "users/ios/visitorLogin", false, true, true);
    login->isCanCancel = true;
    HttpUtil::executeTransaction(login);
    // The test waits until the login has reached the server, so the click cancels a request that
    // is actually in flight.
    QTRY_COMPARE(m_sandbox->requestsTo("users/ios/visitorLogin").size(), 1);
    auto *cancel = m_window->findChild<Button *>("cancelButton");
    QVERIFY(cancel && cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!overlay().isShowing());
    // Clicking cancel hides the overlay and leaves nothing waiting in the queue.
    QCOMPARE(RequestQueue::instance().pendingCount(), 0);
    // Whatever arrives later for it reaches nobody.
    ReplyGate nextReply;
    m_sandbox->script("next", ScriptedReply::json("{}").heldBy(nextReply));
    HttpUtil::executeTransaction(request("next"));
    QTRY_COMPARE(m_sandbox->requestsTo("next").size(), 1);
    loginReply.open();
    // The cancelled login's reply is released and the test waits until the server has sent it.
    // Since "next" is the only result afterwards, that reply reached no screen and, as the last
    // check shows, raised no alert.
    QTRY_COMPARE(loginReply.waiting(), 0);
    nextReply.open();
    // The longer timeout gives the held reply time to arrive after its gate opens.
    QTRY_COMPARE_WITH_TIMEOUT(m_screen->results.size(), 1, 5000);
    QCOMPARE(m_screen->results[0].resultType, QString("next"));
    QVERIFY(Alert::visibleAlerts().isEmpty());
}

void TestAlertUtil::overlayLiesAboveModalScreens()
{
    auto *modal = new QWidget;
    modal->setObjectName("modalScreen");
    m_window->addToLayer(modal, Window::Layer::Modal);
    ReplyGate gate;
    m_sandbox->script("a", ScriptedReply::json("{}").heldBy(gate));
    HttpUtil::executeTransaction(request("a", true));
    // childAt returns the topmost widget at a point. Finding cancelButton at this offset from the
    // centre, over a widget in the Modal layer, shows that the overlay lies above that layer.
    QWidget *hit = m_window->childAt(m_window->rect().center() + QPoint(45, -45));
    QVERIFY(hit);
    QCOMPARE(hit->objectName(), QString("cancelButton"));
    gate.open();
    QTRY_COMPARE(m_screen->results.size(), 1);
}

QTEST_MAIN(TestAlertUtil)
#include "tst_alertutil.moc"
