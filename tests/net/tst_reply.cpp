/*
 * Tests Reply::triage and Reply::signInErrorText, each row running in its own TestEnv. Each triage
 * row builds an HttpResult from an optional body. When screenHandles is set, it also passes
 * Conventions whose unparsed and error callbacks write into a string. The test then checks what
 * the screen received and whether a one-button alert appeared. The rows show that a screen's own
 * handlers take the place of the alert, while a success value, object or array, reaches the caller
 * either way.
 */
#include "TestEnv.h"

#include "net/Reply.h"
#include "platform/Alert.h"
#include "store/AppConfig.h"

#include <QJsonDocument>
#include <QtTest>

// What a screen without a re-login gets from each kind of reply.
class TestReply : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before every data row, so each row starts with a new TestEnv, dropped
    // again in cleanup.
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void triage_data();
    void triage();
    void signInErrorText_data();
    void signInErrorText();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TestReply::triage_data()
{
    // The body is optional so the "no body" row can stand for a reply with no body at all, apart
    // from an empty string.
    QTest::addColumn<std::optional<QString>>("body");
    QTest::addColumn<bool>("screenHandles"); // the screen gives its own handlers
    QTest::addColumn<QString>("screenGets");
    QTest::addColumn<QString>("alert"); // empty: none

    const std::optional<QString> none;
    // With no body and no handlers the screen gets nothing and no alert is shown.
    QTest::newRow("no body") << none << false << ""
                             << "";
    QTest::newRow("not JSON") << std::optional<QString>("<html>") << false << ""
                              << "";
    // The same unparsable body with the screen's own unparsed handler: the handler runs and no
    // alert appears.
    QTest::newRow("not JSON, the screen's step") << std::optional<QString>("<html>") << true << "unparsed"
                                                 << "";
    QTest::newRow("error text") << std::optional<QString>(R"({"error":"余额不足"})") << false << ""
                                << "余额不足";
    // A numeric error is shown as its digits, here "12000".
    QTest::newRow("error number") << std::optional<QString>(R"({"error":12000})") << false << ""
                                  << "12000";
    // session_error is not shown as is; it is replaced by the fixed re-login text.
    QTest::newRow("session error") << std::optional<QString>(R"({"error":"session_error"})") << false << ""
                                   << "身份验证失败，请退出重新登录";
    // With a screen error handler the raw error string reaches the handler unchanged, not the
    // re-login text, and no alert appears.
    QTest::newRow("error, the screen's step")
        << std::optional<QString>(R"({"error":"session_error"})") << true << "error session_error"
        << "";
    QTest::newRow("object") << std::optional<QString>(R"({"point":5})") << false << R"(success {"point":5})"
                            << "";
    // A JSON array also counts as success, and success passes through whether or not the screen
    // has handlers.
    QTest::newRow("array") << std::optional<QString>("[1,2]") << true << "success [1,2]"
                           << "";
}

void TestReply::triage()
{
    QFETCH(std::optional<QString>, body);
    QFETCH(bool, screenHandles);
    QFETCH(QString, screenGets);
    QFETCH(QString, alert);
    QString got;
    Reply::Conventions conventions;
    // Handlers are set only for screenHandles rows; the other rows keep default Conventions, which
    // per the expected values lead triage to raise the alert.
    if (screenHandles) {
        conventions.unparsed = [&got] { got = "unparsed"; };
        conventions.error = [&got](const QString &text) { got = "error " + text; };
    }
    const auto success = Reply::triage(HttpResult{"probe", body}, conventions);
    if (success) {
        const QJsonValue v = success->value;
        // The value is serialised compactly so object and array rows compare as text, e.g.
        // {"point":5} gives "success {"point":5}".
        got = "success "
              + QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                              : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    }
    QCOMPARE(got, screenGets);
    if (alert.isEmpty()) {
        // Rows without an expected alert require that no alert of any kind is visible.
        QVERIFY(Alert::visibleAlerts().isEmpty());
    } else {
        QVERIFY(Alert::topAlert());
        // Every alert has the same fixed title and a single confirm button, with the error text as
        // its message.
        QCOMPARE(Alert::topAlert()->title(), QString("提示"));
        QCOMPARE(Alert::topAlert()->message(), alert);
        QCOMPARE(Alert::topAlert()->buttons(), QStringList{"确定"});
    }
}

void TestReply::signInErrorText_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("session") << "session_error"
                             << "身份验证失败，请退出重新登录";
    // The locked-account text ends with AppConfig's customerServiceNumber, so the expected value
    // is built from the same config when the data is made.
    QTest::newRow("locked") << "帐号被封"
                            << "帐号被临时锁定，请咨询客服QQ" + AppConfig::instance().customerServiceNumber;
    // Any other error string comes back unchanged.
    QTest::newRow("other") << "密码错误"
                           << "密码错误";
}

void TestReply::signInErrorText()
{
    QFETCH(QString, error);
    QFETCH(QString, text);
    // Without this, the locked row could pass with an empty number appended to both sides.
    QVERIFY(!AppConfig::instance().customerServiceNumber.isEmpty());
    QCOMPARE(Reply::signInErrorText(error), text);
}

QTEST_MAIN(TestReply)
#include "tst_reply.moc"
