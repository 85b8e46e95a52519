// Today's liveness: the figures as the server measures them, the claim's gate, its report and
// its booking, and the re-login on a reply that does not parse.
#include "DailySteps.h"
#include "SignedInTest.h"

#include "earn/KorEverydayLivenessViewController.h"
#include "protocol/ProtocolDefaults.h"
#include "sandbox/FinishReport.h"
#include "store/KorConfigDeviceInfo.h"

#include <QProgressBar>
#include <limits>

using Sandbox::ScriptedReply;

namespace {
// Request names used both to script the sandbox's replies and to look up what the app sent.
const QString kLiveness = "userActiveCountByDay";
const QString kClaim = "finish_user_task_1001";
// The alert every refused claim is expected to show, whether the total is short of 100, past it,
// or not yet loaded.
const QString kRefused = "您的今日活跃度不足100%,不能领取奖励。加油哦～";

// Takes QJsonValue so rows can pass the shares as numbers or as strings; the four keys match the
// object names of the screen's share labels.
QByteArray figures(const QJsonValue &sign, const QJsonValue &shake, const QJsonValue &task, const QJsonValue &referer)
{
    return QJsonDocument(
               QJsonObject{
                   {"signActive", sign}, {"yaoyiyaoActive", shake}, {"taskActive", task}, {"refererActive", referer}})
        .toJson(QJsonDocument::Compact);
}
QLabel *label(ViewController *screen, const QString &name) { return UiTest::find<QLabel>(screen->view(), name); }
QWidget *rewardButton(ViewController *screen) { return UiTest::find(screen->view(), "rewardButton"); }
} // namespace

class TestLiveness : public SignedInTest
{
    Q_OBJECT
private slots:
    void figuresAndGate_data();
    void figuresAndGate();
    void claimRefusedBeforeTheFigures();
    void claimOfAFullDayOnTheServer();
    void claimBooksWhatTheReplyGrants();
    void livenessReplyFailures_data();
    void livenessReplyFailures();

private:
    // Opens the liveness screen and returns nullptr unless a liveness reply was answered after the
    // count taken before opening, so a caller's QVERIFY(screen) also proves the figures arrived.
    KorEverydayLivenessViewController *open()
    {
        const qsizetype before = m_world->sent(kLiveness).size();
        auto *screen =
            openDailyScreen<KorEverydayLivenessViewController>(*m_world, "KorEverydayLivenessViewController");
        if (screen && !m_world->answeredAfter(kLiveness, before))
            return nullptr;
        return screen;
    }
    // What the user really did today: signed in on the sign-in screen, a paid shake, five
    // wall tasks and an invitee who has earned 100000.
    void makeFullDay()
    {
        // Signing in through the sign-in screen, not through the sandbox, makes the app's own
        // request record today's sign-in on the server.
        auto *signIn = openDailyScreen<ViewController>(*m_world, "KorEverydaySignInViewController");
        QVERIFY(signIn);
        QVERIFY(UiTest::tap(UiTest::find(signIn->view(), "signInButton")));
        QVERIFY(SignedInWorld::takeAlert("提示", "普通签到奖励2000Lumbi,签到分享到qq空间奖励3000Lumbi"));
        // The second alert only comes after the sign-in request returns, so this waits for it
        // before taking it.
        QTRY_VERIFY(!SignedInWorld::alertTexts().isEmpty());
        QVERIFY(SignedInWorld::takeAlert("提示", "签到成功，恭喜您获得2000Lumbi"));
        // Nothing may still be in flight when the screen is left, or a late reply could land on
        // the next screen.
        QVERIFY(Wait::untilNoneInFlight());
        m_world->back();

        Sandbox::Server &server = m_world->sandbox().server();
        const QString me = m_world->user().id;
        QVERIFY(server.noteDailyActivity(me, "shake"));
        // Walls 211 to 215, five in all, are each credited 100 to this user.
        for (int wall = 211; wall < 216; ++wall)
            QVERIFY(m_world->sandbox().creditWall(me, wall, 100));
        const auto invitee = m_world->sandbox().createUser("13800000077", "secret");
        QVERIFY(invitee);
        // The invitee is bound to this user before its wall credit, so that credit counts as the
        // referer's.
        QVERIFY(server.bindReferer(invitee->id, me));
        QVERIFY(m_world->sandbox().creditWall(invitee->id, 212, 90000));
        // Clears the recorded requests so the claim's requests can be counted from zero.
        m_world->sandbox().clearRequests();
    }
};

