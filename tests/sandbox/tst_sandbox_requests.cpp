// What the sandbox records of each request, sessions by cookie, and scripted replies.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"

#include "sandbox/ConnectionPool.h"
#include "sandbox/RequestLog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

using Sandbox::ReplyGate;
using Sandbox::ScriptedReply;

namespace {

// Exercises the request side of the sandbox server. It covers the log kept of each request: the
// raw target, the headers in order, the parsed query and form parameters, the cookies and the byte
// cap. It also covers how a session is picked from JSESSIONID cookies, the 404 and 405 answers,
// and scripted replies that stand in for an endpoint's own answer for a set number of calls or
// wait behind a ReplyGate until the test opens it. Each test gets a fresh SandboxFixture and a
// SandboxTestClient on its port. Raw requests are written by hand where header order or duplicates
// matter. Held replies go through a separate QNetworkAccessManager, so the test keeps running
// while they wait.
int statusOf(const QByteArray &response)
{
    // Keeps the status line up to the first CR and splits it on spaces, so "HTTP/1.1 200 OK" gives
    // 200. With no CR, left(-1) keeps the whole buffer; with fewer than two words the result is 0.
    const QList<QByteArray> words = response.left(response.indexOf('\r')).split(' ');
    return words.size() > 1 ? words.at(1).toInt() : 0;
}

} // namespace

class TestSandboxRequests : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void logKeepsRawTargetHeadersAndCookies();
    void formBodyFollowsQueryAndDecodesPlus();
    void emptyQueryKeepsItsQuestionMark();
    void logKeepsTheNewestWithinItsBytes_data();
    void logKeepsTheNewestWithinItsBytes();
    void logOfLargeBodiesStaysWithinItsBytes();
    void firstLiveSessionWins_data();
    void firstLiveSessionWins();
    void unknownEndpointAndWrongMethod();
    void scriptedReplies_data();
    void scriptedReplies();
    void scriptCounts();
    void heldReplyWaitsForItsGate();
    void heldRepliesGoInTheOrderOpened();
    void stopLetsHeldRepliesGo();

private:
    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<SandboxTestClient> m_client;
};

void TestSandboxRequests::init()
{
    m_sandbox = std::make_unique<SandboxFixture>();
    m_client = std::make_unique<SandboxTestClient>(m_sandbox->port());
}

void TestSandboxRequests::cleanup()
{
    m_client.reset();
    m_sandbox.reset();
}

void TestSandboxRequests::logKeepsRawTargetHeadersAndCookies()
{
    // The target mixes a literal plus, an encoded plus, UTF-8 escapes, an empty value, a repeated
    // name b and a trailing ampersand. This shows that the log stores the target byte for byte
    // while parsing it separately.
    const QByteArray target = "/KorvexLumeno/api/v1/tasks/ios?taskId=26&b=a+b&c=a%2Bb&d=%E4%B8%AD%20x&empty=&b=2&";
    // The request is written raw, so the header order and the two cookie headers in different case
    // reach the server unchanged.
    const QByteArray response = m_client->raw("GET " + target
                                              + " HTTP/1.1\r\n"
                                                "Host: 127.0.0.1\r\n"
                                                "X-Second: 2\r\n"
                                                "Cookie: a=1; JSESSIONID=DEAD\r\n"
                                                "Accept: */*\r\n"
                                                "cookie: b=2\r\n"
                                                "Connection: close\r\n\r\n");
    QCOMPARE(statusOf(response), 200);

    const auto requests = m_sandbox->requests();
    QCOMPARE(requests.size(), 1);
    const Sandbox::RecordedRequest &r = requests.first();
    QCOMPARE(r.method, "GET");
    QCOMPARE(r.endpoint, "tasks/ios");
    QCOMPARE(r.rawTarget, target);
    // Names keep their order and duplicates, and the empty piece after the trailing ampersand adds
    // no entry.
    QCOMPARE(r.paramNames(), QStringList({"taskId", "b", "c", "d", "empty", "b"}));
    QCOMPARE(r.param("taskId"), std::optional<QString>("26"));
    // With b given twice, param returns the first value.
    QCOMPARE(r.param("b"), std::optional<QString>("a+b")); // a query keeps its plus sign
    QCOMPARE(r.param("c"), std::optional<QString>("a+b"));
    QCOMPARE(r.param("d"), std::optional<QString>(QString::fromUtf8("中 x")));
    QCOMPARE(r.param("empty"), std::optional<QString>(""));
    QCOMPARE(r.param("missing"), std::nullopt);

    QList<QByteArray> names;
    for (const auto &h : r.headers)
        names.append(h.first);
    // Header names are stored as sent, in order, with duplicates and case kept, while hasHeader
    // matches without regard to case.
    QCOMPARE(names, QList<QByteArray>({"Host", "X-Second", "Cookie", "Accept", "cookie", "Connection"}));
    QVERIFY(r.hasHeader("x-second"));
    QVERIFY(!r.hasHeader("X-Third"));
    // Every Cookie header, whatever its case, is joined in arrival order with "; ", giving three
    // cookies.
    QCOMPARE(r.cookieHeader(), "a=1; JSESSIONID=DEAD; b=2");
    QCOMPARE(r.cookieList.size(), 3);
    QCOMPARE(r.cookie("b"), std::optional<QString>("2"));
    QCOMPARE(r.sessionUser, ""); // DEAD names no session
}

