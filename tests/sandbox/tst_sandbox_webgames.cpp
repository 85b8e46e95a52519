// The web games' pages and the rounds they settle: the sign-on string checked against the
// user, each round's points on the account, the plaza's paging, the chat bot.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"

#include "protocol/Crypto.h"
#include "protocol/ProtocolDefaults.h"
#include "sandbox/SignOnCheck.h"
#include "store/KorConfigDeviceInfo.h"

#include <QJsonObject>
#include <QUrl>
#include <QtTest>

using Sandbox::User;

namespace {
QByteArray enc(const QString &value) { return QUrl::toPercentEncoding(value); }
// A server time whose second picks the card and the server's hand (both cycle within 12).
qint64 atSecond(int k) { return (1700000004LL - 1700000004LL % 12 + k) * 1000; }
} // namespace

class TestSandboxWebGames : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_sandbox = std::make_unique<SandboxFixture>();
        const auto member = m_sandbox->createUser("13800000001", "secret");
        const auto visitor = m_sandbox->server().createVisitor("0F0E0D0C-0000-4000-8000-000000000001");
        QVERIFY(member && visitor);
        m_member = *member;
        m_visitor = *visitor;
    }
    void cleanup() { m_sandbox.reset(); }

    void signOnCheck_data();
    void signOnCheck();
    void pages_data();
    void pages();
    void rounds_data();
    void rounds();
    void roundRefusals_data();
    void roundRefusals();
    void roundUnderOneKeySettlesOnce();
    void plazaPaging_data();
    void plazaPaging();
    void chatBot();

private:
    QString sso(const User &user) const { return KorConfigDeviceInfo::getSsoByUserID(user.id, user.passwordDigest); }
    QByteArray signOn(const User &user) const { return "userId=" + enc(user.id) + "&sso=" + enc(sso(user)); }
    qint64 available() const { return m_sandbox->availablePoints(m_member.id).value_or(-1); }

    std::unique_ptr<SandboxFixture> m_sandbox;
    User m_member;
    User m_visitor;
};

void TestSandboxWebGames::signOnCheck_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("matches");
    QTest::newRow("as made") << "" << true;
    QTest::newRow("another password") << "password" << false;
    QTest::newRow("another user's id") << "id" << false;
    QTest::newRow("random part changed") << "random" << false;
    QTest::newRow("digest changed") << "digest" << false;
    QTest::newRow("cut short") << "short" << false;
    QTest::newRow("empty") << "empty" << false;
}

void TestSandboxWebGames::signOnCheck()
{
    QFETCH(QString, change);
    QFETCH(bool, matches);
    // Both steps (2 and 3) come up over a few strings; a visitor's has no password.
    for (const User &user : {m_member, m_visitor}) {
        for (int i = 0; i < 12; ++i) {
            QString s = sso(user);
            const qsizetype randomAt = user.passwordDigest.size() + QString::number(user.id.size()).size() + 1;
            if (change == "password") {
                s.replace(0, user.passwordDigest.size(), Crypto::md5Hex("other"));
            } else if (change == "id") {
                User other = user;
                other.id = QString::number(user.id.toLongLong() + 1);
                QCOMPARE(Sandbox::signOnMatches(s, other), false);
                continue;
            } else if (change == "random") {
                s[randomAt + 1] = s.at(randomAt + 1) == u'A' ? u'B' : u'A';
            } else if (change == "digest") {
                s[s.size() - 1] = s.at(s.size() - 1) == u'0' ? u'1' : u'0';
            } else if (change == "short") {
                s.chop(1);
            } else if (change == "empty") {
                s.clear();
            }
            QCOMPARE(Sandbox::signOnMatches(s, user), matches);
        }
    }
}

