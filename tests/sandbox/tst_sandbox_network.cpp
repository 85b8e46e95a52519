// The sandbox's network side: slow or silent clients, calls to its control from web pages,
// and what reaches its access log.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"
#include "Wait.h"

#include "sandbox/ConnectionPool.h"
#include "sandbox/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QtTest>
#include <mutex>
#include <thread>

namespace {

const QByteArray kVersionTarget = "/KorvexLumeno/api/v1/iosVersion";

// A blocking client socket connected to the port, -1 when the connect failed.
int connectTo(quint16 port)
{
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(sock, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

bool sendAll(int sock, const QByteArray &bytes)
{
    return bytes.isEmpty()
           || ::send(sock, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) == bytes.size();
}

// True once the server has closed its side (end of stream); pending bytes are skipped.
bool closedByServer(int sock)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(sock, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n == 0)
            return true;
        if (n < 0)
            return errno != EAGAIN && errno != EWOULDBLOCK;
    }
}

// Waits for the first bytes of an answer, without a sleep: the socket's own poll.
bool answered(int sock)
{
    pollfd p{sock, POLLIN, 0};
    return ::poll(&p, 1, 5000) == 1 && !closedByServer(sock);
}

// The server's connection handling alone, on a free port: "ok" at "/". Set it up through
// `http`, then start(); it stops when it goes.
struct BareServer {
    Sandbox::HttpServer http;
    std::thread loop;

    // The port, 0 when it could not listen.
    quint16 start()
    {
        http.Get("/", [](const httplib::Request &, httplib::Response &res) { res.set_content("ok", "text/plain"); });
        const int port = http.bind_to_any_port("127.0.0.1");
        if (port <= 0)
            return 0;
        loop = std::thread([this] { http.listen_after_bind(); });
        return Wait::until([this] { return http.is_running(); }) ? static_cast<quint16>(port) : 0;
    }
    ~BareServer()
    {
        if (loop.joinable()) {
            http.stop();
            loop.join();
        }
    }
};

struct Sockets {
    QList<int> fds;
    ~Sockets()
    {
        for (int fd : std::as_const(fds))
            ::close(fd);
    }
};

QByteArray controlCall(const QByteArray &target, const QByteArray &extraHeaders, const QByteArray &host)
{
    return "POST " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + extraHeaders
           + "Content-Length: 0\r\nConnection: close\r\n\r\n";
}

int statusOf(const QByteArray &response)
{
    const QList<QByteArray> words = response.left(response.indexOf('\r')).split(' ');
    return words.size() > 1 ? words.at(1).toInt() : 0;
}

// What the server sends until it closes its side (or stays silent for 5 s).
QByteArray answerOf(int sock)
{
    QByteArray answer;
    char buffer[4096];
    for (;;) {
        pollfd p{sock, POLLIN, 0};
        if (::poll(&p, 1, 5000) != 1)
            return answer;
        const ssize_t n = ::recv(sock, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return answer;
        answer.append(buffer, n);
    }
}

// One chunk of the body, framed.
QByteArray chunk(qsizetype size) { return QByteArray::number(size, 16) + "\r\n" + QByteArray(size, 'a') + "\r\n"; }

constexpr qint64 kCap = Sandbox::kMaxBodyBytes;
constexpr qint64 kHuge = 50LL * 1024 * 1024;

} // namespace

class TestSandboxNetwork : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void slowClientsDoNotHoldOthersUp_data();
    void slowClientsDoNotHoldOthersUp();
    void unfinishedHeadsAreClosedAtTheirDeadline_data();
    void unfinishedHeadsAreClosedAtTheirDeadline();
    void pipelinedRequestsAreAllAnswered();
    void scriptedBodiesTrickleOrNeverEnd_data();
    void scriptedBodiesTrickleOrNeverEnd();
    void idleConnectionsDoNotLockNewClientsOut();
    void postWithoutLengthHasNoBody_data();
    void postWithoutLengthHasNoBody();
    void controlAnswersOnlyItsOwnCallers_data();
    void controlAnswersOnlyItsOwnCallers();
    void accessLogEscapesControlCharacters_data();
    void accessLogEscapesControlCharacters();
    void bodiesAboveTheCapAreRefused_data();
    void bodiesAboveTheCapAreRefused();
    void bodySentWholeBeforeReadingGetsItsRefusal();

private:
    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<SandboxTestClient> m_client;
};

