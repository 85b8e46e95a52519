/*
 * Runs an HTTP server on the loopback address that stands in for the service in tests. handle
 * sends /sandbox/ control calls to handleControl, other paths outside the API to web game pages or
 * static pages, and API paths to handleApi. handleApi records, session-resolves and logs each
 * request, then answers with a queued scripted reply or the endpoint table's route. The public
 * methods let a test change users, orders, points and time in the Service directly. m_stopMutex
 * guards m_stopping and m_heldAt, which worker threads and stop both use.
 */
#include "sandbox/Server.h"

#include "protocol/Saturating.h"
#include "sandbox/ControlEndpoints.h"
#include "sandbox/EndpointTable.h"
#include "sandbox/HttpServer.h"
#include "sandbox/RequestParser.h"
#include "sandbox/RewardPrices.h"
#include "sandbox/Service.h"
#include "sandbox/StaticPages.h"
#include "sandbox/WebGamePages.h"

#include "protocol/Crypto.h"
#include "protocol/ErrorCodes.h"
#include "protocol/ProtocolDefaults.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <QUuid>
#include <chrono>
#include <csignal>

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

constexpr char kHost[] = "127.0.0.1";
constexpr char kControlPath[] = "/sandbox/";

// The length is passed explicitly, so embedded zero bytes are kept.
QByteArray bytes(const std::string &s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

bool isLoopback(const std::string &address) { return address == "127.0.0.1" || address == "::1"; }

// Any web page the user opens can send requests to loopback addresses, by name through DNS
// rebinding too: the control answers only requests addressed to this server by its own
// name, made by a tool or by a page of its own.
bool isOwnControlCall(const httplib::Request &req, quint16 port)
{
    // Two Host headers, or more than one Origin, are refused outright, so no second copy can
    // disagree with the one checked.
    if (req.get_header_value_count("Host") != 1 || req.get_header_value_count("Origin") > 1)
        return false;
    const QByteArray portText = ':' + QByteArray::number(port);
    const QByteArray host = bytes(req.get_header_value("Host")).toLower();
    if (host != "127.0.0.1" + portText && host != "localhost" + portText)
        return false;
    // Tools such as curl send no Origin; when one is present it must name this server over plain
    // http.
    if (req.has_header("Origin")) {
        const QByteArray origin = bytes(req.get_header_value("Origin")).toLower();
        if (origin != "http://127.0.0.1" + portText && origin != "http://localhost" + portText)
            return false;
    }
    // Browsers send Sec-Fetch-Site, so "cross-site" or "same-site" is refused, while no header (a
    // tool) or "none" passes.
    const QByteArray site = bytes(req.get_header_value("Sec-Fetch-Site")).toLower();
    return site.isEmpty() || site == "same-origin" || site == "none";
}

// The endpoint's answer, its guards' refusals included; for a keyed route's request with an
// idempotency key, at most once per key. A route that needs a session files keys under its
// account, and keeps nothing for a caller without one (the guard refuses it); the others, under
// the caller's address.
ApiReply act(Service &service, const EndpointTable::Route &route, const RecordedRequest &request)
{
    const auto reply = [&] { return answer(route, service, ApiCall{request}); };
    const auto key = request.header(Protocol::kIdempotencyKeyHeader);
    // Without a keyed route and a non-empty key, the endpoint runs on every request.
    if (!route.keyed || !key || key->isEmpty())
        return reply();
    QString owner;
    if (route.guards.contains(Guard::Session)) {
        // No live session: the route's guard gives the refusal and no idempotency record is made.
        if (request.sessionUser.isEmpty())
            return reply();
        owner = IdempotencyStore::accountOwner(request.sessionUser);
    } else {
        owner = IdempotencyStore::addressOwner(request.remoteAddress);
    }
    const auto acted = [&] {
        const ApiReply answer = reply();
        // A crash test's kill point: the effect is made and neither it nor the reply committed.
        if (request.endpoint == service.config().dieAfterActing)
            std::raise(SIGKILL);
        return answer;
    };
    // The record is keyed by owner, key, endpoint and a fingerprint of the request; acted is
    // handed over rather than called here, so the store decides whether it runs.
    return service.idempotency().reply({owner, *key, request.endpoint, IdempotencyStore::fingerprint(request)},
                                       service.nowMSecs(), acted);
}

// Only SO_REUSEADDR: a restart may rebind at once, but two servers never share a port.
void socketOptions(socket_t sock)
{
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

} // namespace

Server::Server(const Config &config)
    : m_config(config)
    , m_service(std::make_unique<Service>(config))
    , m_endpoints(std::make_unique<EndpointTable>())
    , m_port(config.port)
{
    // Every group of routes goes into the one table and is bound to the one Service.
    addVersionEndpoints(*m_endpoints, *m_service);
    addTaskEndpoints(*m_endpoints, *m_service);
    addAccountEndpoints(*m_endpoints, *m_service);
    addPointEndpoints(*m_endpoints, *m_service);
    addExchangeEndpoints(*m_endpoints, *m_service);
    addRefreshEndpoints(*m_endpoints, *m_service);
    addTodayEndpoints(*m_endpoints, *m_service);
    addHomeEndpoints(*m_endpoints, *m_service);
    addRecordEndpoints(*m_endpoints, *m_service);
    addProfileEndpoints(*m_endpoints, *m_service);
    addDailyEndpoints(*m_endpoints, *m_service);
    addRankingEndpoints(*m_endpoints, *m_service);
    addShakeEndpoints(*m_endpoints, *m_service);
    addSlotEndpoints(*m_endpoints, *m_service);
}

Server::~Server() { stop(); }

bool Server::start(QString *error)
{
    // Calling start on a running server does nothing and reports success.
    if (isRunning())
        return true;
    // Each failure path below closes the Service again, so a failed start leaves it closed.
    if (!m_service->open(error))
        return false;
    {
        std::lock_guard lock(m_stopMutex);
        // Cleared so that, after a stop, a restarted server holds gates and trickles bodies again.
        m_stopping = false;
    }
    m_http = std::make_unique<HttpServer>();
    m_http->setWorkerThreads(m_config.workerThreads);
    m_http->set_socket_options(socketOptions);
    // All four methods go to handle, which does its own dispatch on the path.
    const auto handler = [this](const httplib::Request &req, httplib::Response &res) { handle(req, res); };
    // the routes see the decoded path, where '.' would miss an encoded line break
    constexpr char kAnyPath[] = "[\\s\\S]*";
    m_http->Get(kAnyPath, handler);
    m_http->Post(kAnyPath, handler);
    m_http->Put(kAnyPath, handler);
    m_http->Delete(kAnyPath, handler);

    // Port 0 asks for any free port. The port actually bound is kept in m_port, so serverRoot and
    // apiBase name it.
    int port = m_port;
    if (port == 0)
        port = m_http->bind_to_any_port(kHost);
    else if (!m_http->bind_to_port(kHost, port))
        port = -1;
    // bind_to_any_port returns -1 on failure, and a failed bind_to_port is mapped to -1 as well,
    // so both cases end here.
    if (port <= 0) {
        if (error)
            *error = u"cannot listen on %1:%2"_s.arg(QLatin1String(kHost)).arg(m_port);
        m_http.reset();
        m_service->close();
        return false;
    }
    m_port = static_cast<quint16>(port);
    // Shared with the thread, so the wait below can tell a listen that returned at once from one
    // still starting up.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    m_thread = std::thread([http = m_http.get(), ended] {
        http->listen_after_bind();
        *ended = true;
    });
    // stop() only works on a server that has entered its accept loop
    while (!m_http->is_running() && !*ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // listen returned without ever running, so the thread has finished and the join returns at
    // once.
    if (*ended) {
        m_thread.join();
        m_http.reset();
        m_service->close();
        if (error)
            *error = u"the server stopped at once"_s;
        return false;
    }
    return true;
}