void TestSandboxRequests::formBodyFollowsQueryAndDecodesPlus()
{
    // One name has its brackets encoded and another does not, flag has no equals sign, and the
    // plus in x%2By is encoded while the plus in a+b is not.
    const QByteArray body = "user%5Bmobile%5D=a+b&user[imei]=x%2By&flag&name=%E4%B8%AD";
    // The URL also carries the query q=1 with a trailing ampersand.
    const HttpResult r = m_client->postForm(SandboxTestClient::api("users/retrievePassword?q=1&"), body);
    QCOMPARE(r.status, 200);
    const auto logged = m_sandbox->lastRequestTo("users/retrievePassword");
    QVERIFY(logged);
    QCOMPARE(logged->method, "POST");
    QCOMPARE(logged->body, body);
    const QList<QPair<QString, QString>> expected{
        {"q", "1"}, {"user[mobile]", "a b"}, {"user[imei]", "x+y"}, {"flag", ""}, {"name", QString::fromUtf8("中")}};
    // Query pairs come first, then the body's. In a form body a plus decodes to a space ("a b"),
    // unlike in the query, and a bare flag gets an empty value.
    QCOMPARE(logged->params(), expected);
}

void TestSandboxRequests::emptyQueryKeepsItsQuestionMark()
{
    // A trailing '?' with nothing after it still gets the built-in list of eight tasks, the same
    // count checked after clearScripts.
    QCOMPARE(m_client->get(SandboxTestClient::api("tasks/ios?")).array().size(), 8);
    const auto logged = m_sandbox->lastRequestTo("tasks/ios");
    QCOMPARE(logged->rawTarget, QByteArray("/KorvexLumeno/api/v1/tasks/ios?"));
    QVERIFY(logged->params().isEmpty());
    // With no Cookie header sent, cookieHeader gives an empty string.
    QVERIFY(!logged->hasHeader("Cookie"));
    QCOMPARE(logged->cookieHeader(), "");
}

void TestSandboxRequests::logKeepsTheNewestWithinItsBytes_data()
{
    QTest::addColumn<QList<int>>("bodies"); // the requests' sizes in bytes, oldest first
    QTest::addColumn<int>("kept");          // how many of the newest stay, in a log of 1000 bytes
    // The cap is 1000. 300+300+400 is exactly 1000, so all three stay. A last body of 401 makes
    // 1001, so the oldest 300 goes and 701 remains. In the third row, 900+50+50 fills the cap, and
    // the extra 1 evicts the 900, leaving 101 bytes in three entries.
    QTest::newRow("filled to the byte") << QList<int>{300, 300, 400} << 3;
    QTest::newRow("a byte over") << QList<int>{300, 300, 401} << 2;
    QTest::newRow("the oldest make room") << QList<int>{900, 50, 50, 1} << 3;
}

void TestSandboxRequests::logKeepsTheNewestWithinItsBytes()
{
    QFETCH(QList<int>, bodies);
    QFETCH(int, kept);
    // A standalone log with a 1000-byte cap, apart from the sandbox's own log.
    Sandbox::RequestLog log(1000);
    for (const int size : std::as_const(bodies)) {
        Sandbox::RecordedRequest r;
        r.body = QByteArray(size, 'a');
        QCOMPARE(r.bytes(), qsizetype(size)); // nothing else to count
        log.append(r);
    }
    const auto all = log.all();
    QCOMPARE(all.size(), kept);
    QCOMPARE(all.last().body.size(), bodies.last());
    // The oldest kept entry is bodies[size - kept]; for "a byte over" that is index 1, the second
    // 300.
    QCOMPARE(all.first().body.size(), bodies.at(bodies.size() - kept));
}