void TestSandboxNetwork::init()
{
    m_sandbox = std::make_unique<SandboxFixture>();
    m_client = std::make_unique<SandboxTestClient>(m_sandbox->port());
}

void TestSandboxNetwork::cleanup()
{
    m_client.reset();
    m_sandbox.reset();
}

void TestSandboxNetwork::slowClientsDoNotHoldOthersUp_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("waitForAnswer");

    const QByteArray full = "GET " + kVersionTarget + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    QTest::newRow("connected, silent") << QByteArray() << false;
    QTest::newRow("half a request line") << QByteArray("GET /KorvexLumeno/api/v1/iosVer") << false;
    QTest::newRow("head without its blank line") << full.chopped(2) << false;
    QTest::newRow("idle keep-alive") << full << true;
    QTest::newRow("body that trickles") << QByteArray("POST /KorvexLumeno/api/v1/users/ios/login HTTP/1.1\r\n"
                                                      "Host: 127.0.0.1\r\nContent-Length: 1000\r\n\r\nusers%5B")
                                        << false;
}

void TestSandboxNetwork::slowClientsDoNotHoldOthersUp()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, waitForAnswer);

    // the bound is the round trip measured here, so a slow machine moves it too
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(m_client->get(kVersionTarget).status, 200);
    const qint64 baselineMs = timer.elapsed();

    Sockets slow;
    for (int i = 0; i < 100; ++i) {
        const int sock = connectTo(m_sandbox->port());
        QVERIFY(sock >= 0);
        slow.fds.append(sock);
        QVERIFY(sendAll(sock, sent));
    }
    if (waitForAnswer)
        for (int sock : std::as_const(slow.fds))
            QVERIFY(answered(sock));

    timer.restart();
    QCOMPARE(m_client->get(kVersionTarget).status, 200);
    const qint64 elapsedMs = timer.elapsed();
    // a worker held by each slow client would hold this one for a whole read timeout (5 s)
    QVERIFY2(elapsedMs < 1000 + 20 * baselineMs,
             qPrintable(QStringLiteral("%1 ms, baseline %2 ms").arg(elapsedMs).arg(baselineMs)));
    for (int sock : std::as_const(slow.fds))
        QVERIFY(!closedByServer(sock));
}

void TestSandboxNetwork::unfinishedHeadsAreClosedAtTheirDeadline_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("waitForAnswer");

    const QByteArray full = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    QTest::newRow("connected, silent") << QByteArray() << false;
    QTest::newRow("half a request line") << QByteArray("GET / HT") << false;
    QTest::newRow("head without its blank line") << full.chopped(2) << false;
    QTest::newRow("idle after an answer") << full << true;
    QTest::newRow("next head unfinished") << full + "GET / HTTP/1.1\r\n" << true;
    QTest::newRow("body unfinished") << QByteArray(
        "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10\r\n\r\nabc")
                                     << false;
}

void TestSandboxNetwork::unfinishedHeadsAreClosedAtTheirDeadline()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, waitForAnswer);

    BareServer server;
    server.http.setHeadTimeout(std::chrono::milliseconds(200));
    server.http.set_keep_alive_timeout(1);
    const quint16 port = server.start();
    QVERIFY(port > 0);

    Sockets client;
    client.fds.append(connectTo(port));
    const int sock = client.fds.first();
    QVERIFY(sock >= 0);
    QVERIFY(sendAll(sock, sent));
    if (waitForAnswer)
        QVERIFY(answered(sock));
    QTRY_VERIFY_WITH_TIMEOUT(closedByServer(sock), 5000);
}

