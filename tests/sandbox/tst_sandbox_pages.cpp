// The program's own web pages that the application's web views show.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"

#include <QtTest>

// Each data row of pages() runs against a new SandboxFixture, because init and cleanup bracket
// every row, so no state from one request reaches the next.
class TestSandboxPages : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_sandbox = std::make_unique<SandboxFixture>(); }
    void cleanup() { m_sandbox.reset(); }

    void pages_data();
    void pages();

private:
    std::unique_ptr<SandboxFixture> m_sandbox;
};

// Each row gives the HTTP method, the request target, the expected status and a piece of text the
// reply body must contain.
void TestSandboxPages::pages_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("shows");
    QTest::newRow("invite page") << QByteArray("GET") << QByteArray("/t2/index.jsp?id=12000") << 200
                                 << "邀请好友一起赚";
    QTest::newRow("feedback form") << QByteArray("GET") << QByteArray("/t2/fankui_ios.jsp") << 200
                                   << "<form method=\"post\" action=\"fankui_ios.jsp\">";
    QTest::newRow("feedback sent") << QByteArray("POST") << QByteArray("/t2/fankui_ios.jsp") << 200 << "感谢你的反馈";
    QTest::newRow("activity") << QByteArray("GET") << QByteArray("/t2/huodong.jsp?userId=12000") << 200
                              << "<title>Lumeno活动</title>";
    QTest::newRow("activity rules") << QByteArray("GET") << QByteArray("/t2/huodong_guize.jsp") << 200 << "活动规则";
    // Only these ids are served, and 247 is left out on purpose. Each row expects the body to
    // contain the id in quotes followed by a colon and bracket: for id 244 that is "'244': [".
    for (const int id : {244, 245, 246, 248, 249, 253, 254})
        QTest::addRow("promotion %d", id)
            << QByteArray("GET") << "/KorvexLumeno/api/customTaskPicture/desc?id=" + QByteArray::number(id) << 200
            << "'" + QString::number(id) + "': [";
    QTest::newRow("no such promotion") << QByteArray("GET")
                                       << QByteArray("/KorvexLumeno/api/customTaskPicture/desc?id=247") << 404
                                       << "页面不存在";
    QTest::newRow("promotion without id")
        << QByteArray("GET") << QByteArray("/KorvexLumeno/api/customTaskPicture/desc") << 404 << "页面不存在";
    // Paths the sandbox does not serve answer 404 with a body containing not_found, unlike the
    // promotion 404s, which return a page.
    QTest::newRow("other path") << QByteArray("GET") << QByteArray("/t2/other.jsp") << 404 << "not_found";
    QTest::newRow("invite page is only read")
        << QByteArray("POST") << QByteArray("/t2/index.jsp") << 404 << "not_found";
}

void TestSandboxPages::pages()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QString, shows);
    const SandboxTestClient client(m_sandbox->port());
    // Every non-GET row is sent as a form POST carrying a single content field, which is what the
    // feedback row submits.
    const HttpResult r = method == "GET" ? client.get(target) : client.postForm(target, ParamList{{"content", "好"}});
    QCOMPARE(r.status, status);
    // On failure the first 200 bytes of the body are printed.
    QVERIFY2(QString::fromUtf8(r.body).contains(shows), r.body.left(200).constData());
    // The content type is checked on every row except the not_found ones, so the promotion 404
    // pages must also be served as UTF-8 HTML.
    if (!shows.contains("not_found"))
        QCOMPARE(r.header("Content-Type"), "text/html;charset=UTF-8");
}

QTEST_GUILESS_MAIN(TestSandboxPages)
#include "tst_sandbox_pages.moc"
