// The free and the paid shake lotteries, shaken from the Device menu and answered for real:
// what each shake sends, plays and books, the prize alert 2 s later, the refusals, a reply
// lost after the server drew booked as the server booked it, and one held past its deadline
// asked for again under its key until the app's balance is the server's.
#include "InFlight.h"
#include "SignedInTest.h"
#include "UiTest.h"

#include "games/KorFreeHaveAShakeViewController.h"
#include "games/KorFuFeiYaoYiYaoViewController.h"
#include "net/HttpUtil.h"
#include "net/KeyedAction.h"
#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/SoundPlayerFake.h"
#include "platform/Timer.h"
#include "protocol/ProtocolDefaults.h"
#include "store/AppConfig.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"

#include <QFile>
#include <QJsonDocument>
#include <QtTest>

using Sandbox::ScriptedReply;
using Motion = ViewController::MotionSubtype;

namespace {
constexpr int kHomeTab = 0;
// These are the endpoints for the free draw, the paid lottery's daily count, the paid draw, the
// winners list and the re-login.
const QString kFree = QStringLiteral("finish_user_task_yaoyiyao");
const QString kCount = QStringLiteral("userTaskCountByDay");
const QString kPaid = QStringLiteral("users/yaoyiyao");
const QString kWinners = QStringLiteral("public/yaoyiyaoTop50");
const QString kLogin = QStringLiteral("users/ios/login");
// The first sound plays on every shake and the second with the prize alert.
const QString kShakeSound = QStringLiteral("shake_sound_male.wav");
const QString kMatchSound = QStringLiteral("shake_match.wav");
// Alert texts in the form alertTexts reports them: title, " | ", text.
const QString kAlready = QStringLiteral("友情提示 | 今天已经免费摇过啦，明天记得摇哦～");
const QString kSessionFailed = QStringLiteral("提示 | 身份验证失败，请退出重新登录");
const QString kNoTriesLeft = QStringLiteral("提示 | 今年10次机会用完啦，明天再来吧");
} // namespace

class TestShake : public SignedInTest
{
    Q_OBJECT
protected:
    void afterStart() override
    {
        // The home tab is shown, and sounds are recorded instead of played. Timers move only
        // through Timer::advance, so tests step the prize delay themselves.
        QVERIFY(m_world->showTab(kHomeTab));
        m_sounds = &RecordingSoundPlayer::install();
        Timer::setManual(true);
    }
    // Cleared after each test, so afterStart installs a fresh recorder for the next one.
    void afterEnd() override { m_sounds = nullptr; }

private slots:
    void freeShakeBooksAtOnceAndAnnouncesLater_data();
    void freeShakeBooksAtOnceAndAnnouncesLater();
    void freeShakeOnTheServerOnceADay();
    void freeShakeRefusals_data();
    void freeShakeRefusals();
    void freeShakeLogsInAgainOncePerAppearance_data();
    void freeShakeLogsInAgainOncePerAppearance();
    void prizeIsAnnouncedAfterLeaving();
    void onlyAShakeCounts();

