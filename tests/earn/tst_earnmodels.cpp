// The daily rewards without a screen: the sign-in and the level gifts, the liveness claim, the
// inviter code, the login reward and a contest's board. For each: what is sent and booked, a
// refusal that books nothing, a server that acts and loses its reply (the resend under the same
// key is booked once), and an answer given again after a re-login brought the server's record
// (not booked on top of it).
#include "InFlight.h"
#include "SandboxFixture.h"
#include "TestEnv.h"
#include "Wait.h"

#include "earn/model/InviterModel.h"
#include "earn/model/KingBoardModel.h"
#include "earn/model/LivenessModel.h"
#include "earn/model/LoginRewardModel.h"
#include "earn/model/SignInModel.h"
#include "net/LoginRequests.h"
#include "net/RequestFeedback.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "protocol/DailyRewards.h"
#include "protocol/ProtocolDefaults.h"
#include "sandbox/FinishReport.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/UserRecord.h"

#include <QtTest>
#include <memory>

using Sandbox::ScriptedReply;

namespace {
// Tests the daily reward models that have no screen against a sandbox server. init() builds a
// fresh TestEnv and SandboxFixture, creates and signs on a user, and installs Notices so every
// notice arrives as "title | text". Each test scripts replies per endpoint path, drives a shared
// model, waits until nothing is in flight, then compares notices, the recorded requests, signals,
// and both the stored and the server balance. Lost-reply cases use checkOneKey to show that
// resends reuse the first idempotency key. The k constants are the paths requests are recorded
// under; kLost is the notice shown for a dropped connection.
const QString kLevels = QStringLiteral("users/level");
const QString kSign = QStringLiteral("finish_user_task_sign");
const QString kGift = QStringLiteral("finish_user_task_level");
const QString kLiveness = QStringLiteral("userActiveCountByDay");
const QString kClaim = QStringLiteral("finish_user_task_1001");
const QString kReferer = QStringLiteral("finish_user_task_referer");
const QString kLoginPoints = QStringLiteral("select/point/login");
const QString kTaskBoard = QStringLiteral("public/day_user_tasks");
const QString kLogin = QStringLiteral("users/ios/login");
const QString kLost = QStringLiteral("请求失败 | 网络连接失败");

// The notices the models give, as "title | text"; the last one's answer is kept to press it.
class Notices : public RequestFeedback
{
public:
    // Every notice in the order shown. Tests clear it between phases so that only the phase under
    // check is compared.
    QStringList shown;
    Answer lastAnswer;
    // Only the latest answer callback is kept; each call replaces the previous one. Returning
    // nullptr means no dialog object exists for the model to hold.
    QObject *tell(const QString &title, const QString &text, const QStringList &, Answer answer) override
    {
        shown << title + QStringLiteral(" | ") + text;
        lastAnswer = std::move(answer);
        return nullptr;
    }
};

// The connection is reset: with the endpoint run first, the server acted and the reply is lost;
// without, nothing reached the server.
ScriptedReply cutConnection(bool endpointRuns)
{
    ScriptedReply cut;
    cut.dropsConnection = true;
    cut.endpointRuns = endpointRuns;
    // always() keeps the script on every request to the endpoint until clearScripts(), so retries
    // by the request layer are cut too. Without it only the first request is scripted, as
    // loginRewardLostIsBookedOnce shows.
    return cut.always();
}

QByteArray figures(int sign, int shake, int task, int referer)
{
    // Builds the compact body the liveness endpoint returns, with the four counts under the keys
    // the model reads. The expected total is their sum: figures(10, 10, 50, 30) gives 100, and
    // figures(10, 0, 50, 30) gives 90.
    return QJsonDocument(
               QJsonObject{
                   {"signActive", sign}, {"yaoyiyaoActive", shake}, {"taskActive", task}, {"refererActive", referer}})
        .toJson(QJsonDocument::Compact);
}
} // namespace

class TestEarnModels : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void signIn_data();
    void signIn();
    void signInLostIsBookedOnce();
    void signInAnsweredAgainAfterAReLogin_data();
    void signInAnsweredAgainAfterAReLogin();
    void giftClaim_data();
    void giftClaim();
    void giftLostIsBookedOnce();
    void claimedGifts_data();
    void claimedGifts();

    void livenessFigures_data();
    void livenessFigures();
    void livenessClaim();
    void livenessClaimLostIsBookedOnce();

    void inviterCode_data();
    void inviterCode();
    void inviterCodeLostIsBookedOnce();
    void inviterCodeAnsweredAgainAfterAReLogin_data();
    void inviterCodeAnsweredAgainAfterAReLogin();

    void loginReward_data();
    void loginReward();
    void loginRewardLostIsBookedOnce();

    void board_data();
    void board();