void TestSandboxNetwork::pipelinedRequestsAreAllAnswered()
{
    const QByteArray one = "GET " + kVersionTarget + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const QByteArray answer = m_client->raw(one + one + one.chopped(2) + "Connection: close\r\n\r\n");
    QCOMPARE(answer.count("HTTP/1.1 200"), 3);
    QCOMPARE(m_sandbox->requestsTo(QStringLiteral("iosVersion")).size(), 3);

    // A body that comes in pieces is awaited whole, then answered with the rest in order.
    Sockets client;
    client.fds.append(connectTo(m_sandbox->port()));
    const int sock = client.fds.first();
    QVERIFY(sock >= 0);
    const QByteArray body = "users%5Bmobile%5D=13800000009&users%5Bemail%5D=a%40b.c";
    QVERIFY(sendAll(sock, "POST /KorvexLumeno/api/v1/users/retrievePassword HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\n\r\n" + body.left(9)));
    QVERIFY(sendAll(sock, body.mid(9) + one.chopped(2) + "Connection: close\r\n\r\n"));
    QByteArray answers;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(sock, buffer, sizeof(buffer), 0)) > 0;)
        answers.append(buffer, n);
    QVERIFY2(answers.count("HTTP/1.1 ") == 2 && answers.endsWith("}"), answers.constData());
    QVERIFY(answers.contains("HTTP/1.1 200 OK\r\nConnection: close"));
    const auto logins = m_sandbox->requestsTo(QStringLiteral("users/retrievePassword"));
    QCOMPARE(logins.size(), 1);
    QCOMPARE(logins.first().param(QStringLiteral("users[mobile]")),
             std::optional<QString>(QStringLiteral("13800000009")));
}

void TestSandboxNetwork::scriptedBodiesTrickleOrNeverEnd_data()
{
    QTest::addColumn<Sandbox::ScriptedReply>("reply");
    QTest::addColumn<QByteArray>("framing");  // the header that frames the body
    QTest::addColumn<QByteArray>("expected"); // the body's first bytes, framing taken off
    QTest::addColumn<int>("atMostPerRead");   // trickled: bytes per chunk; 0: not trickled

    const QByteArray body = R"({"list":[1,2,3]})";
    QTest::newRow("trickled") << Sandbox::ScriptedReply::json(body).withTrickle(2, 50)
                              << QByteArray("Content-Length: 16") << body << 2;
    QTest::newRow("endless") << Sandbox::ScriptedReply::json("[1,").endlessChunked()
                             << QByteArray("Transfer-Encoding: chunked") << QByteArray("[1,").repeated(100000) << 0;
    QTest::newRow("endless, trickled") << Sandbox::ScriptedReply::json("[1,").endlessChunked().withTrickle(2, 20)
                                       << QByteArray("Transfer-Encoding: chunked") << QByteArray("[1,[1,[1,[1,") << 2;
}