// Requests with bodies near the cap fill the log up to its bytes, and no more.
void TestSandboxRequests::logOfLargeBodiesStaysWithinItsBytes()
{
    // The prefix "user[mobile]=" is 13 bytes, so each body is exactly kMaxBodyBytes long.
    const QByteArray body = "user[mobile]=" + QByteArray(Sandbox::kMaxBodyBytes - 13, '1');
    qsizetype logged = 0;
    // The loop keeps posting until the bytes logged so far pass kMaxBytes, which forces at least
    // one eviction. Each round adds the size of the newest log entry.
    while (logged <= Sandbox::RequestLog::kMaxBytes) {
        QCOMPARE(m_client->postForm(SandboxTestClient::api("users/retrievePassword"), body).status, 200);
        logged += m_sandbox->requests().last().bytes();
    }
    const auto kept = m_sandbox->requests();
    qsizetype bytes = 0;
    for (const auto &r : kept)
        bytes += r.bytes();
    QVERIFY2(bytes <= Sandbox::RequestLog::kMaxBytes, qPrintable(QString::number(bytes)));
    // More than one entry kept shows that eviction drops only as many of the oldest as needed, not
    // the whole log.
    QVERIFY(kept.size() > 1);
    QCOMPARE(kept.last().body, body);
}

void TestSandboxRequests::firstLiveSessionWins_data()
{
    QTest::addColumn<QByteArrayList>("cookieHeaders"); // LIVE1, LIVE2 stand for two live sessions
    QTest::addColumn<QString>("winner");               // "1", "2" or "" for none

    // The first JSESSIONID naming a live session wins, counted across cookies and across headers.
    // Dead ids are skipped. Only the exact name JSESSIONID counts, in that case.
    QTest::newRow("dead then live") << QByteArrayList{"JSESSIONID=DEAD; JSESSIONID=LIVE1"} << "1";
    QTest::newRow("two live: the first") << QByteArrayList{"JSESSIONID=LIVE2; JSESSIONID=LIVE1"} << "2";
    QTest::newRow("across two headers") << QByteArrayList{"x=1; JSESSIONID=DEAD", "JSESSIONID=LIVE2"} << "2";
    QTest::newRow("only dead") << QByteArrayList{"JSESSIONID=DEAD"} << "";
    QTest::newRow("other cookie name") << QByteArrayList{"SESSIONID=LIVE1"} << "";
    QTest::newRow("name in another case") << QByteArrayList{"jsessionid=LIVE1"} << "";
}

void TestSandboxRequests::firstLiveSessionWins()
{
    QFETCH(QByteArrayList, cookieHeaders);
    QFETCH(QString, winner);

    // Two users, each with one live session, stand behind the LIVE1 and LIVE2 placeholders.
    const auto one = m_sandbox->createUser("13800000001", "a");
    const auto two = m_sandbox->createUser("13800000002", "b");
    const QString live1 = m_sandbox->server().openSession(one->id);
    const QString live2 = m_sandbox->server().openSession(two->id);
    HeaderList headers;
    // h is taken by copy, so the placeholders are replaced in the copy before it is stored as a
    // Cookie header.
    for (QByteArray h : cookieHeaders)
        headers.append(
            qMakePair(QByteArray("Cookie"), h.replace("LIVE1", live1.toLatin1()).replace("LIVE2", live2.toLatin1())));

    QByteArray request = "GET /KorvexLumeno/api/v1/iosVersion HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const auto &h : headers)
        request += h.first + ": " + h.second + "\r\n";
    // The request is sent raw, so several Cookie headers reach the server as separate lines.
    QCOMPARE(statusOf(m_client->raw(request + "Connection: close\r\n\r\n")), 200);

    const auto logged = m_sandbox->lastRequestTo("iosVersion");
    // The "" rows expect both the session user and the session id to be empty.
    const QString expectedUser = winner == "1" ? one->id : winner == "2" ? two->id : QString();
    const QString expectedSession = winner == "1" ? live1 : winner == "2" ? live2 : QString();
    QCOMPARE(logged->sessionUser, expectedUser);
    QCOMPARE(logged->sessionId, expectedSession);
}