    void paidCountShown_data();
    void paidCountShown();
    void paidShakeWithNoTryLeftSendsNothing();
    void paidShakeBooksAWholeBalanceAndAsksTheCountAfterConfirming();
    void paidShakeOnTheServerMirrorsItsBalance();
    void paidShakeErrors_data();
    void paidShakeErrors();
    void unparsableCountLogsInAgainAndAsksAgain();
    void winnersLinkOpensTheList();
    void lostReplyIsBookedAsTheServerBookedIt_data();
    void lostReplyIsBookedAsTheServerBookedIt();
    void heldPastTheDeadlineEndsAtTheServersBalance_data();
    void heldPastTheDeadlineEndsAtTheServersBalance();

private:
    ViewController *openScreen(const char *screen)
    {
        // Pushes the screen made by name, without animation, and returns whichever screen is then
        // visible.
        m_world->tabStack(kHomeTab)->pushViewController(ScreenFactory::create(QString::fromLatin1(screen)), false);
        return m_world->visibleScreen();
    }
    template<typename T>
    T *open(const char *screen)
    {
        // Returns null if the visible screen is not a T or its requests do not settle. Waiting
        // lets requests the screen sends on appearing, such as the paid count, be answered first.
        auto *shown = qobject_cast<T *>(openScreen(screen));
        if (!shown || !Wait::untilNoneInFlight())
            return nullptr;
        return shown;
    }
    // Points on the server and the same in the stored record, then the screen, settled.
    bool openWithPointsToPlay(const QString &screen)
    {
        // Credits the user on the server, then copies the server's available balance into the
        // stored record as text. App and server thus start equal before a draw moves both.
        if (!m_world->sandbox().creditWall(m_world->user().id, 212, 20000))
            return false;
        QJsonObject record = m_world->storedUser();
        record.insert("available_points_count", QString::number(m_world->serverAvailable()));
        return KorBusinessContext::writeUserRecord(record) && openScreen(screen.toLatin1().constData())
               && Wait::untilNoneInFlight();
    }
    bool shakeAndWait(const QString &endpoint)
    {
        // The endpoint's requests are counted before the shake, so only an answer to a request
        // sent after it counts.
        const qsizetype before = m_world->sent(endpoint).size();
        if (!UiTest::shake())
            return false;
        return m_world->answeredAfter(endpoint, before);
    }
    // The record's text of a field exactly as it is stored.
    QString storedText(const QString &field) const { return m_world->storedUser().value(field).toString(); }

    RecordingSoundPlayer *m_sounds = nullptr;
};

void TestShake::freeShakeBooksAtOnceAndAnnouncesLater_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<qint64>("points");
    QTest::addColumn<QString>("message");
    QTest::newRow("third prize") << QByteArray(R"({"point":"5000"})") << qint64(5000)
                                 << "恭喜今日摇中三等奖,奖励5000Lumbi";
    QTest::newRow("first prize") << QByteArray(R"({"point":"20000"})") << qint64(20000)
                                 << "恭喜今日摇中一等奖,奖励20000Lumbi";
    QTest::newRow("fifth prize as a number")
        << QByteArray(R"({"point":500})") << qint64(500) << "恭喜今日摇中五等奖,奖励500Lumbi";
    QTest::newRow("amount outside the table") << QByteArray(R"({"point":"123"})") << qint64(123) << "";
}

void TestShake::freeShakeBooksAtOnceAndAnnouncesLater()
{
    QFETCH(QByteArray, reply);
    QFETCH(qint64, points);
    QFETCH(QString, message);
    m_world->sandbox().script(kFree, ScriptedReply::json(reply));
    // These balances are read before opening, to compare with the record after the draw.
    const qint64 available = m_world->storedAvailable();
    const qint64 total = m_world->storedNumber("points_count");
    const qint64 tasks = m_world->storedNumber("tasks_count");
    auto *screen = open<KorFreeHaveAShakeViewController>("KorFreeHaveAShakeViewController");
    QVERIFY(screen);
    QVERIFY(screen->isFirstResponder());

    QVERIFY(UiTest::shake());
    QCOMPARE(m_sounds->played(), QStringList{kShakeSound});
    QVERIFY(Animation::runningCount() >= 2); // both halves part
    QTRY_COMPARE(m_world->sent(kFree).size(), 1);
    const Sandbox::RecordedRequest sent = m_world->sent(kFree).first();
    QCOMPARE(sent.method, "POST");
    // A POST with exactly imei, token and phone_type in that order, a 96-character token and a
    // session id.
    QCOMPARE(sent.paramNames(), (QStringList{"imei", "token", "phone_type"}));
    QCOMPARE(sent.param("imei"), KorConfigDeviceInfo::getDeviceID());
    QCOMPARE(sent.param("token")->size(), 96);
    QCOMPARE(sent.param("phone_type"), "ios");
    QVERIFY(!sent.sessionId.isEmpty());

    // booked as soon as the reply is in
    QTRY_COMPARE(Timer::pendingCount(), 1);
    // The points are booked at once. Available is stored as integer text and the total in %f form,
    // so a total of 1000 plus 5000 becomes "6000.000000". The task count goes up by one.
    QCOMPARE(m_world->storedAvailable(), available + points);
    QCOMPARE(storedText("available_points_count"), QString::number(available + points));
    QCOMPARE(storedText("points_count"), QString::asprintf("%f", double(total + points)));
    QCOMPARE(m_world->storedNumber("tasks_count"), tasks + 1);

    // One ms short of the delay, no alert shows and only the shake sound has played. The last ms
    // brings the alert and the match sound. The unlisted amount 123 gives an empty message.
    Timer::advance(KorFreeHaveAShakeViewController::kRewardDelayMs - 1);
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
    QCOMPARE(m_sounds->played().size(), 1);
    Timer::advance(1);
    QCOMPARE(SignedInWorld::alertTexts(), QStringList{"提示 | " + message});
    QCOMPARE(m_sounds->played(), (QStringList{kShakeSound, kMatchSound}));
    QVERIFY(SignedInWorld::takeAlert("提示", message));
    // Every played sound must exist under :/sounds/.
    for (const QString &sound : m_sounds->played())
        QVERIFY2(QFile::exists(":/sounds/" + sound), qPrintable(sound));
}