// The head goes out at once, then the body: trickled a few bytes at a time (each piece a chunk
// of its own when endless), or without end; the connection stays open.
void TestSandboxNetwork::scriptedBodiesTrickleOrNeverEnd()
{
    QFETCH(Sandbox::ScriptedReply, reply);
    QFETCH(QByteArray, framing);
    QFETCH(QByteArray, expected);
    QFETCH(int, atMostPerRead);
    m_sandbox->script(QStringLiteral("iosVersion"), reply);
    Sockets client;
    client.fds.append(connectTo(m_sandbox->port()));
    const int sock = client.fds.first();
    QVERIFY(sock >= 0);
    QVERIFY(sendAll(sock, "GET " + kVersionTarget + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    QByteArray received;
    qsizetype headEnd = -1;
    QByteArray body;
    int bodyReads = 0;
    char buffer[65536];
    while (body.size() < expected.size()) {
        const ssize_t n = ::recv(sock, buffer, sizeof(buffer), 0);
        QVERIFY2(n > 0, "the connection ended");
        received.append(buffer, n);
        if (headEnd < 0) {
            headEnd = received.indexOf("\r\n\r\n");
            if (headEnd < 0)
                continue;
            const QByteArray head = received.left(headEnd);
            QVERIFY2(head.contains(framing), head.constData());
            QVERIFY(head.contains("Content-Type: application/json;charset=UTF-8"));
            received.remove(0, headEnd + 4);
        }
        if (framing.startsWith("Transfer-Encoding")) {
            // whole chunks only: "<size hex>\r\n<data>\r\n"
            for (qsizetype line; (line = received.indexOf("\r\n")) >= 0;) {
                bool ok = false;
                const qsizetype size = received.left(line).toLongLong(&ok, 16);
                QVERIFY(ok && size > 0);
                if (received.size() < line + 2 + size + 2)
                    break;
                if (atMostPerRead > 0)
                    QVERIFY(size <= atMostPerRead);
                body += received.mid(line + 2, size);
                received.remove(0, line + 2 + size + 2);
            }
        } else if (!received.isEmpty()) {
            ++bodyReads;
            body += received;
            received.clear();
        }
    }
    QCOMPARE(body.left(expected.size()), expected);
    // pieces 50 ms apart arrive in more than one read
    if (atMostPerRead > 0 && framing.startsWith("Content-Length"))
        QVERIFY(bodyReads > 1);
    QVERIFY(!closedByServer(sock));
}

// A crowd of connections that never send a thing must not keep a new client out: the one
// that has waited longest goes instead.
void TestSandboxNetwork::idleConnectionsDoNotLockNewClientsOut()
{
    // a server that keeps few waiting, so that the crowd fits any limit of open files
    constexpr int kWaiting = 16;
    constexpr int kIdle = 3 * kWaiting;
    BareServer server;
    server.http.setMaxWaiting(kWaiting);
    const quint16 port = server.start();
    QVERIFY(port > 0);

    Sockets idle;
    for (int i = 0; i < kIdle; ++i) {
        const int sock = connectTo(port);
        QVERIFY(sock >= 0);
        idle.fds.append(sock);
    }
    Sockets client;
    client.fds.append(connectTo(port));
    const int sock = client.fds.first();
    QVERIFY(sock >= 0);
    QVERIFY(sendAll(sock, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    QVERIFY(answered(sock));
    QVERIFY(closedByServer(idle.fds.first()));
    QVERIFY(!closedByServer(idle.fds.last()));
}

void TestSandboxNetwork::postWithoutLengthHasNoBody_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("answer");
    // the README's credit, as curl -X POST sends it; "USER" stands for the user's id
    QTest::newRow("control credit") << QByteArray("/sandbox/credit?user=USER&wall=211&points=300")
                                    << QByteArray("\"available_points_count\":300");
    QTest::newRow("API form without fields")
        << QByteArray("/KorvexLumeno/api/v1/users/retrievePassword") << QByteArray("\"error\":\"手机号不能为空\"");
}

// A request without Content-Length or chunks has no body (length 0): it is answered at once,
// and the next request on the connection too.
void TestSandboxNetwork::postWithoutLengthHasNoBody()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, answer);
    const auto user = m_sandbox->createUser(QStringLiteral("13800000001"), QStringLiteral("secret"));
    QVERIFY(user);
    const QByteArray host = "127.0.0.1:" + QByteArray::number(m_sandbox->port());
    const QByteArray post = "POST " + target.replace("USER", user->id.toLatin1()) + " HTTP/1.1\r\nHost: " + host
                            + "\r\nUser-Agent: curl/8.5.0\r\nAccept: */*\r\n\r\n";
    const QByteArray next = "GET " + kVersionTarget + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
    const QByteArray answers = m_client->raw(post + next);
    QVERIFY2(answers.count("HTTP/1.1 200 OK") == 2, answers.constData());
    QVERIFY2(answers.contains(answer), answers.constData());
    QCOMPARE(m_sandbox->requestsTo(QStringLiteral("iosVersion")).size(), 1);
    if (target.startsWith("/sandbox/"))
        QCOMPARE(m_sandbox->availablePoints(user->id), 300);
}

void TestSandboxNetwork::controlAnswersOnlyItsOwnCallers_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<int>("status");

    // "PORT" stands for the server's port
    QTest::newRow("tool on the address") << QByteArray("127.0.0.1:PORT") << QByteArray() << 200;
    QTest::newRow("tool by name") << QByteArray("localhost:PORT") << QByteArray() << 200;
    QTest::newRow("own page") << QByteArray("127.0.0.1:PORT") << QByteArray("Origin: http://127.0.0.1:PORT\r\n") << 200;
    QTest::newRow("typed into the address bar")
        << QByteArray("127.0.0.1:PORT") << QByteArray("Sec-Fetch-Site: none\r\n") << 200;
    QTest::newRow("cross-site page") << QByteArray("127.0.0.1:PORT") << QByteArray("Origin: http://evil.example\r\n")
                                     << 403;
    QTest::newRow("page on another loopback port")
        << QByteArray("127.0.0.1:PORT") << QByteArray("Origin: http://127.0.0.1:1\r\n") << 403;
    QTest::newRow("opaque origin") << QByteArray("127.0.0.1:PORT") << QByteArray("Origin: null\r\n") << 403;
    QTest::newRow("cross-site by fetch metadata")
        << QByteArray("127.0.0.1:PORT") << QByteArray("Sec-Fetch-Site: cross-site\r\n") << 403;
    // another port of our host is the same site but not our page; without an Origin only the
    // fetch metadata tells
    QTest::newRow("same-site by fetch metadata")
        << QByteArray("127.0.0.1:PORT") << QByteArray("Sec-Fetch-Site: same-site\r\n") << 403;
    QTest::newRow("rebound name") << QByteArray("evil.example") << QByteArray() << 403;
    QTest::newRow("rebound name with our port") << QByteArray("evil.example:PORT") << QByteArray() << 403;
    QTest::newRow("our address on another port") << QByteArray("127.0.0.1:1") << QByteArray() << 403;
    QTest::newRow("second host header") << QByteArray("127.0.0.1:PORT") << QByteArray("Host: evil.example\r\n") << 403;
    QTest::newRow("our origin, then another")
        << QByteArray("127.0.0.1:PORT")
        << QByteArray("Origin: http://127.0.0.1:PORT\r\nOrigin: http://evil.example\r\n") << 403;
}