void Server::stop()
{
    if (!m_http)
        return;
    QList<ReplyGate> held;
    {
        std::lock_guard lock(m_stopMutex);
        // Once this is set, holdAt refuses new holds and writePiece stops at its next check.
        m_stopping = true;
        held = m_heldAt;
    }
    // outside m_stopMutex: a held thread looks at m_stopping under its gate's lock
    for (const ReplyGate &gate : std::as_const(held))
        gate.wake();
    // Wakes trickling writers sleeping in waitBeforeReply, so they see m_stopping and end their
    // responses.
    m_stopCondition.notify_all();
    m_http->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_http.reset();
    // The Service is closed only after the listening thread has been joined.
    m_service->close();
}

bool Server::isRunning() const { return m_http && m_http->is_running(); }

QString Server::serverRoot() const
{
    return u"http://%1:%2"_s.arg(QLatin1String(kHost)).arg(m_port) + QLatin1String(Protocol::kServerRootPath);
}

QString Server::apiBase() const { return serverRoot() + u"/api/v1/"_s; }

void Server::script(const QString &endpoint, const ScriptedReply &reply) { m_scripts.add(endpoint, reply); }
void Server::clearScripts() { m_scripts.clear(); }
QList<RecordedRequest> Server::requests() const { return m_log.all(); }
QList<RecordedRequest> Server::requestsTo(const QString &endpoint) const { return m_log.to(endpoint); }
void Server::clearRequests() { m_log.clear(); }

