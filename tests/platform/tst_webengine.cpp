/*
 * Runs the real web view offscreen against a sandbox server that serves scripted HTML pages, and
 * checks which addresses load, which ones the navigation hook is asked about, and that no address
 * is handed to the desktop. init builds a fresh environment, sandbox and view for every test
 * function. It points every scheme in kOpenerSchemes, and UrlOpener too, at one recording list.
 * cleanup takes them down again, the view first. The hook records each URL it is asked about into
 * m_asked and always allows it, so any refusal seen here comes from the view's own scheme rule.
 * Results are read from loadFinished and navigationRefused, from the view's history and URL, and,
 * for font widths, from the page title.
 */
#include "SandboxFixture.h"
#include "TestEnv.h"
#include "Wait.h"

#include "platform/Font.h"
#include "platform/UrlOpener.h"
#include "platform/WebView.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
// Whatever the engine would hand to the desktop's opener.
class Opener : public QObject
{
    Q_OBJECT
public:
    // URLs handed over by either route, in arrival order. Every test expects it empty when it
    // ends.
    QList<QUrl> opened;
public slots:
    // QDesktopServices::setUrlHandler names this slot by string, which is why Opener is a QObject
    // with Q_OBJECT. The slot only records the URL.
    void open(const QUrl &url) { opened.append(url); }
};

// Each of these schemes gets the recording opener in init and loses it in cleanup. A scheme tried
// by a test but left out here could reach the real desktop handler unseen.
const QStringList kOpenerSchemes = {"gap", "file", "data", "javascript", "ftp", "lumeno-other", "mailto", "about"};

// The title fills both the title element and a paragraph. A non-empty script goes into a script
// element at the end of the body. For example, page("plain") is a script-free document titled
// plain.
QByteArray page(const QByteArray &title, const QByteArray &script = {})
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><p>" + title
           + "</p>" + (script.isEmpty() ? QByteArray() : "<script>" + script + "</script>") + "</body></html>";
}
// Serves the body as HTML with a UTF-8 content type, so the engine decodes the page's non-ASCII
// text the way its meta tag says.
ScriptedReply html(const QByteArray &body)
{
    return ScriptedReply::raw(body).withHeader("Content-Type", "text/html;charset=utf-8").always();
}
} // namespace

// The web view on the real engine, offscreen: which addresses load, what reaches the
// navigation hook, and that nothing is handed to the desktop.
class TestWebEngine : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The environment is made before the sandbox and reset after it, so the sandbox's whole
        // life falls inside one environment.
        m_env = std::make_unique<TestEnv>();
        m_sandbox = std::make_unique<SandboxFixture>();
        m_sandbox->script("plain", html(page("plain")));
        m_sandbox->script("second", html(page("second")));
        // The handlers are in place before the view exists, so not even its first load could reach
        // a real desktop handler.
        for (const QString &scheme : kOpenerSchemes)
            QDesktopServices::setUrlHandler(scheme, &m_opener, "open");
        // This is a second route to the desktop. It appends to the same list, so one empty check
        // covers both routes.
        UrlOpener::setHandler([this](const QUrl &url) { m_opener.opened.append(url); });
        m_view.reset(WebView::create());
        m_view->resize(320, 480);
        m_view->show();
        // The hook allows everything. Refused rows therefore show that the scheme rule still acts
        // after the hook has been asked.
        m_view->setNavigationHook([this](const WebView::Navigation &n) {
            m_asked.append(n.url);
            return true;
        });
    }
    void cleanup()
    {
        // The view goes first, so no late hook call or load can touch the cleared lists or a
        // sandbox that is already gone.
        m_view.reset();
        for (const QString &scheme : kOpenerSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
        UrlOpener::setHandler({});
        m_opener.opened.clear();
        m_asked.clear();
        m_sandbox.reset();
        m_env.reset();
    }

    void applicationLoads_data();
    void applicationLoads();
    void pageNavigations_data();
    void pageNavigations();
    void pagesDrawInTheApplicationsFaces_data();
    void pagesDrawInTheApplicationsFaces();

private:
    // Sandbox addresses are only known at run time. For example, api("plain") is the sandbox's API
    // base followed by plain, the page scripted in init.
    QUrl api(const QString &endpoint) const { return QUrl(m_sandbox->apiBase() + endpoint); }

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<WebView> m_view;
    Opener m_opener;
    QList<QUrl> m_asked;
};

