// The guards the endpoint table declares: every endpoint that asks for a session or a token
// refuses a call without it with the error the application knows. The rows come from the
// server's own table, so an endpoint added later is covered as well.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"
#include "TestEnv.h"

#include "sandbox/EndpointTable.h"

#include <QtTest>

using Sandbox::Guard;

namespace {

constexpr qint64 kNow = TestEnv::kStartMSecs;
const QString kDevice = "6F1D2C3B-4A59-4E8D-9C21-7B3E5A6D8F90";

const char *nameOf(Guard guard)
{
    switch (guard) {
    case Guard::Session:
        return "session";
    case Guard::ClientToken:
        return "client token";
    case Guard::FinishToken:
        return "finish token";
    }
    return "?";
}

// What a call that lacks the guard's part is refused with.
QString refusalOf(Guard guard) { return guard == Guard::Session ? "session_error" : "token_error"; }

// The refusal of a call that brings only the parts in `brought`, the guards checked in their
// order; a finish token is void without the session it was made for. Empty when all pass.
QString expectedRefusal(const QList<Guard> &guards, const QList<Guard> &brought)
{
    for (const Guard guard : guards) {
        const bool passes =
            brought.contains(guard) && (guard != Guard::FinishToken || brought.contains(Guard::Session));
        if (!passes)
            return refusalOf(guard);
    }
    return {};
}

} // namespace

class TestSandboxGuards : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void guardedEndpointsRefuseCallsWithoutTheirGuard_data();
    void guardedEndpointsRefuseCallsWithoutTheirGuard();

private:
    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<SandboxTestClient> m_client;
};

void TestSandboxGuards::init()
{
    m_sandbox = std::make_unique<SandboxFixture>();
    m_sandbox->setNowMSecs(kNow);
    m_client = std::make_unique<SandboxTestClient>(m_sandbox->port());
}

void TestSandboxGuards::cleanup()
{
    m_client.reset();
    m_sandbox.reset();
}

void TestSandboxGuards::guardedEndpointsRefuseCallsWithoutTheirGuard_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("cookie");
    QTest::addColumn<QString>("token"); // "", "common" or "finish"
    QTest::addColumn<QString>("error"); // empty: neither refusal
    // the table as the server builds it; it need not run for that
    const Sandbox::Server server(Sandbox::Config::defaults());
    const Sandbox::EndpointTable &table = server.endpoints();
    int guarded = 0;
    for (const QString &endpoint : table.endpoints()) {
        const Sandbox::EndpointTable::Route *route = table.find(endpoint);
        const QList<Guard> &guards = route->guards;
        if (guards.isEmpty())
            continue;
        ++guarded;
        const QString token = guards.contains(Guard::FinishToken)   ? "finish"
                              : guards.contains(Guard::ClientToken) ? "common"
                                                                    : "";
        const auto addRow = [&](const QString &how, const QList<Guard> &brought) {
            const bool cookie = brought.contains(Guard::Session);
            const bool withToken = brought.contains(Guard::ClientToken) || brought.contains(Guard::FinishToken);
            QTest::addRow("%s, %s", qPrintable(endpoint), qPrintable(how))
                << endpoint << route->method << cookie << (withToken ? token : QString())
                << expectedRefusal(guards, brought);
        };
        addRow("all its guards", guards);
        for (const Guard left : guards) {
            QList<Guard> brought = guards;
            brought.removeAll(left);
            addRow(QString("no ") + nameOf(left), brought);
        }
        if (guards.size() > 1)
            addRow("none of its guards", {});
    }
    QVERIFY(guarded > 20);
}

void TestSandboxGuards::guardedEndpointsRefuseCallsWithoutTheirGuard()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, method);
    QFETCH(bool, cookie);
    QFETCH(QString, token);
    QFETCH(QString, error);
    const auto user = m_sandbox->server().createVisitor(kDevice);
    QVERIFY(user);
    const QString session = m_sandbox->server().openSession(user->id);
    ParamList params;
    if (token == "common")
        params.append({"token", TestTokens::common(kNow)});
    else if (token == "finish")
        params.append({"token", TestTokens::finish(kNow, session)});
    const HeaderList headers = cookie ? cookieHeader(session) : HeaderList{};
    const QByteArray target = endpoint.toLatin1();

    const HttpResult r =
        method == "POST"
            ? m_client->postForm(SandboxTestClient::api(target), params, headers)
            : m_client->get(SandboxTestClient::api(target + '?' + SandboxTestClient::encode(params)), headers);
    QCOMPARE(r.status, 200);
    if (error.isEmpty()) {
        const QString text = r.json().value("error").toString();
        QVERIFY2(text != "session_error" && text != "token_error", r.body.constData());
    } else {
        QCOMPARE(r.json(), QJsonObject({{"error", error}}));
    }
}

QTEST_GUILESS_MAIN(TestSandboxGuards)
#include "tst_sandbox_guards.moc"