private:
    // Signs in as the launch does: the session cookie and the server's record.
    bool signOn();
    // Gives -1 when the sandbox has no balance for the user, so no comparison against an expected
    // balance can pass by accident.
    qint64 serverAvailable() const { return m_sandbox->availablePoints(m_userId).value_or(-1); }
    // Re-reads the stored record on every call, so it sees what the models wrote since the last
    // read.
    static qint64 storedAvailable() { return UserRecord::reloaded().availablePoints(); }
    static bool settled() { return Wait::untilNoneInFlight(); }
    // The stored record and the server's both get the level and the points.
    bool setLevelAndPoints(qint64 level, qint64 points);
    // The server counts a full liveness today: a sign-in, a paid shake, five wall tasks and an
    // invitee who has earned enough.
    bool makeFullDay();
    // Every request to the endpoint since the test began carried the same key.
    void checkOneKey(const QString &endpoint, qsizetype from = 0);

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<SandboxFixture> m_sandbox;
    // Not owning: after install() the Notices belongs to RequestFeedback, and cleanup() clears
    // this pointer when it uninstalls it.
    Notices *m_notices = nullptr;
    QString m_userId;
};

void TestEarnModels::init()
{
    m_env = std::make_unique<TestEnv>();
    m_sandbox = std::make_unique<SandboxFixture>();
    // The sandbox clock and server root are set before anything is sent, and Notices is installed
    // before signOn(), so notices raised while signing on are captured too.
    m_sandbox->setNowMSecs(TestEnv::kStartMSecs);
    AppConfig::instance().serverRoot = m_sandbox->serverRoot();
    auto notices = std::make_unique<Notices>();
    m_notices = notices.get();
    RequestFeedback::install(std::move(notices));
    const auto user = m_sandbox->createUser("13800000001", "secret", KorConfigDeviceInfo::getDeviceID());
    QVERIFY(user);
    m_userId = user->id;
    QVERIFY(KorBusinessContext::writeUserRecord(user->toRecord()));
    QVERIFY(signOn());
    // The sign-on's own login is cleared from the log, so a later count of requests to kLogin
    // counts only silent logins made during the test.
    m_sandbox->clearRequests();
}

void TestEarnModels::cleanup()
{
    // Feedback is uninstalled first, and the environment is released before the sandbox.
    RequestFeedback::install(nullptr);
    m_notices = nullptr;
    m_env.reset();
    m_sandbox.reset();
}

bool TestEarnModels::signOn()
{
    // The flag is shared with the callback, which owns its own copy of the pointer.
    auto done = std::make_shared<bool>(false);
    LoginRequests::mobileLogin(KorBusinessContext::readUserRecord())
        .then([done](const HttpResult &result) {
            // Only a Success parse writes the server's record. signOn succeeds only when the
            // callback ran, nothing is left in flight and the reloaded record carries this user's
            // id.
            const Reply::Parsed record = Reply::parseRecord(result);
            if (record.kind == Reply::Kind::Success)
                KorBusinessContext::writeServerRecord(record.object());
            *done = true;
        })
        .send();
    return Wait::until([done] { return *done; }) && settled() && UserRecord::reloaded().id() == m_userId;
}

bool TestEarnModels::setLevelAndPoints(qint64 level, qint64 points)
{
    const qint64 available = serverAvailable();
    // The server balance is only ever raised, never lowered. With 0 available and points 400000,
    // wall 212 is credited 400000. With points at or below the balance, nothing is credited and
    // the level is still set.
    if (!m_sandbox->server().setLevel(m_userId, level)
        || (points > available && !m_sandbox->creditWall(m_userId, 212, points - available)))
        return false;
    QJsonObject record = KorBusinessContext::readUserRecord();
    // The record stores strings. The available count is read back from the server after crediting,
    // and points_count takes the asked total with six decimals, so 400000 becomes "400000.000000".
    // The gift rules compare against that total, which is why 399999 is refused.
    record.insert("level", QString::number(level));
    record.insert("available_points_count", QString::number(serverAvailable()));
    record.insert("points_count", QString::number(points) + ".000000");
    // as a screen's appearance reads it
    return KorBusinessContext::writeUserRecord(record) && UserRecord::reloaded().level() == level;
}

bool TestEarnModels::makeFullDay()
{
    // A real sign-in goes through the model. Waiting until its request is recorded, then settled,
    // lets the server count it before the other activity is added.
    sharedModel<SignInModel>().signIn(false);
    if (!Wait::until([this] { return !m_sandbox->requestsTo(kSign).isEmpty(); }) || !settled())
        return false;
    Sandbox::Server &server = m_sandbox->server();
    if (!server.noteDailyActivity(m_userId, "shake"))
        return false;
    // Walls 211 to 215 are each credited 100, which makes five credited wall tasks.
    for (int wall = 211; wall < 216; ++wall)
        if (!server.creditWall(m_userId, wall, 100))
            return false;
    const auto invitee = server.createUser("13800000077", "secret");
    if (!invitee || !server.bindReferer(invitee->id, m_userId) || !server.creditWall(invitee->id, 212, 90000))
        return false;
    QJsonObject record = KorBusinessContext::readUserRecord();
    record.insert("available_points_count", QString::number(serverAvailable()));
    // The stored balance is matched to the server, and the notices and request log are cleared, so
    // a test starts from a clean record of what it sends.
    m_notices->shown.clear();
    m_sandbox->clearRequests();
    return KorBusinessContext::writeUserRecord(record);
}