void TestShake::freeShakeOnTheServerOnceADay()
{
    // This screen is unscripted, so the sandbox server makes the draw.
    auto *screen = open<KorFreeHaveAShakeViewController>("KorFreeHaveAShakeViewController");
    QVERIFY(screen);
    QVERIFY(shakeAndWait(kFree));
    QCOMPARE(Timer::pendingCount(), 1);
    // the server's draw and the record agree
    QCOMPARE(m_world->storedAvailable(), m_world->serverAvailable());
    Timer::advance(KorFreeHaveAShakeViewController::kRewardDelayMs);
    const QStringList alerts = SignedInWorld::alertTexts();
    QCOMPARE(alerts.size(), 1);
    QVERIFY2(alerts.first().startsWith("提示 | 恭喜今日摇中"), qPrintable(alerts.first()));
    Alert::topAlert()->press(0);

    // The second shake of the day is refused with kAlready: nothing is booked and no prize timer
    // starts.
    const qint64 booked = m_world->storedAvailable();
    QVERIFY(shakeAndWait(kFree));
    QCOMPARE(SignedInWorld::alertTexts(), QStringList{kAlready});
    QCOMPARE(m_world->storedAvailable(), booked);
    QCOMPARE(Timer::pendingCount(), 0);
    // the second shake still sounds and moves
    QCOMPARE(m_sounds->played().count(kShakeSound), 2);
}

void TestShake::freeShakeRefusals_data()
{
    QTest::addColumn<QByteArray>("reply");
    // Any error refuses the draw, even one beside a point. Even a token error sends no login.
    QTest::newRow("already shaken") << QByteArray(R"({"error":"今天已经摇过了"})");
    QTest::newRow("bad token") << QByteArray(R"({"error":"token_error"})");
    QTest::newRow("error beside a point") << QByteArray(R"({"error":"x","point":"5000"})");
}

void TestShake::freeShakeRefusals()
{
    QFETCH(QByteArray, reply);
    m_world->sandbox().script(kFree, ScriptedReply::json(reply));
    const QJsonObject before = m_world->storedUser();
    QVERIFY(open<KorFreeHaveAShakeViewController>("KorFreeHaveAShakeViewController"));
    QVERIFY(shakeAndWait(kFree));
    QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList{kAlready});
    // Every field of the record is unchanged.
    QCOMPARE(m_world->storedUser(), before);
    QCOMPARE(Timer::pendingCount(), 0);
    QVERIFY(m_world->sent(kLogin).isEmpty());
}

void TestShake::freeShakeLogsInAgainOncePerAppearance_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("session error") << QByteArray(R"({"error":"session_error"})");
    QTest::newRow("unparsable") << QByteArray("<html>busy</html>");
}

