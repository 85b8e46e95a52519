// The daily activities on the server: sign-in and level gifts, today's liveness and its
// reward, the day's boards and the inviter code.
#include "SandboxFixture.h"
#include "SandboxTestClient.h"
#include "TestEnv.h"

#include "protocol/ProtocolDefaults.h"
#include "sandbox/FinishReport.h"

#include <QtTest>

namespace {

// Every day boundary the tests cross is measured from here: adding 4 hours reaches the server's
// next day, while adding 3 hours 59 minutes stays on the same day.
constexpr qint64 kNow = TestEnv::kStartMSecs; // 20:00 in China
constexpr qint64 kHour = 3600LL * 1000;
constexpr qint64 kDay = 24 * kHour;
// Every helper below reports this device as the imei, whichever phone actually signed in.
const QString kDevice = "6F1D2C3B-4A59-4E8D-9C21-7B3E5A6D8F90";
// The server's "error" strings are compared verbatim, so these constants must match the reply text
// exactly.
const QString kSignedInToday = "您今天已经签到过了";
const QString kLevelShort = "您的等级还不够，无法领取！";
const QString kLivenessShort = "您的今日活跃度不足100%,不能领取奖励。加油哦～";

// Gives an empty string when the reply has no "error" key, which is why successful cases are
// checked against "".
QString errorOf(const HttpResult &r) { return r.json().value("error").toString(); }
// Pads n with zeros to 12 decimal digits after a fixed prefix, so device(7) and device(99) are
// distinct ids of the same shape; each distinct n signs in as a separate visitor.
QString device(int n) { return QString("6F1D2C3B-4A59-4E8D-9C21-%1").arg(n, 12, 10, QChar('0')); }

} // namespace

// QtTest calls init and cleanup around every slot, so each test runs on a fresh sandbox with its
// clock at kNow.
class TestSandboxDaily : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void signInOncePerDay_data();
    void signInOncePerDay();
    void signInDaysMakeTheLevel();
    void levelGiftChecksLevelAndPointsOnce_data();
    void levelGiftChecksLevelAndPointsOnce();
    void rewardsNeedSessionAndFinishToken_data();
    void rewardsNeedSessionAndFinishToken();
    void livenessFollowsTheDaysActivity();
    void livenessRewardOnlyAtFullOncePerDay();
    void inviterCode_data();
    void inviterCode();
    void inviterOnceOnly();
    void boardsFromTheDaysData();