void TestEarnModels::checkOneKey(const QString &endpoint, qsizetype from)
{
    // mid(from) skips requests sent before the phase under check. At least two are needed, since
    // one request says nothing about resending. The first key must exist and be non-empty, and
    // every later request must carry the same one.
    const QList<Sandbox::RecordedRequest> sent = m_sandbox->requestsTo(endpoint).mid(from);
    QVERIFY(sent.size() >= 2);
    const auto key = sent.first().header(Protocol::kIdempotencyKeyHeader);
    QVERIFY(key && !key->isEmpty());
    for (const Sandbox::RecordedRequest &request : sent)
        QCOMPARE(request.header(Protocol::kIdempotencyKeyHeader), key);
}

void TestEarnModels::signIn_data()
{
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QByteArray>("scripted"); // empty: the server's own answer
    QTest::addColumn<QString>("notice");
    QTest::addColumn<qint64>("points");
    // A share adds 1000 on top of the plain 2000. The refused and non-JSON rows book nothing, and
    // the non-JSON row shows no notice at all.
    QTest::newRow("plain") << false << QByteArray() << "签到成功，恭喜您获得2000Lumbi" << qint64(2000);
    QTest::newRow("after a share") << true << QByteArray() << "签到成功，恭喜您获得3000Lumbi" << qint64(3000);
    QTest::newRow("refused") << false << QByteArray(R"({"error":"您今天已经签到过了"})") << "您已经签到过了,明天再来吧!"
                             << qint64(0);
    QTest::newRow("not JSON") << false << QByteArray("<html>502</html>") << "" << qint64(0);
}

void TestEarnModels::signIn()
{
    QFETCH(bool, shared);
    QFETCH(QByteArray, scripted);
    QFETCH(QString, notice);
    QFETCH(qint64, points);
    QJsonObject record = KorBusinessContext::readUserRecord();
    // Starting from sign count 5 and level 2 means a success shows up as 6 and 3, and a failure
    // leaves 5 and 2.
    record.insert("sign_count", "5");
    record.insert("level", "2");
    QVERIFY(KorBusinessContext::writeUserRecord(record));
    if (!scripted.isEmpty())
        m_sandbox->script(kSign, ScriptedReply::raw(scripted));
    SignInModel &model = sharedModel<SignInModel>();
    int rewarded = 0;
    connect(&model, &SignInModel::rewarded, this, [&rewarded] { ++rewarded; });
    const qint64 before = storedAvailable();

    model.signIn(shared);
    QTRY_COMPARE(m_sandbox->requestsTo(kSign).size(), 1);
    QVERIFY(settled());
    const Sandbox::RecordedRequest sent = m_sandbox->requestsTo(kSign).first();
    // The type parameter is "1" after a share and absent otherwise.
    QCOMPARE(sent.param("type"), shared ? std::optional<QString>("1") : std::nullopt);
    QVERIFY(sent.header(Protocol::kIdempotencyKeyHeader));
    QCOMPARE(m_notices->shown, notice.isEmpty() ? QStringList() : QStringList{"提示 | " + notice});
    QCOMPARE(rewarded, points > 0 ? 1 : 0);
    QCOMPARE(storedAvailable(), before + points);
    const UserRecord after = UserRecord::reloaded();
    QCOMPARE(after.signCount(), points > 0 ? 6 : 5);
    QCOMPARE(after.level(), points > 0 ? 3 : 2);
    if (scripted.isEmpty())
        QCOMPARE(storedAvailable(), serverAvailable());
}

void TestEarnModels::signInLostIsBookedOnce()
{
    SignInModel &model = sharedModel<SignInModel>();
    const qint64 before = serverAvailable();
    // The server books the first try, and every retry in this phase loses its reply, so the stored
    // balance is still at before when the phase ends.
    m_sandbox->script(kSign, ScriptedReply::lostAfterEndpointRuns().always());
    model.signIn(false);
    QTRY_VERIFY(!m_sandbox->requestsTo(kSign).isEmpty());
    QVERIFY(settled());
    QVERIFY(m_notices->shown.contains(kLost));
    QCOMPARE(storedAvailable(), before);

    m_sandbox->clearScripts();
    m_notices->shown.clear();
    model.signIn(false);
    QVERIFY(settled());
    QCOMPARE(m_notices->shown, QStringList{"提示 | 签到成功，恭喜您获得2000Lumbi"});
    // The second try gets its reply. Because it carries the first try's key, the server shows one
    // 2000, not 4000, and the sign count is 1.
    QCOMPARE(serverAvailable(), before + 2000);
    QCOMPARE(storedAvailable(), serverAvailable());
    QCOMPARE(UserRecord::reloaded().signCount(), 1);
    checkOneKey(kSign);
}