void TestSandboxWebGames::pages_data()
{
    QTest::addColumn<QByteArray>("target"); // $member / $visitor: that user's id and sign-on string
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("shows");
    const QByteArray root = "/KorvexLumeno";
    QTest::newRow("quiz") << root + "/api/sso/quiz/list?$member" << 200 << "每日一题";
    QTest::newRow("quiz, visitor") << root + "/api/sso/quiz/list?$visitor&type=1" << 200 << "每日一题";
    QTest::newRow("quiz, no sign-on") << root + "/api/sso/quiz/list?userId=$id" << 403 << "登录已过期";
    QTest::newRow("quiz, another user's sign-on")
        << root + "/api/sso/quiz/list?userId=$id&sso=$visitorSso" << 403 << "登录已过期";
    QTest::newRow("scratch card") << root + "/api/sso/userScratch/index?$member" << 200 << "点击刮开";
    QTest::newRow("plaza") << root + "/api/article/index?$member&nickname=a&totalCount=-1&currentPage=1" << 200
                           << "学生互动广场";
    QTest::newRow("plaza, no sign-on") << root + "/api/article/index?userId=$id&currentPage=1" << 403 << "登录已过期";
    QTest::newRow("rock-paper-scissors") << root + "/viewJsp/to?jsp=api/ios_cq&$member&type=0" << 200 << "Lumeno猜拳";
    QTest::newRow("rock-paper-scissors, visitor without sign-on")
        << root + "/viewJsp/to?jsp=api/ios_cq&userId=$visitorId&nickname=&point=0&type=1" << 200
        << "绑定手机后才能猜拳";
    QTest::newRow("rock-paper-scissors, member without sign-on")
        << root + "/viewJsp/to?jsp=api/ios_cq&userId=$id&type=0" << 403 << "登录已过期";
    QTest::newRow("rock-paper-scissors, unknown visitor")
        << root + "/viewJsp/to?jsp=api/ios_cq&userId=999999&type=1" << 403 << "登录已过期";
    QTest::newRow("chat bot") << QByteArray("/WebLumenoApp/") << 200 << "小黄鸡";
    QTest::newRow("the pages' script") << root + "/webgames/game.js" << 200 << "gap://XXXClass.XXXmethod#";
}

void TestSandboxWebGames::pages()
{
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QString, shows);
    target.replace("$visitorSso", enc(sso(m_visitor)))
        .replace("$member", signOn(m_member))
        .replace("$visitorId", m_visitor.id.toUtf8());
    target.replace("$visitor", signOn(m_visitor)).replace("$id", m_member.id.toUtf8());
    const HttpResult r = SandboxTestClient(m_sandbox->port()).get(target);
    QCOMPARE(r.status, status);
    QVERIFY2(QString::fromUtf8(r.body).contains(shows), r.body.left(300).constData());
}

void TestSandboxWebGames::rounds_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<ParamList>("fields");
    QTest::addColumn<int>("second");
    QTest::addColumn<qint64>("point");
    QTest::addColumn<QString>("detail"); // name=value of the reply's other member
    const QByteArray root = "/KorvexLumeno";
    const QByteArray quiz = root + "/api/sso/quiz/answer";
    const QByteArray scratch = root + "/api/sso/userScratch/scratch";
    const QByteArray cq = root + "/viewJsp/cq/play";
    QTest::newRow("quiz, right") << quiz << ParamList{{"question", "1"}, {"choice", "B"}} << 0 << qint64(20)
                                 << "correct=true";
    QTest::newRow("quiz, wrong") << quiz << ParamList{{"question", "1"}, {"choice", "A"}} << 0 << qint64(-10)
                                 << "correct=false";
    QTest::newRow("scratch, nothing") << scratch << ParamList{} << 0 << qint64(-10) << "prize=0";
    QTest::newRow("scratch, 5") << scratch << ParamList{} << 1 << qint64(-5) << "prize=5";
    QTest::newRow("scratch, 50") << scratch << ParamList{} << 3 << qint64(40) << "prize=50";
    QTest::newRow("rock against scissors") << cq << ParamList{{"hand", "rock"}} << 1 << qint64(10) << "server=scissors";
    QTest::newRow("rock against paper") << cq << ParamList{{"hand", "rock"}} << 2 << qint64(-10) << "server=paper";
    QTest::newRow("rock against rock") << cq << ParamList{{"hand", "rock"}} << 0 << qint64(0) << "server=rock";
    QTest::newRow("paper against rock") << cq << ParamList{{"hand", "paper"}} << 0 << qint64(10) << "server=rock";
    QTest::newRow("plaza like") << root + "/api/article/like" << ParamList{{"id", "12"}} << 0 << qint64(1) << "";
}