private:
    // A phone's visitor signed in at the server's current time.
    SignedIn phone(const QString &imei = kDevice) { return m_client->visitorLogin(imei, {}, m_now); }
    // Keeps the test's clock and the server's clock in step; the tokens in post are built from
    // m_now, so a mismatch with the server clock would make them fail.
    void setNow(qint64 now)
    {
        m_now = now;
        m_sandbox->setNowMSecs(now);
    }
    // Every reward endpoint needs two things: the session as a cookie, and a finish token built
    // from the current time and that same session.
    HttpResult post(const QByteArray &endpoint, const SignedIn &me, ParamList params)
    {
        params.append(qMakePair(QString("token"), TestTokens::finish(m_now, me.session)));
        return m_client->postForm(SandboxTestClient::api(endpoint), params, cookieHeader(me.session));
    }
    // The shared flag adds type=1; the sign-in test shows that this pays 3000 instead of 2000.
    HttpResult signIn(const SignedIn &me, bool shared = false)
    {
        ParamList params{{"phone_type", "ios"}, {"imei", kDevice}};
        if (shared)
            params.append(qMakePair(QString("type"), QString("1")));
        return post("finish_user_task_sign", me, params);
    }
    HttpResult claimGift(const SignedIn &me, const QString &taskId)
    {
        return post("finish_user_task_level", me, {{"phone_type", "ios"}, {"imei", kDevice}, {"taskId", taskId}});
    }
    // Unlike post, this passes the time-based common token in the query string, with no session
    // digest, and still sends the session cookie.
    HttpResult claimedGifts(const SignedIn &me)
    {
        return m_client->get(SandboxTestClient::api("users/level?token=" + TestTokens::common(m_now).toLatin1()),
                             cookieHeader(me.session));
    }
    // Sends no token at all; the session cookie alone picks the user, and without it the reply is
    // session_error.
    QJsonObject liveness(const SignedIn &me)
    {
        return m_client->get(SandboxTestClient::api("userActiveCountByDay?"), cookieHeader(me.session)).json();
    }
    // The tests expect 10 (sign-in) + 10 (shake) + 50 (tasks) + 30 (invitation) = 100 at full
    // liveness.
    int livenessTotal(const SignedIn &me)
    {
        const QJsonObject l = liveness(me);
        return l.value("signActive").toInt() + l.value("yaoyiyaoActive").toInt() + l.value("taskActive").toInt()
               + l.value("refererActive").toInt();
    }
    // The report is enciphered with Protocol::kReportKey and carries its own reward amount, which
    // the server ignores; its time comes from m_now.
    HttpResult claimLiveness(const SignedIn &me, const QString &points = "100000")
    {
        Sandbox::FinishReport r;
        r.imei = kDevice;
        r.phoneModel = "iPhone U795";
        r.taskId = "100";
        r.rewardPoint = points;
        r.time = QString::number(m_now);
        return post("finish_user_task_1001", me, {{"phone_type", "ios"}, {"data", r.encipher(Protocol::kReportKey)}});
    }
    // The code is either the inviter's user id or "0" for no inviter.
    HttpResult bindReferer(const SignedIn &me, const QString &code)
    {
        return post("finish_user_task_referer", me, {{"referer_code", code}, {"imei", kDevice}});
    }
    // Everything a full liveness needs, done today.
    void makeFullLiveness(const SignedIn &me)
    {
        QCOMPARE(signIn(me).status, 200);
        QVERIFY(m_sandbox->server().noteDailyActivity(me.userId, "shake"));
        for (int wall = 211; wall < 216; ++wall)
            QVERIFY(m_sandbox->creditWall(me.userId, wall, 10));
        // device(99) is used only here, so the friend never coincides with an account a test
        // creates.
        const SignedIn friendOf = phone(device(99));
        QCOMPARE(bindReferer(friendOf, me.userId).json().value("point").toInteger(), qint64(10000));
        QVERIFY(m_sandbox->creditWall(friendOf.userId, 212, 90000));
    }

    // The fixture owns the server; the client is built from its port, so it is created after the
    // fixture and reset before it.
    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<SandboxTestClient> m_client;
    qint64 m_now = kNow;
};

void TestSandboxDaily::init()
{
    // The clock is set before any login so that sessions and tokens all start at kNow.
    m_sandbox = std::make_unique<SandboxFixture>();
    setNow(kNow);
    m_client = std::make_unique<SandboxTestClient>(m_sandbox->port());
}

void TestSandboxDaily::cleanup()
{
    // The client goes first because it still points at the fixture's port.
    m_client.reset();
    m_sandbox.reset();
}

void TestSandboxDaily::signInOncePerDay_data()
{
    QTest::addColumn<bool>("shared");
    QTest::addColumn<qint64>("points");
    // A plain sign-in pays 2000 and one after a share pays 3000; both cases are checked against
    // the same once-a-day rule.
    QTest::newRow("plain") << false << qint64(2000);
    QTest::newRow("after a Qzone share") << true << qint64(3000);
}

void TestSandboxDaily::signInOncePerDay()
{
    QFETCH(bool, shared);
    QFETCH(qint64, points);
    const SignedIn me = phone();

    const HttpResult first = signIn(me, shared);
    QCOMPARE(first.json(), QJsonObject({{"point", points}}));
    Sandbox::User after = m_sandbox->user(me.userId);
    // The first sign-in counts as one task and credits both available and total points by the same
    // amount.
    QCOMPARE(after.signCount, qint64(1));
    QCOMPARE(after.availablePointsCount, points);
    QCOMPARE(after.pointsCount, points);
    QCOMPARE(after.tasksCount, qint64(1));

    // 23:59 in China is still today; midnight starts the next day
    setNow(kNow + 3 * kHour + 59 * 60 * 1000);
    // Flipping the shared flag shows that neither kind of sign-in is accepted twice on one day.
    // phone() logs in again, but the same device gives the same user.
    QCOMPARE(errorOf(signIn(phone(), !shared)), kSignedInToday);
    QCOMPARE(m_sandbox->user(me.userId).availablePointsCount, points);

    // kNow + 4 hours is midnight, the start of the next day; a plain sign-in then pays 2000
    // whichever row ran first.
    setNow(kNow + 4 * kHour);
    QCOMPARE(signIn(phone(), false).json().value("point").toInteger(), qint64(2000));
    QCOMPARE(m_sandbox->user(me.userId).signCount, qint64(2));
}

