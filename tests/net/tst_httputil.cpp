/*
 * Exercises HttpUtil against a scripted sandbox server. The tests cover how GET targets and POST
 * forms are encoded, and how the session cookie is captured, stored and sent back. They also cover
 * how reply bodies are decoded and which failures reach the screen, the log, the orUnheard
 * callback or the network alert. Each test gets a fresh TestEnv, SandboxFixture and
 * RecordingDelegate. init points AppConfig::serverRoot at the sandbox, so every request is
 * recorded there for requestsTo. Results arrive asynchronously, so checks wait with QTRY_. Later
 * tests cover time-outs, the size cap, queue width and order, idempotency keys, and requests
 * waiting on disk writes.
 */
#include "DiskWriter.h"
#include "NetTestSupport.h"
#include "SandboxFixture.h"
#include "TestEnv.h"
#include "Wait.h"

#include "net/HttpClient.h"
#include "net/RequestQueue.h"
#include "platform/Alert.h"
#include "platform/AppPaths.h"
#include "platform/Archive.h"
#include "platform/Clock.h"
#include "platform/SecureFile.h"
#include "platform/UserDefaults.h"
#include "protocol/ProtocolDefaults.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "ui/AlertUtil.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using Sandbox::ScriptedReply;

class TestHttpUtil : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void getTarget_data();
    void getTarget();
    void postFormKeepsOrderAndValues();
    void cookieCapture_data();
    void cookieCapture();
    void nonLoginReplyKeepsStoredCookie();
    void storedCookieSentExceptOnLogin();
    void cookieHeaderAfterReplies_data();
    void cookieHeaderAfterReplies();
    void storedCookieNeedsItsPath_data();
    void storedCookieNeedsItsPath();
    void replyCharset_data();
    void replyCharset();
    void unauthorized_data();
    void unauthorized();
    void errorStatusDeliversBody();
    void emptyBodyReachesNoScreen_data();
    void emptyBodyReachesNoScreen();
    void undecodableBody_data();
    void undecodableBody();
    void timeoutShowsNetworkAlert_data();
    void timeoutShowsNetworkAlert();
    void oversizedReply_data();
    void oversizedReply();
    void failureAfterTheStatusLine_data();
    void failureAfterTheStatusLine();
    void cancelSilencesOnlyQueued();
    void queueWidthFollowsLastSend();
    void queuedRequestsGoOneAtATime();
    void destroyedScreenGetsNothing();
    void sessionTimeout_data();
    void sessionTimeout();
    void oneLineRequest_data();
    void oneLineRequest();
    void keptHandlerGetsTheReply();
    void unsentRequestSendsNothing();
    void unheardReplyTellsItsContext_data();
    void unheardReplyTellsItsContext();
    void lostReplyOfAnIdempotentPost();
    void requestLeavesAfterWhatWasStoredBefore_data();
    void requestLeavesAfterWhatWasStoredBefore();
    void newSessionIdIsOnDiskBeforeAKeyedRequest();

private:
    // Every makeRequest-built request goes out through executeTransaction.
    void send(HttpUtil *r) { HttpUtil::executeTransaction(r); }
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<RecordingDelegate> m_screen;
};

void TestHttpUtil::init()
{
    m_env = std::make_unique<TestEnv>();
    m_sandbox = std::make_unique<SandboxFixture>();
    AppConfig::instance().serverRoot = m_sandbox->serverRoot();
    m_screen = std::make_unique<RecordingDelegate>();
}

void TestHttpUtil::cleanup()
{
    // The recording screen is dropped before the environment and the sandbox.
    m_screen.reset();
    m_env.reset();
    m_sandbox.reset();
}

void TestHttpUtil::getTarget_data()
{
    QTest::addColumn<RequestParams>("params");
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("no parameters") << RequestParams{} << QByteArray("");
    // Each pair is followed by '&', so a single parameter still ends with "&" and no parameters
    // give an empty query.
    QTest::newRow("one parameter keeps the trailing &") << RequestParams{{"taskId", "26"}} << QByteArray("taskId=26&");
    QTest::newRow("order kept") << RequestParams{{"b", "1"}, {"a", "2"}} << QByteArray("b=1&a=2&");
    // Values are percent-encoded as UTF-8 bytes, and a space becomes %20, not '+'.
    QTest::newRow("space and chinese") << RequestParams{{"name", "a b中"}} << QByteArray("name=a%20b%E4%B8%AD&");
    // '&', '=' and '+' inside a value are encoded as %26, %3D and %2B, so the server sees the
    // single parameter v and no admin parameter.
    QTest::newRow("& = + cannot add parameters")
        << RequestParams{{"v", "1&admin=1+x"}} << QByteArray("v=1%26admin%3D1%2Bx&");
    // Brackets in a key are percent-encoded like any other reserved character.
    QTest::newRow("bracketed keys") << RequestParams{{"users[mobile]", "138"}} << QByteArray("users%5Bmobile%5D=138&");
}

void TestHttpUtil::getTarget()
{
    QFETCH(RequestParams, params);
    QFETCH(QByteArray, query);
    m_sandbox->script("tasks/ios", ScriptedReply::json("{}"));
    send(makeRequest(m_screen.get(), "tasks/ios", true, false, false, params));
    QTRY_COMPARE(m_screen->results.size(), 1);
    const auto reqs = m_sandbox->requestsTo("tasks/ios");
    QCOMPARE(reqs.size(), 1);
    QCOMPARE(reqs[0].method, QString("GET"));
    // The '?' is always there: with no parameters the target ends "tasks/ios?" followed by an
    // empty query.
    QCOMPARE(reqs[0].rawTarget, "/KorvexLumeno/api/v1/tasks/ios?" + query);
    // Decoded on the server side, the parameters come back as the same pairs in the same order.
    QCOMPARE(reqs[0].params(), params.pairs());
    QCOMPARE(m_screen->results[0].resultType, QString("tasks/ios"));
    QCOMPARE(m_screen->results[0].resultStr, std::optional<QString>("{}"));
}