// bar is the progress bar's value, kept within 0 to 100, while total is the raw sum; for example
// 10+0+50+30 reads "90%" with bar 90. claims is true only in the row whose total is exactly 100;
// "110%" is refused too.
void TestLiveness::figuresAndGate_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("shares");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("bar");
    QTest::addColumn<bool>("claims");
    QTest::newRow("everything done") << figures(10, 10, 50, 30) << QStringList{"10%", "10%", "50%", "30%"} << "100%"
                                     << 100 << true;
    QTest::newRow("no shake") << figures(10, 0, 50, 30) << QStringList{"10%", "0%", "50%", "30%"} << "90%" << 90
                              << false;
    QTest::newRow("over 100, as texts") << figures("10", "10", "50", "40") << QStringList{"10%", "10%", "50%", "40%"}
                                        << "110%" << 100 << false;
    QTest::newRow("nothing yet") << figures(0, 0, 0, 0) << QStringList{"0%", "0%", "0%", "0%"} << "0%" << 0 << false;
    // Past the 64-bit range the total stops at its end instead of overflowing.
    const QString most = QString::number(std::numeric_limits<qint64>::max()) + '%';
    const QString least = QString::number(std::numeric_limits<qint64>::min()) + '%';
    // Each 1e308 share shows as the largest qint64, and so does their sum; the bar stops at 100.
    QTest::newRow("1e308 each") << figures(1e308, 1e308, 1e308, 1e308) << QStringList{most, most, most, most} << most
                                << 100 << false;
    // The largest qint64 plus 1 stays at the largest instead of wrapping to the lowest.
    QTest::newRow("the largest 64-bit share and one more")
        << figures("9223372036854775807", 1, 0, 0) << QStringList{most, "1%", "0%", "0%"} << most << 100 << false;
    // The lowest qint64 plus -1 stays at the lowest, and the bar stops at 0.
    QTest::newRow("the lowest 64-bit share and one less")
        << figures("-9223372036854775808", -1, 0, 0) << QStringList{least, "-1%", "0%", "0%"} << least << 0 << false;
}

void TestLiveness::figuresAndGate()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, shares);
    QFETCH(QString, total);
    QFETCH(int, bar);
    QFETCH(bool, claims);
    // Both replies are scripted before opening; the claim's reply grants 100000, which the success
    // alert repeats.
    m_world->sandbox().script(kLiveness, ScriptedReply::json(reply));
    m_world->sandbox().script(kClaim, ScriptedReply::json(R"({"point":100000})"));
    auto *screen = open();
    QVERIFY(screen);
    QCOMPARE(QStringList({label(screen, "signActive")->text(), label(screen, "yaoyiyaoActive")->text(),
                          label(screen, "taskActive")->text(), label(screen, "refererActive")->text()}),
             shares);
    QCOMPARE(label(screen, "livenessPercent")->text(), total);
    QCOMPARE(UiTest::find<QProgressBar>(screen->view(), "myProgressView")->value(), bar);
    // The shared model holds the same figure as a fraction: bar 90 gives 0.9.
    QCOMPARE(sharedModel<LivenessModel>().progress(), bar / 100.0);

    QVERIFY(UiTest::tap(rewardButton(screen)));
    // A refused claim shows only the alert and sends no claim request.
    if (!claims) {
        QVERIFY(SignedInWorld::takeAlert("提示", kRefused));
        QVERIFY(Wait::untilNoneInFlight());
        QVERIFY(m_world->sent(kClaim).isEmpty());
        return;
    }
    // The claim request is asynchronous, so its count and the alert are awaited.
    QTRY_COMPARE(m_world->sent(kClaim).size(), 1);
    QTRY_VERIFY(SignedInWorld::alertTexts().contains("提示 | 恭喜您，获得100000Lumbi奖励"));
}

void TestLiveness::claimRefusedBeforeTheFigures()
{
    // The held reply keeps the figures from arriving, so the screen stays as it first appears.
    m_world->sandbox().script(kLiveness, ScriptedReply::json(figures(10, 10, 50, 30)).heldBy(Sandbox::ReplyGate()));
    auto *screen = openDailyScreen<KorEverydayLivenessViewController>(*m_world, "KorEverydayLivenessViewController");
    QVERIFY(screen);
    QTRY_COMPARE(m_world->sent(kLiveness).size(), 1);
    // Before the figures the total reads "0%" and the share labels are empty.
    QCOMPARE(label(screen, "livenessPercent")->text(), "0%");
    QCOMPARE(label(screen, "signActive")->text(), "");
    screen->getRewordBtnAction(); // the overlay covers the button while the figures are on their way
    QVERIFY(SignedInWorld::takeAlert("提示", kRefused));
    QVERIFY(m_world->sent(kClaim).isEmpty());
}