void TestWebEngine::applicationLoads_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("loads");
    // Rows starting with "API/" are resolved against the sandbox in the test itself.
    QTest::newRow("http") << "API/plain" << true;
    // Port 1 on localhost has nothing listening. The row only checks that the https scheme is let
    // through.
    QTest::newRow("https") << "https://127.0.0.1:1/page" << true;
    QTest::newRow("file") << "file:///etc/hostname" << false;
    QTest::newRow("data") << "data:text/html,<p>x</p>" << false;
    QTest::newRow("javascript") << "javascript:document.title='x'" << false;
    QTest::newRow("gap") << "gap://XXXClass.XXXmethod#500" << false;
    QTest::newRow("ftp") << "ftp://127.0.0.1/file" << false;
    QTest::newRow("custom scheme") << "lumeno-other://open?x=1" << false;
    QTest::newRow("mailto") << "mailto:a@b.c" << false;
    QTest::newRow("about:blank") << "about:blank" << false;
    QTest::newRow("not an address") << "::" << false;
}

void TestWebEngine::applicationLoads()
{
    QFETCH(QString, address);
    QFETCH(bool, loads);
    // For example, "API/plain" drops its four-character prefix and becomes api("plain"). Every
    // other address is parsed as it stands.
    const QUrl url = address.startsWith("API/") ? api(address.mid(4)) : QUrl(address);
    QSignalSpy refused(m_view.get(), &WebView::navigationRefused);
    QSignalSpy finished(m_view.get(), &WebView::loadFinished);

    // load reports whether the view accepted the address. Each refusal emits navigationRefused
    // exactly once.
    QCOMPARE(m_view->load(url), loads);
    QCOMPARE(refused.size(), loads ? 0 : 1);
    QCOMPARE(m_asked, QList<QUrl>{url}); // the hook is asked before the scheme rule
    if (url.scheme() == "https")
        return; // nothing answers there; that it was let through is the point
    if (loads)
        QTRY_COMPARE(finished.size(), 1);

    // The next page shows behind the first one, or alone when the first never loaded.
    QVERIFY(m_view->load(api("second")));
    // For the http row the expected history is {api("plain"), api("second")}. For every refused
    // row it is {api("second")} alone, so a refused address never enters the history.
    const QList<QUrl> expected = loads ? QList<QUrl>{url, api("second")} : QList<QUrl>{api("second")};
    // History and URL are updated as the engine works, so they are polled rather than read once.
    QTRY_COMPARE(m_view->history(), expected);
    QTRY_COMPARE(m_view->url(), api("second"));
    QCOMPARE(m_view->canGoBack(), loads);
    QCOMPARE(m_opener.opened, QList<QUrl>());
}

void TestWebEngine::pageNavigations_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("reachesHook");
    QTest::addColumn<bool>("loads");
    QTest::newRow("a link") << "API/second" << true << true;
    QTest::newRow("the bridge scheme") << "gap://XXXClass.XXXmethod#500" << true << false;
    QTest::newRow("an unknown scheme") << "lumeno-other://open" << false << false;
    QTest::newRow("ftp") << "ftp://127.0.0.1/file" << false << false;
}