void TestEarnModels::signInAnsweredAgainAfterAReLogin_data()
{
    QTest::addColumn<bool>("acted"); // the server acted on the sign-in whose reply was lost
    QTest::newRow("the server's record has the day") << true;
    QTest::newRow("nothing reached the server") << false;
}

// The sign-in's reply is lost; by the next try the session has expired, and the silent login
// brings the server's record. The try after that is the same sign-in.
void TestEarnModels::signInAnsweredAgainAfterAReLogin()
{
    // When acted is true, the server books 2000 and the reply is dropped. With the session
    // expired, the next try makes one silent login, and the stored record takes the server's
    // before + 2000. The third try resends under the same key and is reported as a success without
    // a second booking. When acted is false, nothing is booked until the third try.
    QFETCH(bool, acted);
    SignInModel &model = sharedModel<SignInModel>();
    int relogins = 0;
    connect(&model, &FeatureModel::reloggedIn, this, [&relogins] { ++relogins; });
    const qint64 before = serverAvailable();
    m_sandbox->script(kSign, cutConnection(acted));
    model.signIn(false);
    QTRY_VERIFY(!m_sandbox->requestsTo(kSign).isEmpty());
    QVERIFY(settled());
    QVERIFY(m_notices->shown.contains(kLost));
    m_sandbox->clearScripts();
    m_sandbox->server().expireSessions(m_userId);

    model.signIn(false);
    QTRY_COMPARE(relogins, 1);
    QVERIFY(settled());
    QCOMPARE(m_sandbox->requestsTo(kLogin).size(), 1);
    QCOMPARE(storedAvailable(), acted ? before + 2000 : before); // the server's record
    m_notices->shown.clear();
    model.signIn(false);
    QVERIFY(settled());
    QCOMPARE(m_notices->shown, QStringList{"提示 | 签到成功，恭喜您获得2000Lumbi"});

    QCOMPARE(serverAvailable(), before + 2000);
    QCOMPARE(storedAvailable(), serverAvailable());
    QCOMPARE(UserRecord::reloaded().signCount(), 1);
    QCOMPARE(UserRecord::reloaded().level(), 1);
    checkOneKey(kSign);
}

void TestEarnModels::giftClaim_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<qint64>("points");
    QTest::addColumn<QByteArray>("scripted");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<qint64>("booked");
    // the first gift: level 2 and 400000 points
    QTest::newRow("granted") << 2 << qint64(400000) << QByteArray() << true << "恭喜您获得5000Lumbi" << qint64(5000);
    QTest::newRow("level 1") << 1 << qint64(400000) << QByteArray() << false << "您的等级还不够，无法领取！"
                             << qint64(0);
    QTest::newRow("one point short") << 2 << qint64(399999) << QByteArray() << false
                                     << "您的总Lumbi不够400000，加油赚Lumbi吧！" << qint64(0);
    QTest::newRow("refused by the server") << 2 << qint64(400000) << QByteArray(R"({"error":"这个礼包已经领过了"})")
                                           << true << "这个礼包已经领过了" << qint64(0);
}

void TestEarnModels::giftClaim()
{
    QFETCH(int, level);
    QFETCH(qint64, points);
    QFETCH(QByteArray, scripted);
    QFETCH(bool, sent);
    QFETCH(QString, notice);
    QFETCH(qint64, booked);
    // The level and point checks run before anything is sent. The "level 1" and "one point short"
    // rows expect no request and only the local notice.
    QVERIFY(setLevelAndPoints(level, points));
    if (!scripted.isEmpty())
        m_sandbox->script(kGift, ScriptedReply::json(scripted));
    SignInModel &model = sharedModel<SignInModel>();
    int rewarded = 0;
    connect(&model, &SignInModel::rewarded, this, [&rewarded] { ++rewarded; });
    const qint64 before = storedAvailable();

    model.claimGift(0);
    QVERIFY(settled());
    const QList<Sandbox::RecordedRequest> requests = m_sandbox->requestsTo(kGift);
    QCOMPARE(requests.size(), sent ? 1 : 0);
    if (sent)
        QCOMPARE(requests.first().param("taskId"), "30");
    QCOMPARE(m_notices->shown, QStringList{"提示 | " + notice});
    QCOMPARE(rewarded, booked > 0 ? 1 : 0);
    QCOMPARE(storedAvailable(), before + booked);
}