std::optional<User> Server::createUser(const QString &mobile, const QString &password, const QString &imei)
{
    // Nothing is created for an empty mobile or password, and the password is stored only as its
    // MD5 hex digest.
    if (mobile.isEmpty() || password.isEmpty())
        return std::nullopt;
    User u;
    u.mobile = mobile;
    u.passwordDigest = Crypto::md5Hex(password);
    u.imei = imei;
    return m_service->users().create(u);
}

std::optional<User> Server::createVisitor(const QString &imei)
{
    // At most one visitor per IMEI: if one already exists, this returns nullopt.
    if (imei.isEmpty() || visitorByImei(imei))
        return std::nullopt;
    User u;
    u.imei = imei;
    return m_service->users().create(u);
}

std::optional<User> Server::user(const QString &id) const { return m_service->users().byId(id); }
std::optional<User> Server::userByMobile(const QString &mobile) const { return m_service->users().byMobile(mobile); }
std::optional<User> Server::visitorByImei(const QString &imei) const { return m_service->users().visitorByImei(imei); }
bool Server::banUser(const QString &id, bool banned) { return m_service->users().setBanned(id, banned); }

std::optional<qint64> Server::availablePoints(const QString &id) const
{
    const auto u = user(id);
    return u ? std::optional<qint64>(u->availablePointsCount) : std::nullopt;
}

QList<Order> Server::ordersOf(const QString &userId) const { return m_service->orders().ofUser(userId); }
qint64 Server::storedReplyCount() const { return m_service->idempotency().storedCount(); }

bool Server::addFinishedTask(const QString &userId, const QString &name, qint64 points)
{
    // An empty name, negative points or an unknown user is refused before the points store is
    // touched.
    if (name.isEmpty() || points < 0 || !user(userId))
        return false;
    return m_service->points().creditTask(userId, name, points, m_service->nowMSecs());
}

std::optional<Order> Server::addOrder(const QString &userId, const QString &itemId, const QString &status,
                                      const QString &account)
{
    // The catalogue supplies name and price for an exact item id, so "011" yields nullopt; userId
    // is not checked here.
    const auto item = rewardItemOfId(itemId);
    if (!item || status.isEmpty())
        return std::nullopt;
    Order order;
    order.userId = userId;
    order.itemId = itemId;
    order.itemName = item->name;
    order.account = account;
    order.price = item->price;
    order.status = status;
    if (!m_service->orders().record(order, m_service->nowMSecs()))
        return std::nullopt;
    return order;
}

std::optional<User> Server::addInvitee(const QString &refererId, qint64 reward, qint64 points)
{
    if (reward < 0 || points < 0 || !user(refererId))
        return std::nullopt;
    User fresh;
    // A random uppercase UUID as the IMEI, so each invitee is a new visitor.
    fresh.imei = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    fresh.referer = refererId;
    const auto created = m_service->users().create(fresh);
    const qint64 now = m_service->nowMSecs();
    // A user created before a failed referral record is not removed.
    if (!created || !m_service->users().recordReferral(refererId, created->id, now, reward))
        return std::nullopt;
    // Points are credited only when positive, as a task with the name given here, at the same
    // timestamp as the referral.
    if (points > 0 && !m_service->points().creditTask(created->id, u"新手任务"_s, points, now))
        return std::nullopt;
    return user(created->id);
}

bool Server::addChestDraw(const QString &userId, const QString &prize)
{
    return !prize.isEmpty() && user(userId) && m_service->rankings().addChestDraw(userId, prize, m_service->nowMSecs());
}

bool Server::setLevel(const QString &userId, qint64 level)
{
    // Levels below 1 are refused here; whether the user exists is left to the rankings store.
    return level >= 1 && m_service->rankings().setLevel(userId, level);
}