void TestSandboxDaily::signInDaysMakeTheLevel()
{
    // The expected level after each day's sign-in: one or two days give level 1, three to five
    // give level 2, and six give level 3.
    const QList<qint64> levels{1, 1, 2, 2, 2, 3};
    for (int day = 0; day < levels.size(); ++day) {
        // Each pass moves one day ahead, so every sign-in is accepted.
        setNow(kNow + day * kDay);
        QCOMPARE(signIn(phone()).status, 200);
        const Sandbox::User me = m_sandbox->user(phone().userId);
        QCOMPARE(me.signCount, qint64(day + 1));
        QCOMPARE(me.level, levels[day]);
        // the login reply carries what the sign-in screen shows
        QCOMPARE(me.toRecord().value("level").toInteger(), levels[day]);
    }
}

void TestSandboxDaily::levelGiftChecksLevelAndPointsOnce_data()
{
    // The gift's level requirement is reached through sign-in days, and its points threshold
    // through the total in "points".
    QTest::addColumn<int>("signDays");
    QTest::addColumn<qint64>("points"); // total points before the claim
    QTest::addColumn<QString>("taskId");
    QTest::addColumn<QString>("error");
    QTest::addColumn<qint64>("reward");

    // Two sign-in days leave level 1, so gift "30" is refused on level even with a million points.
    QTest::newRow("level 1 for the level-2 gift") << 2 << qint64(1000000) << "30" << kLevelShort << qint64(0);
    // Three days reach level 2, which gift "30" accepts; 399999 is one below the 400000 threshold.
    QTest::newRow("one point short") << 3 << qint64(399999) << "30"
                                     << "您的总Lumbi不够400000，加油赚Lumbi吧！" << qint64(0);
    // At exactly 400000 the threshold is met and the gift pays 5000.
    QTest::newRow("exactly enough") << 3 << qint64(400000) << "30"
                                    << "" << qint64(5000);
    QTest::newRow("level 2 for the level-5 gift") << 3 << qint64(1000000) << "31" << kLevelShort << qint64(0);
    // "3O" ends in a letter, not a digit, and gets the same no-gift error as an unknown id.
    QTest::newRow("no such gift") << 3 << qint64(1000000) << "41"
                                  << "没有这个礼包" << qint64(0);
    QTest::newRow("not a task id") << 3 << qint64(1000000) << "3O"
                                   << "没有这个礼包" << qint64(0);
}

void TestSandboxDaily::levelGiftChecksLevelAndPointsOnce()
{
    QFETCH(int, signDays);
    QFETCH(qint64, points);
    QFETCH(QString, taskId);
    QFETCH(QString, error);
    QFETCH(qint64, reward);

    // Each day signs in anew; the last login's session is the one used for the claim.
    SignedIn me;
    for (int day = 0; day < signDays; ++day) {
        setNow(kNow + day * kDay);
        me = phone();
        QCOMPARE(signIn(me).status, 200);
    }
    // Only the difference is credited, so the total equals "points" exactly: three plain sign-ins
    // at 2000 make 6000, so the wall adds 394000 for the 400000 row.
    const qint64 fromSignIns = m_sandbox->user(me.userId).pointsCount;
    QVERIFY(m_sandbox->creditWall(me.userId, 212, points - fromSignIns));
    const Sandbox::User before = m_sandbox->user(me.userId);

    const HttpResult r = claimGift(me, taskId);
    QCOMPARE(errorOf(r), error);
    const Sandbox::User after = m_sandbox->user(me.userId);
    // A refused claim must leave the balance alone and record no gift.
    if (!error.isEmpty()) {
        QCOMPARE(after.availablePointsCount, before.availablePointsCount);
        QCOMPARE(claimedGifts(me).array(), QJsonArray());
        return;
    }
    QCOMPARE(r.json(), QJsonObject({{"point", reward}}));
    QCOMPARE(after.availablePointsCount, before.availablePointsCount + reward);
    QCOMPARE(after.pointsCount, before.pointsCount + reward);
    QCOMPARE(after.tasksCount, before.tasksCount + 1);
    // The claimed list reports the gift id as the integer "level".
    QCOMPARE(claimedGifts(me).array(), QJsonArray({QJsonObject{{"level", taskId.toInt()}}}));
    // once per gift, however much is earned later
    QCOMPARE(errorOf(claimGift(me, taskId)), "这个礼包已经领过了");
    QCOMPARE(m_sandbox->user(me.userId).availablePointsCount, after.availablePointsCount);
}

