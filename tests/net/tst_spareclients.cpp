/*
 * Tests the older request clients against a sandbox server. It covers KorConfigGlobalConfig's URL
 * builder and flip animation, HttpCaller's defaults and the queue width it sets, and the GET and
 * POST paths of KorNetworkHttpClient. Cookies travel through a JSON file in the documents folder.
 * storeCookie writes it, a login reply rewrites it with its first Set-Cookie, and later requests
 * read it back, except for a few transactions sent without it. Delegates hear success for any HTTP
 * status and an error for transport failures or endless replies, and they hear nothing once they
 * are destroyed or their GET was cancelled by going to the background.
 */
#include "NetTestSupport.h"
#include "RecordingNetworkDelegate.h"
#include "SandboxFixture.h"
#include "TestEnv.h"
#include "Wait.h"

#include "net/HttpCaller.h"
#include "net/KorConfigGlobalConfig.h"
#include "net/KorNetworkHttpClient.h"
#include "net/RequestQueue.h"
#include "platform/AppPaths.h"
#include "platform/FlipTransition.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/SecureFile.h"
#include "store/AppConfig.h"
#include "ui/LayerTransition.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using Sandbox::ReplyGate;
using Sandbox::ScriptedReply;

namespace {

// The client reads this file for its Cookie header. A QVERIFY failure inside this void helper
// returns only from the helper, not from the calling test.
void storeCookie(const QByteArray &json) { QVERIFY(SecureFile::write(AppPaths::documentFile("kCookie.json"), json)); }
} // namespace

class TestSpareClients : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void urlBuilder_data();
    void urlBuilder();
    void flipPlaysOverTheNextPushOnly();
    void callerDefaultsAndQueueWidth();
    void getSendsHeadersAndStoredCookie_data();
    void getSendsHeadersAndStoredCookie();
    void postIsFormEncoded();
    void loginReplyStoresFirstCookie();
    void errorStatusIsSuccessTransportIsError();
    void endlessReplyIsAnError();
    void goneDelegateHearsNothing();
    void backgroundCancelsTheGet();

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<SandboxFixture> m_sandbox;
};

void TestSpareClients::init()
{
    m_env = std::make_unique<TestEnv>();
    m_sandbox = std::make_unique<SandboxFixture>();
    // Every client resolves its URL against this root; errorStatusIsSuccessTransportIsError
    // changes it mid-test, and init sets it again for the next test.
    AppConfig::instance().serverRoot = m_sandbox->serverRoot();
}

void TestSpareClients::cleanup()
{
    m_env.reset();
    m_sandbox.reset();
}

void TestSpareClients::urlBuilder_data()
{
    QTest::addColumn<QString>("transaction");
    QTest::addColumn<std::optional<RequestParams>>("argument");
    QTest::addColumn<QByteArray>("tail");
    // With no argument or an empty one the URL ends at the transaction, with no "?".
    QTest::newRow("no argument") << "tasks/ios" << std::optional<RequestParams>() << QByteArray("tasks/ios");
    QTest::newRow("empty argument") << "tasks/ios" << std::optional<RequestParams>(RequestParams{})
                                    << QByteArray("tasks/ios");
    // Parameters keep their insertion order, b before a, with no sorting.
    QTest::newRow("two entries in order")
        << "users/level" << std::optional<RequestParams>(RequestParams{{"b", "2"}, {"a", "1"}})
        << QByteArray("users/level?b=2&a=1");
    // A space becomes %20, not +, and each UTF-8 byte of the Chinese character is percent-encoded.
    QTest::newRow("space and chinese escaped")
        << "x" << std::optional<RequestParams>(RequestParams{{"name", "a b中"}}) << QByteArray("x?name=a%20b%E4%B8%AD");
    // &, =, +, / and ? are escaped in keys and values alike, so a value such as "1&admin=1" stays
    // inside one parameter.
    QTest::newRow("reserved characters cannot add parameters")
        << "x" << std::optional<RequestParams>(RequestParams{{"k&=", "1&admin=1+/?"}})
        << QByteArray("x?k%26%3D=1%26admin%3D1%2B%2F%3F");
}