void TestShake::freeShakeLogsInAgainOncePerAppearance()
{
    QFETCH(QByteArray, reply);
    // The raw reply is given three times: to the first shake, to the second in the same
    // appearance, and to the shake after reappear.
    m_world->sandbox().script(kFree, ScriptedReply::raw(reply).repeated(3));
    auto *screen = open<KorFreeHaveAShakeViewController>("KorFreeHaveAShakeViewController");
    QVERIFY(screen);
    QVERIFY(shakeAndWait(kFree));
    QTRY_COMPARE(m_world->sent(kLogin).size(), 1);
    const Sandbox::RecordedRequest login = m_world->sent(kLogin).first();
    // The re-login sends the stored mobile number.
    QCOMPARE(login.param("users[mobile]"), SignedInWorld::kMobile);
    // logged in again: the draw is not repeated, the user is asked to shake again
    QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList{"提示 | 请再摇一次"});
    QCOMPARE(m_world->sent(kFree).size(), 1);
    Alert::topAlert()->press(0);

    // the same again within this appearance: no second login, the session alert
    QVERIFY(shakeAndWait(kFree));
    QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList{kSessionFailed});
    QCOMPARE(m_world->sent(kLogin).size(), 1);
    Alert::topAlert()->press(0);

    // a new appearance may log in again
    UiTest::reappear(screen);
    QVERIFY(shakeAndWait(kFree));
    QTRY_COMPARE(m_world->sent(kLogin).size(), 2);
}

void TestShake::prizeIsAnnouncedAfterLeaving()
{
    // The prize is scripted so that its alert text is known.
    m_world->sandbox().script(kFree, ScriptedReply::json(R"({"point":"2000"})"));
    QVERIFY(open<KorFreeHaveAShakeViewController>("KorFreeHaveAShakeViewController"));
    QVERIFY(shakeAndWait(kFree));
    QTRY_COMPARE(Timer::pendingCount(), 1);
    // Going back clears the first responder, yet the pending prize timer still fires and shows the
    // alert.
    m_world->back();
    QVERIFY(!ViewController::firstResponder());
    Timer::advance(KorFreeHaveAShakeViewController::kRewardDelayMs);
    QCOMPARE(SignedInWorld::alertTexts(), QStringList{"提示 | 恭喜今日摇中四等奖,奖励2000Lumbi"});
}

void TestShake::onlyAShakeCounts()
{
    QVERIFY(open<KorFreeHaveAShakeViewController>("KorFreeHaveAShakeViewController"));
    // A motion that began as None and ended as Shake is ignored: it brings no sound, no animation
    // and no request.
    ViewController::sendMotionBegan(Motion::None);
    ViewController::sendMotionEnded(Motion::Shake);
    QVERIFY(m_sounds->played().isEmpty());
    QCOMPARE(Animation::runningCount(), 0);
    QVERIFY(Wait::untilNoneInFlight());
    QVERIFY(m_world->sent(kFree).isEmpty());
}

void TestShake::paidCountShown_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("shown");
    // Remaining is 10 minus the used count. A used count beyond int range is held at its limit, so
    // 1e308 shows 2147483647 and leaves 10 − 2147483647 = −2147483637. Both lowest counts show
    // −2147483648 and leave 10 + 2147483648 = 2147483658, which is past int range.
    QTest::newRow("three used") << QByteArray(R"({"taskCount":3})") << "付费摇一摇:已摇3次，剩余7次";
    QTest::newRow("none used, as text") << QByteArray(R"({"taskCount":"0"})") << "付费摇一摇:已摇0次，剩余10次";
    QTest::newRow("all used") << QByteArray(R"({"taskCount":10})") << "付费摇一摇:已摇10次，剩余0次";
    QTest::newRow("1e308 used") << QByteArray(R"({"taskCount":1e308})")
                                << "付费摇一摇:已摇2147483647次，剩余-2147483637次";
    QTest::newRow("the lowest 64-bit count")
        << QByteArray(R"({"taskCount":"-9223372036854775808"})") << "付费摇一摇:已摇-2147483648次，剩余2147483658次";
    QTest::newRow("the lowest int count")
        << QByteArray(R"({"taskCount":-2147483648})") << "付费摇一摇:已摇-2147483648次，剩余2147483658次";
}

