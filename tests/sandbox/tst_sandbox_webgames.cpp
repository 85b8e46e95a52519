// The web games' pages and the rounds they settle: the sign-on string checked against the
// user and the session the request carries, each round's points on the account, drawn
// outcomes, one quiz round per page load, one like per post, the plaza's paging, the chat bot.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"

#include "protocol/Crypto.h"
#include "protocol/ProtocolDefaults.h"
#include "sandbox/SignOnCheck.h"
#include "store/KorConfigDeviceInfo.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QtTest>

using Sandbox::User;

namespace {
// Percent-encodes a value for a query string, so the ids and sign-on strings put in URLs and form
// bodies reach the server unchanged.
QByteArray enc(const QString &value) { return QUrl::toPercentEncoding(value); }
// One minute in milliseconds, the unit of the sandbox clock set through setNowMSecs; the expiry
// tests step it by 29, 30 and 31 of these.
constexpr qint64 kMinute = 60 * 1000;
// The quiz page's path, ending in '?' so that a signOn query can be appended to it directly.
const QByteArray kQuiz = "/KorvexLumeno/api/sso/quiz/list?";
} // namespace

// Each test gets a fresh sandbox from init, with one member and one visitor who both hold an open
// session. The helpers build sign-on strings and requests that carry the cookie of the right
// session.
class TestSandboxWebGames : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test, so every row starts with two accounts, no points, no scripted
    // outcomes and no likes.
    void init()
    {
        // A new fixture each time keeps balances, sessions, bound sign-on strings and spent rounds
        // from leaking between tests.
        m_sandbox = std::make_unique<SandboxFixture>();
        const auto member = m_sandbox->createUser("13800000001", "secret");
        // The visitor is known by a device id, which signInHandsAVisitorItsKey later sends back as
        // its imei.
        const auto visitor = m_sandbox->server().createVisitor("0F0E0D0C-0000-4000-8000-000000000001");
        // Both optionals are checked before they are dereferenced below.
        QVERIFY(member && visitor);
        m_member = *member;
        m_visitor = *visitor;
        // Both signed in, as the application is when it opens a page.
        m_memberSession = m_sandbox->server().openSession(m_member.id);
        m_visitorSession = m_sandbox->server().openSession(m_visitor.id);
        // An empty session string means openSession failed, and every later cookie would then be
        // useless.
        QVERIFY(!m_memberSession.isEmpty() && !m_visitorSession.isEmpty());
    }
    // Destroying the fixture tears down the server, so init can build a clean one.
    void cleanup() { m_sandbox.reset(); }

    // QtTest pairs each X_data with X by name and runs X once for each row, and the row's columns
    // are read with QFETCH.
    void signOnCheck_data();
    void signOnCheck();
    void signOnNeedsTheSession_data();
    void signOnNeedsTheSession();
    void signOnExpires();
    void signOnStaysWithItsFirstSession();
    void signInHandsAVisitorItsKey();
    void pages_data();
    void pages();
    void rounds_data();
    void rounds();
    void roundRefusals_data();
    void roundRefusals();
    void roundUnderOneKeySettlesOnce();
    void quizPaysOncePerPageLoad();
    void quizRoundServesAsLongAsASignOn();
    void quizAsksForTheStake();
    void outcomesAreDrawn_data();
    void outcomesAreDrawn();
    void likePaysOncePerUserAndPost();
    void plazaPaging_data();
    void plazaPaging();
    void chatBot();

private:
    // What the user's client signs its pages with: its record's password.
    static QString key(const User &user) { return user.toRecord().value("password").toString(); }
    // The string has a random part (see signOnCheck), so each call gives a different string; a
    // string binds to the session of its first accepted use, so a test that must reuse one keeps
    // it in a variable.
    QString sso(const User &user) const { return KorConfigDeviceInfo::getSsoByUserID(user.id, key(user)); }
    // Builds the query fragment that pages expect; both values are percent-encoded.
    static QByteArray signOn(const User &user, const QString &sso)
    {
        return "userId=" + enc(user.id) + "&sso=" + enc(sso);
    }
    QByteArray signOn(const User &user) const { return signOn(user, sso(user)); }
    // The session the application signed in with, which its web view carries.
    HeaderList session(const User &user) const
    {
        // Chooses the cookie by id alone: the visitor's id gets the visitor's session, and any
        // other id, including a copy of a user with a changed id, gets the member's.
        return cookieHeader(user.id == m_visitor.id ? m_visitorSession : m_memberSession);
    }
    int status(const QByteArray &target, const HeaderList &cookies) const
    {
        // A new client for each request; only the status is kept.
        return SandboxTestClient(m_sandbox->port()).get(target, cookies).status;
    }
    // Defaults to the member's session, as most page checks are made for the member.
    int status(const QByteArray &target) const { return status(target, session(m_member)); }
    HttpResult post(const QByteArray &path, const ParamList &fields, const User &user,
                    const HeaderList &more = {}) const
    {
        // Extra headers, such as an idempotency key, are sent after the session cookie.
        return SandboxTestClient(m_sandbox->port()).postForm(path, fields, session(user) + more);
    }
    // A quiz page loaded for the user, and the round it carries ("" when none).
    QString quizRound(const User &user, const QString &sso) const
    {
        // Loading the page draws the quiz's answer, so each call uses up one scripted outcome, if
        // one is queued, and yields a new round.
        const HttpResult page = SandboxTestClient(m_sandbox->port()).get(kQuiz + signOn(user, sso), session(user));
        // Static so that it is compiled once; a round is a run of lowercase hex digits in a
        // data-round attribute.
        static const QRegularExpression round("data-round=\"([0-9a-f]+)\"");
        // Gives an empty string both when the page is refused and when it carries no round, so
        // callers check isEmpty.
        return page.status == 200 ? round.match(QString::fromUtf8(page.body)).captured(1) : QString();
    }
    // Gives -1 when the sandbox has no balance for the member, so a missing account fails the
    // comparisons instead of looking like 0.
    qint64 available() const { return m_sandbox->availablePoints(m_member.id).value_or(-1); }

    // Held by pointer so that cleanup can destroy it and init can recreate it.
    std::unique_ptr<SandboxFixture> m_sandbox;
    User m_member;
    User m_visitor;
    // Kept as members so that session() follows a re-login, as signOnExpires does when it replaces
    // m_memberSession.
    QString m_memberSession;
    QString m_visitorSession;
};