void TestSandboxNetwork::controlAnswersOnlyItsOwnCallers()
{
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, headers);
    QFETCH(int, status);

    const auto user = m_sandbox->createUser(QStringLiteral("13800000001"), QStringLiteral("secret"));
    QVERIFY(user);
    const QByteArray port = QByteArray::number(m_sandbox->port());
    const QByteArray target = "/sandbox/credit?user=" + user->id.toLatin1() + "&wall=219&points=60";

    const QByteArray answer =
        m_client->raw(controlCall(target, headers.replace("PORT", port), host.replace("PORT", port)));
    QCOMPARE(statusOf(answer), status);
    QCOMPARE(m_sandbox->availablePoints(user->id), status == 200 ? 60 : 0);
}

void TestSandboxNetwork::accessLogEscapesControlCharacters_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("logged");

    QTest::newRow("terminal escape") << QByteArray("x%1B%5B2J") << QStringLiteral("x\\x1b[2J");
    QTest::newRow("forged line") << QByteArray("x%0D%0AGET%20users/ios/login%20200")
                                 << QStringLiteral("x\\x0d\\x0aGET users/ios/login 200");
    QTest::newRow("tab and delete") << QByteArray("a%09b%7F") << QStringLiteral("a\\x09b\\x7f");
    QTest::newRow("C1 control") << QByteArray("a%C2%9Bb") << QStringLiteral("a\\x9bb");
    QTest::newRow("backslash doubled") << QByteArray("a%5Cx1b") << QStringLiteral("a\\\\x1b");
    QTest::newRow("text kept") << QByteArray("users/%E4%B8%AD x") << QStringLiteral("users/中 x");
}

void TestSandboxNetwork::accessLogEscapesControlCharacters()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, logged);

    std::mutex mutex;
    QStringList lines;
    m_sandbox->server().setAccessLog([&](const QString &line) {
        std::lock_guard lock(mutex);
        lines.append(line);
    });
    const auto detach = qScopeGuard([&] { m_sandbox->server().setAccessLog({}); });

    QCOMPARE(m_client->get("/KorvexLumeno/api/v1/" + path.replace(' ', "%20")).status, 404);
    const auto logLines = [&] {
        std::lock_guard lock(mutex);
        return lines;
    };
    QTRY_COMPARE(logLines(), QStringList{QStringLiteral("GET ") + logged + QStringLiteral(" 404")});
}