void TestShake::paidCountShown()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, shown);
    m_world->sandbox().script(kCount, ScriptedReply::json(reply));
    auto *screen = open<KorFuFeiYaoYiYaoViewController>("KorFuFeiYaoYiYaoViewController");
    QVERIFY(screen);
    // The count is asked once, by POST, with taskId as the only parameter, sent as text.
    QTRY_COMPARE(screen->yaoYiYaoCountLabel()->text(), shown);
    const QList<Sandbox::RecordedRequest> sent = m_world->sent(kCount);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().method, "POST");
    QCOMPARE(sent.first().paramNames(), QStringList{"taskId"});
    QCOMPARE(sent.first().param("taskId"), "26");
}

void TestShake::paidShakeWithNoTryLeftSendsNothing()
{
    m_world->sandbox().script(kCount, ScriptedReply::json(R"({"taskCount":10})"));
    auto *screen = open<KorFuFeiYaoYiYaoViewController>("KorFuFeiYaoYiYaoViewController");
    QVERIFY(screen);
    // With all 10 tries used, the shake still sounds and moves but is refused in the app, and no
    // paid request goes out.
    QTRY_COMPARE(screen->currentCount(), 10);
    QVERIFY(UiTest::shake());
    QCOMPARE(m_sounds->played(), QStringList{kShakeSound});
    QVERIFY(Animation::runningCount() >= 2);
    QCOMPARE(SignedInWorld::alertTexts(), QStringList{kNoTriesLeft});
    QVERIFY(Wait::untilNoneInFlight());
    QVERIFY(m_world->sent(kPaid).isEmpty());
}

void TestShake::paidShakeBooksAWholeBalanceAndAsksTheCountAfterConfirming()
{
    m_world->sandbox().script(kCount, ScriptedReply::json(R"({"taskCount":9})"));
    // Both paid draws answer 50000 points and a title containing markup.
    m_world->sandbox().script(
        kPaid, ScriptedReply::json(R"({"point":50000,"title":"恭喜<b>中奖</b>","taskCount":10})").repeated(2));
    const qint64 available = m_world->storedAvailable();
    const qint64 total = m_world->storedNumber("points_count");
    const qint64 tasks = m_world->storedNumber("tasks_count");
    auto *screen = open<KorFuFeiYaoYiYaoViewController>("KorFuFeiYaoYiYaoViewController");
    QVERIFY(screen);
    QTRY_COMPARE(screen->currentCount(), 9);

    // two shakes before any prize is confirmed both go by the same count
    QVERIFY(shakeAndWait(kPaid));
    QVERIFY(shakeAndWait(kPaid));
    const Sandbox::RecordedRequest sent = m_world->sent(kPaid).first();
    QCOMPARE(sent.method, "GET");
    QVERIFY(sent.paramNames().isEmpty());
    QVERIFY(!sent.sessionId.isEmpty());
    // currentCount stays at 9 until a prize is confirmed.
    QCOMPARE(screen->currentCount(), 9);

    // Two prize timers are pending, and both draws are booked: 2 × 50000 = 100000 added and two
    // tasks counted.
    QTRY_COMPARE(Timer::pendingCount(), 2);
    QCOMPARE(storedText("available_points_count"), QString::number(available + 100000));
    QCOMPARE(storedText("points_count"), QString::asprintf("%f", double(total + 100000)));
    QCOMPARE(m_world->storedNumber("tasks_count"), tasks + 2);
    QVERIFY(SignedInWorld::alertTexts().isEmpty());

    Timer::advance(KorFuFeiYaoYiYaoViewController::kRewardDelayMs);
    // the two prizes' alerts are the same text, shown once
    QCOMPARE(SignedInWorld::alertTexts(), (QStringList{"提示 | 恭喜<b>中奖</b>"}));
    // Both draws still play the match sound, though only one alert shows.
    QCOMPARE(m_sounds->played().count(kMatchSound), 2);
    // So far the count has been asked only once, at opening.
    QCOMPARE(m_world->sent(kCount).size(), 1);
    m_world->sandbox().script(kCount, ScriptedReply::json(R"({"taskCount":10})").repeated(2));
    // its one button answers both prizes: each asks the count again
    QVERIFY(SignedInWorld::takeAlert("提示", "恭喜<b>中奖</b>"));
    QTRY_COMPARE(m_world->sent(kCount).size(), 3);
    QTRY_COMPARE(screen->currentCount(), 10);
}