bool Server::noteDailyActivity(const QString &userId, const QString &kind)
{
    // The day comes from the Service clock, which setNowMSecs can move.
    return user(userId) && m_service->daily().noteActivity(userId, DailyStore::dayOf(m_service->nowMSecs()), kind);
}

bool Server::bindReferer(const QString &userId, const QString &code)
{
    qint64 granted = 0;
    // A user's own id is refused as a code, only a Granted outcome counts, and the granted points
    // are discarded.
    return code != userId
           && m_service->daily().bindReferer(userId, code, DailyStore::dayOf(m_service->nowMSecs()), &granted)
                  == DailyStore::Outcome::Granted;
}

bool Server::creditWall(const QString &userId, int wallId, qint64 points)
{
    if (points < 1 || !user(userId))
        return false;
    // With double points on, the amount stored is twice the amount given (5 becomes 10), and the
    // doubled flag goes along with it.
    const bool doubled = m_service->doublePoints();
    return m_service->points().creditWall(userId, wallId, doubled ? Saturating::add(points, points) : points, doubled,
                                          m_service->nowMSecs());
}

QString Server::openSession(const QString &userId)
{
    // An empty string means the user is unknown and no session was opened.
    return user(userId) ? m_service->sessions().open(userId, m_service->nowMSecs()) : QString();
}

void Server::expireSessions(const QString &userId) { m_service->sessions().expire(userId); }

void Server::setVersion(const QString &name, const std::optional<QString> &content, const std::optional<QString> &url)
{
    // Starts from the current version, so a content or url left as nullopt keeps its value; name
    // is always replaced.
    Service::Version v = m_service->version();
    v.name = name;
    if (content)
        v.content = *content;
    if (url)
        v.url = *url;
    m_service->setVersion(v);
}

void Server::setTasks(const QList<WallTask> &tasks) { m_service->setTasks(tasks); }
QList<WallTask> Server::tasks() const { return m_service->tasks(); }
void Server::setDoublePoints(bool on) { m_service->setDoublePoints(on); }
void Server::setNowMSecs(qint64 msecs) { m_service->setNowMSecs(msecs); }
void Server::scriptGameOutcomes(const QList<int> &outcomes) { m_service->scriptOutcomes(outcomes); }
qint64 Server::nowMSecs() const { return m_service->nowMSecs(); }

void Server::setAccessLog(std::function<void(const QString &)> sink)
{
    // handleApi calls the sink under the same mutex, so replacing it never overlaps a call in
    // progress.
    std::lock_guard lock(m_accessLogMutex);
    m_accessLog = std::move(sink);
}

void Server::handle(const httplib::Request &req, httplib::Response &res)
{
    // The path still holds its raw percent-encoding, so the prefix tests below compare undecoded
    // bytes.
    const QByteArray target = bytes(req.target);
    const qsizetype q = target.indexOf('?');
    const QByteArray rawPath = q < 0 ? target : target.left(q);

    if (rawPath.startsWith(kControlPath)) {
        // Both the peer address and the header checks must pass; a loopback request from a page of
        // another origin still gets 403.
        if (!isLoopback(req.remote_addr) || !isOwnControlCall(req, m_port)) {
            write(ApiReply::error(u"forbidden"_s, 403), res);
            return;
        }
        const RecordedRequest r = record(req, rawPath);
        // Only the name after the prefix is decoded. r.parameters holds both query and form
        // fields.
        const QString name = RequestParser::decode(rawPath.mid(qstrlen(kControlPath)));
        write(handleControl(*this, r.method, name, r.parameters), res);
        return;
    }
    if (!rawPath.startsWith(Protocol::kApiPath)) {
        // Page requests are parsed but not added to m_log, so requests() lists only API calls.
        const RecordedRequest request = record(req, rawPath);
        // Pages are scripted by their path below the host.
        if (const auto scripted = m_scripts.take(QString::fromLatin1(rawPath))) {
            // The page runs for its effects and its result is discarded.
            if (scripted->endpointRuns)
                webGamePage(request, *m_service);
            // The wait at the gate comes before the reset, so a held lost reply still waits for
            // the test.
            holdAt(scripted->gate);
            if (scripted->dropsConnection)
                HttpServer::resetCurrentConnection();
            writeScripted(*scripted, res);
            return;
        }
        // Game pages are tried before static pages; if neither matches, the answer is 404.
        if (auto page = webGamePage(request, *m_service))
            write(*page, res);
        else if ((page = staticPage(request)))
            write(*page, res);
        else
            write(ApiReply::error(ErrorCode::notFound, 404), res);
        return;
    }
    handleApi(req, res, rawPath);
}