// Each row names one way to spoil a good string; only "as made" may match.
void TestSandboxWebGames::signOnCheck_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("matches");
    // An empty change falls through every branch, so the string is checked exactly as it was made.
    QTest::newRow("as made") << "" << true;
    QTest::newRow("another password") << "password" << false;
    QTest::newRow("another user's id") << "id" << false;
    QTest::newRow("an id that differs in its first digit") << "first digit" << false;
    QTest::newRow("a one-digit id, another one") << "one digit" << false;
    QTest::newRow("random part changed") << "random" << false;
    QTest::newRow("digest changed") << "digest" << false;
    QTest::newRow("cut short") << "short" << false;
    QTest::newRow("empty") << "empty" << false;
    QTest::newRow("made from the id alone") << "no key" << false;
}

void TestSandboxWebGames::signOnCheck()
{
    QFETCH(QString, change);
    QFETCH(bool, matches);
    // Both steps (2 and 3) come up over a few strings; a visitor's key is made from its device.
    for (const User &user : {m_member, m_visitor}) {
        // Twelve strings per user, each with a fresh random part; for "one digit" this also walks
        // the owner id through 1 to 8.
        for (int i = 0; i < 12; ++i) {
            QString s = sso(user);
            // Offset of the random part, from the key's length and the number of digits in the
            // id's length; e.g. with a 32-character key and a five-character id, 32 + 1 + 1 = 34,
            // and the character changed is at 35.
            const qsizetype randomAt = key(user).size() + QString::number(user.id.size()).size() + 1;
            if (change == "password") {
                // Overwrites the leading segment, as long as the key, with a digest of another
                // password.
                s.replace(0, key(user).size(), Crypto::md5Hex("other"));
            } else if (change == "id" || change == "first digit" || change == "one digit") {
                // Made for its owner; another user's id carried in the same string.
                User owner = user;
                // i % 8 + 1 gives "1" to "8", e.g. i = 0 gives "1", i = 7 gives "8" and i = 8
                // gives "1" again.
                if (change == "one digit")
                    owner.id = QString::number(i % 8 + 1);
                // The string is made for the owner under the owner's key; the copy below keeps the
                // same key, so only the id tells the two apart.
                s = KorConfigDeviceInfo::getSsoByUserID(owner.id, key(owner));
                // The unspoiled string must match its owner first, so the false below can come
                // only from the changed id.
                QVERIFY(Sandbox::signOnMatches(s, owner));
                User other = owner;
                // "id" adds one to the numeric id; otherwise the first digit d becomes 1 + d % 9,
                // e.g. '8' becomes '9', '9' becomes '1' and '1' becomes '2'. The length stays the
                // same and the digit never becomes '0'.
                if (change == "id")
                    other.id = QString::number(owner.id.toLongLong() + 1);
                else
                    other.id[0] = QChar(u'1' + other.id.at(0).digitValue() % 9);
                // Guards that the change really produced another id.
                QVERIFY(other.id != owner.id);
                QCOMPARE(Sandbox::signOnMatches(s, other), false);
                // Skips the shared check at the end, because this branch has made its own checks.
                continue;
            } else if (change == "no key") {
                // Made with an empty key, as a page that knows only the user's id could make it.
                s = KorConfigDeviceInfo::getSsoByUserID(user.id, QString());
            } else if (change == "random") {
                // Puts 'A' or 'B' in place of the character, whichever differs from it, so the
                // random part always changes.
                s[randomAt + 1] = s.at(randomAt + 1) == u'A' ? u'B' : u'A';
            } else if (change == "digest") {
                // The last character becomes '0' or '1', whichever differs from it.
                s[s.size() - 1] = s.at(s.size() - 1) == u'0' ? u'1' : u'0';
            } else if (change == "short") {
                s.chop(1);
            } else if (change == "empty") {
                s.clear();
            }
            // For "as made", the unchanged string must match on every pass.
            QCOMPARE(Sandbox::signOnMatches(s, user), matches);
        }
    }
}

// Only a row with its own key, a live session and its own cookie yields 200; each other row spoils
// one of these.
void TestSandboxWebGames::signOnNeedsTheSession_data()
{
    QTest::addColumn<bool>("visitor");
    QTest::addColumn<QString>("key");     // own: the record's password; none; device: another device's
    QTest::addColumn<bool>("signedIn");   // the account keeps a live session
    QTest::addColumn<QString>("carries"); // the session the request carries: own, none, other (the other user's)
    QTest::addColumn<int>("expected");
    QTest::newRow("member") << false << "own" << true << "own" << 200;
    QTest::newRow("member without a live session") << false << "own" << false << "own" << 403;
    QTest::newRow("member, the request carries no session") << false << "own" << true << "none" << 403;
    QTest::newRow("member, the request carries another user's session") << false << "own" << true << "other" << 403;
    QTest::newRow("visitor") << true << "own" << true << "own" << 200;
    QTest::newRow("visitor, from its id alone") << true << "none" << true << "own" << 403;
    QTest::newRow("visitor, another device's key") << true << "device" << true << "own" << 403;
    QTest::newRow("visitor without a live session") << true << "own" << false << "own" << 403;
    QTest::newRow("visitor, the request carries no session") << true << "own" << true << "none" << 403;
    QTest::newRow("visitor, the request carries another user's session") << true << "own" << true << "other" << 403;
}

