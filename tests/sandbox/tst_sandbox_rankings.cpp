// The public boards (users by level, spendable points, people brought in, total points) and
// the latest treasure-chest winners, with the control requests that feed them.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"
#include "TestEnv.h"

#include "sandbox/ListTime.h"

#include <QtTest>

namespace {

// The sandbox clock stays here unless chestWinnersNewestFirst moves it.
constexpr qint64 kNow = TestEnv::kStartMSecs;
constexpr qint64 kMinute = 60LL * 1000;
// Each endpoint reads its token from the query and, given a valid token, answers with a JSON array
// (tokenIsChecked).
const QString kLevel = "public/level_ranking";
const QString kPoints = "public/point_ranking";
const QString kReferer = "public/referer_ranking";
const QString kAllPoints = "public/all_point_ranking";
const QString kChest = "public/chestTop30";

} // namespace

// Each test starts from an empty sandbox, so the accounts a test creates are the only ones on the
// boards.
class TestSandboxRankings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void boardsRankByTheirFigure_data();
    void boardsRankByTheirFigure();
    void boardsAndChestListAreCapped();
    void chestWinnersNewestFirst();
    void controlRequests();
    void tokenIsChecked_data();
    void tokenIsChecked();

private:
    // The token goes in the query; endpoint and token are converted to Latin-1, so both must be
    // ASCII.
    HttpResult fetch(const QString &endpoint, const QString &token)
    {
        return m_client->get(SandboxTestClient::api(endpoint.toLatin1() + "?token=" + token.toLatin1()));
    }
    // The reply's array, fetched with a token stamped at kNow.
    QJsonArray fetch(const QString &endpoint) { return fetch(endpoint, TestTokens::common(kNow)).array(); }
    QString newUser(int n)
    {
        // The number is "138000001" followed by n in two zero-padded digits: n = 5 gives
        // "13800000105"; any n from 0 to 99 keeps eleven digits.
        const auto u = m_sandbox->createUser(QString("138000001%1").arg(n, 2, 10, QChar('0')), "secret");
        // An empty id when the account could not be created.
        return u ? u->id : QString();
    }
    // The account must exist; the lookup's result is dereferenced unchecked.
    QString nicknameOf(const QString &id) { return m_sandbox->server().user(id)->nickname; }

    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<SandboxTestClient> m_client;
};

void TestSandboxRankings::init()
{
    m_sandbox = std::make_unique<SandboxFixture>();
    m_sandbox->setNowMSecs(kNow);
    m_client = std::make_unique<SandboxTestClient>(m_sandbox->port());
}

void TestSandboxRankings::cleanup()
{
    m_client.reset();
    m_sandbox.reset();
}

void TestSandboxRankings::boardsRankByTheirFigure_data()
{
    // Users a, b, c; d is banned, e has nothing. a spent 100000 of its 300000 points.
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("users"); // the board's head, in order
    QTest::addColumn<QList<qint64>>("figures");
    QTest::addColumn<bool>("whole"); // nobody else is on the board
    // d's level 9 is left out as it is banned; a and c tie at 3 and a, created first, goes ahead;
    // e is on the board too, so it is not whole.
    QTest::newRow("level: a tie goes to the older account")
        << kLevel << "level" << QStringList{"b", "a", "c"} << QList<qint64>{5, 3, 3} << false;
    // a's 300000 less the 100000 its exchange order spends is 200000; e has no points and is not
    // on the board.
    QTest::newRow("spendable points") << kPoints << "points_count" << QStringList{"c", "a", "b"}
                                      << QList<qint64>{300000, 200000, 100000} << true;
    // d brought in three but is banned; a and c tie at one each, and a, older, goes first.
    QTest::newRow("people brought in") << kReferer << "referer_count" << QStringList{"b", "a", "c"}
                                       << QList<qint64>{2, 1, 1} << true;
    // Spending does not lower total points, so a keeps 300000 and ties with c, and a, older, goes
    // first.
    QTest::newRow("total points, a tie") << kAllPoints << "points_count" << QStringList{"a", "c", "b"}
                                         << QList<qint64>{300000, 300000, 100000} << true;
}