void TestHttpUtil::postFormKeepsOrderAndValues()
{
    m_sandbox->script("users/update", ScriptedReply::json("{}"));
    // A space and '&' inside a value, a '+', and an empty value must all arrive unchanged and in
    // order in the form body.
    const RequestParams params{{"users[nickname]", "小 明&x=1"}, {"qq", "+86"}, {"a", ""}};
    send(makeRequest(m_screen.get(), "users/update", false, false, false, params));
    QTRY_COMPARE(m_screen->results.size(), 1);
    const auto req = m_sandbox->requestsTo("users/update").value(0);
    QCOMPARE(req.method, QString("POST"));
    QCOMPARE(req.rawTarget, QByteArray("/KorvexLumeno/api/v1/users/update"));
    QCOMPARE(req.params(), params.pairs());
    QVERIFY(req.header("Content-Type").value_or("").startsWith("application/x-www-form-urlencoded"));
}

void TestHttpUtil::cookieCapture_data()
{
    QTest::addColumn<QByteArray>("setCookie");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("path");
    // A session is captured only when JSESSIONID is the first cookie in the header. With another
    // cookie first, no session is stored but the Path is still kept.
    QTest::newRow("session then path") << QByteArray("JSESSIONID=ABC; Path=/KorvexLumeno") << "ABC"
                                       << "/KorvexLumeno";
    QTest::newRow("another cookie first") << QByteArray("other=1; JSESSIONID=ABC; Path=/KorvexLumeno") << ""
                                          << "/KorvexLumeno";
    // The name is case-sensitive: jsessionid is not captured, and since it has no Path, nothing is
    // stored for the path either.
    QTest::newRow("lower-case name is another cookie") << QByteArray("jsessionid=ABC") << ""
                                                       << "";
}

void TestHttpUtil::cookieCapture()
{
    QFETCH(QByteArray, setCookie);
    QFETCH(QString, session);
    QFETCH(QString, path);
    m_sandbox->script("users/ios/visitorLogin",
                      ScriptedReply::json(R"({"id":"1"})").withHeader("Set-Cookie", setCookie));
    // Sent as a login request, the kind whose reply is allowed to replace the stored cookie.
    send(makeRequest(m_screen.get(), "users/ios/visitorLogin", false, true));
    QTRY_COMPARE(m_screen->results.size(), 1);
    const auto cookieObj = DataUtil::readObject("cookieObj");
    const auto json = SecureFile::read(AppPaths::documentFile("kCookie.json"));
    // When no session is captured, none of the three stores is written: cookieObj, the
    // kCookie.json file and session_id.
    if (session.isEmpty()) {
        QVERIFY(!cookieObj);
        QVERIFY(!json);
        QVERIFY(!DataUtil::readString("session_id"));
    } else {
        QCOMPARE(cookieObj->toMap(), QVariantMap({{"JSESSIONID", session}}));
        QCOMPARE(QJsonDocument::fromJson(*json).object(), QJsonObject({{"JSESSIONID", session}}));
        QCOMPARE(DataUtil::readString("session_id"), std::optional<QString>(session));
    }
    // The path is checked separately because the second row stores a path without a session.
    QCOMPARE(DataUtil::readString("cookiePath").value_or(""), path);
}

void TestHttpUtil::nonLoginReplyKeepsStoredCookie()
{
    // Seeds an old session. wrtiteObject and wrtiteString are the store's own method names.
    DataUtil::wrtiteObject(QVariantMap{{"JSESSIONID", "OLD"}}, "cookieObj");
    DataUtil::wrtiteString(QString("/KorvexLumeno"), "cookiePath");
    m_sandbox->script("findCurrentPoint",
                      ScriptedReply::json("{}").withHeader("Set-Cookie", "JSESSIONID=NEW; Path=/KorvexLumeno"));
    send(makeRequest(m_screen.get(), "findCurrentPoint", true));
    QTRY_COMPARE(m_screen->results.size(), 1);
    // A Set-Cookie on a non-login reply leaves the stored session as it was.
    QCOMPARE(DataUtil::readObject("cookieObj")->toMap().value("JSESSIONID").toString(), QString("OLD"));
}

void TestHttpUtil::storedCookieSentExceptOnLogin()
{
    DataUtil::wrtiteObject(QVariantMap{{"JSESSIONID", "S1"}}, "cookieObj");
    DataUtil::wrtiteString(QString("/KorvexLumeno"), "cookiePath");
    m_sandbox->script("users/refresh", ScriptedReply::json("{}").always());
    m_sandbox->script("users/ios/login", ScriptedReply::json("{}").always());
    send(makeRequest(m_screen.get(), "users/refresh", false));
    QTRY_COMPARE(m_screen->results.size(), 1);
    // A non-login request carries the stored session.
    QCOMPARE(m_sandbox->requestsTo("users/refresh").value(0).cookie("JSESSIONID"), std::optional<QString>("S1"));
    send(makeRequest(m_screen.get(), "users/ios/login", true, true));
    QTRY_COMPARE(m_screen->results.size(), 2);
    // A login request carries no Cookie header at all, not even the stored session.
    QVERIFY(!m_sandbox->requestsTo("users/ios/login").value(0).hasHeader("Cookie"));
}