void TestEarnModels::giftLostIsBookedOnce()
{
    QVERIFY(setLevelAndPoints(2, 400000));
    SignInModel &model = sharedModel<SignInModel>();
    const qint64 before = serverAvailable();
    // Same pattern as signInLostIsBookedOnce: the server books the gift once, and after the resend
    // under the same key the balance is before + 5000.
    m_sandbox->script(kGift, ScriptedReply::lostAfterEndpointRuns().always());
    model.claimGift(0);
    QTRY_VERIFY(!m_sandbox->requestsTo(kGift).isEmpty());
    QVERIFY(settled());
    QVERIFY(m_notices->shown.contains(kLost));
    m_sandbox->clearScripts();
    m_notices->shown.clear();
    model.claimGift(0);
    QVERIFY(settled());
    QCOMPARE(m_notices->shown, QStringList{"提示 | 恭喜您获得5000Lumbi"});
    QCOMPARE(serverAvailable(), before + 5000);
    QCOMPARE(storedAvailable(), serverAvailable());
    checkOneKey(kGift);
}

void TestEarnModels::claimedGifts_data()
{
    QTest::addColumn<QByteArray>("scripted"); // empty: the server's own list
    QTest::addColumn<QList<int>>("claimed");  // empty with a notice: nothing told
    QTest::addColumn<QString>("notice");
    QTest::newRow("the first gift, claimed on the server") << QByteArray() << QList<int>{0} << "";
    QTest::newRow("a number and a text, unknown tasks left out")
        << QByteArray(R"([{"level":32},{"level":"40"},{"level":29},{"level":41}])") << QList<int>{2, 10} << "";
    QTest::newRow("an error list") << QByteArray(R"([{"error":"系统繁忙"}])") << QList<int>() << "系统繁忙";
    QTest::newRow("not JSON") << QByteArray("<html>502</html>") << QList<int>() << "";
}

void TestEarnModels::claimedGifts()
{
    QFETCH(QByteArray, scripted);
    QFETCH(QList<int>, claimed);
    QFETCH(QString, notice);
    SignInModel &model = sharedModel<SignInModel>();
    // The unscripted row claims gift 0 on the server, so the server's own list contains it. Its
    // notice is then cleared, so only what appeared() shows is compared.
    if (scripted.isEmpty()) {
        QVERIFY(setLevelAndPoints(2, 400000));
        model.claimGift(0);
        QVERIFY(settled());
        m_notices->shown.clear();
    } else {
        m_sandbox->script(kLevels, ScriptedReply::raw(scripted));
    }
    QList<QList<int>> told;
    connect(&model, &SignInModel::giftsClaimed, this, [&told](const QList<int> &tags) { told << tags; });
    model.appeared();
    QVERIFY(settled());
    QCOMPARE(m_sandbox->requestsTo(kLevels).size(), 1);
    // The level list is asked for with a 64-character token. value_or("") makes a missing token
    // count as length 0 and fail.
    QCOMPARE(m_sandbox->requestsTo(kLevels).first().param("token").value_or("").size(), 64);
    // A list of gifts emits giftsClaimed once and shows nothing. An error list shows its text and
    // emits nothing. A non-JSON reply does neither, and no row makes a silent login.
    QCOMPARE(told, notice.isEmpty() ? QList<QList<int>>{claimed} : QList<QList<int>>());
    QCOMPARE(m_notices->shown, notice.isEmpty() ? QStringList() : QStringList{"提示 | " + notice});
    QVERIFY(m_sandbox->requestsTo(kLogin).isEmpty());
}

void TestEarnModels::livenessFigures_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("progress");
    QTest::addColumn<bool>("claims");
    // Progress is the total over 100, kept within 0 and 1: 90 gives 0.9, 110 gives 1.0 and -10
    // gives 0.0. Only a total of exactly 100 sends the claim, so 110 is refused locally.
    QTest::newRow("everything done") << figures(10, 10, 50, 30) << qint64(100) << 1.0 << true;
    QTest::newRow("no shake") << figures(10, 0, 50, 30) << qint64(90) << 0.9 << false;
    QTest::newRow("over 100") << figures(10, 10, 50, 40) << qint64(110) << 1.0 << false;
    QTest::newRow("below 0") << figures(-10, 0, 0, 0) << qint64(-10) << 0.0 << false;
}

void TestEarnModels::livenessFigures()
{
    QFETCH(QByteArray, reply);
    QFETCH(qint64, total);
    QFETCH(double, progress);
    QFETCH(bool, claims);
    m_sandbox->script(kLiveness, ScriptedReply::json(reply));
    m_sandbox->script(kClaim, ScriptedReply::json(R"({"point":100000})"));
    LivenessModel &model = sharedModel<LivenessModel>();
    QList<qint64> told;
    connect(&model, &LivenessModel::figuresChanged, this, [&told](const LivenessModel::Figures &f) {
        // Each emission adds five values, so a size of 5 means figuresChanged fired exactly once.
        told << f.sign << f.yaoyiyao << f.task << f.referer << f.total;
    });
    model.loadFigures();
    QVERIFY(settled());
    QCOMPARE(told.size(), 5);
    QCOMPARE(told.last(), total);
    QCOMPARE(model.figures().total, total);
    QCOMPARE(model.progress(), progress);

    model.claim();
    QVERIFY(settled());
    QCOMPARE(m_sandbox->requestsTo(kClaim).size(), claims ? 1 : 0);
    QCOMPARE(m_notices->shown, QStringList{claims ? "提示 | 恭喜您，获得100000Lumbi奖励"
                                                  : "提示 | 您的今日活跃度不足100%,不能领取奖励。加油哦～"});
    // asked for again: nothing counts until the figures are in
    m_sandbox->script(kLiveness, ScriptedReply::json(reply).heldBy(Sandbox::ReplyGate()));
    // The gated reply has not arrived yet, so a total of 0 shows that loadFigures resets the
    // figures before asking.
    model.loadFigures();
    QCOMPARE(model.figures().total, 0);
}