void Server::handleApi(const httplib::Request &req, httplib::Response &res, const QByteArray &rawPath)
{
    // The request is logged before any script or endpoint runs, so a held or dropped request
    // already shows in requests().
    RecordedRequest request = record(req, rawPath);
    resolveSession(request);
    m_log.append(request);

    if (const auto scripted = m_scripts.take(request.endpoint)) {
        const EndpointTable::Route *route = m_endpoints->find(request.endpoint);
        // For afterEndpointRuns, the endpoint runs only if a route exists and the method matches.
        // It goes through act, so idempotency keys apply as on a normal call.
        if (scripted->endpointRuns && route && route->method == request.method)
            act(*m_service, *route, request);
        holdAt(scripted->gate);
        if (scripted->dropsConnection)
            HttpServer::resetCurrentConnection();
        writeScripted(*scripted, res);
    } else if (const EndpointTable::Route *route = m_endpoints->find(request.endpoint)) {
        // A known endpoint called with the wrong method gets 405, not 404.
        if (route->method != request.method)
            write(ApiReply::error(ErrorCode::methodNotAllowed, 405), res);
        else
            write(act(*m_service, *route, request), res);
    } else {
        write(ApiReply::error(ErrorCode::notFound, 404), res);
    }

    // res.status is read after the reply is written, so scripted statuses are logged too, e.g.
    // "GET user/info 401".
    std::lock_guard lock(m_accessLogMutex);
    if (m_accessLog)
        m_accessLog(u"%1 %2 %3"_s.arg(escapedForLog(request.method), escapedForLog(request.endpoint)).arg(res.status));
}

RecordedRequest Server::record(const httplib::Request &req, const QByteArray &rawPath) const
{
    RecordedRequest r;
    r.method = QString::fromLatin1(bytes(req.method));
    r.rawTarget = bytes(req.target);
    r.remoteAddress = QString::fromLatin1(bytes(req.remote_addr));
    r.endpoint = RequestParser::decode(rawPath.mid(qstrlen(Protocol::kApiPath)));
    // Taken from the head as the client sent it, so order, case and duplicate headers are kept.
    r.headers = RequestParser::parseHead(HttpServer::currentHead());
    if (r.headers.isEmpty()) {
        // no head seen (should not happen): fall back on the parsed headers, without
        // the ones the library adds itself
        for (const auto &[name, value] : req.headers)
            if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT")
                r.headers.append({bytes(name), bytes(value)});
    }
    // Query parameters come first and form fields are appended after them, so a name in both
    // appears twice, with the query value first.
    const qsizetype q = r.rawTarget.indexOf('?');
    if (q >= 0)
        r.parameters = RequestParser::parseQuery(r.rawTarget.mid(q + 1));
    r.body = bytes(req.body);
    // Matched by lowercased prefix, so "application/x-www-form-urlencoded; charset=UTF-8" is still
    // read as a form.
    const QByteArray contentType = r.header("Content-Type").value_or(QByteArray()).toLower();
    if (contentType.startsWith("application/x-www-form-urlencoded"))
        r.parameters += RequestParser::parseForm(r.body);
    r.cookieList = RequestParser::parseCookies(r.headers);
    return r;
}

void Server::resolveSession(RecordedRequest &request) const
{
    QStringList ids;
    // Every cookie with the session name is collected in order, and firstLive gets all of them
    // rather than just the first.
    for (const auto &c : std::as_const(request.cookieList))
        if (c.first == QLatin1String(Protocol::kSessionCookieName))
            ids.append(c.second);
    if (ids.isEmpty())
        return;
    // With no live session, sessionId and sessionUser stay empty, and act treats an empty
    // sessionUser as no session.
    if (const auto live = m_service->sessions().firstLive(ids, m_service->nowMSecs(), m_config.sessionIdleMSecs)) {
        request.sessionId = live->sessionId;
        request.sessionUser = live->userId;
    }
}