void TestHttpUtil::cookieHeaderAfterReplies_data()
{
    QTest::addColumn<bool>("login");
    QTest::addColumn<QByteArray>("setCookie");
    QTest::addColumn<QByteArray>("header");
    // The login's session is both stored and kept by the client: it goes out once.
    QTest::newRow("after a login") << true << QByteArray("JSESSIONID=E1; Path=/KorvexLumeno")
                                   << QByteArray("JSESSIONID=E1");
    // A session only the client knows (a plain re-login's) is newer than the stored one: it
    // goes out in its place, one cookie per name.
    QTest::newRow("another session set by a request")
        << false << QByteArray("JSESSIONID=E2; Path=/KorvexLumeno") << QByteArray("JSESSIONID=E2");
    // Two Set-Cookie headers set the same name on different paths. Only the later one, E3, goes
    // out, so no name appears twice.
    QTest::newRow("two sessions on other paths, the later kept")
        << false << QByteArray("JSESSIONID=E2; Path=/KorvexLumeno/api\nJSESSIONID=E3; Path=/KorvexLumeno")
        << QByteArray("JSESSIONID=E3");
    // A session set without a Path still replaces the stored one on later requests.
    QTest::newRow("a session without a path") << false << QByteArray("JSESSIONID=E2") << QByteArray("JSESSIONID=E2");
    // An empty value set by a reply does not hide the stored E0.
    QTest::newRow("an empty session hides nothing")
        << false << QByteArray("JSESSIONID=; Path=/KorvexLumeno") << QByteArray("JSESSIONID=E0");
    QTest::newRow("the stored session set again by a request")
        << false << QByteArray("JSESSIONID=E0; Path=/KorvexLumeno") << QByteArray("JSESSIONID=E0");
    // A different cookie is sent after the stored session, joined by "; ".
    QTest::newRow("another cookie") << false << QByteArray("lang=zh; Path=/KorvexLumeno")
                                    << QByteArray("JSESSIONID=E0; lang=zh");
}

void TestHttpUtil::cookieHeaderAfterReplies()
{
    QFETCH(bool, login);
    QFETCH(QByteArray, setCookie);
    QFETCH(QByteArray, header);
    DataUtil::wrtiteObject(QVariantMap{{"JSESSIONID", "E0"}}, "cookieObj");
    DataUtil::wrtiteString(QString("/KorvexLumeno"), "cookiePath");
    ScriptedReply first = ScriptedReply::json("{}");
    for (const QByteArray &line : setCookie.split('\n')) // one Set-Cookie header a line
        first = first.withHeader("Set-Cookie", line);
    m_sandbox->script("first", first);
    // repeated(2) answers both "next" requests, the GET and the POST.
    m_sandbox->script("next", ScriptedReply::json("{}").repeated(2));
    send(makeRequest(m_screen.get(), "first", true, login));
    QTRY_COMPARE(m_screen->results.size(), 1);
    send(makeRequest(m_screen.get(), "next", true));
    send(makeRequest(m_screen.get(), "next", false));
    // Three results: "first", then the GET and the POST to "next".
    QTRY_COMPARE(m_screen->results.size(), 3);
    // GET and POST alike; every Cookie header the server got, as it got them.
    for (const auto &req : m_sandbox->requestsTo("next"))
        QCOMPARE(req.cookieHeader(), QString::fromLatin1(header));
}

void TestHttpUtil::storedCookieNeedsItsPath_data()
{
    QTest::addColumn<std::optional<QString>>("path");
    QTest::addColumn<bool>("sent");
    QTest::newRow("with its path") << std::optional<QString>("/KorvexLumeno") << true;
    QTest::newRow("no path stored") << std::optional<QString>() << false;
    // An empty stored path counts the same as no path at all.
    QTest::newRow("empty path") << std::optional<QString>("") << false;
}

// The phone makes no cookie without a path, so a session stored without one is not sent.
void TestHttpUtil::storedCookieNeedsItsPath()
{
    QFETCH(std::optional<QString>, path);
    QFETCH(bool, sent);
    DataUtil::wrtiteObject(QVariantMap{{"JSESSIONID", "S1"}}, "cookieObj");
    if (path)
        DataUtil::wrtiteString(*path, "cookiePath");
    m_sandbox->script("users/refresh", ScriptedReply::json("{}"));
    send(makeRequest(m_screen.get(), "users/refresh", false));
    QTRY_COMPARE(m_screen->results.size(), 1);
    const auto req = m_sandbox->requestsTo("users/refresh").value(0);
    QCOMPARE(req.hasHeader("Cookie"), sent);
}

void TestHttpUtil::replyCharset_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    // With no charset parameter, the body is decoded as UTF-8.
    QTest::newRow("no charset: UTF-8") << QByteArray("application/json") << QByteArray("{\"n\":\"\xe4\xb8\xad\"}")
                                       << QString("{\"n\":\"中\"}");
    QTest::newRow("ISO-8859-1") << QByteArray("application/json; charset=ISO-8859-1")
                                << QByteArray("{\"n\":\"caf\xe9\"}") << QString("{\"n\":\"café\"}");
    // The charset is found even when quoted, in lower case, and followed by other parameters.
    QTest::newRow("quoted, lower case, more parameters")
        << QByteArray("text/plain; charset=\"iso-8859-1\"; format=flowed") << QByteArray("\xe9t\xe9") << QString("été");
    // An unknown charset falls back to UTF-8 instead of failing.
    QTest::newRow("unknown charset: UTF-8")
        << QByteArray("application/json; charset=x-unknown") << QByteArray("\xe4\xb8\xad") << QString("中");
}

void TestHttpUtil::replyCharset()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    m_sandbox->script("text", ScriptedReply::raw(body).withHeader("Content-Type", contentType));
    send(makeRequest(m_screen.get(), "text", true));
    QTRY_COMPARE(m_screen->results.size(), 1);
    QCOMPARE(m_screen->results[0].resultStr, std::optional<QString>(text));
}

void TestHttpUtil::unauthorized_data()
{
    QTest::addColumn<bool>("get");
    QTest::addColumn<bool>("login");
    QTest::addColumn<bool>("delivered");
    // A 401 reaches the screen only for a POST that sent the cookie. It then arrives as
    // {"error":"session_error"} in place of the server's body. Every other combination gets
    // nothing.
    QTest::newRow("GET with cookie") << true << false << false;
    QTest::newRow("POST with cookie") << false << false << true;
    QTest::newRow("GET without cookie") << true << true << false;
    QTest::newRow("POST without cookie") << false << true << false;
}

