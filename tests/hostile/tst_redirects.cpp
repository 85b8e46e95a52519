/*
 * Checks that the app's spare HTTP client and its banner download queue follow a redirect only
 * when it stays on the sandbox's own host. Each row scripts one endpoint to redirect to kTarget,
 * which always answers a fixed JSON body. A followed redirect therefore shows up as one recorded
 * request to kTarget and that body at the caller; a refused one shows up as none. init builds a
 * fresh environment and sandbox for every row and points the app's server root at it, so rows
 * share no scripts.
 */
#include "RecordingNetworkDelegate.h"
#include "SandboxFixture.h"
#include "TestEnv.h"

#include "net/KorNetworkHttpClient.h"
#include "store/AppConfig.h"
#include "ui/widgets/BannerDownloadQueue.h"

#include <QtTest>

using Sandbox::ScriptedReply;

namespace {

// The endpoint every redirect points at; init scripts it to answer every time, so requestsTo
// counts every redirect that was followed.
const QString kTarget = QStringLiteral("elsewhere");
} // namespace

// The spare clients follow a redirect on the same host only: another host would get the
// stored cookie or the form body.
class TestRedirects : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        m_sandbox = std::make_unique<SandboxFixture>();
        AppConfig::instance().serverRoot = m_sandbox->serverRoot();
        m_sandbox->script(kTarget, ScriptedReply::json(R"({"moved":true})").always());
    }
    void cleanup()
    {
        m_sandbox.reset();
        m_env.reset();
    }

    void spareClient_data();
    void spareClient();
    void bannerDownload_data();
    void bannerDownload();

private:
    // A 302 from `from` to kTarget, on the sandbox's own host or on another name for it.
    void redirect(const QString &from, const QString &host, int status)
    {
        // The port is the sandbox's own, so with "localhost" the redirect reaches the same server
        // under another host name, and a redirect followed by mistake is still recorded at
        // kTarget.
        const QString to =
            QStringLiteral("http://%1:%2/KorvexLumeno/api/v1/%3").arg(host).arg(m_sandbox->port()).arg(kTarget);
        m_sandbox->script(from, ScriptedReply::raw("moved").withStatus(status).withHeader("Location", to.toUtf8()));
    }

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<SandboxFixture> m_sandbox;
};

static void addRedirectRows(bool withMethods)
{
    QTest::addColumn<bool>("post");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("followed");
    for (const bool post : withMethods ? QList<bool>{false, true} : QList<bool>{false}) {
        const char *method = post ? "POST" : "GET";
        QTest::addRow("%s 302 same host", method) << post << "127.0.0.1" << 302 << true;
        QTest::addRow("%s 302 other host", method) << post << "localhost" << 302 << false;
        QTest::addRow("%s 301 other host", method) << post << "localhost" << 301 << false;
        QTest::addRow("%s 307 other host", method) << post << "localhost" << 307 << false;
    }
}

void TestRedirects::spareClient_data() { addRedirectRows(true); }

void TestRedirects::spareClient()
{
    QFETCH(bool, post);
    QFETCH(QString, host);
    QFETCH(int, status);
    QFETCH(bool, followed);
    const QString from = post ? QStringLiteral("users/update") : QStringLiteral("findCurrentPoint");
    redirect(from, host, status);
    RecordingNetworkDelegate screen;
    auto client = post ? std::make_unique<KorNetworkHttpClient>(from, KorNetworkHttpClient::PostArgument{{}})
                       : std::make_unique<KorNetworkHttpClient>(from);
    client->setDelegate(&screen);
    post ? client->startPostAsy() : client->startAsy();
    // Exactly one callback, success or error, must arrive; a refused redirect is expected as one
    // error.
    QTRY_COMPARE(screen.successes.size() + screen.errors.size(), 1);
    QCOMPARE(m_sandbox->requestsTo(kTarget).size(), followed ? 1 : 0);
    if (followed)
        QCOMPARE(screen.successes, QStringList{R"({"moved":true})"});
    else
        QCOMPARE(screen.errors.size(), 1);
}

void TestRedirects::bannerDownload_data() { addRedirectRows(false); }

void TestRedirects::bannerDownload()
{
    QFETCH(QString, host);
    QFETCH(int, status);
    QFETCH(bool, followed);
    redirect(QStringLiteral("banner/0.png"), host, status);
    BannerDownloadQueue queue(1);
    std::optional<BannerDownloadQueue::Result> result;
    queue.get(QUrl(m_sandbox->apiBase() + "banner/0.png"),
              [&result](const BannerDownloadQueue::Result &r) { result = r; });
    QTRY_VERIFY(result);
    // answered must be true only when the redirect was followed and kTarget's body came back.
    QCOMPARE(result->answered, followed);
    QCOMPARE(m_sandbox->requestsTo(kTarget).size(), followed ? 1 : 0);
    if (followed)
        QCOMPARE(result->body, QByteArray(R"({"moved":true})"));
}

QTEST_MAIN(TestRedirects)
#include "tst_redirects.moc"