void TestSandboxNetwork::bodiesAboveTheCapAreRefused_data()
{
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<qint64>("size"); // the body as sent, chunk framing included
    QTest::addColumn<qint64>("sent"); // what is sent before the answer is awaited
    QTest::addColumn<int>("status");

    const QByteArray form = "Content-Type: application/x-www-form-urlencoded\r\n";
    const QByteArray json = "Content-Type: application/json\r\n";
    const QByteArray octets = "Content-Type: application/octet-stream\r\n";
    // up to the cap, the endpoint answers
    QTest::newRow("form at the cap") << form << false << kCap << kCap << 200;
    QTest::newRow("chunks at the cap") << octets << true << kCap << kCap << 200;
    // above it, the refusal comes before the rest is sent
    QTest::newRow("form a byte above the cap") << form << false << kCap + 1 << qint64(0) << 413;
    QTest::newRow("JSON of 50 MB") << json << false << kHuge << qint64(0) << 413;
    QTest::newRow("octets of 50 MB, sent in part") << octets << false << kHuge << kCap << 413;
    // a client that asks first is refused before it sends anything
    QTest::newRow("octets of 50 MB, asking first") << octets + "Expect: 100-continue\r\n"
                                                   << false << kHuge << qint64(0) << 413;
    QTest::newRow("chunks a byte above the cap") << octets << true << kCap + 1 << kCap + 1 << 413;
    QTest::newRow("chunked form of 50 MB, sent in part") << form << true << kHuge << 2 * kCap << 413;
    // a compressed body could grow past any cap as it is inflated
    QTest::newRow("gzip form") << form + "Content-Encoding: gzip\r\n" << false << qint64(64) << qint64(64) << 415;
}

// A body above the cap, of any type, is refused with 413 without being read whole; the
// connection closes after the refusal and the server goes on answering.
void TestSandboxNetwork::bodiesAboveTheCapAreRefused()
{
    QFETCH(QByteArray, headers);
    QFETCH(bool, chunked);
    QFETCH(qint64, size);
    QFETCH(qint64, sent);
    QFETCH(int, status);

    QByteArray body;
    if (chunked && size < kHuge) {
        // one chunk and the last make up the size to the byte
        for (int digits = 1; body.size() != size && digits < 8; ++digits)
            body = chunk(size - digits - 4 - 5) + "0\r\n\r\n";
        QCOMPARE(qint64(body.size()), size);
    } else if (chunked) {
        while (body.size() < sent)
            body += chunk(1000);
    } else {
        body = QByteArray(std::min(sent, size), 'a');
    }
    const QByteArray head = "POST /KorvexLumeno/api/v1/users/retrievePassword HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers
                            + (chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                                       : "Content-Length: " + QByteArray::number(size) + "\r\n")
                            + "Connection: close\r\n\r\n";
    Sockets client;
    const int sock = connectTo(m_sandbox->port());
    QVERIFY(sock >= 0);
    client.fds.append(sock);
    QVERIFY(sendAll(sock, head + body.left(sent)));

    const QByteArray answer = answerOf(sock);
    QCOMPARE(statusOf(answer), status);
    QCOMPARE(m_sandbox->requestsTo(QStringLiteral("users/retrievePassword")).size(), status == 200 ? 1 : 0);
    if (status != 200) {
        const QByteArray code = status == 413 ? "payload_too_large" : "unsupported_media_type";
        QVERIFY2(answer.endsWith("{\"error\":\"" + code + "\"}"), answer.constData());
        QVERIFY2(answer.contains("\r\nConnection: close\r\n"), answer.constData());
    }
    QCOMPARE(m_client->get(kVersionTarget).status, 200);
}

// A client that writes its whole body before it reads (as most do) still gets the refusal, not
// a reset connection.
void TestSandboxNetwork::bodySentWholeBeforeReadingGetsItsRefusal()
{
    const HttpResult r = m_client->postForm(SandboxTestClient::api("users/retrievePassword"), QByteArray(kHuge, 'a'));
    QCOMPARE(r.status, 413);
    QCOMPARE(r.json(), QJsonObject({{"error", "payload_too_large"}}));
    QVERIFY(m_sandbox->requestsTo(QStringLiteral("users/retrievePassword")).isEmpty());
}

QTEST_GUILESS_MAIN(TestSandboxNetwork)
#include "tst_sandbox_network.moc"