void TestSandboxWebGames::rounds()
{
    QFETCH(QByteArray, path);
    QFETCH(ParamList, fields);
    QFETCH(int, second);
    QFETCH(qint64, point);
    QFETCH(QString, detail);
    QVERIFY(m_sandbox->creditWall(m_member.id, 1, 100));
    m_sandbox->setNowMSecs(atSecond(second));
    const qint64 total = m_sandbox->server().user(m_member.id)->pointsCount;
    fields += ParamList{{"userId", m_member.id}, {"sso", sso(m_member)}};
    const HttpResult r = SandboxTestClient(m_sandbox->port()).postForm(path, fields);
    QCOMPARE(r.status, 200);
    const QJsonObject reply = r.json();
    QCOMPARE(reply.value("point").toInteger(), point);
    QCOMPARE(reply.value("available_points_count").toInteger(), 100 + point);
    if (!detail.isEmpty()) {
        const QStringList pair = detail.split('=');
        QCOMPARE(reply.value(pair.at(0)).toVariant().toString(), pair.at(1));
    }
    QCOMPARE(available(), 100 + point);
    QCOMPARE(m_sandbox->server().user(m_member.id)->pointsCount, total + point);
    QCOMPARE(m_sandbox->server().user(m_member.id)->tasksCount, 1); // the wall credit only
}

// A page sends a round again under its key after a lost reply: the stake is taken once and
// the first answer comes back.
void TestSandboxWebGames::roundUnderOneKeySettlesOnce()
{
    QVERIFY(m_sandbox->creditWall(m_member.id, 1, 100));
    const QByteArray path = "/KorvexLumeno/api/sso/quiz/answer";
    const ParamList fields{{"question", "1"}, {"choice", "B"}, {"userId", m_member.id}, {"sso", sso(m_member)}};
    const HeaderList key{{Protocol::kIdempotencyKeyHeader, "round-1"}};
    const SandboxTestClient client(m_sandbox->port());

    m_sandbox->script(QString::fromLatin1(path), Sandbox::ScriptedReply::lostAfterEndpointRuns());
    QCOMPARE(client.postForm(path, fields, key).status, 0); // reset after the round was settled
    QCOMPARE(available(), 120);
    const HttpResult again = client.postForm(path, fields, key);
    QCOMPARE(again.status, 200);
    QCOMPARE(again.json().value("point").toInteger(), 20);
    QCOMPARE(again.json().value("available_points_count").toInteger(), 120);
    QCOMPARE(available(), 120);

    // another key is another round
    QCOMPARE(client.postForm(path, fields, {{Protocol::kIdempotencyKeyHeader, "round-2"}}).status, 200);
    QCOMPARE(available(), 140);
}

void TestSandboxWebGames::roundRefusals_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<ParamList>("fields");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<QString>("error");
    const QByteArray root = "/KorvexLumeno";
    const QByteArray cq = root + "/viewJsp/cq/play";
    QTest::newRow("no sign-on") << cq << ParamList{{"hand", "rock"}, {"sso", ""}} << qint64(100) << "sso_error";
    QTest::newRow("a stake above the balance") << cq << ParamList{{"hand", "rock"}} << qint64(9) << "points_not_enough";
    QTest::newRow("scratch above the balance")
        << root + "/api/sso/userScratch/scratch" << ParamList{} << qint64(0) << "points_not_enough";
    QTest::newRow("no such hand") << cq << ParamList{{"hand", "lizard"}} << qint64(100) << "bad_request";
    QTest::newRow("no such question") << root + "/api/sso/quiz/answer" << ParamList{{"question", "2"}, {"choice", "B"}}
                                      << qint64(100) << "bad_request";
    QTest::newRow("no such post") << root + "/api/article/like" << ParamList{{"id", "13"}} << qint64(100)
                                  << "bad_request";
}

