#pragma once

#include "sandbox/Config.h"
#include "sandbox/Order.h"
#include "sandbox/RecordedRequest.h"
#include "sandbox/RequestLog.h"
#include "sandbox/ScriptBook.h"
#include "sandbox/ScriptedReply.h"
#include "sandbox/User.h"
#include "sandbox/WallTask.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace httplib {
struct Request;
struct Response;
class DataSink;
} // namespace httplib

namespace Sandbox {

class EndpointTable;
class HttpServer;
class Service;
struct ApiReply;

// The local stand-in for the Lumeno service: HTTP on 127.0.0.1, state in
// <dataDir>/sandbox.sqlite. Requests are answered on the server's own threads; every
// public function may be called from any thread.
class Server
{
public:
    explicit Server(const Config &config);
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    // Opens the store and starts listening; the server answers once this returns true.
    // A server that was stopped may be started again (same port unless it was 0).
    bool start(QString *error = nullptr);
    void stop();
    bool isRunning() const;
    quint16 port() const { return m_port; }
    QString serverRoot() const; // "http://127.0.0.1:<port>/KorvexLumeno"
    QString apiBase() const;    // serverRoot() + "/api/v1/"

    // Scripted replies take precedence over the endpoint's own answer; the request is
    // logged all the same. The endpoint is the path below the API base ("users/ios/login"),
    // or for a page of the web games its whole path ("/KorvexLumeno/viewJsp/cq/play").
    void script(const QString &endpoint, const ScriptedReply &reply);
    void clearScripts();
    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString &endpoint) const;
    void clearRequests();

    // Control, for tests and the demo (needs a started server).
    // A mobile account; the password is stored as its digest. nullopt when the number is taken.
    std::optional<User> createUser(const QString &mobile, const QString &password, const QString &imei = {});
    // A visitor account bound to the device, as its one-tap registration leaves it. nullopt when
    // the device has one already.
    std::optional<User> createVisitor(const QString &imei);
    std::optional<User> user(const QString &id) const;
    std::optional<User> userByMobile(const QString &mobile) const;
    std::optional<User> visitorByImei(const QString &imei) const;
    bool banUser(const QString &id, bool banned = true);
    std::optional<qint64> availablePoints(const QString &id) const;
    // Points an advertising network reported for the user on a wall: booked on the account
    // at once and handed out once by the next "select/point" for that wall.
    bool creditWall(const QString &userId, int wallId, qint64 points);
    QList<Order> ordersOf(const QString &userId) const; // the user's exchange orders, newest first
    qint64 storedReplyCount() const;                    // replies kept for idempotency keys
    // A task the user finished now, its points booked on the account; false for an unknown
    // user, an empty name or negative points.
    bool addFinishedTask(const QString &userId, const QString &name, qint64 points);
    // An order the user placed now of the item ("11" to "66") at that status, its points not
    // spent (an order of the past); nullopt for an unknown user or item.
    std::optional<Order> addOrder(const QString &userId, const QString &itemId, const QString &status,
                                  const QString &account = {});
    // A visitor account the user invited, registered now: the inviter's reward for it and the
    // points the invitee has earned. nullopt for an unknown inviter or negative amounts.
    std::optional<User> addInvitee(const QString &refererId, qint64 reward = 0, qint64 points = 0);
    // A treasure-chest draw the user won now, shown by "public/chestTop30"; false for an unknown
    // user or an empty prize.
    bool addChestDraw(const QString &userId, const QString &prize);
    // Sets the user's level (1 or more); false for an unknown user.
    bool setLevel(const QString &userId, qint64 level);
    // Something the user did today that the daily liveness counts ("shake": a paid shake).
    bool noteDailyActivity(const QString &userId, const QString &kind);
    // The user names its inviter (an id, or "0" for none) as "finish_user_task_referer" does.
    bool bindReferer(const QString &userId, const QString &code);
    QString openSession(const QString &userId);      // a live session id for the user
    void expireSessions(const QString &userId = {}); // the user's, or all when empty
    // The "iosVersion" reply; content and url keep their values when not given.
    void setVersion(const QString &name, const std::optional<QString> &content = std::nullopt,
                    const std::optional<QString> &url = std::nullopt);
    void setTasks(const QList<WallTask> &tasks);
    QList<WallTask> tasks() const;
    void setDoublePoints(bool on); // double-points event: credits count twice, "isDouble" 1
    // Fixes the server's clock (token windows, session ages); 0 returns to the system clock.
    void setNowMSecs(qint64 msecs);
    // The web games' next outcomes in place of random draws, in order: the scratch card's
    // prize (0 to 3: 0, 5, 20, 50), the server's hand (0 to 2: rock, scissors, paper) or the
    // quiz's answer, drawn when its page loads (0 to 2: A, B, C).
    void scriptGameOutcomes(const QList<int> &outcomes);
    qint64 nowMSecs() const;
    const Config &config() const { return m_config; }
    // The endpoints it answers below the API base, with the guards each declares.
    const EndpointTable &endpoints() const { return *m_endpoints; }

    // One line per API request ("GET users/ios/login 200"), called on the server's threads.
    void setAccessLog(std::function<void(const QString &line)> sink);

private:
    void handle(const httplib::Request &req, httplib::Response &res);
    void handleApi(const httplib::Request &req, httplib::Response &res, const QByteArray &rawPath);
    RecordedRequest record(const httplib::Request &req, const QByteArray &rawPath) const;
    void resolveSession(RecordedRequest &request) const;
    void waitBeforeReply(int ms);
    void holdAt(const std::optional<ReplyGate> &gate);
    static void write(const ApiReply &reply, httplib::Response &res);
    void writeScripted(const ScriptedReply &reply, httplib::Response &res);
    bool writePiece(const ScriptedReply &reply, size_t offset, httplib::DataSink &sink);

    Config m_config;
    std::unique_ptr<Service> m_service;
    std::unique_ptr<EndpointTable> m_endpoints;
    RequestLog m_log;
    ScriptBook m_scripts;

    std::unique_ptr<HttpServer> m_http;
    std::thread m_thread;
    quint16 m_port = 0;

    std::mutex m_stopMutex;
    std::condition_variable m_stopCondition;
    bool m_stopping = false;
    QList<ReplyGate> m_heldAt; // gates that hold a request now; stop() lets them go

    std::mutex m_accessLogMutex;
    std::function<void(const QString &)> m_accessLog;
};

} // namespace Sandbox