void TestSandboxRankings::boardsRankByTheirFigure()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, field);
    QFETCH(QStringList, users);
    QFETCH(QList<qint64>, figures);
    QFETCH(bool, whole);
    QMap<QString, QString> id;
    // C++17 evaluates the right side of the assignment first, so id.size() is read before the
    // entry is inserted and the users get n = 0 to 4 in creation order.
    for (const char *name : {"a", "b", "c", "d", "e"})
        id[name] = newUser(int(id.size()));
    Sandbox::Server &server = m_sandbox->server();
    QVERIFY(server.setLevel(id["a"], 3) && server.setLevel(id["b"], 5) && server.setLevel(id["c"], 3)
            && server.setLevel(id["d"], 9));
    QVERIFY(m_sandbox->creditWall(id["a"], 212, 300000) && m_sandbox->creditWall(id["b"], 212, 100000)
            && m_sandbox->creditWall(id["c"], 213, 300000) && m_sandbox->creditWall(id["d"], 212, 900000));
    // One invitee per call: b gets two, a and c one each, d three.
    for (const char *inviter : {"b", "b", "a", "c", "d", "d", "d"})
        QVERIFY(server.addInvitee(id[inviter]));
    // d is banned after its data is set, so it is excluded despite the top figure on every board.
    QVERIFY(m_sandbox->banUser(id["d"]));
    const SignedIn a = m_client->memberLogin(server.user(id["a"])->mobile, "secret", kNow);
    // a's exchange order is what spends part of its points.
    const HttpResult order = m_client->postForm(
        SandboxTestClient::api("withdraws"),
        ParamList{{"withdraw[imei]", "X"}, {"withdraw[account]", "123456789"}, {"withdraw[withdraw_type]", "11"}},
        cookieHeader(a.session));
    QVERIFY2(!order.json().contains("error"), order.body);

    const QJsonArray board = fetch(endpoint);
    // The board may be longer than the expected head unless whole says otherwise.
    QVERIFY(board.size() >= users.size());
    if (whole)
        QCOMPARE(board.size(), users.size());
    for (int i = 0; i < users.size(); ++i) {
        const QJsonObject entry = board.at(i).toObject();
        QCOMPARE(entry.value("id").toString(), id[users[i]]);
        QCOMPARE(entry.value("nickname").toString(), nicknameOf(id[users[i]]));
        QCOMPARE(entry.value(field).toInteger(), figures[i]);
        // Each entry carries exactly id, nickname and the board's figure.
        QCOMPARE(entry.size(), 3);
    }
    for (const QJsonValue &entry : board)
        QVERIFY(entry.toObject().value("id").toString() != id["d"]);
}

void TestSandboxRankings::boardsAndChestListAreCapped()
{
    QStringList ids;
    // Each of the 55 accounts gets one chest draw, all at kNow.
    for (int i = 0; i < 55; ++i) {
        ids << newUser(i);
        QVERIFY(m_sandbox->server().addChestDraw(ids.last(), "500Lumbi"));
    }
    const QJsonArray levels = fetch(kLevel);
    // The level board is capped at 50, so the five newest accounts are not on it.
    QCOMPARE(levels.size(), 50);
    // everybody at level 1: the oldest accounts first
    QCOMPARE(levels.first().toObject().value("id").toString(), ids.first());
    QCOMPARE(levels.last().toObject().value("id").toString(), ids.at(49));
    const QJsonArray chests = fetch(kChest);
    // Capped at 30, newest first: the 55th draw leads and the list ends at index 55 - 30 = 25.
    QCOMPARE(chests.size(), 30);
    QCOMPARE(chests.first().toObject().value("nickname").toString(), nicknameOf(ids.last()));
    QCOMPARE(chests.last().toObject().value("nickname").toString(), nicknameOf(ids.at(25)));
}