void TestSpareClients::urlBuilder()
{
    QFETCH(QString, transaction);
    QFETCH(std::optional<RequestParams>, argument);
    QFETCH(QByteArray, tail);
    const QUrl url = KorConfigGlobalConfig::getUrlWithTransaction(transaction, argument);
    QVERIFY(url.isValid());
    // The encoded URL must equal the sandbox API base followed by the expected tail.
    QCOMPARE(url.toEncoded(), m_sandbox->apiBase().toUtf8() + tail);
}

void TestSpareClients::flipPlaysOverTheNextPushOnly()
{
    // oglFlip maps to a linear 500 ms flip from the left.
    const auto animation = KorConfigGlobalConfig::startAnimations("oglFlip");
    QCOMPARE(animation.type, QString("oglFlip"));
    QCOMPARE(animation.durationMs, 500);
    QCOMPARE(animation.timing, QEasingCurve::Linear);
    QCOMPARE(animation.subtype, QString("fromLeft"));

    NavigationController nav(new ViewController);
    nav.view()->show();
    QVERIFY(QTest::qWaitForWindowExposed(nav.view()));

    // The armed flip takes over the next push, which must start a transition showing a
    // FlipTransition in the view.
    LayerTransition::addTo(KorConfigGlobalConfig::startAnimations("oglFlip"), &nav);
    nav.pushViewController(new ViewController, true);
    QVERIFY(nav.isTransitioning());
    QVERIFY(nav.view()->findChild<FlipTransition *>());
    nav.finishTransition();

    // Armed in an earlier turn of the event loop: the pop slides.
    LayerTransition::addTo(KorConfigGlobalConfig::startAnimations("oglFlip"), &nav);
    // Once the event loop has turned, the armed flip lapses, so the pop that follows keeps the
    // plain slide.
    QCoreApplication::processEvents();
    QTRY_VERIFY(!nav.view()->findChild<FlipTransition *>());
    nav.popViewController(true);
    QVERIFY(nav.isTransitioning());
    QVERIFY(!nav.view()->findChild<FlipTransition *>());
    nav.finishTransition();

    // Other types leave the slide.
    LayerTransition::addTo(KorConfigGlobalConfig::startAnimations("cube"), &nav);
    nav.pushViewController(new ViewController, true);
    QVERIFY(!nav.view()->findChild<FlipTransition *>());
    nav.finishTransition();
}

void TestSpareClients::callerDefaultsAndQueueWidth()
{
    HttpCaller caller;
    // A default caller has empty ids, the default overlay text and the indicator on, with every
    // other flag off and no delegate.
    QCOMPARE(caller.pageId, QString());
    QCOMPARE(caller.transactionId, QString());
    QCOMPARE(caller.activityIndicatorText, QString("请稍后"));
    QVERIFY(caller.isShowActivityIndicator);
    QVERIFY(!caller.isCanCancel && !caller.isGetMethod && !caller.isLoginCookie && !caller.isQueue);
    QVERIFY(!caller.delegate());

    caller.isQueue = true;
    caller.transactionId = "tasks/ios";
    // A queued transaction sets the shared RequestQueue to width 1; an unqueued one sets it back
    // to 3.
    HttpCaller::executeTransaction(caller);
    QCOMPARE(RequestQueue::instance().width(), 1);
    caller.isQueue = false;
    HttpCaller::executeTransaction(caller);
    QCOMPARE(RequestQueue::instance().width(), 3);
    QCoreApplication::processEvents();
    QVERIFY(m_sandbox->requests().isEmpty());
}

void TestSpareClients::getSendsHeadersAndStoredCookie_data()
{
    QTest::addColumn<QString>("transaction");
    QTest::addColumn<bool>("withCookie");
    QTest::newRow("ordinary GET") << "findCurrentPoint" << true;
    // tasks/ios and taskActivity are sent without the stored cookie even when one exists.
    QTest::newRow("tasks/ios goes without") << "tasks/ios" << false;
    QTest::newRow("taskActivity goes without") << "taskActivity" << false;
}