void TestSandboxWebGames::signOnNeedsTheSession()
{
    QFETCH(bool, visitor);
    QFETCH(QString, key);
    QFETCH(bool, signedIn);
    QFETCH(QString, carries);
    QFETCH(int, expected);
    // A copy, so the "device" branch can change its imei without touching m_visitor.
    User user = visitor ? m_visitor : m_member;
    // this-> is needed because the fetched QString named key hides the helper of the same name.
    QString signingKey = this->key(user);
    if (key == "none") {
        signingKey.clear();
    } else if (key == "device") {
        // The same visitor on another device; the QVERIFY shows that the key depends on the
        // device.
        User other = user;
        other.imei = "0F0E0D0C-0000-4000-8000-000000000002";
        signingKey = this->key(other);
        QVERIFY(signingKey != this->key(user));
    }
    // Sanity check that only the "none" row signs with an empty key.
    QCOMPARE(signingKey.isEmpty(), key == "none");
    // Ends the account's sessions, while the request still carries the old cookie.
    if (!signedIn)
        m_sandbox->server().expireSessions(user.id);
    // "other" carries the other user's session: the member's for a visitor row and the visitor's
    // for a member row.
    const HeaderList cookies = carries == "none"  ? HeaderList{}
                               : carries == "own" ? session(user)
                                                  : session(visitor ? m_member : m_visitor);
    const QString s = KorConfigDeviceInfo::getSsoByUserID(user.id, signingKey);
    QCOMPARE(status(kQuiz + signOn(user, s), cookies), expected);
    // A round asks the same.
    QVERIFY(m_sandbox->creditWall(user.id, 1, 100));
    // The round is posted with the same string and cookies as the page.
    const HttpResult round = SandboxTestClient(m_sandbox->port())
                                 .postForm("/KorvexLumeno/viewJsp/cq/play",
                                           ParamList{{"hand", "rock"}, {"userId", user.id}, {"sso", s}}, cookies);
    // sso_error comes back exactly when the page was refused.
    QCOMPARE(round.json().value("error").toString() == "sso_error", expected != 200);
    // A refused round takes nothing: the balance stays at the 100 credited.
    if (expected != 200)
        QCOMPARE(m_sandbox->availablePoints(user.id), 100);
}

void TestSandboxWebGames::signOnExpires()
{
    // The clock is frozen at the server's current time, so the offsets below are exact.
    const qint64 start = m_sandbox->server().nowMSecs();
    m_sandbox->setNowMSecs(start);
    const QByteArray page = kQuiz + signOn(m_member);
    QCOMPARE(status(page), 200);
    // Still good at 29 minutes and refused at 31, so the string lives between the two.
    m_sandbox->setNowMSecs(start + 29 * kMinute);
    QCOMPARE(status(page), 200);
    m_sandbox->setNowMSecs(start + 31 * kMinute);
    QCOMPARE(status(page), 403);
    // A page opened now comes with a new one.
    const QByteArray fresh = kQuiz + signOn(m_member);
    QCOMPARE(status(fresh), 200);

    // It dies with the session of its first use, even when the user signs in again.
    m_sandbox->server().expireSessions(m_member.id);
    // The new session is stored in m_memberSession, so session(m_member) carries it from here on.
    m_memberSession = m_sandbox->server().openSession(m_member.id);
    QVERIFY(!m_memberSession.isEmpty());
    // fresh was first used at the previous step, in the session now ended, so it stays refused
    // even with the new, live one.
    QCOMPARE(status(fresh), 403);
    // A new string binds to the new session on its first use.
    QCOMPARE(status(kQuiz + signOn(m_member)), 200);
}

// A sign-on string serves the session it was first used in, and no other: not another
// session of its user, nor one of another user. A refused use binds it to nothing.
void TestSandboxWebGames::signOnStaysWithItsFirstSession()
{
    // A second live session for the same member, beside m_memberSession.
    const QString second = m_sandbox->server().openSession(m_member.id);
    QVERIFY(!second.isEmpty() && second != m_memberSession);
    const QByteArray page = kQuiz + signOn(m_member);
    // Refused uses, first with the visitor's session and then with none, do not bind the string,
    // so the next use can still claim it.
    QCOMPARE(status(page, session(m_visitor)), 403);
    QCOMPARE(status(page, {}), 403);
    // The first accepted use binds the string to the second session, and reusing it there keeps
    // working.
    QCOMPARE(status(page, cookieHeader(second)), 200);
    QCOMPARE(status(page, cookieHeader(second)), 200);
    // The member's other session, though live and of the same user, is now refused.
    QCOMPARE(status(page, session(m_member)), 403);
    // A string of its own for the other session.
    QCOMPARE(status(kQuiz + signOn(m_member), session(m_member)), 200);
}

