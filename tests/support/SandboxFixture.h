#pragma once

#include "sandbox/Server.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>

// The sandbox server in-process for one test: started on a free 127.0.0.1 port with a
// temporary data folder by the constructor, stopped by the destructor. The server answers
// on its own threads, so a test may wait on requests() with QTRY_* while its client runs
// on the test's event loop. Everything returns copies and is thread-safe.
class SandboxFixture
{
public:
    SandboxFixture();
    ~SandboxFixture();
    SandboxFixture(const SandboxFixture &) = delete;
    SandboxFixture &operator=(const SandboxFixture &) = delete;

    QString serverRoot() const; // "http://127.0.0.1:<port>/KorvexLumeno"
    QString apiBase() const;    // serverRoot() + "/api/v1/"
    quint16 port() const;
    QString dataDir() const;

    // Replies in place of an endpoint's own ("users/ios/login"); see Sandbox::ScriptedReply.
    void script(const QString &endpoint, const Sandbox::ScriptedReply &reply);
    void clearScripts();

    // What the server received, oldest first.
    QList<Sandbox::RecordedRequest> requests() const;
    QList<Sandbox::RecordedRequest> requestsTo(const QString &endpoint) const;
    std::optional<Sandbox::RecordedRequest> lastRequestTo(const QString &endpoint) const;
    void clearRequests();

    // Control functions; server() gives all of them.
    Sandbox::Server &server() { return *m_server; }
    // The user's record as the server holds it now; an empty record for an unknown id.
    Sandbox::User user(const QString &userId) const { return m_server->user(userId).value_or(Sandbox::User{}); }
    std::optional<Sandbox::User> createUser(const QString &mobile, const QString &password, const QString &imei = {});
    bool banUser(const QString &userId) { return m_server->banUser(userId); }
    bool creditWall(const QString &userId, int wallId, qint64 points);
    std::optional<qint64> availablePoints(const QString &userId) const;
    void setVersion(const QString &name) { m_server->setVersion(name); }
    // The server's clock; tests that use TestEnv's MockClock pass TestEnv::kStartMSecs.
    void setNowMSecs(qint64 msecs) { m_server->setNowMSecs(msecs); }

    // Stops the server and starts it again on the same port and data folder; the state
    // in SQLite is all that carries over (scripts and the request log stay too).
    void restart();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Sandbox::Server> m_server;
};
