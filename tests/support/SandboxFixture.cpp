/*
 * Forwards each test-facing call to one Sandbox::Server, which the constructor builds from the
 * default config and starts, and which the destructor stops. The server's data folder sits inside
 * the fixture's temporary directory, so what the server stores goes away with the fixture.
 * restart() stops and starts that same server object, so the config set here carries over.
 */
#include "SandboxFixture.h"

#include <QtGlobal>

SandboxFixture::SandboxFixture()
{
    Sandbox::Config config = Sandbox::Config::defaults();
    // Port 0 asks for any free port; callers read the port actually chosen through port().
    config.port = 0;
    config.dataDir = m_dir.path() + QStringLiteral("/sandbox");
    config.workerThreads = 8;
    m_server = std::make_unique<Sandbox::Server>(config);
    QString error;
    // A server that cannot start aborts the whole test binary through qFatal, not only the current
    // case.
    if (!m_server->start(&error))
        qFatal("sandbox server did not start: %s", qPrintable(error));
}

SandboxFixture::~SandboxFixture() { m_server->stop(); }

QString SandboxFixture::serverRoot() const { return m_server->serverRoot(); }
QString SandboxFixture::apiBase() const { return m_server->apiBase(); }
quint16 SandboxFixture::port() const { return m_server->port(); }
QString SandboxFixture::dataDir() const { return m_server->config().dataDir; }

void SandboxFixture::script(const QString &endpoint, const Sandbox::ScriptedReply &reply)
{
    m_server->script(endpoint, reply);
}

void SandboxFixture::clearScripts() { m_server->clearScripts(); }

QList<Sandbox::RecordedRequest> SandboxFixture::requests() const { return m_server->requests(); }

QList<Sandbox::RecordedRequest> SandboxFixture::requestsTo(const QString &endpoint) const
{
    return m_server->requestsTo(endpoint);
}

std::optional<Sandbox::RecordedRequest> SandboxFixture::lastRequestTo(const QString &endpoint) const
{
    // requestsTo lists oldest first, so the last entry is the newest request; an endpoint with no
    // requests gives nullopt.
    const auto list = m_server->requestsTo(endpoint);
    if (list.isEmpty())
        return std::nullopt;
    return list.last();
}

void SandboxFixture::clearRequests() { m_server->clearRequests(); }

std::optional<Sandbox::User> SandboxFixture::createUser(const QString &mobile, const QString &password,
                                                        const QString &imei)
{
    return m_server->createUser(mobile, password, imei);
}

bool SandboxFixture::creditWall(const QString &userId, int wallId, qint64 points)
{
    return m_server->creditWall(userId, wallId, points);
}

std::optional<qint64> SandboxFixture::availablePoints(const QString &userId) const
{
    return m_server->availablePoints(userId);
}

void SandboxFixture::restart()
{
    // Reuses the same server object and its config; a failed start aborts the binary, as in the
    // constructor.
    m_server->stop();
    QString error;
    if (!m_server->start(&error))
        qFatal("sandbox server did not restart: %s", qPrintable(error));
}