void TestSandboxWebGames::signInHandsAVisitorItsKey()
{
    // The visitor's one-tap login, as the application sends it.
    const SandboxTestClient client(m_sandbox->port());
    const QString imei = m_visitor.imei;
    // The login form carries the device id, an MD5 hex digest of it as sign, and a login token
    // stamped with the server's time.
    const HttpResult login = client.postForm(SandboxTestClient::api("users/ios/visitorLogin"),
                                             ParamList{{"users[imei]", imei},
                                                       {"sign", Crypto::md5Hex(imei)},
                                                       {"token", TestTokens::login(m_sandbox->server().nowMSecs())}});
    // The login finds the existing visitor and shows no mobile number.
    QCOMPARE(login.json().value("id").toString(), m_visitor.id);
    QCOMPARE(login.json().value("mobile").toString(), "");
    // The key comes back in the password field as 32 characters, the size of an MD5 hex digest.
    const QString key = login.json().value("password").toString();
    QCOMPARE(key.size(), 32);
    const QString s = KorConfigDeviceInfo::getSsoByUserID(m_visitor.id, key);
    // Signed with the returned key and sent with the login's own session cookie; type=1 as the
    // visitor rows in pages_data use.
    QCOMPARE(status(kQuiz + signOn(m_visitor, s) + "&type=1", cookieHeader(login.sessionCookie())), 200);
    // My data's refresh hands the same key; a member's record keeps its digest.
    const HttpResult refresh = client.get(SandboxTestClient::api("users/refresh"), cookieHeader(login.sessionCookie()));
    // The refresh, made in the same session, returns the same key.
    QCOMPARE(refresh.json().value("password").toString(), key);
    const HttpResult member = client.get(SandboxTestClient::api("users/refresh"), cookieHeader(m_memberSession));
    // For a member, the refresh returns the stored passwordDigest.
    QCOMPARE(member.json().value("password").toString(), m_member.passwordDigest);
}

// Placeholders replaced in pages(): $id and $visitorId stand for bare ids, and $visitorSso for the
// visitor's encoded string alone.
void TestSandboxWebGames::pages_data()
{
    QTest::addColumn<QByteArray>("target"); // $member / $visitor: that user's id and sign-on string
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("shows");
    const QByteArray root = "/KorvexLumeno";
    QTest::newRow("quiz") << root + "/api/sso/quiz/list?$member" << 200 << "每日一题";
    QTest::newRow("quiz, visitor") << root + "/api/sso/quiz/list?$visitor&type=1" << 200 << "每日一题";
    // A user id without a string gives 403 with the page's expired-login text.
    QTest::newRow("quiz, no sign-on") << root + "/api/sso/quiz/list?userId=$id" << 403 << "登录已过期";
    // The member's id with the visitor's string; pages() sends the member's session with it.
    QTest::newRow("quiz, another user's sign-on")
        << root + "/api/sso/quiz/list?userId=$id&sso=$visitorSso" << 403 << "登录已过期";
    QTest::newRow("scratch card") << root + "/api/sso/userScratch/index?$member" << 200 << "点击刮开";
    QTest::newRow("plaza") << root + "/api/article/index?$member&nickname=a&totalCount=-1&currentPage=1" << 200
                           << "学生互动广场";
    QTest::newRow("plaza, no sign-on") << root + "/api/article/index?userId=$id&currentPage=1" << 403 << "登录已过期";
    QTest::newRow("rock-paper-scissors") << root + "/viewJsp/to?jsp=api/ios_cq&$member&type=0" << 200 << "Lumeno猜拳";
    // A visitor with no string gets a 200 page that asks it to bind a phone, unlike a member,
    // which gets 403.
    QTest::newRow("rock-paper-scissors, visitor without sign-on")
        << root + "/viewJsp/to?jsp=api/ios_cq&userId=$visitorId&nickname=&point=0&type=1" << 200
        << "绑定手机后才能猜拳";
    QTest::newRow("rock-paper-scissors, member without sign-on")
        << root + "/viewJsp/to?jsp=api/ios_cq&userId=$id&type=0" << 403 << "登录已过期";
    // Id 999999 belongs to no account, so even the visitor path refuses it.
    QTest::newRow("rock-paper-scissors, unknown visitor")
        << root + "/viewJsp/to?jsp=api/ios_cq&userId=999999&type=1" << 403 << "登录已过期";
    // Neither the chat bot page nor the script needs a sign-on.
    QTest::newRow("chat bot") << QByteArray("/WebLumenoApp/") << 200 << "小黄鸡";
    QTest::newRow("the pages' script") << root + "/webgames/game.js" << 200 << "gap://XXXClass.XXXmethod#";
}

void TestSandboxWebGames::pages()
{
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QString, shows);
    // The longer placeholders go first: "$visitorSso" and "$visitorId" begin with "$visitor" and
    // would otherwise be spoiled by the replace below.
    target.replace("$visitorSso", enc(sso(m_visitor)))
        .replace("$member", signOn(m_member))
        .replace("$visitorId", m_visitor.id.toUtf8());
    // Checked after those replacements, so only the "$visitor" placeholder marks a visitor row.
    // The "visitor without sign-on" row therefore carries the member's session.
    const bool visitor = target.contains("$visitor");
    target.replace("$visitor", signOn(m_visitor)).replace("$id", m_member.id.toUtf8());
    const HttpResult r = SandboxTestClient(m_sandbox->port()).get(target, session(visitor ? m_visitor : m_member));
    QCOMPARE(r.status, status);
    // On failure the message shows the first 300 bytes of the body.
    QVERIFY2(QString::fromUtf8(r.body).contains(shows), r.body.left(300).constData());
}