void TestSpareClients::getSendsHeadersAndStoredCookie()
{
    QFETCH(QString, transaction);
    QFETCH(bool, withCookie);
    // The cookieStr value is what a GET sends as its Cookie header.
    storeCookie(R"({"cookieStr":"JSESSIONID=S1"})");
    m_sandbox->script(transaction, ScriptedReply::json(R"({"ok":1})"));
    RecordingNetworkDelegate screen;
    KorNetworkHttpClient client(transaction, RequestParams{{"taskId", "26"}});
    client.setDelegate(&screen);
    client.startAsy();
    // The delegate receives the reply body as raw text.
    QTRY_COMPARE(screen.successes, QStringList{R"({"ok":1})"});
    // The client records the delegate's class when it is set.
    QCOMPARE(client.originalClass(), screen.metaObject());
    const auto req = m_sandbox->requestsTo(transaction).value(0);
    QCOMPARE(req.method, QString("GET"));
    // rawTarget shows the path and query exactly as sent, here ending in "?taskId=26".
    QCOMPARE(req.rawTarget, "/KorvexLumeno/api/v1/" + transaction.toUtf8() + "?taskId=26");
    // Every GET carries these fixed Accept-Language and Accept headers.
    QCOMPARE(req.header("Accept-Language").value_or(""), QByteArray("zh-CN,zh;q=0.8"));
    QCOMPARE(req.header("Accept").value_or(""), QByteArray("text/xml,application/xhtml+xml,application/xml;q=0.9,*/*"));
    // Rows sent without a cookie must carry no Cookie header at all.
    QCOMPARE(req.cookieHeader(), withCookie ? QString("JSESSIONID=S1") : QString());
}

void TestSpareClients::postIsFormEncoded()
{
    storeCookie(R"({"cookieStr":"JSESSIONID=S1"})");
    m_sandbox->script("users/update", ScriptedReply::json("{}"));
    m_sandbox->script("users/ios/visitorLogin", ScriptedReply::json("{}"));
    RecordingNetworkDelegate screen;
    // The values hold a space, an & and an = and a leading +, all of which form encoding must keep
    // inside their own fields.
    const RequestParams fields{{"users[nickname]", "小 明&x=1"}, {"qq", "+86"}};
    KorNetworkHttpClient update("users/update", KorNetworkHttpClient::PostArgument{fields});
    update.setDelegate(&screen);
    update.startPostAsy();
    KorNetworkHttpClient visitor("users/ios/visitorLogin", KorNetworkHttpClient::PostArgument{{}});
    visitor.setDelegate(&screen);
    visitor.startPostAsy();
    QTRY_COMPARE(screen.successes.size(), 2);
    const auto req = m_sandbox->requestsTo("users/update").value(0);
    QCOMPARE(req.method, QString("POST"));
    QCOMPARE(req.rawTarget, QByteArray("/KorvexLumeno/api/v1/users/update"));
    // The server decodes the same pairs, in the same order as they were sent.
    QCOMPARE(req.params(), fields.pairs());
    QVERIFY(req.header("Content-Type").value_or("").startsWith("application/x-www-form-urlencoded"));
    QCOMPARE(req.cookieHeader(), QString("JSESSIONID=S1"));
    // visitorLogin is posted without the stored cookie.
    QCOMPARE(m_sandbox->requestsTo("users/ios/visitorLogin").value(0).cookieHeader(), QString());
}

void TestSpareClients::loginReplyStoresFirstCookie()
{
    // Of the two Set-Cookie headers only the first is kept, cut before its attributes, giving
    // "JSESSIONID=ABC".
    m_sandbox->script("users/ios/login", ScriptedReply::json("{}")
                                             .withHeader("Set-Cookie", "JSESSIONID=ABC; Path=/KorvexLumeno")
                                             .withHeader("Set-Cookie", "other=2; Path=/"));
    // This Set-Cookie comes on a non-login reply, so it must not replace the stored cookie.
    m_sandbox->script("findCurrentPoint", ScriptedReply::json("{}").withHeader("Set-Cookie", "JSESSIONID=NEW"));
    RecordingNetworkDelegate screen;
    KorNetworkHttpClient login("users/ios/login", KorNetworkHttpClient::PostArgument{{{"mobile", "138"}}});
    login.setDelegate(&screen);
    login.startPostAsy();
    QTRY_COMPARE(screen.successes.size(), 1);
    const auto stored = SecureFile::read(AppPaths::documentFile("kCookie.json"));
    QVERIFY(stored);
    QCOMPARE(QJsonDocument::fromJson(*stored).object(), QJsonObject({{"cookieStr", "JSESSIONID=ABC"}}));

    // Other replies leave the file alone, and the client keeps no cookie of its own.
    KorNetworkHttpClient other("findCurrentPoint");
    other.setDelegate(&screen);
    other.startAsy();
    QTRY_COMPARE(screen.successes.size(), 2);
    QCOMPARE(QJsonDocument::fromJson(*SecureFile::read(AppPaths::documentFile("kCookie.json"))).object(),
             QJsonObject({{"cookieStr", "JSESSIONID=ABC"}}));
    // The findCurrentPoint request itself was sent with the cookie read from the file.
    QCOMPARE(m_sandbox->requestsTo("findCurrentPoint").value(0).cookieHeader(), QString("JSESSIONID=ABC"));
}