void TestSandboxDaily::rewardsNeedSessionAndFinishToken_data()
{
    QTest::addColumn<QByteArray>("endpoint");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("error");
    // Each of the three endpoints gets both faults, which makes six rows.
    for (const QByteArray endpoint : {"finish_user_task_sign", "finish_user_task_level", "finish_user_task_referer"}) {
        QTest::addRow("%s without a session", endpoint.constData()) << endpoint << "no session"
                                                                    << "session_error";
        QTest::addRow("%s with another session's token", endpoint.constData()) << endpoint << "other token"
                                                                               << "token_error";
    }
}

void TestSandboxDaily::rewardsNeedSessionAndFinishToken()
{
    QFETCH(QByteArray, endpoint);
    QFETCH(QString, how);
    QFETCH(QString, error);
    const SignedIn me = phone();
    // For "other token" the finish token is built from a made-up session of 32 'A's, so it belongs
    // to no one signed in.
    const QString token = TestTokens::finish(m_now, how == "other token" ? QString(32, 'A') : me.session);
    const QString session = how == "no session" ? QString() : me.session;
    // One set of parameters serves all three endpoints: taskId for the level gift and referer_code
    // "0" for the inviter code.
    const ParamList params{{"taskId", "30"}, {"referer_code", "0"}, {"token", token}};
    const HttpResult r = m_client->postForm(SandboxTestClient::api(endpoint), params, cookieHeader(session));
    QCOMPARE(errorOf(r), error);
    // A refusal must leave every counter that any of the three endpoints could change at its
    // starting value.
    const Sandbox::User after = m_sandbox->user(me.userId);
    QCOMPARE(after.availablePointsCount, qint64(0));
    QCOMPARE(after.signCount, qint64(0));
    QCOMPARE(after.referer, QString());
}

void TestSandboxDaily::livenessFollowsTheDaysActivity()
{
    const SignedIn me = phone();
    // A fresh user starts with all four parts at 0.
    QCOMPARE(liveness(me),
             QJsonObject({{"signActive", 0}, {"yaoyiyaoActive", 0}, {"taskActive", 0}, {"refererActive", 0}}));
    QCOMPARE(signIn(me).status, 200);
    QCOMPARE(liveness(me).value("signActive").toInt(), 10);
    QVERIFY(m_sandbox->server().noteDailyActivity(me.userId, "shake"));
    QCOMPARE(liveness(me).value("yaoyiyaoActive").toInt(), 10);

    // Four wall tasks still give 0; the fifth jumps straight to 50, with nothing in between.
    for (int wall = 211; wall < 215; ++wall)
        QVERIFY(m_sandbox->creditWall(me.userId, wall, 10));
    QCOMPARE(liveness(me).value("taskActive").toInt(), 0);
    QVERIFY(m_sandbox->creditWall(me.userId, 215, 10));
    QCOMPARE(liveness(me).value("taskActive").toInt(), 50);

    // an invitation counts once the invitee has earned 100000
    const SignedIn invitee = phone(device(7));
    QCOMPARE(bindReferer(invitee, me.userId).status, 200);
    QVERIFY(m_sandbox->creditWall(invitee.userId, 212, 89999)); // 10000 from the code itself
    QCOMPARE(liveness(me).value("refererActive").toInt(), 0);
    // This single point brings the invitee's earnings to exactly 100000.
    QVERIFY(m_sandbox->creditWall(invitee.userId, 212, 1));
    QCOMPARE(livenessTotal(me), 100);
    // Binding a code and a single wall credit give the invitee no liveness of its own.
    QCOMPARE(livenessTotal(invitee), 0);

    // Liveness is per day, so the next day starts at 0. Without a cookie the request is refused.
    setNow(kNow + kDay);
    QCOMPARE(livenessTotal(phone()), 0);
    QCOMPARE(errorOf(m_client->get(SandboxTestClient::api("userActiveCountByDay?"))), "session_error");
}