void TestShake::paidShakeOnTheServerMirrorsItsBalance()
{
    // Same setup as openWithPointsToPlay, here done before opening through open<T>.
    QVERIFY(m_world->sandbox().creditWall(m_world->user().id, 212, 20000));
    QJsonObject record = m_world->storedUser();
    record.insert("available_points_count", QString::number(m_world->serverAvailable()));
    QVERIFY(KorBusinessContext::writeUserRecord(record));
    const qint64 tasks = m_world->storedNumber("tasks_count");

    auto *screen = open<KorFuFeiYaoYiYaoViewController>("KorFuFeiYaoYiYaoViewController");
    QVERIFY(screen);
    QTRY_COMPARE(screen->yaoYiYaoCountLabel()->text(), "付费摇一摇:已摇0次，剩余10次");
    QVERIFY(shakeAndWait(kPaid));
    QTRY_COMPARE(Timer::pendingCount(), 1);
    QCOMPARE(m_world->storedAvailable(), m_world->serverAvailable());
    // The booked balance is stored as integer text.
    QVERIFY(!storedText("available_points_count").contains('.'));
    QCOMPARE(m_world->storedNumber("tasks_count"), tasks + 1);
    Timer::advance(KorFuFeiYaoYiYaoViewController::kRewardDelayMs);
    QCOMPARE(SignedInWorld::alertTexts().size(), 1);
    Alert::topAlert()->press(0);
    // Confirming the prize asks for the count again, and the label moves to one used.
    QTRY_COMPARE(screen->yaoYiYaoCountLabel()->text(), "付费摇一摇:已摇1次，剩余9次");
}

void TestShake::paidShakeErrors_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("alerts");
    // Unlike the free shake, a paid session error shows the session alert with no login. An
    // unparsable paid reply is dropped without an alert.
    QTest::newRow("session error") << QByteArray(R"({"error":"session_error"})") << QStringList{kSessionFailed};
    QTest::newRow("balance short") << QByteArray(R"({"error":"您的可用Lumbi不够！"})")
                                   << QStringList{"提示 | 您的可用Lumbi不够！"};
    QTest::newRow("unparsable: ignored") << QByteArray("<html>busy</html>") << QStringList{};
}

void TestShake::paidShakeErrors()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, alerts);
    m_world->sandbox().script(kPaid, ScriptedReply::raw(reply));
    auto *screen = open<KorFuFeiYaoYiYaoViewController>("KorFuFeiYaoYiYaoViewController");
    QVERIFY(screen);
    const QJsonObject before = m_world->storedUser();
    QVERIFY(shakeAndWait(kPaid));
    QTRY_COMPARE(SignedInWorld::alertTexts(), alerts);
    QCOMPARE(m_world->storedUser(), before);
    QCOMPARE(Timer::pendingCount(), 0);
    QVERIFY(m_world->sent(kLogin).isEmpty());
}

void TestShake::unparsableCountLogsInAgainAndAsksAgain()
{
    m_world->sandbox().script(kCount, ScriptedReply::raw("<html>busy</html>"));
    auto *screen = open<KorFuFeiYaoYiYaoViewController>("KorFuFeiYaoYiYaoViewController");
    QVERIFY(screen);
    // The unparsable count brings one login and a second count request. The sandbox's answer to
    // that request shows none used, with no alert.
    QTRY_COMPARE(m_world->sent(kLogin).size(), 1);
    QTRY_COMPARE(m_world->sent(kCount).size(), 2);
    QTRY_COMPARE(screen->yaoYiYaoCountLabel()->text(), "付费摇一摇:已摇0次，剩余10次");
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
}