void TestSandboxRequests::unknownEndpointAndWrongMethod()
{
    // An unknown endpoint under the api prefix gets 404 with a JSON error and is still logged
    // under its name.
    const HttpResult unknown = m_client->get(SandboxTestClient::api("no/such/endpoint?"));
    QCOMPARE(unknown.status, 404);
    QVERIFY(unknown.json().contains("error"));
    QCOMPARE(m_sandbox->requestsTo("no/such/endpoint").size(), 1);

    // A path outside the api prefix also gets 404, and tasks/ios answers a POST with 405.
    QCOMPARE(m_client->get("/elsewhere").status, 404);
    QCOMPARE(m_client->postForm(SandboxTestClient::api("tasks/ios"), QByteArray()).status, 405);
}

void TestSandboxRequests::scriptedReplies_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    // Without withStatus the status is 200. A raw body goes out byte for byte, even invalid UTF-8,
    // and Content-Length always matches the body, 0 when it is empty.
    QTest::newRow("error object") << ScriptedReply::json(R"({"error":"帐号被封"})") << 200
                                  << QByteArray(R"({"error":"帐号被封"})");
    QTest::newRow("401 without body") << ScriptedReply::raw("").withStatus(401) << 401 << QByteArray();
    QTest::newRow("empty body") << ScriptedReply::raw("") << 200 << QByteArray();
    QTest::newRow("invalid UTF-8") << ScriptedReply::raw("\xff\xfe{\xc3(").withHeader("Content-Type", "text/plain")
                                   << 200 << QByteArray("\xff\xfe{\xc3(");
    QTest::newRow("server error") << ScriptedReply::raw("oops").withStatus(500) << 500 << QByteArray("oops");
}

void TestSandboxRequests::scriptedReplies()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    // The extra header marks the scripted answer, so it can be told apart from the endpoint's own.
    m_sandbox->script("users/ios/login", reply.withHeader("X-Scripted", "yes"));
    const HttpResult r = m_client->get(SandboxTestClient::api("users/ios/login?users[mobile]=1&"));
    QCOMPARE(r.status, status);
    QCOMPARE(r.body, body);
    QCOMPARE(r.header("X-Scripted"), QByteArray("yes"));
    QCOMPARE(r.header("Content-Length"), QByteArray::number(body.size()));
    // A scripted answer still leaves the request logged with its parsed parameters.
    QCOMPARE(m_sandbox->lastRequestTo("users/ios/login")->param("users[mobile]"), std::optional<QString>("1"));

    // used up: the endpoint answers for itself again
    QCOMPARE(m_client->get(SandboxTestClient::api("users/ios/login?")).json().value("error").toString(),
             "手机号和密码不能为空");
}

void TestSandboxRequests::scriptCounts()
{
    // Scripts for one endpoint queue up: repeated(2) serves twice, the next serves once, and then
    // the endpoint answers with its own version, 1.0. always() is never used up.
    m_sandbox->script("iosVersion", ScriptedReply::json(R"({"versionName":"2.0"})").repeated(2));
    m_sandbox->script("iosVersion", ScriptedReply::json(R"({"versionName":"3.0"})"));
    m_sandbox->script("tasks/ios", ScriptedReply::json("[]").always());

    QStringList versions;
    for (int i = 0; i < 4; ++i)
        versions.append(m_client->get(SandboxTestClient::api("iosVersion?")).json().value("versionName").toString());
    QCOMPARE(versions, QStringList({"2.0", "2.0", "3.0", "1.0"}));

    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_client->get(SandboxTestClient::api("tasks/ios?")).body, QByteArray("[]"));
    // clearScripts removes even the always() script, so tasks/ios gives its eight built-in tasks
    // again.
    m_sandbox->clearScripts();
    QCOMPARE(m_client->get(SandboxTestClient::api("tasks/ios?")).array().size(), 8);
    // Four iosVersion calls plus three scripted and one plain tasks/ios call make eight logged
    // requests.
    QCOMPARE(m_sandbox->requests().size(), 8);
    m_sandbox->clearRequests();
    QVERIFY(m_sandbox->requests().isEmpty());
}