void TestEarnModels::livenessClaim()
{
    // The server's own counts from makeFullDay add up to exactly 100.
    QVERIFY(makeFullDay());
    LivenessModel &model = sharedModel<LivenessModel>();
    int claimed = 0;
    connect(&model, &LivenessModel::claimed, this, [&claimed] { ++claimed; });
    model.loadFigures();
    QVERIFY(settled());
    QCOMPARE(model.figures().total, 100);
    const qint64 before = serverAvailable();

    model.claim();
    QVERIFY(settled());
    QCOMPARE(m_notices->shown, QStringList{"提示 | 恭喜您，获得100000Lumbi奖励"});
    QCOMPARE(claimed, 1);
    QCOMPARE(serverAvailable(), before + Protocol::kLivenessPoints);
    QCOMPARE(storedAvailable(), serverAvailable());
    const auto sent = m_sandbox->requestsTo(kClaim);
    QCOMPARE(sent.size(), 1);
    // The claim's data parameter is deciphered with the report key. It must carry taskId "100" and
    // a reward of 100000.
    const auto report = Sandbox::FinishReport::decipher(sent[0].param("data").value_or(""), Protocol::kReportKey);
    QVERIFY(report);
    QCOMPARE(report->taskId, "100");
    QCOMPARE(report->rewardPoint, "100000");

    // the server pays once a day: the refusal books nothing
    m_notices->shown.clear();
    model.claim();
    QVERIFY(settled());
    QCOMPARE(m_notices->shown, QStringList{"提示 | 今天的活跃度奖励已经领过了"});
    QCOMPARE(claimed, 1);
    QCOMPARE(storedAvailable(), serverAvailable());
    // A new claim gets a new key, unlike a resend, so the server's once-a-day rule, not the key,
    // refuses it.
    QVERIFY(sent[0].header(Protocol::kIdempotencyKeyHeader)
            != m_sandbox->requestsTo(kClaim).last().header(Protocol::kIdempotencyKeyHeader));
}

void TestEarnModels::livenessClaimLostIsBookedOnce()
{
    QVERIFY(makeFullDay());
    LivenessModel &model = sharedModel<LivenessModel>();
    model.loadFigures();
    QVERIFY(settled());
    const qint64 before = serverAvailable();
    m_sandbox->script(kClaim, ScriptedReply::lostAfterEndpointRuns().always());
    model.claim();
    QTRY_VERIFY(!m_sandbox->requestsTo(kClaim).isEmpty());
    QVERIFY(settled());
    QVERIFY(m_notices->shown.contains(kLost));
    m_sandbox->clearScripts();
    m_notices->shown.clear();
    // The clock moves 5000 ms before the second try. A report built afresh would carry a later
    // time, so equal data shows the resend reuses the first report.
    m_env->clock().advanceMSecs(5000);
    model.claim();
    QVERIFY(settled());
    QCOMPARE(m_notices->shown, QStringList{"提示 | 恭喜您，获得100000Lumbi奖励"});
    QCOMPARE(serverAvailable(), before + Protocol::kLivenessPoints);
    QCOMPARE(storedAvailable(), serverAvailable());
    checkOneKey(kClaim);
    // the same report each time: its time is the first attempt's
    const auto sent = m_sandbox->requestsTo(kClaim);
    QCOMPARE(sent.first().param("data"), sent.last().param("data"));
}

void TestEarnModels::inviterCode_data()
{
    QTest::addColumn<QString>("code"); // "inviter" and "self" name those accounts
    QTest::addColumn<QString>("notice");
    QTest::addColumn<qint64>("reward");
    QTest::newRow("an inviter") << "inviter"
                                << "恭喜您获得10000Lumbi" << qint64(10000);
    QTest::newRow("nobody") << "0"
                            << "恭喜您获得5000Lumbi" << qint64(5000);
    QTest::newRow("own code") << "self"
                              << "不能填写自己的推广码" << qint64(0);
    QTest::newRow("empty") << ""
                           << "请输入推广码" << qint64(0);
}