void TestSandboxWebGames::roundRefusals()
{
    QFETCH(QByteArray, path);
    QFETCH(ParamList, fields);
    QFETCH(qint64, balance);
    QFETCH(QString, error);
    if (balance > 0)
        QVERIFY(m_sandbox->creditWall(m_member.id, 1, balance));
    // The form's first value counts: an "sso" given above wins over the real one.
    fields += ParamList{{"userId", m_member.id}, {"sso", sso(m_member)}};
    const HttpResult r = SandboxTestClient(m_sandbox->port()).postForm(path, fields);
    QCOMPARE(r.json().value("error").toString(), error);
    QCOMPARE(available(), balance);
}

void TestSandboxWebGames::plazaPaging_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("shows");
    QTest::addColumn<QStringList>("hides");
    QTest::newRow("first") << 1 << QStringList{"id=\"post1\"", "id=\"post5\"", "第1/3页", "currentPage=2\""}
                           << QStringList{"id=\"post6\"", "id=\"previous\""};
    QTest::newRow("middle") << 2 << QStringList{"id=\"post6\"", "id=\"post10\"", "id=\"previous\"", "id=\"next\""}
                            << QStringList{"id=\"post5\"", "id=\"post11\""};
    QTest::newRow("last") << 3 << QStringList{"id=\"post11\"", "id=\"post12\"", "第3/3页", "currentPage=2\""}
                          << QStringList{"id=\"post10\"", "id=\"next\""};
    QTest::newRow("past the end: the last")
        << 9 << QStringList{"id=\"post12\"", "第3/3页"} << QStringList{"id=\"next\""};
}

void TestSandboxWebGames::plazaPaging()
{
    QFETCH(int, page);
    QFETCH(QStringList, shows);
    QFETCH(QStringList, hides);
    const QString nickname = "<b>小明</b>&x=1";
    const QByteArray target = "/KorvexLumeno/api/article/index?" + signOn(m_member) + "&nickname=" + enc(nickname)
                              + "&totalCount=-1&currentPage=" + QByteArray::number(page);
    const HttpResult r = SandboxTestClient(m_sandbox->port()).get(target);
    QCOMPARE(r.status, 200);
    const QString body = QString::fromUtf8(r.body);
    // The nickname shown as text, and carried whole to the next page with the real total.
    QVERIFY(body.contains("欢迎，&lt;b&gt;小明&lt;/b&gt;&amp;x=1"));
    QVERIFY(body.contains("nickname=" + enc(nickname) + "&amp;totalCount=12"));
    for (const QString &text : shows)
        QVERIFY2(body.contains(text), qPrintable(text));
    for (const QString &text : hides)
        QVERIFY2(!body.contains(text), qPrintable(text));
}

void TestSandboxWebGames::chatBot()
{
    const SandboxTestClient client(m_sandbox->port());
    const HttpResult hello = client.postForm("/WebLumenoApp/reply", ParamList{{"text", "你好"}});
    QCOMPARE(hello.json().value("reply").toString(), "你好呀！今天签到了吗？");
    const HttpResult other = client.postForm("/WebLumenoApp/reply", ParamList{{"text", "天气"}});
    QCOMPARE(other.json().value("reply").toString(), "小黄鸡听不懂，换个说法吧～");
    QCOMPARE(available(), 0);
}

QTEST_GUILESS_MAIN(TestSandboxWebGames)
#include "tst_sandbox_webgames.moc"