void TestSandboxDaily::livenessRewardOnlyAtFullOncePerDay()
{
    const SignedIn me = phone();
    // With no activity yet, the claim is refused as short of 100%.
    QCOMPARE(errorOf(claimLiveness(me)), kLivenessShort);

    makeFullLiveness(me);
    const Sandbox::User before = m_sandbox->user(me.userId);
    // the server pays its own reward, whatever the report asks for
    const HttpResult r = claimLiveness(me, "999999");
    // The server pays 100000 even though the report asks for 999999.
    QCOMPARE(r.json().value("point").toInteger(), qint64(100000));
    const Sandbox::User after = m_sandbox->user(me.userId);
    QCOMPARE(after.availablePointsCount, before.availablePointsCount + 100000);
    QCOMPARE(after.pointsCount, before.pointsCount + 100000);
    QCOMPARE(after.tasksCount, before.tasksCount + 1);

    // One second later, still the same day; the fixture clock is moved along with m_now.
    m_now += 1000;
    m_sandbox->setNowMSecs(m_now);
    QCOMPARE(errorOf(claimLiveness(me)), "今天的活跃度奖励已经领过了");
    QCOMPARE(m_sandbox->user(me.userId).availablePointsCount, after.availablePointsCount);
    // a claim is no wall task: the day's liveness and the task board stay as they were
    QCOMPARE(livenessTotal(me), 100);

    // The next day's liveness starts from 0 again, so the claim is refused despite yesterday's
    // reward.
    setNow(kNow + kDay);
    QCOMPARE(errorOf(claimLiveness(phone())), kLivenessShort);
}

void TestSandboxDaily::inviterCode_data()
{
    QTest::addColumn<QString>("code"); // "inviter" and "self" name those accounts
    QTest::addColumn<QString>("error");
    QTest::addColumn<qint64>("mine");
    QTest::addColumn<qint64>("inviters");
    // A real inviter pays 10000 to both sides. "0" pays 5000 to the user alone. Every other row is
    // refused and pays nothing.
    QTest::newRow("an inviter") << "inviter"
                                << "" << qint64(10000) << qint64(10000);
    QTest::newRow("none") << "0"
                          << "" << qint64(5000) << qint64(0);
    QTest::newRow("empty") << ""
                           << "请输入推广码" << qint64(0) << qint64(0);
    QTest::newRow("own code") << "self"
                              << "不能填写自己的推广码" << qint64(0) << qint64(0);
    QTest::newRow("unknown") << "99999"
                             << "推广码不存在" << qint64(0) << qint64(0);
    QTest::newRow("not a number") << "abc"
                                  << "推广码不存在" << qint64(0) << qint64(0);
    // "0" followed by the inviter's id is refused, even though it has the same numeric value.
    QTest::newRow("inviter with a leading zero") << "0inviter"
                                                 << "推广码不存在" << qint64(0) << qint64(0);
}

void TestSandboxDaily::inviterCode()
{
    QFETCH(QString, code);
    QFETCH(QString, error);
    QFETCH(qint64, mine);
    QFETCH(qint64, inviters);
    const SignedIn inviter = phone(device(1));
    const SignedIn me = phone();
    // The placeholders become real user ids, so "0inviter" turns into "0" followed by the
    // inviter's id.
    code.replace("inviter", inviter.userId).replace("self", me.userId);

    const HttpResult r = bindReferer(me, code);
    QCOMPARE(errorOf(r), error);
    if (error.isEmpty())
        QCOMPARE(r.json(), QJsonObject({{"point", mine}}));
    QCOMPARE(m_sandbox->user(me.userId).availablePointsCount, mine);
    QCOMPARE(m_sandbox->user(inviter.userId).availablePointsCount, inviters);
    // The inviter's count goes up only in the row where the inviter was paid.
    QCOMPARE(m_sandbox->user(inviter.userId).refererCount, qint64(inviters > 0 ? 1 : 0));
    const QString referer = m_sandbox->user(me.userId).toRecord().value("referer").toString();
    // After a success the record keeps the code as given, "0" included; after a refusal it reads
    // "-1".
    QCOMPARE(referer, error.isEmpty() ? code : QString("-1"));
}

void TestSandboxDaily::inviterOnceOnly()
{
    const SignedIn first = phone(device(1));
    const SignedIn second = phone(device(2));
    const SignedIn me = phone();
    // The first bind pays 10000. Later binds, to another inviter or to "0", are refused and pay
    // nothing to anyone.
    QCOMPARE(bindReferer(me, first.userId).status, 200);
    QCOMPARE(errorOf(bindReferer(me, second.userId)), "你已经做过此任务了");
    QCOMPARE(errorOf(bindReferer(me, "0")), "你已经做过此任务了");
    QCOMPARE(m_sandbox->user(me.userId).availablePointsCount, qint64(10000));
    QCOMPARE(m_sandbox->user(second.userId).availablePointsCount, qint64(0));

    // "0" settles it too
    const SignedIn other = phone(device(3));
    // Choosing "0" also uses up the one bind, and first's count stays at the 1 it got from me.
    QCOMPARE(bindReferer(other, "0").status, 200);
    QCOMPARE(errorOf(bindReferer(other, first.userId)), "你已经做过此任务了");
    QCOMPARE(m_sandbox->user(first.userId).refererCount, qint64(1));
}