// outcome is the index of the result the server will draw; point is the change in balance that the
// reply must report.
void TestSandboxWebGames::rounds_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<ParamList>("fields");
    QTest::addColumn<int>("outcome"); // the card's prize, the server's hand or the quiz's answer, as drawn
    QTest::addColumn<qint64>("point");
    QTest::addColumn<QString>("detail"); // name=value of the reply's other member
    const QByteArray root = "/KorvexLumeno";
    const QByteArray quiz = root + "/api/sso/quiz/answer";
    const QByteArray scratch = root + "/api/sso/userScratch/scratch";
    const QByteArray cq = root + "/viewJsp/cq/play";
    // The quiz's outcomes 0, 1 and 2 stand for A, B and C; a right choice pays 20 and a wrong one
    // costs 10.
    QTest::newRow("quiz, B drawn, B") << quiz << ParamList{{"question", "1"}, {"choice", "B"}} << 1 << qint64(20)
                                      << "correct=true";
    QTest::newRow("quiz, C drawn, C") << quiz << ParamList{{"question", "1"}, {"choice", "C"}} << 2 << qint64(20)
                                      << "correct=true";
    QTest::newRow("quiz, A drawn, B") << quiz << ParamList{{"question", "1"}, {"choice", "B"}} << 0 << qint64(-10)
                                      << "correct=false";
    QTest::newRow("quiz, B drawn, A") << quiz << ParamList{{"question", "1"}, {"choice", "A"}} << 1 << qint64(-10)
                                      << "correct=false";
    // A scratch takes 10 and adds the prize: a prize of 0 gives -10, 5 gives -5 and 50 gives 40.
    QTest::newRow("scratch, nothing") << scratch << ParamList{} << 0 << qint64(-10) << "prize=0";
    QTest::newRow("scratch, 5") << scratch << ParamList{} << 1 << qint64(-5) << "prize=5";
    QTest::newRow("scratch, 50") << scratch << ParamList{} << 3 << qint64(40) << "prize=50";
    // The server's hand: 0 is rock, 1 is scissors and 2 is paper. A win pays 10, a loss costs 10
    // and a tie pays 0.
    QTest::newRow("rock against scissors") << cq << ParamList{{"hand", "rock"}} << 1 << qint64(10) << "server=scissors";
    QTest::newRow("rock against paper") << cq << ParamList{{"hand", "rock"}} << 2 << qint64(-10) << "server=paper";
    QTest::newRow("rock against rock") << cq << ParamList{{"hand", "rock"}} << 0 << qint64(0) << "server=rock";
    QTest::newRow("paper against rock") << cq << ParamList{{"hand", "paper"}} << 0 << qint64(10) << "server=rock";
    // A like pays 1; outcome goes unused, and the empty detail skips the member check.
    QTest::newRow("plaza like") << root + "/api/article/like" << ParamList{{"id", "12"}} << 0 << qint64(1) << "";
}

void TestSandboxWebGames::rounds()
{
    QFETCH(QByteArray, path);
    QFETCH(ParamList, fields);
    QFETCH(int, outcome);
    QFETCH(qint64, point);
    QFETCH(QString, detail);
    // 100 points, enough for any stake in the table.
    QVERIFY(m_sandbox->creditWall(m_member.id, 1, 100));
    // Queues the draw; for the quiz, the page load in quizRound uses it up before the answer is
    // posted.
    m_sandbox->server().scriptGameOutcomes({outcome});
    // Read before the round, so the change can be checked to equal point.
    const qint64 total = m_sandbox->server().user(m_member.id)->pointsCount;
    const QString s = sso(m_member);
    // The quiz's answer is drawn when its page loads.
    if (path.endsWith("/quiz/answer"))
        fields += ParamList{{"round", quizRound(m_member, s)}};
    // userId and sso go after the row's fields, so any value the row gives first is the one the
    // server reads.
    fields += ParamList{{"userId", m_member.id}, {"sso", s}};
    const HttpResult r = post(path, fields, m_member);
    QCOMPARE(r.status, 200);
    const QJsonObject reply = r.json();
    // E.g. "scratch, 50": point 40 and a balance of 140.
    QCOMPARE(reply.value("point").toInteger(), point);
    QCOMPARE(reply.value("available_points_count").toInteger(), 100 + point);
    if (!detail.isEmpty()) {
        // Compared as strings through QVariant, so correct=true matches "true" and prize=5 matches
        // "5".
        const QStringList pair = detail.split('=');
        QCOMPARE(reply.value(pair.at(0)).toVariant().toString(), pair.at(1));
    }
    QCOMPARE(available(), 100 + point);
    // pointsCount moves by the same amount, including the negative ones.
    QCOMPARE(m_sandbox->server().user(m_member.id)->pointsCount, total + point);
    QCOMPARE(m_sandbox->server().user(m_member.id)->tasksCount, 1); // the wall credit only
}