void TestSandboxRankings::chestWinnersNewestFirst()
{
    // Before any draw the list is an empty array.
    QCOMPARE(fetch(kChest), QJsonArray());
    const QString a = newUser(1), b = newUser(2);
    Sandbox::Server &server = m_sandbox->server();
    QVERIFY(server.addChestDraw(a, "5千Lumbi"));
    // A minute on, so a's first draw is the oldest.
    m_sandbox->setNowMSecs(kNow + kMinute);
    QVERIFY(server.addChestDraw(b, "5万Lumbi"));
    // Drawn in the same minute as b's, this one is later and listed first; markup stays as sent.
    QVERIFY(server.addChestDraw(a, "<b>5百Lumbi</b>"));
    // An unknown user and an empty prize are refused, and neither is listed.
    QVERIFY(!server.addChestDraw("99999", "5万Lumbi"));
    QVERIFY(!server.addChestDraw(a, ""));
    const QString later = Sandbox::listTime(kNow + kMinute);
    const QJsonArray expected{
        QJsonObject{{"nickname", nicknameOf(a)}, {"task_name", "<b>5百Lumbi</b>"}, {"date", later}},
        QJsonObject{{"nickname", nicknameOf(b)}, {"task_name", "5万Lumbi"}, {"date", later}},
        QJsonObject{{"nickname", nicknameOf(a)}, {"task_name", "5千Lumbi"}, {"date", Sandbox::listTime(kNow)}}};
    QCOMPARE(fetch(kChest), expected);
}

void TestSandboxRankings::controlRequests()
{
    const QByteArray a = newUser(1).toLatin1();
    // The prize arrives percent-encoded as UTF-8 and is listed decoded.
    QCOMPARE(m_client->postForm("/sandbox/chests?user=" + a + "&prize=%E5%A4%A7%E5%A5%96", QByteArray()).status, 200);
    // Control requests answer 400 for an unknown user or a missing prize.
    QCOMPARE(m_client->postForm("/sandbox/chests?user=99999&prize=x", QByteArray()).status, 400);
    QCOMPARE(m_client->postForm("/sandbox/chests?user=" + a, QByteArray()).status, 400);
    QCOMPARE(fetch(kChest).at(0).toObject().value("task_name").toString(), "大奖");
    QCOMPARE(m_client->postForm("/sandbox/level?user=" + a + "&level=7", QByteArray()).status, 200);
    // Level 0 is refused, as is an unknown user below.
    QCOMPARE(m_client->postForm("/sandbox/level?user=" + a + "&level=0", QByteArray()).status, 400);
    QCOMPARE(m_client->postForm("/sandbox/level?user=99999&level=2", QByteArray()).status, 400);
    // a is the only account, so it heads the board with the level just set.
    QCOMPARE(fetch(kLevel).at(0).toObject().value("level").toInteger(), 7);
}

void TestSandboxRankings::tokenIsChecked_data()
{
    QTest::addColumn<QString>("endpoint");
    // One row per endpoint, named after it.
    for (const QString &endpoint : {kLevel, kPoints, kReferer, kAllPoints, kChest})
        QTest::newRow(qPrintable(endpoint)) << endpoint;
}

void TestSandboxRankings::tokenIsChecked()
{
    QFETCH(QString, endpoint);
    // An empty token and a login token are both refused; only a common token gets status 200 and
    // an array.
    QCOMPARE(fetch(endpoint, "").json().value("error").toString(), "token_error");
    QCOMPARE(fetch(endpoint, TestTokens::login(kNow)).json().value("error").toString(), "token_error");
    const HttpResult ok = fetch(endpoint, TestTokens::common(kNow));
    QCOMPARE(ok.status, 200);
    QVERIFY(QJsonDocument::fromJson(ok.body).isArray());
}

QTEST_MAIN(TestSandboxRankings)
#include "tst_sandbox_rankings.moc"