void TestShake::winnersLinkOpensTheList()
{
    auto *screen = open<KorFuFeiYaoYiYaoViewController>("KorFuFeiYaoYiYaoViewController");
    QVERIFY(screen);
    // The winners link is drawn with a line. Tapping it opens the winners screen, which asks for
    // the list once.
    QVERIFY(screen->winList()->isWithLine());
    QVERIFY(UiTest::tap(screen->winList()));
    QTRY_COMPARE(UiTest::className(m_world->visibleScreen()), "KorYaoYiYaoRankViewController");
    QTRY_COMPARE(m_world->sent(kWinners).size(), 1);
}

void TestShake::lostReplyIsBookedAsTheServerBookedIt_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("count"); // the paid lottery's count once the prize is confirmed
    // count is empty for the free screen, which has no count label to check.
    QTest::newRow("free shake") << "KorFreeHaveAShakeViewController" << kFree << "";
    QTest::newRow("paid shake") << "KorFuFeiYaoYiYaoViewController" << kPaid << "付费摇一摇:已摇1次，剩余9次";
}

void TestShake::lostReplyIsBookedAsTheServerBookedIt()
{
    QFETCH(QString, screen);
    QFETCH(QString, endpoint);
    QFETCH(QString, count);
    QVERIFY(openWithPointsToPlay(screen));
    const qint64 tasks = m_world->storedNumber("tasks_count");

    // the server draws and books, then the connection breaks before its reply goes out
    m_world->sandbox().script(endpoint, ScriptedReply::lostAfterEndpointRuns());
    QVERIFY(shakeAndWait(endpoint));
    const QList<Sandbox::RecordedRequest> sent = m_world->sent(endpoint);
    // Logs how many requests the server saw and which alerts showed, with no assertion on them.
    qInfo() << endpoint << "requests the server saw for one shake:" << sent.size()
            << "alerts:" << SignedInWorld::alertTexts();
    // one draw on the server, and the record moved as the server's balance did
    QCOMPARE(Timer::pendingCount(), 1);
    QCOMPARE(m_world->storedAvailable(), m_world->serverAvailable());
    QCOMPARE(m_world->storedNumber("tasks_count"), tasks + 1);
    // Every request for this one shake, retries included, carries the first request's non-empty
    // idempotency key.
    const auto key = sent.first().header(Protocol::kIdempotencyKeyHeader);
    QVERIFY(key && !key->isEmpty());
    for (const Sandbox::RecordedRequest &request : sent)
        QCOMPARE(request.header(Protocol::kIdempotencyKeyHeader), key);

    // the next shake is an action of its own
    Timer::advance(KorFreeHaveAShakeViewController::kRewardDelayMs);
    // Dismisses every alert raised so far, the prize alert included.
    while (Alert::topAlert())
        Alert::topAlert()->press(0);
    QVERIFY(Wait::untilNoneInFlight());
    // Only the paid screen has a count. There, confirming the prize shows 1 used and 9 left.
    if (auto *paid = qobject_cast<KorFuFeiYaoYiYaoViewController *>(m_world->visibleScreen()))
        QCOMPARE(paid->yaoYiYaoCountLabel()->text(), count);
    QVERIFY(shakeAndWait(endpoint));
    // A new shake gets a new key.
    QVERIFY(m_world->sent(endpoint).last().header(Protocol::kIdempotencyKeyHeader) != key);
}

void TestShake::heldPastTheDeadlineEndsAtTheServersBalance_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<bool>("shakeAgain");    // false: asked for again by itself
    QTest::addColumn<bool>("recordBetween"); // a re-login brought the server's record meanwhile
    const QString free = "KorFreeHaveAShakeViewController";
    const QString paid = "KorFuFeiYaoYiYaoViewController";
    QTest::newRow("free shake, asked again by itself") << free << kFree << false << false;
    QTest::newRow("free shake, the next shake asks again") << free << kFree << true << false;
    QTest::newRow("free shake, a record from the server between") << free << kFree << false << true;
    QTest::newRow("paid shake, asked again by itself") << paid << kPaid << false << false;
    QTest::newRow("paid shake, the next shake asks again") << paid << kPaid << true << false;
    QTest::newRow("paid shake, a record from the server between") << paid << kPaid << true << true;
}