void TestSandboxDaily::boardsFromTheDaysData()
{
    // Accounts are created a, b, c in that order, which decides ties on the boards.
    const SignedIn a = phone(device(1)), b = phone(device(2)), c = phone(device(3));
    // yesterday's points do not count
    setNow(kNow - kDay);
    QVERIFY(m_sandbox->creditWall(c.userId, 212, 900000));
    setNow(kNow);
    // Today a has 300 on one wall, b has 500 + 100 on two walls, and c has 300 on one wall.
    QVERIFY(m_sandbox->creditWall(a.userId, 212, 300));
    QVERIFY(m_sandbox->creditWall(b.userId, 212, 500));
    QVERIFY(m_sandbox->creditWall(b.userId, 213, 100));
    QVERIFY(m_sandbox->creditWall(c.userId, 214, 300));
    // A sign-in pays points but is not counted on the task board.
    QCOMPARE(signIn(a).status, 200); // not a task

    // Logging in as device(1) again gives a's session, so "mypoint" is a's 300.
    const QJsonObject tasks =
        m_client->get(SandboxTestClient::api("public/day_user_tasks?"), cookieHeader(phone(device(1)).session)).json();
    const QJsonArray top = tasks.value("dayTop").toArray();
    QCOMPARE(top.size(), 3);
    // b leads with 600 points from 2 tasks, and its rank starts at 1.
    QCOMPARE(top[0].toObject(), QJsonObject({{"orderNum", 1},
                                             {"nickname", m_sandbox->user(b.userId).nickname},
                                             {"point", 600},
                                             {"taskCount", 2},
                                             {"id", b.userId}}));
    QCOMPARE(top[1].toObject().value("id").toString(), a.userId); // a tie: the older account first
    QCOMPARE(top[2].toObject().value("id").toString(), c.userId);
    QCOMPARE(top[2].toObject().value("orderNum").toInt(), 3);
    QCOMPARE(tasks.value("mypoint").toString(), "300");
    // Without a session, "mypoint" is "0".
    QCOMPARE(m_client->get(SandboxTestClient::api("public/day_user_tasks?")).json().value("mypoint").toString(), "0");

    // the spread board: invitees named today, and how many of them count
    const SignedIn x = phone(device(11)), y = phone(device(12)), z = phone(device(13));
    QCOMPARE(bindReferer(x, a.userId).status, 200);
    QCOMPARE(bindReferer(y, a.userId).status, 200);
    QCOMPARE(bindReferer(z, b.userId).status, 200);
    QVERIFY(m_sandbox->creditWall(z.userId, 212, 90000));
    const QJsonObject spread =
        m_client->get(SandboxTestClient::api("public/day_user_spread?"), cookieHeader(phone(device(2)).session)).json();
    const QJsonArray board = spread.value("dayTop").toArray();
    // Only the two inviters appear.
    QCOMPARE(board.size(), 2);
    // Ranking puts counted invitees ahead of named ones: b, with 1 named and 1 counting, leads a,
    // which has 2 named and none counting.
    QCOMPARE(board[0].toObject(), QJsonObject({{"orderNum", 1},
                                               {"nickname", m_sandbox->user(b.userId).nickname},
                                               {"point", 1},
                                               {"spreadCount", 1},
                                               {"id", b.userId}}));
    QCOMPARE(board[1].toObject().value("point").toInt(), 2);
    QCOMPARE(board[1].toObject().value("spreadCount").toInt(), 0);
    // The session is device(2), which is b, so "mypoint" is b's 1.
    QCOMPARE(spread.value("mypoint").toString(), "1");

    // The next day the board is empty, because only invitees named that day are listed.
    setNow(kNow + kDay);
    QCOMPARE(m_client->get(SandboxTestClient::api("public/day_user_spread?")).json().value("dayTop").toArray(),
             QJsonArray());
}

QTEST_GUILESS_MAIN(TestSandboxDaily)
#include "tst_sandbox_daily.moc"