// A page sends a round again under its key after a lost reply: the stake is taken once and
// the first answer comes back.
void TestSandboxWebGames::roundUnderOneKeySettlesOnce()
{
    QVERIFY(m_sandbox->creditWall(m_member.id, 1, 100));
    const QByteArray path = "/KorvexLumeno/api/sso/quiz/answer";
    const QString s = sso(m_member);
    // Two draws: the first for the round loaded just below, and the second for the page load near
    // the end.
    m_sandbox->server().scriptGameOutcomes({1, 1}); // B, on both page loads
    // The round sits at index 1 of the list; next[1] relies on that below.
    const ParamList fields{
        {"question", "1"}, {"round", quizRound(m_member, s)}, {"choice", "B"}, {"userId", m_member.id}, {"sso", s}};
    // Both sends share this key, and the server settles what it sees under one key only once.
    const HeaderList key{{Protocol::kIdempotencyKeyHeader, "round-1"}};

    // The endpoint runs but its reply is lost, so the client sees status 0.
    m_sandbox->script(QString::fromLatin1(path), Sandbox::ScriptedReply::lostAfterEndpointRuns());
    QCOMPARE(post(path, fields, m_member, key).status, 0); // reset after the round was settled
    // The lost reply still paid: 100 + 20.
    QCOMPARE(available(), 120);
    // The retry under the same key returns the first answer, 20 points and 120, without a second
    // credit.
    const HttpResult again = post(path, fields, m_member, key);
    QCOMPARE(again.status, 200);
    QCOMPARE(again.json().value("point").toInteger(), 20);
    QCOMPARE(again.json().value("available_points_count").toInteger(), 120);
    QCOMPARE(available(), 120);

    // another key is another round, which the page load has not got
    const HeaderList other{{Protocol::kIdempotencyKeyHeader, "round-2"}};
    // A new key for a round already settled is refused as round_over and takes no points.
    QCOMPARE(post(path, fields, m_member, other).json().value("error").toString(), "round_over");
    QCOMPARE(available(), 120);
    ParamList next = fields;
    // A fresh page load's round, which draws the second B queued above.
    next[1].second = quizRound(m_member, s);
    QCOMPARE(post(path, next, m_member, {{Protocol::kIdempotencyKeyHeader, "round-3"}}).status, 200);
    // Right again: 120 + 20.
    QCOMPARE(available(), 140);
}

// The quiz pays one round per page load, whatever is sent: the same round again (under any
// key, or none), a round no page load made, another user's, or none at all pays nothing.
void TestSandboxWebGames::quizPaysOncePerPageLoad()
{
    // Both accounts get 100, so a round paid to either would show.
    QVERIFY(m_sandbox->creditWall(m_member.id, 1, 100));
    QVERIFY(m_sandbox->creditWall(m_visitor.id, 1, 100));
    const QByteArray path = "/KorvexLumeno/api/sso/quiz/answer";
    const QString s = sso(m_member);
    // Always the member's string and session; only the round and the choice vary.
    const auto answer = [&](const QString &round, const QString &choice) {
        return post(path,
                    ParamList{
                        {"question", "1"}, {"round", round}, {"choice", choice}, {"userId", m_member.id}, {"sso", s}},
                    m_member)
            .json();
    };
    // The first page load draws C, and the second draws A.
    m_sandbox->server().scriptGameOutcomes({2, 0}); // C, then A
    const QString first = quizRound(m_member, s);
    const QString second = quizRound(m_member, s);
    // Each page load gives a round of its own.
    QVERIFY(!first.isEmpty() && !second.isEmpty() && first != second);
    // The visitor's round; no scripted outcome is left, so its answer is drawn.
    const QString visitors = quizRound(m_visitor, sso(m_visitor));
    QVERIFY(!visitors.isEmpty());

    // The first round answered correctly: 100 + 20.
    QCOMPARE(answer(first, "C").value("point").toInteger(), 20);
    QCOMPARE(available(), 120);
    // The round is spent for every choice, the right one included.
    for (const char *choice : {"C", "A", "B"})
        QCOMPARE(answer(first, choice).value("error").toString(), "round_over");
    // An empty round is refused like any other unknown one.
    QCOMPARE(answer("", "A").value("error").toString(), "round_over");
    // Setting the first character to '1' if it is '0', and to '0' otherwise, always yields a round
    // that no page load made.
    QCOMPARE(answer(QString(first).replace(0, 1, first.startsWith('0') ? "1" : "0"), "A").value("error").toString(),
             "round_over");
    // The visitor's round is refused under the member's sign-on.
    QCOMPARE(answer(visitors, "A").value("error").toString(), "round_over");
    QCOMPARE(available(), 120);
    // The second load's own answer.
    QCOMPARE(answer(second, "C").value("point").toInteger(), -10);
    QCOMPARE(answer(second, "A").value("error").toString(), "round_over");
    QCOMPARE(available(), 110);
    QCOMPARE(m_sandbox->server().user(m_member.id)->pointsCount, 110);
    // The visitor's balance stays at its 100.
    QCOMPARE(m_sandbox->availablePoints(m_visitor.id), 100);

    // Farming the page: as many loads as rounds, each a draw.
    for (int i = 0; i < 30; ++i)
        answer(quizRound(m_member, s), "B");
    // Not every round won: thirty right guesses in a row come once in 3^30.
    QVERIFY(available() < 110 + 30 * 20);
}

// A page load's round serves as long as a sign-on string does.
void TestSandboxWebGames::quizRoundServesAsLongAsASignOn()
{
    QVERIFY(m_sandbox->creditWall(m_member.id, 1, 100));
    const qint64 start = m_sandbox->server().nowMSecs();
    // The clock is frozen, so both rounds below are made at the same instant.
    m_sandbox->setNowMSecs(start);
    // Both page loads draw B, so a choice of B is right for either round.
    m_sandbox->server().scriptGameOutcomes({1, 1});
    const QString kept = quizRound(m_member, sso(m_member));
    const QString late = quizRound(m_member, sso(m_member));
    // A new sign-on string for each answer, so only the round's age decides.
    const auto answer = [&](const QString &round) {
        // a page opened since, with its own sign-on string
        const QString s = sso(m_member);
        return post(
                   "/KorvexLumeno/api/sso/quiz/answer",
                   ParamList{{"question", "1"}, {"round", round}, {"choice", "B"}, {"userId", m_member.id}, {"sso", s}},
                   m_member)
            .json();
    };
    // One millisecond short of 30 minutes the round is paid; at exactly 30 minutes it is refused.
    m_sandbox->setNowMSecs(start + 30 * kMinute - 1);
    QCOMPARE(answer(kept).value("point").toInteger(), 20);
    m_sandbox->setNowMSecs(start + 30 * kMinute);
    QCOMPARE(answer(late).value("error").toString(), "round_over");
    // Only the first round paid: 100 + 20.
    QCOMPARE(available(), 120);
}