// The server draws and books, and its reply is held past the deadline: the draw is asked for
// again under its key, and the app books the server's first answer once.
void TestShake::heldPastTheDeadlineEndsAtTheServersBalance()
{
    QFETCH(QString, screen);
    QFETCH(QString, endpoint);
    QFETCH(bool, shakeAgain);
    QFETCH(bool, recordBetween);
    QVERIFY(openWithPointsToPlay(screen));
    const qint64 tasks = m_world->storedNumber("tasks_count");
    // A 300 ms request timeout, so the held reply outlasts it.
    AppConfig::instance().requestTimeoutMs = 300;

    Sandbox::ReplyGate held;
    // The endpoint runs on the server, but its reply waits at held.
    m_world->sandbox().script(endpoint, ScriptedReply::json("{}").afterEndpointRuns().heldBy(held));
    QVERIFY(UiTest::shake());
    // The timed-out request shows the failure alert. The late reply, released afterward, has
    // booked nothing yet, so the task count is unchanged.
    QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList{"请求失败 | 网络连接失败"});
    Alert::topAlert()->press(0);
    held.open();
    // drawn is the server's balance after its one draw.
    const qint64 drawn = m_world->serverAvailable();
    QCOMPARE(m_world->storedNumber("tasks_count"), tasks);
    // the record a re-login brings holds the draw already: the answer is not booked on top, and
    // the record is fetched again (held here, so that what the answer booked shows)
    Sandbox::ReplyGate refresh;
    if (recordBetween) {
        const QJsonObject server = m_world->sandbox().user(m_world->user().id).toRecord();
        // Writes the server's record, which already holds the draw, as if a re-login had brought
        // it. The refresh this leads to is held at refresh.
        QVERIFY(KorBusinessContext::writeServerRecord(server));
        m_world->sandbox().script("users/refresh", ScriptedReply::json(QJsonDocument(server).toJson()).heldBy(refresh));
    }

    // Either a new shake or the first retry's timer sends the request a second time.
    if (shakeAgain)
        QVERIFY(UiTest::shake());
    else
        Timer::advance(KeyedAction::kFirstRetryMs);
    QTRY_COMPARE(m_world->sent(endpoint).size(), 2);
    if (recordBetween) {
        QTRY_COMPARE(refresh.waiting(), 1);
        // While the refresh is held, the stored balance equals the server's, so the repeated
        // answer added nothing on top of the record.
        QCOMPARE(m_world->storedAvailable(), drawn);
        refresh.open();
    }
    QVERIFY(Wait::untilNoneInFlight());
    // the server drew once, and the app booked that draw once
    QCOMPARE(m_world->serverAvailable(), drawn);
    QCOMPARE(m_world->storedAvailable(), drawn);
    // The task count is checked only when no server record was written in between.
    if (!recordBetween)
        QCOMPARE(m_world->storedNumber("tasks_count"), tasks + 1);
    const QList<Sandbox::RecordedRequest> sent = m_world->sent(endpoint);
    // The second request repeats the first one's key and body.
    QCOMPARE(sent[1].header(Protocol::kIdempotencyKeyHeader), sent[0].header(Protocol::kIdempotencyKeyHeader));
    QCOMPARE(sent[1].body, sent[0].body);
    // and announces its prize as any draw's
    Timer::advance(KorFreeHaveAShakeViewController::kRewardDelayMs);
    // Exactly one prize alert shows, with the usual title.
    QCOMPARE(SignedInWorld::alertTexts().size(), 1);
    QVERIFY(SignedInWorld::alertTexts().first().startsWith("提示 | "));
}

QTEST_MAIN(TestShake)
#include "tst_shake.moc"