void TestHttpUtil::unauthorized()
{
    QFETCH(bool, get);
    QFETCH(bool, login);
    QFETCH(bool, delivered);
    m_sandbox->script("x", ScriptedReply::json(R"({"error":"other"})").withStatus(401));
    send(makeRequest(m_screen.get(), "x", get, login));
    QTRY_COMPARE(m_sandbox->requestsTo("x").size(), 1);
    // The session log line is written for every row, whichever case applies.
    QTRY_VERIFY(m_env->logLines().contains(QString::fromUtf8("session 过期 http 401")));
    if (delivered) {
        QCOMPARE(m_screen->results.size(), 1);
        QCOMPARE(m_screen->results[0].resultStr, std::optional<QString>(R"({"error":"session_error"})"));
    } else {
        QCOMPARE(m_screen->results.size(), 0);
    }
    QVERIFY(Alert::visibleAlerts().isEmpty());
    // No case raises an alert or leaves the overlay up.
    QVERIFY(!AlertUtil::sharedInstance().isShowing());
}

void TestHttpUtil::errorStatusDeliversBody()
{
    // A 500 whose body is JSON is handed over like any reply: the screen gets the body and no
    // alert is shown.
    m_sandbox->script("withdraws", ScriptedReply::json(R"({"error":"余额不足"})").withStatus(500));
    send(makeRequest(m_screen.get(), "withdraws", false));
    QTRY_COMPARE(m_screen->results.size(), 1);
    QCOMPARE(m_screen->results[0].resultStr, std::optional<QString>(QString::fromUtf8(R"({"error":"余额不足"})")));
    QVERIFY(Alert::visibleAlerts().isEmpty());
}

void TestHttpUtil::emptyBodyReachesNoScreen_data()
{
    QTest::addColumn<bool>("get");
    QTest::addColumn<bool>("login");
    QTest::newRow("GET with cookie") << true << false;
    QTest::newRow("POST without cookie") << false << true;
}

void TestHttpUtil::emptyBodyReachesNoScreen()
{
    QFETCH(bool, get);
    QFETCH(bool, login);
    // A reply with an empty body.
    m_sandbox->script("e", ScriptedReply::raw(""));
    m_sandbox->script("next", ScriptedReply::json("{}"));
    send(makeRequest(m_screen.get(), "e", get, login));
    QTRY_COMPARE(m_sandbox->requestsTo("e").size(), 1);
    send(makeRequest(m_screen.get(), "next", true)); // same connection: answered after "e"
    // "next" is answered only after "e", so once its result is the only one, the empty reply is
    // known to have reached no screen.
    QTRY_COMPARE(m_screen->results.size(), 1);
    QCOMPARE(m_screen->results[0].resultType, QString("next"));
    QTRY_VERIFY(!AlertUtil::sharedInstance().isShowing());
}

void TestHttpUtil::undecodableBody_data()
{
    QTest::addColumn<bool>("get");
    QTest::addColumn<bool>("login");
    QTest::addColumn<bool>("delivered");
    // An undecodable body reaches a screen only for requests that sent the cookie, as a result
    // with no resultStr. Login requests get nothing.
    QTest::newRow("GET with cookie: a result without text") << true << false << true;
    QTest::newRow("POST with cookie: a result without text") << false << false << true;
    QTest::newRow("GET without cookie: nothing") << true << true << false;
    QTest::newRow("POST without cookie: nothing") << false << true << false;
}

void TestHttpUtil::undecodableBody()
{
    QFETCH(bool, get);
    QFETCH(bool, login);
    QFETCH(bool, delivered);
    m_sandbox->script("bad",
                      ScriptedReply::raw("\xff\xfe\xfd{").withHeader("Content-Type", "text/html; charset=UTF-8"));
    m_sandbox->script("next", ScriptedReply::json("{}"));
    send(makeRequest(m_screen.get(), "bad", get, login));
    QTRY_COMPARE(m_sandbox->requestsTo("bad").size(), 1);
    QTRY_VERIFY(!AlertUtil::sharedInstance().isShowing());
    send(makeRequest(m_screen.get(), "next", true));
    // The test waits for "next", which is answered after "bad", before counting what "bad"
    // produced.
    QTRY_VERIFY(!m_screen->results.isEmpty() && m_screen->results.last().resultType == "next");
    if (delivered) {
        QCOMPARE(m_screen->results.size(), 2);
        QCOMPARE(m_screen->results[0].resultType, QString("bad"));
        QVERIFY(!m_screen->results[0].resultStr.has_value());
    } else {
        QCOMPARE(m_screen->results.size(), 1);
    }
}

void TestHttpUtil::timeoutShowsNetworkAlert_data()
{
    QTest::addColumn<bool>("get");
    QTest::addColumn<ScriptedReply>("reply");
    // The body is about 1010 bytes. At one byte per 200 ms it would take over 200 s, far past the
    // 300 ms deadline the test sets.
    const QByteArray longBody = "{\"list\":[" + QByteArray(1000, ' ') + "]}";
    // The reply is held by a gate that nothing opens, so no byte arrives.
    QTest::newRow("no answer") << true << ScriptedReply::json("{}").heldBy(Sandbox::ReplyGate());
    // Each byte restarts Qt's transfer time-out; the deadline holds.
    QTest::newRow("a byte every 200 ms, GET") << true << ScriptedReply::json(longBody).withTrickle(1, 200);
    QTest::newRow("a byte every 200 ms, POST") << false << ScriptedReply::json(longBody).withTrickle(1, 200);
    // A chunked body that never ends, 3 bytes every 100 ms, so data keeps coming past the
    // deadline.
    QTest::newRow("an endless body, trickled")
        << false << ScriptedReply::json("[1,").endlessChunked().withTrickle(3, 100);
}