void TestSandboxRequests::heldReplyWaitsForItsGate()
{
    // A new gate starts closed, so the scripted iosVersion reply waits at it.
    ReplyGate gate;
    m_sandbox->script("iosVersion", ScriptedReply::json(R"({"versionName":"9.0"})").heldBy(gate));
    QNetworkAccessManager nam;
    // The request is asynchronous, so the test thread can keep checking while the reply is held.
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(m_sandbox->apiBase() + "iosVersion?")));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // the request is logged on arrival, before the held answer
    QTRY_COMPARE(m_sandbox->requestsTo("iosVersion").size(), 1);
    // waiting() counts the replies currently held at this gate.
    QTRY_COMPARE(gate.waiting(), 1);
    QVERIFY(!reply->isFinished());
    // other requests are answered meanwhile
    QCOMPARE(m_client->get(SandboxTestClient::api("iosVersion?")).status, 200);
    QVERIFY(!reply->isFinished());
    // Opening the gate releases the held reply; finished.wait runs the event loop for up to 10
    // seconds.
    gate.open();
    QVERIFY(finished.wait(10000));
    QCOMPARE(gate.waiting(), 0);
    QCOMPARE(reply->readAll(), QByteArray(R"({"versionName":"9.0"})"));
    QCOMPARE(m_sandbox->requestsTo("iosVersion").first().rawTarget, QByteArray("/KorvexLumeno/api/v1/iosVersion?"));
    reply->deleteLater();
    // an open gate holds nothing
    m_sandbox->script("iosVersion", ScriptedReply::json(R"({"versionName":"9.1"})").heldBy(gate).always());
    QCOMPARE(m_client->get(SandboxTestClient::api("iosVersion?")).body, QByteArray(R"({"versionName":"9.1"})"));
}

// Replies held at two gates go out in the order the test opens them, whatever the order of
// the requests.
void TestSandboxRequests::heldRepliesGoInTheOrderOpened()
{
    ReplyGate first;
    ReplyGate second;
    // Scripts answer even endpoints the server does not otherwise have, such as "a" and "b".
    m_sandbox->script("a", ScriptedReply::json("{}").heldBy(first));
    m_sandbox->script("b", ScriptedReply::json("{}").heldBy(second));
    QNetworkAccessManager nam;
    QStringList finished;
    for (const char *name : {"a", "b"}) {
        QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(m_sandbox->apiBase() + QLatin1String(name))));
        // Each reply records its name in the shared list when it finishes and then schedules its
        // own deletion.
        connect(reply, &QNetworkReply::finished, this, [&finished, reply, name] {
            finished.append(QLatin1String(name));
            reply->deleteLater();
        });
    }
    // Both requests must be held before any gate opens; otherwise the order would depend on when
    // they arrived.
    QTRY_COMPARE(first.waiting() + second.waiting(), 2);
    // Opening the second gate first shows that release follows the gates, not the order of the
    // requests.
    second.open();
    QTRY_COMPARE(finished, QStringList{"b"});
    first.open();
    QTRY_COMPARE(finished, (QStringList{"b", "a"}));
}

// A server that stops lets the replies it holds go, and the gate stays closed for the next.
void TestSandboxRequests::stopLetsHeldRepliesGo()
{
    ReplyGate gate;
    // With always(), the script is still in place after the restart, so the second request is held
    // as well.
    m_sandbox->script("iosVersion", ScriptedReply::json("{}").heldBy(gate).always());
    QNetworkAccessManager nam;
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(m_sandbox->apiBase() + "iosVersion?")));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QTRY_COMPARE(gate.waiting(), 1);
    m_sandbox->restart(); // would hang the test if the gate held the server up
    // Stopping releases the held reply without opening the gate.
    QCOMPARE(gate.waiting(), 0);
    QVERIFY(!gate.isOpen());
    QVERIFY(finished.wait(10000));
    reply->deleteLater();

    QNetworkReply *again = nam.get(QNetworkRequest(QUrl(m_sandbox->apiBase() + "iosVersion?")));
    QSignalSpy againFinished(again, &QNetworkReply::finished);
    QTRY_COMPARE(gate.waiting(), 1);
    // Destroying the fixture also releases what the gate holds; cleanup then resets only the
    // client.
    m_sandbox.reset();
    QVERIFY(againFinished.wait(10000));
    again->deleteLater();
}

QTEST_GUILESS_MAIN(TestSandboxRequests)
#include "tst_sandbox_requests.moc"
