// The web view's rules, on the recording view that screen tests use: which addresses load,
// what the navigation hook sees and may refuse, and that nothing reaches the desktop.
#include "RecordingWebView.h"
#include "TestEnv.h"

#include "platform/UrlOpener.h"
#include "platform/WebViewDesktop.h"

#include <QSignalSpy>
#include <QtTest>

// Every test function gets a fresh environment and a fresh RecordingWebView, which records what it
// loads and refuses instead of driving an engine.
class TestWebView : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        // install comes before create, so create returns a RecordingWebView, which is what view()
        // casts to.
        RecordingWebView::install();
        m_view.reset(WebView::create());
    }
    void cleanup()
    {
        m_view.reset();
        m_env.reset();
    }

    void addresses_data();
    void addresses();
    void hookRefusesAndSeesTheBridge();
    void backWalksTheHistory();
    void engineAsRootRunsWithoutItsSandbox_data();
    void engineAsRootRunsWithoutItsSandbox();

private:
    // The static_cast holds only because init installs the recording view before create is called.
    RecordingWebView *view() const { return static_cast<RecordingWebView *>(m_view.get()); }
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<WebView> m_view;
};

void TestWebView::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("loads");
    QTest::newRow("http") << "http://127.0.0.1:8642/t2/index.jsp?id=1" << true;
    QTest::newRow("https") << "https://site.example/page" << true;
    // An upper-case scheme is accepted just like http.
    QTest::newRow("upper-case scheme") << "HTTP://site.example/" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("data") << "data:text/html,<p>x</p>" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("gap") << "gap://XXXClass.XXXmethod#500" << false;
    QTest::newRow("ftp") << "ftp://site.example/f" << false;
    QTest::newRow("custom scheme") << "weixin://dl/moments" << false;
    // These three are refused: an http address without a host, a relative path and an empty
    // string. The last two have no scheme at all.
    QTest::newRow("http without host") << "http:///path" << false;
    QTest::newRow("relative") << "/t2/index.jsp" << false;
    QTest::newRow("empty") << "" << false;
}

void TestWebView::addresses()
{
    QFETCH(QString, address);
    QFETCH(bool, loads);
    const QUrl url(address);
    QSignalSpy finished(m_view.get(), &WebView::loadFinished);
    // Each address is offered twice, once as an application load and once as the page's own
    // navigation, so the recorded lists hold it twice.
    QCOMPARE(view()->load(url), loads);
    QCOMPARE(view()->follow(url), loads); // a page's own navigation follows the same rule
    const QList<QUrl> twice{url, url};
    // Exactly one of the two lists holds the address, twice, and the other stays empty.
    QCOMPARE(view()->loads(), loads ? twice : QList<QUrl>());
    QCOMPARE(view()->refused(), loads ? QList<QUrl>() : twice);
    // Both accepted offers end in a finished load, so two signals are expected.
    if (loads)
        QTRY_COMPARE(finished.size(), 2);
    QCOMPARE(UrlOpener::openedUrls(), QList<QUrl>());
    // The log names the scheme only: addresses carry user ids.
    for (const QString &line : m_env->logLines())
        QVERIFY2(!line.contains("XXXClass") && !line.contains("passwd"), qPrintable(line));
}

void TestWebView::hookRefusesAndSeesTheBridge()
{
    QList<WebView::Navigation> seen;
    view()->setNavigationHook([&seen](const WebView::Navigation &n) {
        seen.append(n);
        // The hook refuses only blocked.example. The gap address passes the hook and is then
        // refused by the scheme rule.
        return n.url.host() != "blocked.example";
    });
    QVERIFY(view()->load(QUrl("http://site.example/")));
    QVERIFY(!view()->load(QUrl("http://blocked.example/")));
    QVERIFY(!view()->follow(QUrl("gap://XXXClass.XXXmethod#500")));
    // Three calls: the hook is asked about the gap address even though the view then refuses it.
    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen.at(0).type, WebView::NavigationType::Load);
    QCOMPARE(seen.at(2).url.fragment(), "500");
    QCOMPARE(seen.at(2).type, WebView::NavigationType::LinkClicked);
    // Only the accepted load enters the history. Neither refusal leaves a trace there.
    QCOMPARE(view()->history(), QList<QUrl>{QUrl("http://site.example/")});
}

void TestWebView::backWalksTheHistory()
{
    const QUrl a("http://site.example/a"), b("http://site.example/b"), c("http://site.example/c");
    QVERIFY(!view()->canGoBack());
    QVERIFY(view()->load(a));
    // A single page has nothing to go back to.
    QVERIFY(!view()->canGoBack());
    QVERIFY(view()->follow(b));
    QVERIFY(view()->canGoBack());
    view()->goBack();
    QCOMPARE(view()->url(), a);
    QVERIFY(view()->follow(c)); // a new page drops the one ahead
    QCOMPARE(view()->history(), (QList<QUrl>{a, c}));
}

void TestWebView::engineAsRootRunsWithoutItsSandbox_data()
{
    QTest::addColumn<bool>("root");
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<QByteArray>("disabled"); // the engine's own switch, as ./run --tour sets it
    QTest::addColumn<QByteArray>("expected");
    // A root process gets --no-sandbox added. A trailing space in the existing flags is not
    // doubled, as the second row shows.
    QTest::newRow("root") << true << QByteArray() << QByteArray() << QByteArray("--no-sandbox");
    QTest::newRow("root, other flags kept")
        << true << QByteArray("--disable-gpu ") << QByteArray() << QByteArray("--disable-gpu --no-sandbox");
    QTest::newRow("root, switch given already")
        << true << QByteArray("--no-sandbox --disable-gpu") << QByteArray() << QByteArray("--no-sandbox --disable-gpu");
    // A disabled value of "1" leaves the flags untouched. A value of "0" counts as off, so the
    // flag is still added.
    QTest::newRow("root, sandbox disabled already") << true << QByteArray() << QByteArray("1") << QByteArray();
    QTest::newRow("root, disabling switch off")
        << true << QByteArray() << QByteArray("0") << QByteArray("--no-sandbox");
    QTest::newRow("not root") << false << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("not root, flags kept")
        << false << QByteArray("--disable-gpu") << QByteArray() << QByteArray("--disable-gpu");
}

void TestWebView::engineAsRootRunsWithoutItsSandbox()
{
    QFETCH(bool, root);
    QFETCH(QByteArray, flags);
    QFETCH(QByteArray, disabled);
    QFETCH(QByteArray, expected);
    // The scope guard puts both variables back on every exit, including a failed QCOMPARE, so
    // later rows start from the process's own values.
    const QByteArray savedFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray savedDisabled = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const auto restore = qScopeGuard([&] {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", savedFlags);
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", savedDisabled);
    });
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", disabled);
    // For example, the row "root" gives changes true, and "not root, flags kept" gives changes
    // false. The return value and the log line follow this value.
    const bool changes = expected != flags;

    QCOMPARE(DesktopWebView::allowEngineAsRoot(root), changes);
    QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), expected);
    QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), disabled);
    // A change is logged exactly once.
    const QStringList lines = m_env->logLines().filter("without its sandbox");
    QCOMPARE(lines.size(), changes ? 1 : 0);
    // A second call changes nothing.
    QVERIFY(!DesktopWebView::allowEngineAsRoot(root));
    QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), expected);
}

QTEST_MAIN(TestWebView)
#include "tst_webview.moc"