void TestHttpUtil::timeoutShowsNetworkAlert()
{
    QFETCH(bool, get);
    QFETCH(ScriptedReply, reply);
    // The deadline covers the whole request, not the gap between bytes.
    AppConfig::instance().requestTimeoutMs = 300;
    m_sandbox->script("slow", reply);
    send(makeRequest(m_screen.get(), "slow", get));
    QTRY_VERIFY_WITH_TIMEOUT(Alert::topAlert() != nullptr, 5000);
    QCOMPARE(Alert::topAlert()->title(), QString::fromUtf8("请求失败"));
    QCOMPARE(Alert::topAlert()->message(), QString::fromUtf8("网络连接失败"));
    QCOMPARE(Alert::topAlert()->buttons(), QStringList{QString::fromUtf8("确定")});
    // A timed-out request gives the screen nothing and closes the overlay.
    QVERIFY(m_screen->results.isEmpty());
    QVERIFY(!AlertUtil::sharedInstance().isShowing());
    // Once it has timed out, the request is no longer counted as in flight.
    QCOMPARE(HttpUtil::inFlightCount(), 0);
}

void TestHttpUtil::oversizedReply_data()
{
    QTest::addColumn<bool>("get");
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<bool>("delivered");
    const qint64 cap = AppConfig::defaults().maxReplyBytes;
    // Builds a JSON array holding one string of exactly size bytes: 2 bytes for [" and 2 for "].
    // For example, list(10) is six x's in quotes and brackets, 10 bytes in all.
    const auto list = [](qint64 size) { return "[\"" + QByteArray(size - 4, 'x') + "\"]"; };
    // Exactly at the cap is still delivered.
    QTest::newRow("at the cap") << true << ScriptedReply::json(list(cap)) << true;
    // 10 MB is past the cap, as the row expects.
    QTest::newRow("10 MB") << true << ScriptedReply::json(list(10 * 1024 * 1024)) << false;
    QTest::newRow("a byte over the cap, POST") << false << ScriptedReply::json(list(cap + 1)) << false;
    QTest::newRow("endless") << true << ScriptedReply::json("[1,").endlessChunked() << false;
    // 10 KB on the wire that Qt inflates to 10 MB
    QTest::newRow("deflated past the cap")
        << true
        << ScriptedReply::json(qCompress(list(10 * 1024 * 1024)).mid(4)).withHeader("Content-Encoding", "deflate")
        << false;
    // The cap applies to error bodies too, so an endless 500 page is also given up.
    QTest::newRow("endless error page") << false << ScriptedReply::raw("<html>").withStatus(500).endlessChunked()
                                        << false;
}

// A reply over the size cap is given up as it passes it, as a failed request: the network
// alert, nothing for the screen.
void TestHttpUtil::oversizedReply()
{
    QFETCH(bool, get);
    QFETCH(ScriptedReply, reply);
    QFETCH(bool, delivered);
    m_sandbox->script("big", reply);
    send(makeRequest(m_screen.get(), "big", get));
    // Every row ends with the request out of flight, delivered or not.
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    if (delivered) {
        QCOMPARE(m_screen->results.size(), 1);
        // A body exactly at the cap arrives whole: its length equals maxReplyBytes.
        QCOMPARE(m_screen->results[0].resultStr->size(), AppConfig::instance().maxReplyBytes);
        QVERIFY(Alert::visibleAlerts().isEmpty());
        return;
    }
    QVERIFY(m_screen->results.isEmpty());
    QVERIFY(Alert::topAlert());
    QCOMPARE(Alert::topAlert()->message(), QString::fromUtf8("网络连接失败"));
    // The log names the endpoint and the cap as the reason it failed.
    QVERIFY(m_env->logLines().contains("request failed: big reply larger than the cap"));
}

void TestHttpUtil::failureAfterTheStatusLine_data()
{
    QTest::addColumn<bool>("closes");
    // The server closes the connection after part of the body.
    QTest::newRow("connection dropped mid-body") << true;
    // The server keeps the connection open but sends nothing more, so only the 300 ms deadline
    // ends the request.
    QTest::newRow("stalls after the headers") << false;
}

// A server that answers "200" and then fails: the reply never completes, so it is a
// transport failure with its alert, never a truncated body handed to the screen.
void TestHttpUtil::failureAfterTheStatusLine()
{
    QFETCH(bool, closes);
    AppConfig::instance().requestTimeoutMs = 300;
    // A bare TCP server instead of the sandbox, so the test controls exactly what follows the
    // status line.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> sockets;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        sockets.append(socket);
        connect(socket, &QTcpSocket::readyRead, socket, [socket, closes] {
            socket->readAll();
            // The headers promise 100 bytes but only 6 follow, so the reply can never complete.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"id\":");
            socket->flush();
            if (closes)
                socket->disconnectFromHost();
        });
    });
    // serverRoot is replaced after init, so this request goes to the local server and not the
    // sandbox.
    AppConfig::instance().serverRoot = QString("http://127.0.0.1:%1/KorvexLumeno").arg(server.serverPort());
    send(makeRequest(m_screen.get(), "users/refresh", false));
    QTRY_VERIFY_WITH_TIMEOUT(Alert::topAlert() != nullptr, 5000);
    QCOMPARE(Alert::topAlert()->message(), QString::fromUtf8("网络连接失败"));
    QVERIFY(m_screen->results.isEmpty());
    QCOMPARE(HttpUtil::inFlightCount(), 0);
}

void TestHttpUtil::cancelSilencesOnlyQueued()
{
    Sandbox::ReplyGate queuedReply;
    Sandbox::ReplyGate directReply;
    m_sandbox->script("queued", ScriptedReply::json("{}").heldBy(queuedReply));
    m_sandbox->script("direct", ScriptedReply::json(R"({"ok":1})").heldBy(directReply));
    send(makeRequest(m_screen.get(), "queued", true, false, true));
    send(makeRequest(m_screen.get(), "direct", true));
    QTRY_COMPARE(m_sandbox->requestsTo("direct").size(), 1);
    // closeHttp cancels the queued request only. The direct request, already at the server, is
    // still delivered.
    HttpUtil::closeHttp();
    queuedReply.open();
    // The test waits until the queued reply has been sent back, so its silence is checked only
    // after it could have arrived.
    QTRY_COMPARE(queuedReply.waiting(), 0);
    directReply.open();
    QTRY_COMPARE(m_screen->results.size(), 1);
    QCOMPARE(m_screen->results[0].resultType, QString("direct"));
    QVERIFY(Alert::visibleAlerts().isEmpty());
    // The cancel is logged, with no alert raised.
    QVERIFY(m_env->logLines().contains("The request was cancelled"));
    QCOMPARE(RequestQueue::instance().pendingCount(), 0);
}