void TestSpareClients::errorStatusIsSuccessTransportIsError()
{
    // A 500 status with a body still counts as success, and the body reaches the delegate as is.
    m_sandbox->script("findCurrentPoint", ScriptedReply::json(R"({"error":"x"})").withStatus(500));
    RecordingNetworkDelegate screen;
    KorNetworkHttpClient client("findCurrentPoint");
    client.setDelegate(&screen);
    client.startAsy();
    QTRY_COMPARE(screen.successes, QStringList{R"({"error":"x"})"});

    // Port 1 on loopback refuses the connection, which gives a transport error instead of an HTTP
    // status.
    AppConfig::instance().serverRoot = "http://127.0.0.1:1/KorvexLumeno";
    KorNetworkHttpClient refused("findCurrentPoint");
    refused.setDelegate(&screen);
    refused.startAsy();
    QTRY_COMPARE(screen.errors.size(), 1);
    // The refused request adds no success; the count stays at the earlier one.
    QCOMPARE(screen.successes.size(), 1);
}

// A reply that never ends is cut off at the size cap: an error, never a truncated success.
void TestSpareClients::endlessReplyIsAnError()
{
    m_sandbox->script("findCurrentPoint", ScriptedReply::json("[1,").endlessChunked());
    RecordingNetworkDelegate screen;
    KorNetworkHttpClient client("findCurrentPoint");
    client.setDelegate(&screen);
    client.startAsy();
    // The wait ends when the size cap cuts the reply off and the error is reported.
    QTRY_COMPARE(screen.errors.size(), 1);
    QVERIFY(screen.successes.isEmpty());
}

void TestSpareClients::goneDelegateHearsNothing()
{
    // The gate holds the reply at the server until open(), so the delegate can be destroyed while
    // the request is in flight.
    ReplyGate reply;
    m_sandbox->script("findCurrentPoint", ScriptedReply::json("{}").heldBy(reply));
    auto screen = std::make_unique<RecordingNetworkDelegate>();
    KorNetworkHttpClient client("findCurrentPoint");
    client.setDelegate(screen.get());
    client.startAsy();
    QTRY_COMPARE(reply.waiting(), 1);
    // The delegate is destroyed while its reply is still held.
    screen.reset();
    reply.open();
    QTRY_COMPARE(reply.waiting(), 0);
    // The client has dropped its delegate pointer instead of calling into the destroyed object.
    QVERIFY(!client.delegate());
}

void TestSpareClients::backgroundCancelsTheGet()
{
    ReplyGate getReply;
    ReplyGate postReply;
    m_sandbox->script("findCurrentPoint", ScriptedReply::json("{}").heldBy(getReply));
    m_sandbox->script("users/update", ScriptedReply::json("{}").heldBy(postReply));
    RecordingNetworkDelegate screen;
    KorNetworkHttpClient get("findCurrentPoint");
    get.setDelegate(&screen);
    get.startAsy();
    KorNetworkHttpClient post("users/update", KorNetworkHttpClient::PostArgument{{}});
    post.setDelegate(&screen);
    post.startPostAsy();
    // The test waits until the GET has reached the server, so going to the background hits a
    // request in flight.
    QTRY_COMPARE(m_sandbox->requestsTo("findCurrentPoint").size(), 1);
    // The background notification cancels the GET but leaves the POST running.
    NotificationCenter::post(NotificationCenter::DidEnterBackground);
    getReply.open();
    QTRY_COMPARE(getReply.waiting(), 0);
    postReply.open();
    // Only the POST answers; the cancelled GET reports nothing at all.
    QTRY_COMPARE(screen.successes.size(), 1);
    QVERIFY(screen.errors.isEmpty());
    // The POST was sent exactly once, with no resend after the background.
    QCOMPARE(m_sandbox->requestsTo("users/update").size(), 1);
}

QTEST_MAIN(TestSpareClients)
#include "tst_spareclients.moc"