void TestEarnModels::inviterCode()
{
    QFETCH(QString, code);
    QFETCH(QString, notice);
    QFETCH(qint64, reward);
    const auto inviter = m_sandbox->createUser("13800000077", "secret");
    QVERIFY(inviter);
    // The placeholders are replaced with real account ids. "0" means no inviter, which earns
    // kNoRefererPoints, shown as 5000 in the notice.
    code.replace("inviter", inviter->id).replace("self", m_userId);
    // The flag starts set. A rewarded code clears it and a refused one keeps it, which the flag
    // check below expects.
    UserDefaults::setFlag(InviterModel::kFlag, true);
    InviterModel &model = sharedModel<InviterModel>();
    int rewarded = 0;
    int closed = 0;
    connect(&model, &InviterModel::rewarded, this, [&rewarded] { ++rewarded; });
    connect(&model, &InviterModel::rewardNoticeClosed, this, [&closed] { ++closed; });
    const qint64 before = storedAvailable();

    model.confirm(code);
    QVERIFY(settled());
    const auto sent = m_sandbox->requestsTo(kReferer);
    QCOMPARE(sent.size(), 1);
    // The code must be the first parameter, under referer_code.
    QCOMPARE(sent[0].parameters.at(0), qMakePair(QString("referer_code"), code));
    QCOMPARE(m_notices->shown, QStringList{"提示 | " + notice});
    QCOMPARE(storedAvailable(), before + reward);
    QCOMPARE(rewarded, reward > 0 ? 1 : 0);
    QCOMPARE(UserDefaults::flag(InviterModel::kFlag), reward == 0);
    // the reward's notice, closed, ends the task
    if (m_notices->lastAnswer)
        m_notices->lastAnswer(0);
    QCOMPARE(closed, reward > 0 ? 1 : 0);
}

void TestEarnModels::inviterCodeLostIsBookedOnce()
{
    UserDefaults::setFlag(InviterModel::kFlag, true);
    InviterModel &model = sharedModel<InviterModel>();
    const qint64 before = serverAvailable();
    m_sandbox->script(kReferer, ScriptedReply::lostAfterEndpointRuns().always());
    // Same pattern as signInLostIsBookedOnce, with the no-inviter reward of kNoRefererPoints.
    model.confirm("0");
    QTRY_VERIFY(!m_sandbox->requestsTo(kReferer).isEmpty());
    QVERIFY(settled());
    QVERIFY(m_notices->shown.contains(kLost));
    m_sandbox->clearScripts();
    m_notices->shown.clear();
    model.confirm("0");
    QVERIFY(settled());
    QCOMPARE(m_notices->shown, QStringList{"提示 | 恭喜您获得5000Lumbi"});
    QCOMPARE(serverAvailable(), before + Protocol::kNoRefererPoints);
    QCOMPARE(storedAvailable(), serverAvailable());
    checkOneKey(kReferer);
}

void TestEarnModels::inviterCodeAnsweredAgainAfterAReLogin_data()
{
    QTest::addColumn<bool>("acted"); // the server bound the code before its reply went wrong
    QTest::newRow("the server's record has the inviter") << true;
    QTest::newRow("nothing done") << false;
}

// The code's reply does not read: one silent login brings the server's record, and the user
// sends the same code again.
void TestEarnModels::inviterCodeAnsweredAgainAfterAReLogin()
{
    QFETCH(bool, acted);
    UserDefaults::setFlag(InviterModel::kFlag, true);
    InviterModel &model = sharedModel<InviterModel>();
    int relogins = 0;
    connect(&model, &FeatureModel::reloggedIn, this, [&relogins] { ++relogins; });
    const qint64 before = serverAvailable();
    const ScriptedReply unreadable = ScriptedReply::raw("<html>502</html>").withStatus(502);
    // The 502 reply cannot be parsed. With afterEndpointRuns the server binds the code and books
    // first, otherwise it does nothing. Either way one silent login follows, no notice is shown,
    // and the stored balance is the server's.
    m_sandbox->script(kReferer, acted ? unreadable.afterEndpointRuns() : unreadable);
    model.confirm("0");
    QTRY_COMPARE(relogins, 1);
    QVERIFY(settled());
    QCOMPARE(storedAvailable(), acted ? before + Protocol::kNoRefererPoints : before); // the server's record
    QVERIFY(m_notices->shown.isEmpty());

    // The resend carries the first key, so even when acted is true the reward is booked only once.
    model.confirm("0");
    QVERIFY(settled());
    QCOMPARE(m_notices->shown, QStringList{"提示 | 恭喜您获得5000Lumbi"});
    QCOMPARE(serverAvailable(), before + Protocol::kNoRefererPoints);
    QCOMPARE(storedAvailable(), serverAvailable());
    checkOneKey(kReferer);
}