void TestHttpUtil::queueWidthFollowsLastSend()
{
    m_sandbox->script("a", ScriptedReply::json("{}").always());
    send(makeRequest(m_screen.get(), "a", true, false, true));
    // The width follows the most recent send: a queued request leaves it at 1, then a plain one
    // sets it to 3.
    QCOMPARE(RequestQueue::instance().width(), 1);
    send(makeRequest(m_screen.get(), "a", true, false, false));
    QCOMPARE(RequestQueue::instance().width(), 3);
    QTRY_COMPARE(m_screen->results.size(), 2);
}

// A queued request leaves once the one before it has been answered.
void TestHttpUtil::queuedRequestsGoOneAtATime()
{
    Sandbox::ReplyGate first, second;
    m_sandbox->script("held", ScriptedReply::json(R"({"n":1})").heldBy(first));
    // Two scripts for one endpoint are used in order, each held by its own gate.
    m_sandbox->script("held", ScriptedReply::json(R"({"n":2})").heldBy(second));
    send(makeRequest(m_screen.get(), "held", true, false, true));
    send(makeRequest(m_screen.get(), "held", true, false, true));
    // Counts the client's QNetworkReply children that are still running, which are the requests
    // that have left the client.
    const auto leftTheClient = [] {
        const auto replies = HttpClient::instance().manager()->findChildren<QNetworkReply *>();
        return std::count_if(replies.cbegin(), replies.cend(), [](QNetworkReply *r) { return r->isRunning(); });
    };
    QTRY_COMPARE(first.waiting(), 1);
    // The second queued request stays in the queue, not on the network, while the first is
    // unanswered.
    QCOMPARE(leftTheClient(), 1);
    QCOMPARE(m_sandbox->requestsTo("held").size(), 1);
    first.open();
    QTRY_COMPARE(m_screen->results.size(), 1);
    QCOMPARE(m_screen->results[0].resultStr, std::optional<QString>(R"({"n":1})"));
    // Only after the first reply is handled does the second request reach the server.
    QTRY_COMPARE(second.waiting(), 1);
    QCOMPARE(m_sandbox->requestsTo("held").size(), 2);
    second.open();
    QTRY_COMPARE(m_screen->results.size(), 2);
    QCOMPARE(m_screen->results[1].resultStr, std::optional<QString>(R"({"n":2})"));
    // Once both replies are handled, nothing is left in the queue.
    QCOMPARE(RequestQueue::instance().pendingCount(), 0);
}

void TestHttpUtil::destroyedScreenGetsNothing()
{
    Sandbox::ReplyGate reply;
    m_sandbox->script("slow", ScriptedReply::json("{}").heldBy(reply));
    auto *screen = new RecordingDelegate;
    send(makeRequest(screen, "slow", true));
    QTRY_COMPARE(reply.waiting(), 1);
    // The screen is deleted while its request is still at the server.
    delete screen;
    // Its reply arrives and is handled while the screen is gone.
    reply.open();
    // The reply is handled with no screen to receive it.
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    m_sandbox->script("next", ScriptedReply::json("{}"));
    send(makeRequest(m_screen.get(), "next", true));
    // A later request still works, which shows the earlier reply left the layer usable.
    QTRY_COMPARE(m_screen->results.size(), 1);
}

void TestHttpUtil::sessionTimeout_data()
{
    QTest::addColumn<int>("pause");
    QTest::addColumn<bool>("timedOut");
    // The limit is passed only above 2400 s since session_last_date: 2400 s is not timed out and
    // 2401 s is.
    QTest::newRow("2400 s is not yet") << 2400 << false;
    QTest::newRow("2401 s is") << 2401 << true;
}

void TestHttpUtil::sessionTimeout()
{
    QFETCH(int, pause);
    QFETCH(bool, timedOut);
    m_sandbox->script("a", ScriptedReply::json("{}"));
    send(makeRequest(m_screen.get(), "a", true));
    // session_last_date is stamped at send time, before any reply has arrived.
    QCOMPARE(DataUtil::readInteger("session_last_date"), Clock::currentSecsSinceEpoch());
    QTRY_COMPARE(m_screen->results.size(), 1);
    m_env->clock().advanceSecs(pause);
    QCOMPARE(HttpUtil::checkSessionTimeout(), timedOut);
}

void TestHttpUtil::oneLineRequest_data()
{
    QTest::addColumn<bool>("get");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<bool>("cookieSent");
    QTest::addColumn<QString>("overlay"); // empty: none shown
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("queueWidth");
    // Plain requests show the default overlay without a cancel button and set the queue width to
    // 3. quiet shows no overlay, and queued sets the width to 1.
    QTest::newRow("get") << true << QStringList{} << true << "请稍后" << false << 3;
    QTest::newRow("post") << false << QStringList{} << true << "请稍后" << false << 3;
    QTest::newRow("quiet") << true << QStringList{"quiet"} << true << "" << false << 3;
    QTest::newRow("queued, cancellable, own text")
        << false << QStringList{"queued", "cancellable", "overlay"} << true << "正在提交" << true << 1;
    // asLogin sends no cookie even though a session is stored.
    QTest::newRow("login sends no cookie")
        << true << QStringList{"asLogin", "queued"} << false << "请稍后" << false << 1;
}