// Right or wrong, a quiz round needs the stake; the balance may go down to nothing. A round
// refused for it stays to be played.
void TestSandboxWebGames::quizAsksForTheStake()
{
    // A balance of exactly 10.
    QVERIFY(m_sandbox->creditWall(m_member.id, 1, 10));
    const QString s = sso(m_member);
    const auto answer = [&](const QString &round, const QString &choice) {
        return post("/KorvexLumeno/api/sso/quiz/answer",
                    ParamList{
                        {"question", "1"}, {"round", round}, {"choice", choice}, {"userId", m_member.id}, {"sso", s}},
                    m_member)
            .json();
    };
    // Both rounds draw A.
    m_sandbox->server().scriptGameOutcomes({0, 0}); // A, twice
    const QString first = quizRound(m_member, s);
    const QString second = quizRound(m_member, s);
    // A wrong answer with 10 points takes all of them, leaving 0.
    QCOMPARE(answer(first, "B").value("available_points_count").toInteger(), 0);
    // With 0 points even a right answer is refused for the stake.
    QCOMPARE(answer(second, "A").value("error").toString(), "points_not_enough");
    QCOMPARE(available(), 0);
    // Another 10 points restore what the stake needs.
    QVERIFY(m_sandbox->creditWall(m_member.id, 1, 10));
    // The refused round is still open: A is right, so 10 + 20 = 30.
    QCOMPARE(answer(second, "A").value("available_points_count").toInteger(), 30);
    QCOMPARE(available(), 30);
}

void TestSandboxWebGames::roundRefusals_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<ParamList>("fields");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<QString>("error");
    const QByteArray root = "/KorvexLumeno";
    const QByteArray cq = root + "/viewJsp/cq/play";
    // The empty sso goes first in the form, so it wins over the real one appended in
    // roundRefusals.
    QTest::newRow("no sign-on") << cq << ParamList{{"hand", "rock"}, {"sso", ""}} << qint64(100) << "sso_error";
    // 9 is less than the 10 a lost hand takes in rounds_data.
    QTest::newRow("a stake above the balance") << cq << ParamList{{"hand", "rock"}} << qint64(9) << "points_not_enough";
    // A balance of 0: roundRefusals credits nothing for this row.
    QTest::newRow("scratch above the balance")
        << root + "/api/sso/userScratch/scratch" << ParamList{} << qint64(0) << "points_not_enough";
    QTest::newRow("no such hand") << cq << ParamList{{"hand", "lizard"}} << qint64(100) << "bad_request";
    // Question 2 is not one the quiz serves.
    QTest::newRow("no such question") << root + "/api/sso/quiz/answer" << ParamList{{"question", "2"}, {"choice", "B"}}
                                      << qint64(100) << "bad_request";
    // The plaza holds 12 posts (see plazaPaging), so 13 and 0 name none.
    QTest::newRow("no such post") << root + "/api/article/like" << ParamList{{"id", "13"}} << qint64(100)
                                  << "bad_request";
    QTest::newRow("post 0") << root + "/api/article/like" << ParamList{{"id", "0"}} << qint64(100) << "bad_request";
    // No round field at all, as when no page load came first.
    QTest::newRow("quiz, no page load") << root + "/api/sso/quiz/answer"
                                        << ParamList{{"question", "1"}, {"choice", "B"}} << qint64(100) << "round_over";
}

void TestSandboxWebGames::roundRefusals()
{
    QFETCH(QByteArray, path);
    QFETCH(ParamList, fields);
    QFETCH(qint64, balance);
    QFETCH(QString, error);
    // No credit for a zero-balance row, so the account starts with nothing.
    if (balance > 0)
        QVERIFY(m_sandbox->creditWall(m_member.id, 1, balance));
    // The form's first value counts: an "sso" given above wins over the real one.
    fields += ParamList{{"userId", m_member.id}, {"sso", sso(m_member)}};
    const HttpResult r = post(path, fields, m_member);
    QCOMPARE(r.json().value("error").toString(), error);
    // Every refusal leaves the balance as it was.
    QCOMPARE(available(), balance);
}

void TestSandboxWebGames::outcomesAreDrawn_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<ParamList>("fields");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("scratch card") << QByteArray("/KorvexLumeno/api/sso/userScratch/scratch") << ParamList{} << "prize";
    QTest::newRow("rock-paper-scissors") << QByteArray("/KorvexLumeno/viewJsp/cq/play") << ParamList{{"hand", "rock"}}
                                         << "server";
}