void Server::waitBeforeReply(int ms)
{
    if (ms <= 0)
        return;
    std::unique_lock lock(m_stopMutex);
    // Returns early once stop sets m_stopping and notifies, so a stopping server does not sit out
    // a long trickle interval.
    m_stopCondition.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

void Server::holdAt(const std::optional<ReplyGate> &gate)
{
    if (!gate)
        return;
    {
        std::lock_guard lock(m_stopMutex);
        // A request that arrives after stop has begun passes straight through, since its gate
        // would never be woken again.
        if (m_stopping)
            return;
        // Listed under the same lock stop reads, so stop can wake this gate.
        m_heldAt.append(*gate);
    }
    // The predicate gives stop a second way to end the wait: stop sets m_stopping and then wakes
    // the gate.
    gate->pass([this] {
        std::lock_guard lock(m_stopMutex);
        return m_stopping;
    });
    std::lock_guard lock(m_stopMutex);
    // removeOne drops a single equal entry, so another request held at the same gate stays listed.
    m_heldAt.removeOne(*gate);
}

void Server::write(const ApiReply &reply, httplib::Response &res)
{
    // The body is copied by size, so zero bytes and invalid UTF-8 go out unchanged.
    res.status = reply.status;
    if (!reply.contentType.isEmpty())
        res.set_header("Content-Type", reply.contentType.toStdString());
    for (const auto &[name, value] : reply.headers)
        res.set_header(name.toStdString(), value.toStdString());
    res.body.assign(reply.body.constData(), static_cast<size_t>(reply.body.size()));
}

void Server::writeScripted(const ScriptedReply &reply, httplib::Response &res)
{
    res.status = reply.status;
    std::string contentType;
    for (const auto &[name, value] : reply.headers) {
        // a content provider sets the type itself
        if ((reply.endless || reply.trickleBytes > 0) && name.compare("Content-Type", Qt::CaseInsensitive) == 0)
            contentType = value.toStdString();
        else
            res.set_header(name.toStdString(), value.toStdString());
    }
    // An endless reply with an empty body falls through to a plain empty body, since there is
    // nothing to repeat.
    if (reply.endless && !reply.body.isEmpty()) {
        res.set_chunked_content_provider(contentType, [this, reply](size_t offset, httplib::DataSink &sink) {
            return writePiece(reply, offset, sink);
        });
    } else if (reply.trickleBytes > 0 && !reply.body.isEmpty()) {
        // The full length is given up front, so a trickled reply is not chunked; the lambda holds
        // its own copy of reply.
        res.set_content_provider(
            static_cast<size_t>(reply.body.size()), contentType,
            [this, reply](size_t offset, size_t, httplib::DataSink &sink) { return writePiece(reply, offset, sink); });
    } else {
        res.body.assign(reply.body.constData(), static_cast<size_t>(reply.body.size()));
    }
}

// One write of a trickled or endless body from `offset` on; false ends the connection (the
// client left or the server stops).
bool Server::writePiece(const ScriptedReply &reply, size_t offset, httplib::DataSink &sink)
{
    const QByteArray &body = reply.body;
    QByteArray piece;
    if (reply.endless) {
        // offset counts the bytes already sent. With a 10-byte body and offset 23, the piece
        // starts at byte 3 and wraps: body[3..] followed by body[..3].
        const qsizetype at = static_cast<qsizetype>(offset % static_cast<size_t>(body.size()));
        piece = body.mid(at) + body.left(at);
        // untrickled, as fast as the client reads, in pieces of a useful size
        while (reply.trickleBytes <= 0 && piece.size() < 64 * 1024)
            piece += body;
    } else {
        // Each call resumes right after the bytes already sent.
        piece = body.mid(static_cast<qsizetype>(offset));
    }
    if (reply.trickleBytes > 0) {
        // The wait comes before every write, the first included.
        waitBeforeReply(reply.trickleEveryMs);
        // With 3 bytes every 100 ms, a 10-byte body goes out as 3, 3, 3 and then 1 byte.
        piece.truncate(reply.trickleBytes);
    }
    {
        // Checked after the wait, so a stop during it ends the response rather than sending one
        // more piece.
        std::lock_guard lock(m_stopMutex);
        if (m_stopping)
            return false;
    }
    // A failed write, such as a client that has gone away, also returns false and ends the
    // response.
    return sink.write(piece.constData(), static_cast<size_t>(piece.size()));
}

} // namespace Sandbox