void TestHttpUtil::oneLineRequest()
{
    QFETCH(bool, get);
    QFETCH(QStringList, flags);
    QFETCH(bool, cookieSent);
    QFETCH(QString, overlay);
    QFETCH(bool, cancel);
    QFETCH(int, queueWidth);
    DataUtil::wrtiteObject(QVariantMap{{"JSESSIONID", "S1"}}, "cookieObj");
    DataUtil::wrtiteString(QString("/KorvexLumeno"), "cookiePath");
    m_sandbox->script("probe", ScriptedReply::json("[1]"));
    HttpRequest request = get ? HttpUtil::get("probe", m_screen.get()) : HttpUtil::post("probe", m_screen.get());
    if (flags.contains("quiet"))
        request.quiet();
    if (flags.contains("queued"))
        request.queued();
    if (flags.contains("cancellable"))
        request.cancellable();
    if (flags.contains("overlay"))
        request.overlay("正在提交");
    if (flags.contains("asLogin"))
        request.asLogin();
    const RequestParams params{{"b", "1"}, {"a", "x y"}};
    request.send(params);

    AlertUtil &hud = AlertUtil::sharedInstance();
    QCOMPARE(hud.isShowing(), !overlay.isEmpty());
    if (!overlay.isEmpty()) {
        QCOMPARE(hud.labelText(), overlay);
        // The cancel button is visible exactly when the request was made cancellable.
        QCOMPARE(!hud.cancelButton->isHidden(), cancel);
    }
    QCOMPARE(RequestQueue::instance().width(), queueWidth);
    QTRY_COMPARE(m_screen->results.size(), 1);
    QCOMPARE(m_screen->results[0].resultType, QString("probe"));
    QCOMPARE(m_screen->results[0].resultStr, std::optional<QString>("[1]"));
    const auto req = m_sandbox->requestsTo("probe").value(0);
    QCOMPARE(req.method, QString(get ? "GET" : "POST"));
    QCOMPARE(req.params(), params.pairs());
    // Both the GET query and the POST form carry the same ordered parameters.
    QCOMPARE(req.cookie("JSESSIONID").has_value(), cookieSent);
}

void TestHttpUtil::keptHandlerGetsTheReply()
{
    Sandbox::ReplyGate reply;
    m_sandbox->script("tasks/ios", ScriptedReply::json("[]").heldBy(reply));
    QList<HttpResult> handled;
    // No screen at all: the request keeps its handler until the reply has been handled.
    HttpUtil::get("tasks/ios").quiet().then([&handled](const HttpResult &r) { handled.append(r); }).send();
    QTRY_COMPARE(reply.waiting(), 1);
    QVERIFY(handled.isEmpty());
    reply.open();
    QTRY_COMPARE(handled.size(), 1);
    QCOMPARE(handled[0].resultStr, std::optional<QString>("[]"));
    // After the handler has run, the request no longer counts as in flight.
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
}

void TestHttpUtil::unsentRequestSendsNothing()
{
    m_sandbox->script("next", ScriptedReply::json("{}"));
    {
        // Built and marked queued but never sent. It goes out of scope at the brace, sends nothing
        // and shows no overlay.
        HttpRequest forgotten = HttpUtil::post("never", m_screen.get());
        forgotten.queued();
    }
    QVERIFY(!AlertUtil::sharedInstance().isShowing());
    HttpRequest once = HttpUtil::get("next", m_screen.get());
    // The first send returns the request and puts it in flight.
    QVERIFY(once.send());
    QCOMPARE(once.send(), nullptr); // a second send() sends nothing more
    QTRY_COMPARE(m_screen->results.size(), 1);
    // Nothing ever reaches the server for "never".
    QCOMPARE(m_sandbox->requestsTo("never").size(), 0);
    QCOMPARE(m_sandbox->requestsTo("next").size(), 1);
    QCOMPARE(HttpUtil::inFlightCount(), 0);
}

void TestHttpUtil::unheardReplyTellsItsContext_data()
{
    QTest::addColumn<bool>("get");
    QTest::addColumn<bool>("login");
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<bool>("unheard");
    const auto undecodable = ScriptedReply::raw("\xff\xfe{").withHeader("Content-Type", "text/html; charset=UTF-8");
    // orUnheard fires when the screen gets nothing: an empty body, an undecodable login reply, or
    // a 401 to a GET. It does not fire when a result is delivered, including a session error, an
    // undecodable reply that sent the cookie, or an error page.
    QTest::newRow("empty body") << true << false << ScriptedReply::raw("") << true;
    QTest::newRow("undecodable login reply") << true << true << undecodable << true;
    QTest::newRow("undecodable reply with cookie: delivered") << true << false << undecodable << false;
    QTest::newRow("401 to a GET") << true << false << ScriptedReply::json("{}").withStatus(401) << true;
    QTest::newRow("401 to a POST with cookie: a session error")
        << false << false << ScriptedReply::json("{}").withStatus(401) << false;
    QTest::newRow("an answer") << true << false << ScriptedReply::json("{}") << false;
    QTest::newRow("an error page: delivered") << true << false << ScriptedReply::raw("<html>").withStatus(500) << false;
}

void TestHttpUtil::unheardReplyTellsItsContext()
{
    QFETCH(bool, get);
    QFETCH(bool, login);
    QFETCH(ScriptedReply, reply);
    QFETCH(bool, unheard);
    m_sandbox->script("u", reply);
    int told = 0;
    HttpRequest request = get ? HttpUtil::get("u", m_screen.get()) : HttpUtil::post("u", m_screen.get());
    // The callback is tied to the screen as its context, and quiet keeps the overlay out of the
    // way.
    request.quiet().orUnheard(m_screen.get(), [&told] { ++told; });
    if (login)
        request.asLogin();
    request.send();
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(told, unheard ? 1 : 0);
    // Exactly one of the two happens: the callback runs or the screen gets its result.
    QCOMPARE(m_screen->results.size(), unheard ? 0 : qsizetype(1));

    // A context gone by then hears nothing.
    told = 0;
    m_sandbox->script("u", ScriptedReply::raw(""));
    // The context is destroyed before the reply arrives, so the callback is dropped with it.
    auto context = std::make_unique<QObject>();
    HttpUtil::get("u", m_screen.get()).quiet().orUnheard(context.get(), [&told] { ++told; }).send();
    context.reset();
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(told, 0);
}