void TestWebEngine::pageNavigations()
{
    QFETCH(QString, target);
    QFETCH(bool, reachesHook);
    QFETCH(bool, loads);
    // Resolved the same way as in applicationLoads: only "API/" targets point at the sandbox.
    const QUrl to = target.startsWith("API/") ? api(target.mid(4)) : QUrl(target);
    // Navigates once, when first shown (not again when it is gone back to).
    m_sandbox->script("start", html(page("start", "addEventListener('load', () => setTimeout(() => {"
                                                  " if (sessionStorage.getItem('went')) return;"
                                                  " sessionStorage.setItem('went', '1');"
                                                  " location.href = '"
                                                      + to.toEncoded() + "'; }, 0));")));
    QSignalSpy refused(m_view.get(), &WebView::navigationRefused);
    QSignalSpy finished(m_view.get(), &WebView::loadFinished);
    QVERIFY(m_view->load(api("start")));

    if (loads) {
        QTRY_COMPARE(m_view->url(), to);
        QTRY_COMPARE(m_view->history(), (QList<QUrl>{api("start"), to}));
        // last(), because the hook was first asked about api("start") itself.
        QCOMPARE(m_asked.last(), to);
        QVERIFY(m_view->canGoBack());
        // Back on start the stored flag stops the script, so the URL settles on start and nothing
        // is left to go back to.
        m_view->goBack();
        QTRY_COMPARE(m_view->url(), api("start"));
        QVERIFY(!m_view->canGoBack());
    } else if (reachesHook) {
        QTRY_COMPARE(refused.size(), 1);
        // The engine lower-cases the host: the hook compares without case.
        const QUrl seen = refused.first().first().toUrl();
        QCOMPARE(m_asked.last(), seen);
        QCOMPARE(seen.scheme(), "gap");
        QCOMPARE(seen.host(), "xxxclass.xxxmethod");
        QCOMPARE(seen.fragment(), "500");
    } else {
        // The engine gives up on the address itself; the page's load ends in failure.
        QTRY_VERIFY(finished.contains(QVariantList{false}));
        QCOMPARE(refused.size(), 0);
    }
    // A target that never loads leaves the view on start, with a history of one entry.
    if (!loads) {
        QCOMPARE(m_view->url(), api("start"));
        QCOMPARE(m_view->history(), QList<QUrl>{api("start")});
    }
    QCOMPARE(m_opener.opened, QList<QUrl>());
}

// A page that names no face, or only a generic family, draws its text as the application
// draws its own: measured in the page, the text is as wide as in the application's face, and
// not as wide as in another face of the same collection (the measure tells faces apart).
void TestWebEngine::pagesDrawInTheApplicationsFaces_data()
{
    QTest::addColumn<QString>("family"); // the page's CSS; empty: none
    QTest::addColumn<QString>("face");
    // Each generic family maps to the application's own face: serif as well as sans-serif go to
    // the system family, and monospace to the fixed one.
    QTest::newRow("no family named") << "" << Font::systemFamily();
    QTest::newRow("sans-serif") << "sans-serif" << Font::systemFamily();
    QTest::newRow("serif") << "serif" << Font::systemFamily();
    QTest::newRow("monospace") << "monospace" << Font::fixedFamily();
}

void TestWebEngine::pagesDrawInTheApplicationsFaces()
{
    QFETCH(QString, family);
    QFETCH(QString, face);
    // Latin, CJK and digits together, so a face that differs in any of these scripts changes the
    // measured width.
    const QByteArray text = "Lumeno 积分墙 The quick brown fox 0123";
    // Each span sits in its own div. An empty family leaves out the style attribute, so the page's
    // default face applies.
    auto span = [&](const QByteArray &id, const QString &fontFamily) {
        const QByteArray style =
            fontFamily.isEmpty() ? QByteArray() : " style=\"font-family:" + fontFamily.toUtf8() + "\"";
        return "<div><span id=\"" + id + "\"" + style + ">" + text + "</span></div>";
    };
    // A fixed 20px size and nowrap make each width depend only on the face. The script waits for
    // document.fonts.ready before measuring.
    const QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>fonts</title>"
                            "<style>span { font-size: 20px; white-space: nowrap; }</style></head><body>"
                            + span("page", family) + span("app", "'" + face + "'")
                            + span("other", "'Noto Serif CJK SC'")
                            + "<script>document.fonts.ready.then(() => { document.title = 'widths ' +"
                              " ['page', 'app', 'other'].map(id =>"
                              " document.getElementById(id).getBoundingClientRect().width).join(' '); });"
                              "</script></body></html>";
    m_sandbox->script("fonts", html(body));
    QVERIFY(m_view->load(api("fonts")));
    QTRY_VERIFY(m_view->title().startsWith("widths "));
    // For example, the title "widths 412.5 412.5 398" gives {"412.5", "412.5", "398"} for page,
    // app and other.
    const QStringList widths = m_view->title().split(' ').mid(1);
    QCOMPARE(widths.size(), 3);
    // The control face must measure differently, or the equal widths below would prove nothing.
    // The full title is attached to the failure message.
    QVERIFY2(widths[1] != widths[2], qPrintable(m_view->title()));
    // Compared as strings, so the widths must match exactly, to the last digit the engine prints.
    QCOMPARE(widths[0], widths[1]);
}

QTEST_MAIN(TestWebEngine)
#include "tst_webengine.moc"