void TestEarnModels::loginReward_data()
{
    QTest::addColumn<int>("mark"); // "is_login_point": 1 after a sign-in
    QTest::addColumn<QByteArray>("scripted");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<qint64>("booked");
    // A mark of 1 makes the reward due; 2 means it was already asked for, so nothing is sent.
    // Every row leaves it no longer due. A point of 0 and a session_error both book nothing and
    // stay silent.
    QTest::newRow("the day's reward") << 1 << QByteArray() << "完成任务成功,获得1000Lumbi奖励,详情查看任务记录。"
                                      << qint64(1000);
    QTest::newRow("doubled") << 1 << QByteArray(R"({"point":"2000","isDouble":1})")
                             << "完成任务成功,双倍活动获得2000Lumbi奖励,详情查看任务记录。" << qint64(2000);
    QTest::newRow("claimed already") << 1 << QByteArray(R"({"point":0,"isDouble":0})") << "" << qint64(0);
    QTest::newRow("refused") << 1 << QByteArray(R"({"error":"系统繁忙"})") << "系统繁忙" << qint64(0);
    QTest::newRow("lost session: nothing said") << 1 << QByteArray(R"({"error":"session_error"})") << "" << qint64(0);
    QTest::newRow("asked for already") << 2 << QByteArray() << "" << qint64(0);
}

void TestEarnModels::loginReward()
{
    QFETCH(int, mark);
    QFETCH(QByteArray, scripted);
    QFETCH(QString, notice);
    QFETCH(qint64, booked);
    DataUtil::wrtiteInteger(mark, "is_login_point");
    if (!scripted.isEmpty())
        m_sandbox->script(kLoginPoints, ScriptedReply::json(scripted));
    const qint64 before = storedAvailable();
    // isDue() is read from the stored mark, so no request decides it.
    QCOMPARE(LoginRewardModel::isDue(), mark == 1);
    if (LoginRewardModel::isDue())
        sharedModel<LoginRewardModel>().selectPoint();
    QVERIFY(settled());
    QCOMPARE(m_sandbox->requestsTo(kLoginPoints).size(), mark == 1 ? 1 : 0);
    QVERIFY(!LoginRewardModel::isDue());
    QCOMPARE(m_notices->shown, notice.isEmpty() ? QStringList() : QStringList{"提示 | " + notice});
    QCOMPARE(storedAvailable(), before + booked);
}

void TestEarnModels::loginRewardLostIsBookedOnce()
{
    const qint64 before = serverAvailable();
    // Without always(), only the first reply is lost. The request layer resends on its own, two
    // requests are recorded, and the reply to the second books 1000 once.
    m_sandbox->script(kLoginPoints, ScriptedReply::lostAfterEndpointRuns());
    sharedModel<LoginRewardModel>().selectPoint();
    QTRY_COMPARE(m_sandbox->requestsTo(kLoginPoints).size(), 2); // resent by the request layer
    QVERIFY(settled());
    QCOMPARE(m_notices->shown, QStringList{"提示 | 完成任务成功,获得1000Lumbi奖励,详情查看任务记录。"});
    QCOMPARE(serverAvailable(), before + 1000);
    QCOMPARE(storedAvailable(), serverAvailable());
    checkOneKey(kLoginPoints);
}

void TestEarnModels::board_data()
{
    QTest::addColumn<QByteArray>("scripted"); // empty: the server's own board
    QTest::addColumn<int>("boards");
    QTest::addColumn<int>("logins");
    QTest::addColumn<QString>("notice");
    QTest::newRow("the day's board") << QByteArray() << 1 << 0 << "";
    // A non-JSON board leads to one silent login and, through the reloggedIn connection below, one
    // more request that reads the board. That makes one board, two board requests and one login.
    // An error row reads nothing and shows its text.
    QTest::newRow("not JSON: one silent login, asked again") << QByteArray("<html>502</html>") << 1 << 1 << "";
    QTest::newRow("an error") << QByteArray(R"({"error":"系统繁忙"})") << 0 << 0 << "系统繁忙";
}

void TestEarnModels::board()
{
    QFETCH(QByteArray, scripted);
    QFETCH(int, boards);
    QFETCH(int, logins);
    QFETCH(QString, notice);
    if (!scripted.isEmpty())
        m_sandbox->script(kTaskBoard, ScriptedReply::raw(scripted));
    // A board model is built for each test around the endpoint path, rather than taken from
    // sharedModel.
    KingBoardModel model(kTaskBoard);
    QList<QJsonObject> read;
    connect(&model, &KingBoardModel::boardRead, this, [&read](const QJsonObject &board) { read << board; });
    // the screen asks again after the silent login
    connect(&model, &FeatureModel::reloggedIn, &model, &KingBoardModel::load);
    model.noteAppearance();
    model.load();
    QVERIFY(settled());
    QCOMPARE(read.size(), boards);
    if (boards > 0)
        QVERIFY(read.first().contains("dayTop"));
    QCOMPARE(m_sandbox->requestsTo(kLogin).size(), logins);
    QCOMPARE(m_sandbox->requestsTo(kTaskBoard).size(), 1 + logins);
    QCOMPARE(m_notices->shown, notice.isEmpty() ? QStringList() : QStringList{"提示 | " + notice});
}

QTEST_GUILESS_MAIN(TestEarnModels)
#include "tst_earnmodels.moc"