void TestSandboxWebGames::outcomesAreDrawn()
{
    QFETCH(QByteArray, path);
    QFETCH(ParamList, fields);
    QFETCH(QString, outcome);
    // 1000 points cover 40 lost rounds at 10 each.
    QVERIFY(m_sandbox->creditWall(m_member.id, 1, 1000));
    // The same clock for every round: what the round gives cannot come from it.
    m_sandbox->setNowMSecs(m_sandbox->server().nowMSecs());
    fields += ParamList{{"userId", m_member.id}, {"sso", sso(m_member)}};
    QSet<QString> seen;
    // Forty rounds, with no outcomes scripted, so each result is drawn.
    for (int i = 0; i < 40; ++i) {
        const QJsonObject reply = post(path, fields, m_member).json();
        // Each reply must carry the outcome's member; on failure the whole JSON is shown.
        QVERIFY2(reply.contains(outcome), qPrintable(QJsonDocument(reply).toJson()));
        // Kept as strings, so numeric prizes and named hands go into the same set.
        seen.insert(reply.value(outcome).toVariant().toString());
    }
    // Three or four outcomes over 40 rounds: all alike comes once in 3^39.
    QVERIFY2(seen.size() > 1, qPrintable(QStringList(seen.values()).join(',')));
}

void TestSandboxWebGames::likePaysOncePerUserAndPost()
{
    const QByteArray like = "/KorvexLumeno/api/article/like";
    const auto likeAs = [&](const User &user, const QString &id) {
        return post(like, ParamList{{"id", id}, {"userId", user.id}, {"sso", sso(user)}}, user).json();
    };
    // No credit first: the first like takes the balance from 0 to 1.
    QCOMPARE(likeAs(m_member, "3").value("point").toInteger(), 1);
    QCOMPARE(available(), 1);
    // A second like of the same post is refused and pays nothing.
    QCOMPARE(likeAs(m_member, "3").value("error").toString(), "already_liked");
    QCOMPARE(available(), 1);
    // pointsCount grows only by the first like.
    QCOMPARE(m_sandbox->server().user(m_member.id)->pointsCount, 1);
    // Another post, another user.
    QCOMPARE(likeAs(m_member, "4").value("available_points_count").toInteger(), 2);
    // The visitor's like of post 3 pays the visitor, and the member's balance stays at 2.
    QCOMPARE(likeAs(m_visitor, "3").value("point").toInteger(), 1);
    QCOMPARE(m_sandbox->availablePoints(m_visitor.id), 1);
    QCOMPARE(available(), 2);
}

// The checks fit 12 posts at five a page, giving three pages: 1–5, 6–10 and 11–12.
void TestSandboxWebGames::plazaPaging_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("shows");
    QTest::addColumn<QStringList>("hides");
    // The first page has posts 1–5, a link to page 2 and no previous link.
    QTest::newRow("first") << 1 << QStringList{"id=\"post1\"", "id=\"post5\"", "第1/3页", "currentPage=2\""}
                           << QStringList{"id=\"post6\"", "id=\"previous\""};
    QTest::newRow("middle") << 2 << QStringList{"id=\"post6\"", "id=\"post10\"", "id=\"previous\"", "id=\"next\""}
                            << QStringList{"id=\"post5\"", "id=\"post11\""};
    // The last page holds posts 11–12 and links back to page 2.
    QTest::newRow("last") << 3 << QStringList{"id=\"post11\"", "id=\"post12\"", "第3/3页", "currentPage=2\""}
                          << QStringList{"id=\"post10\"", "id=\"next\""};
    // Page 9 is past the end, and the last page is served instead.
    QTest::newRow("past the end: the last")
        << 9 << QStringList{"id=\"post12\"", "第3/3页"} << QStringList{"id=\"next\""};
}

void TestSandboxWebGames::plazaPaging()
{
    QFETCH(int, page);
    QFETCH(QStringList, shows);
    QFETCH(QStringList, hides);
    // Markup, an ampersand and an equals sign test both HTML escaping and percent-encoding.
    const QString nickname = "<b>小明</b>&x=1";
    // totalCount=-1 is what is sent; the server's link carries the real count of 12.
    const QByteArray target = "/KorvexLumeno/api/article/index?" + signOn(m_member) + "&nickname=" + enc(nickname)
                              + "&totalCount=-1&currentPage=" + QByteArray::number(page);
    const HttpResult r = SandboxTestClient(m_sandbox->port()).get(target, session(m_member));
    QCOMPARE(r.status, 200);
    const QString body = QString::fromUtf8(r.body);
    // The nickname shown as text, and carried whole to the next page with the real total.
    QVERIFY(body.contains("欢迎，&lt;b&gt;小明&lt;/b&gt;&amp;x=1"));
    // The link's separators show as &amp; because it sits in HTML.
    QVERIFY(body.contains("nickname=" + enc(nickname) + "&amp;totalCount=12"));
    // shows must all appear in the body and hides must not.
    for (const QString &text : shows)
        QVERIFY2(body.contains(text), qPrintable(text));
    for (const QString &text : hides)
        QVERIFY2(!body.contains(text), qPrintable(text));
}

void TestSandboxWebGames::chatBot()
{
    const SandboxTestClient client(m_sandbox->port());
    // No cookie and no sign-on: the bot answers anyone.
    const HttpResult hello = client.postForm("/WebLumenoApp/reply", ParamList{{"text", "你好"}});
    // A known greeting gets its set reply.
    QCOMPARE(hello.json().value("reply").toString(), "你好呀！今天签到了吗？");
    const HttpResult other = client.postForm("/WebLumenoApp/reply", ParamList{{"text", "天气"}});
    // Text the bot does not know gets the fallback reply.
    QCOMPARE(other.json().value("reply").toString(), "小黄鸡听不懂，换个说法吧～");
    // Chatting pays nothing: the member's balance stays at 0.
    QCOMPARE(available(), 0);
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestSandboxWebGames)
#include "tst_sandbox_webgames.moc"