void TestLiveness::claimOfAFullDayOnTheServer()
{
    // The day is built on the sandbox server, so the 100% comes from the server's own measure and
    // not from a scripted reply.
    makeFullDay();
    const qint64 before = m_world->storedAvailable();
    const qint64 serverBefore = m_world->serverAvailable();
    auto *screen = open();
    QVERIFY(screen);
    QCOMPARE(label(screen, "livenessPercent")->text(), "100%");

    QVERIFY(UiTest::tap(rewardButton(screen)));
    QTRY_VERIFY(!SignedInWorld::alertTexts().isEmpty());
    QVERIFY(SignedInWorld::takeAlert("提示", "恭喜您，获得100000Lumbi奖励"));
    // The reward is booked both in the stored user record and on the server.
    QCOMPARE(m_world->storedAvailable(), before + 100000);
    QCOMPARE(m_world->serverAvailable(), serverBefore + 100000);
    // After a successful claim the button is disabled for the rest of this visit.
    QVERIFY(!rewardButton(screen)->isEnabled());

    // the report as the server reads it
    const QList<Sandbox::RecordedRequest> sent = m_world->sent(kClaim);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, "POST");
    // The claim carries exactly three parameters: phone_type, token and data.
    QCOMPARE(sent[0].parameters.size(), 3);
    QCOMPARE(sent[0].param("phone_type"), "ios");
    QCOMPARE(sent[0].param("token").value_or("").size(), 96);
    // data is deciphered with Protocol::kReportKey; the report then names the device, the task
    // "100", the points and the test clock's start in milliseconds.
    const auto report = Sandbox::FinishReport::decipher(sent[0].param("data").value_or(""), Protocol::kReportKey);
    QVERIFY(report);
    QCOMPARE(report->imei, KorConfigDeviceInfo::getDeviceID());
    QCOMPARE(report->imsi, "");
    QCOMPARE(report->phoneModel, "iPhone U795");
    QCOMPARE(report->taskId, "100");
    QCOMPARE(report->rewardPoint, "100000");
    QCOMPARE(report->time, QString::number(TestEnv::kStartMSecs));

    // a new visit may claim again; the server pays once a day
    m_world->back();
    screen = open();
    QVERIFY(screen);
    QVERIFY(UiTest::tap(rewardButton(screen)));
    QTRY_VERIFY(!SignedInWorld::alertTexts().isEmpty());
    QVERIFY(SignedInWorld::takeAlert("提示", "今天的活跃度奖励已经领过了"));
    QCOMPARE(m_world->storedAvailable(), before + 100000);
    QCOMPARE(m_world->serverAvailable(), serverBefore + 100000);
}

void TestLiveness::claimBooksWhatTheReplyGrants()
{
    // The stored fields mix numbers and a string; after the claim each comes back as a string.
    QVERIFY(storeUserFields(*m_world, {{"available_points_count", 20}, {"points_count", 30}, {"tasks_count", "2"}}));
    m_world->sandbox().script(kLiveness, ScriptedReply::json(figures(10, 10, 50, 30)));
    m_world->sandbox().script(kClaim, ScriptedReply::json(R"({"point":1000000})"));
    auto *screen = open();
    QVERIFY(screen);
    QVERIFY(UiTest::tap(rewardButton(screen)));
    QTRY_VERIFY(!SignedInWorld::alertTexts().isEmpty());
    QVERIFY(SignedInWorld::takeAlert("提示", "恭喜您，获得1000000Lumbi奖励"));
    const QJsonObject stored = m_world->storedUser();
    // 20 + 1000000 gives "1000020", points_count 30 + 1000000 is written with six decimals, and
    // tasks_count goes from "2" to "3".
    QCOMPARE(stored.value("available_points_count").toString(), "1000020");
    QCOMPARE(stored.value("points_count").toString(), "1000030.000000");
    QCOMPARE(stored.value("tasks_count").toString(), "3");
}

void TestLiveness::livenessReplyFailures_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<int>("logins");
    // Only a reply that is not JSON starts a login, with no alert; a JSON error shows its alert
    // and starts none.
    QTest::newRow("not JSON: one silent login") << QByteArray("<html>502</html>") << "" << 1;
    QTest::newRow("lost session: the alert only")
        << QByteArray(R"({"error":"session_error"})") << "身份验证失败，请退出重新登录" << 0;
    QTest::newRow("another error") << QByteArray(R"({"error":"系统繁忙"})") << "系统繁忙" << 0;
}

void TestLiveness::livenessReplyFailures()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, alert);
    QFETCH(int, logins);
    QVERIFY(storeUserFields(*m_world, {{"nickname", "before"}}));
    // always() answers every liveness request the same way, so a second fetch after the login
    // would get the same failure; the test expects exactly one fetch.
    m_world->sandbox().script(kLiveness, ScriptedReply::json(reply).always());
    auto *screen = open();
    QVERIFY(screen);
    QVERIFY(Wait::untilNoneInFlight());
    if (!alert.isEmpty())
        QVERIFY(SignedInWorld::takeAlert("提示", alert));
    // Any alert left after the expected one fails the row.
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
    const QList<Sandbox::RecordedRequest> sent = m_world->sent("users/ios/login");
    QCOMPARE(sent.size(), logins);
    // The login uses the signed-in test mobile, and its returned record replaces the stored
    // nickname.
    if (logins > 0) {
        QCOMPARE(sent[0].param("users[mobile]"), SignedInWorld::kMobile);
        // the new record replaces the stored one; the figures wait for the next visit
        QCOMPARE(m_world->storedUser().value("nickname").toString(), m_world->user().nickname);
    }
    // The figures are not fetched again after the login, so the total keeps its initial "0%".
    QCOMPARE(m_world->sent(kLiveness).size(), 1);
    QCOMPARE(label(screen, "livenessPercent")->text(), "0%");
}

QTEST_MAIN(TestLiveness)
#include "tst_liveness.moc"