// The server places the order, then the connection is reset before a byte of its answer.
// Qt sends the POST once more by itself, with the same headers, so the same key: the server
// answers the repeat with the reply it stored, and the order is placed once.
void TestHttpUtil::lostReplyOfAnIdempotentPost()
{
    // The visitor starts with 250000 points on wall 212, and a session for it is stored as the
    // cookie.
    const auto visitor = m_sandbox->server().createVisitor("IMEI-LOST");
    QVERIFY(visitor);
    QVERIFY(m_sandbox->creditWall(visitor->id, 212, 250000));
    DataUtil::wrtiteObject(QVariantMap{{"JSESSIONID", m_sandbox->server().openSession(visitor->id)}}, "cookieObj");
    DataUtil::wrtiteString(QString("/KorvexLumeno"), "cookiePath");
    // The endpoint runs and places the order, then the connection is reset before any reply byte
    // is sent.
    m_sandbox->script("withdraws", ScriptedReply::lostAfterEndpointRuns());
    HttpUtil::post("withdraws", m_screen.get())
        .idempotent()
        .send({{"withdraw[imei]", "IMEI-LOST"}, {"withdraw[account]", "123456789"}, {"withdraw[withdraw_type]", "11"}});
    QTRY_COMPARE(m_screen->results.size(), 1);

    const auto sent = m_sandbox->requestsTo("withdraws");
    // Two requests reached the server: the original and the repeat sent by Qt.
    QCOMPARE(sent.size(), 2);
    const auto key = sent[0].header(Protocol::kIdempotencyKeyHeader);
    QVERIFY(key && !key->isEmpty());
    // Both carry the same non-empty key, since the repeat is sent with the same headers.
    QCOMPARE(sent[1].header(Protocol::kIdempotencyKeyHeader), key);
    const auto orders = m_sandbox->server().ordersOf(visitor->id);
    QCOMPARE(orders.size(), 1);
    // One order was placed: 250000 dropped to 150000 once, not twice.
    QCOMPARE(m_sandbox->server().availablePoints(visitor->id), std::optional<qint64>(150000));
    // the stored reply of the one order
    const QJsonObject reply = QJsonDocument::fromJson(m_screen->results[0].resultStr.value_or("").toUtf8()).object();
    // The reply the screen got is the stored reply for that single order, naming its id.
    QCOMPARE(reply.value("id").toString(), QString::number(orders[0].id));
    QCOMPARE(reply.value("available_points_count").toInteger(), 150000);
    QVERIFY(Alert::visibleAlerts().isEmpty());
}

// A request that acts on the service (it carries a key) leaves only once what the app stored
// before it is on disk: a kill in between must not leave the service ahead of the files. A
// plain fetch does not wait for the disk.
void TestHttpUtil::requestLeavesAfterWhatWasStoredBefore_data()
{
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<int>("requests"); // sent in one turn
    QTest::addColumn<bool>("stores");  // false: the writer is inside its last write
    QTest::newRow("with a key: after the disk") << true << 1 << true;
    QTest::newRow("two with keys: both after the disk") << true << 2 << true;
    QTest::newRow("with a key: after the write under way") << true << 1 << false;
    QTest::newRow("plain: at once") << false << 1 << true;
}

void TestHttpUtil::requestLeavesAfterWhatWasStoredBefore()
{
    QFETCH(bool, keyed);
    QFETCH(int, requests);
    QFETCH(bool, stores);
    m_sandbox->script("users/update", ScriptedReply::json("{}").always());
    // While the HeldWriter exists, nothing reaches the disk.
    auto held = std::make_unique<HeldWriter>();
    if (stores)
        DataUtil::wrtiteObject(QVariantList{1}, "error_scores");
    else
        held->waitUntilInside();
    for (int n = 0; n < requests; ++n) {
        HttpRequest request = std::move(HttpUtil::post("users/update", m_screen.get()).quiet());
        if (keyed)
            request.idempotent();
        QVERIFY(request.send());
    }
    // Requests count as in flight as soon as they are sent, even while they wait for the disk.
    QCOMPARE(HttpUtil::inFlightCount(), requests);
    QCoreApplication::processEvents();
    const auto sent = [] { return !HttpClient::instance().manager()->findChildren<QNetworkReply *>().isEmpty(); };
    // After one turn of the event loop, keyed requests have not left the client but plain ones
    // have.
    QCOMPARE(sent(), !keyed);
    if (!keyed)
        QTRY_COMPARE(m_screen->results.size(), requests); // answered while the disk is still busy
    // While the writer is held, the stored value has not reached its file.
    QCOMPARE(QFile::exists(Archive::filePath("error_scores")), false);
    held.reset();
    // Releasing the writer lets the keyed requests leave and be answered.
    QTRY_COMPARE(m_screen->results.size(), requests);
    QCOMPARE(m_sandbox->requestsTo("users/update").size(), requests);
    if (!keyed)
        SecureFile::flush();
    QCOMPARE(QFile::exists(Archive::filePath("error_scores")), stores);
}

// The preferences are written at the end of a turn, but a session id goes to the disk writer
// at once: a keyed request sent in the same turn finds it on disk.
void TestHttpUtil::newSessionIdIsOnDiskBeforeAKeyedRequest()
{
    m_sandbox->script("users/update", ScriptedReply::json("{}"));
    // Flushed first so that no earlier write is pending when the session id is stored.
    SecureFile::flush(); // nothing waits for the disk
    DataUtil::wrtiteString(QString("NEW"), "session_id");
    QVERIFY(HttpUtil::post("users/update", m_screen.get()).quiet().idempotent().send());
    // Whatever the turn hands over from here on stays off the disk.
    HeldWriter held;
    QTRY_COMPARE(m_sandbox->requestsTo("users/update").size(), 1);
    // Reads the preferences file directly, not through the store, to see what is on disk.
    QCOMPARE(QSettings(UserDefaults::filePath(), QSettings::IniFormat).value("session_id").toString(), "NEW");
    held.release();
    // Releasing the writer lets the rest of the turn's writes through, and the reply is then
    // delivered.
    QTRY_COMPARE(m_screen->results.size(), 1);
}

QTEST_MAIN(TestHttpUtil)
#include "tst_httputil.moc"
