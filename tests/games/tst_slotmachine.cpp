// The slot machine: the bets and what is sent, the level gate, a whole spin with the balance
// as stored at the start and at the stop, one spin at a time, a shake from the Device menu,
// replies that spin nothing, a given-up spin asked for again by the next start (its late reply
// never taken), a spin booked once whenever the screen is left, and a spin whose reply was held
// past its deadline after the server settled it, ending at the server's balance.
#include "InFlight.h"
#include "SignedInTest.h"
#include "SlotSteps.h"

#include "games/KorPopRewardInfoViewController.h"
#include "games/SlotMachineModel.h"
#include "net/HttpUtil.h"
#include "net/KeyedAction.h"
#include "platform/Animation.h"
#include "platform/Button.h"
#include "platform/Images.h"
#include "platform/PopupPresenter.h"
#include "platform/SlotMachineView.h"
#include "platform/Timer.h"
#include "platform/UserDefaults.h"
#include "protocol/ProtocolDefaults.h"
#include "store/AppConfig.h"
#include "ui/KorUILabel.h"

#include <QPointer>

using Sandbox::ReplyGate;
using Sandbox::ScriptedReply;

namespace {
// Spin path; each test scripts its replies and reads the requests sent to it.
const QString kSpin = QStringLiteral("users/yaoyaole");
// Alert message for a reply whose draw can't be used; tests expect it as "提示 | " followed by this
// text.
const QString kBadDraw = QStringLiteral("摇奖结果有误，本次不扣Lumbi，请稍后再试");

// Joins the body as raw bytes: data goes unescaped between quotes, point as a number, title as
// given; spinReply("1,1,1,1", 100000) yields
// {"data":"1,1,1,1","point":100000,"title":"恭喜您，获得Lumbi！"}.
QByteArray spinReply(const QByteArray &data, qint64 point, const QByteArray &title = "恭喜您，获得Lumbi！")
{
    return R"({"data":")" + data + R"(","point":)" + QByteArray::number(point) + R"(,"title":")" + title + R"("})";
}
} // namespace

class TestSlotMachine : public SignedInTest
{
    Q_OBJECT
protected:
    // Each test starts at level 2 with 200000 available and 300000 in all, the numbers that the
    // balance checks below are derived from.
    void afterStart() override
    {
        QVERIFY(
            storeUserFields(*m_world, {{"level", 2}, {"available_points_count", 200000}, {"points_count", 300000}}));
    }
    // Sets the animation scale back to 0 and presses every open alert so that nothing is left over
    // for the next test.
    void beforeEnd() override
    {
        Animation::setDurationScale(0);
        while (Alert::topAlert())
            Alert::topAlert()->press(0);
    }

private slots:
    void betIsSent_data();
    void betIsSent();
    void levelGate_data();
    void levelGate();
    void winningSymbol_data();
    void winningSymbol();
    void wholeSpin();
    void oneSpinAtATime();
    void shakeFromTheDeviceMenuSpins();
    void failedRequestAllowsTheNextStart();
    void givenUpSpinIsAskedForAgainByTheNextStart();
    void repliesThatSpinNothing_data();
    void repliesThatSpinNothing();
    void leavingBooksTheSpinOnce_data();
    void leavingBooksTheSpinOnce();
    void spinHeldPastItsDeadlineEndsAtTheServersBalance_data();
    void spinHeldPastItsDeadlineEndsAtTheServersBalance();

private:
    // Makes the opened screen appear again so that its appearance handling has run before the test
    // taps it.
    KorTigerMachineViewController *open()
    {
        auto *screen = openSlotMachine(*m_world);
        if (screen)
            UiTest::reappear(screen);
        return screen;
    }
    bool tapStart(KorTigerMachineViewController *screen) { return UiTest::tap(screen->startButton()); }
    bool tapBet(KorTigerMachineViewController *screen, int n)
    {
        return UiTest::tap(UiTest::find(screen->content(), QString("betButton%1").arg(n)));
    }
};

void TestSlotMachine::betIsSent_data()
{
    // -1 keeps the bet a new screen starts with; the radio check counts it as button 0 through
    // std::max(button, 0).
    QTest::addColumn<int>("button"); // -1: none tapped
    QTest::addColumn<QString>("point");
    QTest::newRow("a new screen bets 5000") << -1 << "5000";
    QTest::newRow("下注5千") << 0 << "5000";
    QTest::newRow("下注1万") << 1 << "10000";
    QTest::newRow("下注2万") << 2 << "20000";
    QTest::newRow("下注5万") << 3 << "50000";
}

void TestSlotMachine::betIsSent()
{
    QFETCH(int, button);
    QFETCH(QString, point);
    auto *screen = open();
    QVERIFY(screen);
    if (button >= 0)
        QVERIFY(UiTest::tap(UiTest::find(screen->content(), QString("betButton%1").arg(button))));
    // only the chosen radio button is marked
    for (int i = 0; i < 4; ++i) {
        auto *radio = UiTest::find<Button>(screen->content(), QString("betButton%1").arg(i));
        const bool chosen = i == std::max(button, 0);
        QCOMPARE(radio->image(Button::Normal).toImage(),
                 Images::image(chosen ? "RadioButton-Selected.png" : "RadioButton-Unselected.png").toImage());
    }
    // Two replies, one for each start this test makes.
    m_world->sandbox().script(kSpin, ScriptedReply::json(spinReply("0,1,2,3", 0)).repeated(2));
    QVERIFY(tapStart(screen));
    QTRY_COMPARE(m_world->sent(kSpin).size(), 1);
    const auto request = m_world->sent(kSpin).first();
    QCOMPARE(request.method, "POST");
    QCOMPARE(request.params(), (QList<QPair<QString, QString>>{{"point", point}}));
    // The spin is a POST whose only parameter is point, sent with a JSESSIONID cookie.
    QVERIFY(request.cookie("JSESSIONID"));
    // the bet survives the spin
    QTRY_VERIFY(screen->startButton()->isEnabled());
    QTRY_VERIFY(PopupPresenter::presented(screen));
    PopupPresenter::dismissPopupViewController(screen, PopupPresenter::Fade);
    QVERIFY(tapStart(screen));
    QTRY_COMPARE(m_world->sent(kSpin).size(), 2);
    QCOMPARE(m_world->sent(kSpin).at(1).param("point"), point);
}

void TestSlotMachine::levelGate_data()
{
    // The level may be stored as a number or as a string; level 2 in either form opens the game,
    // level 1 does not.
    QTest::addColumn<QJsonValue>("level");
    QTest::addColumn<bool>("opens");
    QTest::newRow("level 1") << QJsonValue(1) << false;
    QTest::newRow("level \"1\"") << QJsonValue("1") << false;
    QTest::newRow("no level") << QJsonValue() << false;
    QTest::newRow("level 2") << QJsonValue(2) << true;
    QTest::newRow("level \"2\"") << QJsonValue("2") << true;
}

void TestSlotMachine::levelGate()
{
    QFETCH(QJsonValue, level);
    QFETCH(bool, opens);
    QJsonObject record = m_world->storedUser();
    if (level.isUndefined())
        record.remove("level");
    else
        record.insert("level", level);
    QVERIFY(KorBusinessContext::writeUserRecord(record));
    auto *screen = open();
    QVERIFY(screen);
    m_world->sandbox().script(kSpin, ScriptedReply::json(spinReply("0,1,2,3", 0)));
    QVERIFY(tapStart(screen));
    if (opens) {
        QTRY_COMPARE(m_world->sent(kSpin).size(), 1);
        return;
    }
    // A gated start shows the unlock alert, leaves the button enabled and sends no request.
    QVERIFY(SignedInWorld::takeAlert("温馨提示", "该游戏2级后解锁(签到3天即可)"));
    QVERIFY(screen->startButton()->isEnabled());
    QCOMPARE(m_world->sent(kSpin).size(), 0);
}

void TestSlotMachine::winningSymbol_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("showIndex");
    // A symbol on at least three of the four reels, in any positions, is stored as showIndex; two
    // pairs or no match give -1, so 2,2,0,2 gives 2 and 2,2,3,3 gives -1.
    QTest::newRow("2,2,0,2") << QByteArray("2,2,0,2") << 2;
    QTest::newRow("1,1,1,1") << QByteArray("1,1,1,1") << 1;
    QTest::newRow("0,1,0,1") << QByteArray("0,1,0,1") << -1;
    QTest::newRow("0,1,2,3") << QByteArray("0,1,2,3") << -1;
    QTest::newRow("3,0,3,3") << QByteArray("3,0,3,3") << 3;
    QTest::newRow("0,2,2,2") << QByteArray("0,2,2,2") << 2;
    QTest::newRow("1,1,1,0") << QByteArray("1,1,1,0") << 1;
    QTest::newRow("2,2,3,3") << QByteArray("2,2,3,3") << -1;
}

void TestSlotMachine::winningSymbol()
{
    QFETCH(QByteArray, data);
    QFETCH(int, showIndex);
    auto *screen = open();
    QVERIFY(screen);
    // Preset to 99 so that each row, -1 included, shows the spin wrote the value.
    UserDefaults::setInteger("showIndex", 99);
    m_world->sandbox().script(kSpin, ScriptedReply::json(spinReply(data, 0)));
    QVERIFY(tapStart(screen));
    QTRY_VERIFY(PopupPresenter::presented(screen));
    QCOMPARE(UserDefaults::integer("showIndex"), showIndex);
    QCOMPARE(screen->popRewardInfoViewController()->shownImageName(),
             KorPopRewardInfoViewController::imageNameFor(showIndex));
    // Four reels, each stopped at its symbol from data.
    QCOMPARE(screen->slotIndexes().size(), 4);
    for (int reel = 0; reel < 4; ++reel)
        QCOMPARE(screen->slotMachine()->currentIndex(reel), data.split(',').at(reel).toInt());
}

void TestSlotMachine::wholeSpin()
{
    auto *screen = open();
    QVERIFY(screen);
    QCOMPARE(screen->userID()->text(), m_world->user().id);
    QCOMPARE(screen->coinNum()->text(), "200000");
    const qint64 tasks = m_world->storedNumber("tasks_count");
    // betButton3 is the 50000 bet, as in betIsSent_data.
    QVERIFY(UiTest::tap(UiTest::find(screen->content(), "betButton3")));
    m_world->sandbox().script(kSpin, ScriptedReply::json(spinReply("1,1,1,1", 100000, "恭喜您，获得100000Lumbi！")));
    // A scale above 0 keeps the reels turning long enough for the checks made while they turn.
    Animation::setDurationScale(0.2);
    QVERIFY(tapStart(screen));

    // the reels start: the bet leaves the stored balance and the label at once
    QTRY_VERIFY(screen->slotMachine()->isSliding());
    QVERIFY(!screen->startButton()->isEnabled());
    // The stake leaves as the reels start: 200000 - 50000 = 150000 available and 300000 - 50000 =
    // 250000 in all, the latter stored with six decimals.
    QCOMPARE(storedText(*m_world, "available_points_count"), "150000");
    QCOMPARE(storedText(*m_world, "points_count"), "250000.000000");
    QCOMPARE(screen->coinNum()->text(), "150000");

    // they stop: the prize is stored, the card shows it, the label waits for the card
    QTRY_VERIFY(PopupPresenter::presented(screen));
    QVERIFY(screen->startButton()->isEnabled());
    // At the stop the prize is added, 150000 + 100000 = 250000 and 250000 + 100000 = 350000, while
    // the label keeps 150000 until the card is closed.
    QCOMPARE(storedText(*m_world, "available_points_count"), "250000");
    QCOMPARE(storedText(*m_world, "points_count"), "350000.000000");
    QCOMPARE(m_world->storedNumber("tasks_count"), tasks); // a spin is no task
    QCOMPARE(screen->coinNum()->text(), "150000");
    KorPopRewardInfoViewController *card = screen->popRewardInfoViewController();
    QVERIFY(card);
    QCOMPARE(card->shownImageName(), "s001.png");
    QCOMPARE(card->messageLabel()->text(), "恭喜您，获得100000Lumbi！");
    QCOMPARE(card->messageLabel()->textFormat(), Qt::PlainText);
    QTRY_COMPARE(PopupPresenter::presented(screen)->popupAlpha(), 1.0);
    UiTest::screenshot(screen->view(), "slot_machine_card");

    // A QPointer so the test can see the card destroyed after it is closed.
    QPointer<KorPopRewardInfoViewController> shown(card);
    QVERIFY(UiTest::tap(card->closeButton()));
    QCOMPARE(screen->coinNum()->text(), "250000");
    QTRY_VERIFY(!shown);
    QVERIFY(!PopupPresenter::presented(screen));
}

void TestSlotMachine::oneSpinAtATime()
{
    auto *screen = open();
    QVERIFY(screen);
    // while the request is out
    ReplyGate spin;
    // The reply is held so the second tap and the shake land while the request is out; one request
    // goes out and the button is not left pressed.
    m_world->sandbox().script(kSpin, ScriptedReply::json(spinReply("3,3,3,0", 10000)).heldBy(spin));
    Animation::setDurationScale(0.2);
    QVERIFY(tapStart(screen));
    QVERIFY(tapStart(screen));
    QVERIFY(UiTest::shake());
    QVERIFY(!screen->startButton()->isDown());
    QTRY_COMPARE(spin.waiting(), 1);
    QCOMPARE(m_world->sent(kSpin).size(), 1);
    spin.open();
    // while the reels turn
    QTRY_VERIFY(screen->slotMachine()->isSliding());
    QVERIFY(!screen->startButton()->isEnabled());
    // A second reply is scripted and start2 called while the reels turn; no second request
    // follows, the reels end at the first draw, and the balance is 200000 - 5000 + 10000 = 205000.
    m_world->sandbox().script(kSpin, ScriptedReply::json(spinReply("0,0,0,0", 999999)));
    screen->start2();
    QVERIFY(UiTest::shake());
    QTRY_VERIFY(PopupPresenter::presented(screen));
    QCOMPARE(m_world->sent(kSpin).size(), 1);
    QCOMPARE(screen->slotIndexes(), (QList<int>{3, 3, 3, 0}));
    QCOMPARE(storedText(*m_world, "available_points_count"), "205000");

    // once stopped, a shake spins again and lights the button
    PopupPresenter::dismissPopupViewController(screen, PopupPresenter::Fade);
    Animation::setDurationScale(0);
    // With animations off, a shake after the stop presses the button, sends a second spin and
    // releases the button once that spin ends.
    QVERIFY(UiTest::shake());
    QVERIFY(screen->startButton()->isDown());
    QTRY_COMPARE(m_world->sent(kSpin).size(), 2);
    QTRY_VERIFY(!screen->startButton()->isDown());
}

void TestSlotMachine::shakeFromTheDeviceMenuSpins()
{
    QPointer<KorTigerMachineViewController> screen = openSlotMachine(*m_world);
    QVERIFY(screen);
    // The screen must be first responder for a device shake to reach it; the default bet of 5000
    // and a 15000 prize give 200000 - 5000 + 15000 = 210000.
    QVERIFY(screen->isFirstResponder());
    m_world->sandbox().script(kSpin, ScriptedReply::json(spinReply("0,0,0,1", 15000)));
    QVERIFY(UiTest::shake());
    QVERIFY(screen->startButton()->isDown());
    QTRY_VERIFY(PopupPresenter::presented(screen));
    QCOMPARE(m_world->sent(kSpin).size(), 1);
    QCOMPARE(m_world->sent(kSpin).first().param("point"), "5000");
    QCOMPARE(storedText(*m_world, "available_points_count"), "210000");

    // once the screen has gone, a shake starts nothing
    PopupPresenter::dismissPopupViewController(screen, PopupPresenter::Fade);
    QVERIFY(UiTest::tap(UiTest::find(screen->view(), "backButton")));
    // After the back tap the QPointer turns null, and a later shake sends nothing.
    QTRY_VERIFY(!screen);
    QVERIFY(UiTest::shake());
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(m_world->sent(kSpin).size(), 1);
}

void TestSlotMachine::failedRequestAllowsTheNextStart()
{
    auto *screen = open();
    QVERIFY(screen);
    // With the timer manual and a 300 ms timeout, the reply held by a gate that is never opened
    // ends as a timeout.
    Timer::setManual(true);
    AppConfig::instance().requestTimeoutMs = 300;
    m_world->sandbox().script(kSpin, ScriptedReply::json(spinReply("1,1,1,1", 20000)).heldBy(ReplyGate()));
    // The stored user bytes must be the same after the timeout, which shows nothing was taken.
    const QByteArray before = storedUserBytes();
    QVERIFY(tapStart(screen));
    QCOMPARE(screen->phase(), KorTigerMachineViewController::Phase::Requested);
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
    // the time-out's alert, and the machine is free again: nothing was taken
    QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList{"请求失败 | 网络连接失败"});
    QTRY_COMPARE(screen->phase(), KorTigerMachineViewController::Phase::Idle);
    QVERIFY(screen->startButton()->isEnabled());
    Alert::topAlert()->press(0);
    QCOMPARE(storedUserBytes(), before);
    // The watchdog must be longer than the request timeout so the timeout ends the request first.
    QVERIFY(SlotMachineModel::watchdogMSecs() > AppConfig::instance().requestTimeoutMs);

    // the server may have settled it: the next start asks for that spin again, whatever the bet
    // chosen now, and books its answer as that spin's
    QVERIFY(tapBet(screen, 2));
    m_world->sandbox().script(kSpin, ScriptedReply::json(spinReply("0,1,2,3", 0)));
    QVERIFY(tapStart(screen));
    QTRY_VERIFY(PopupPresenter::presented(screen));
    const auto sent = m_world->sent(kSpin);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[1].header(Protocol::kIdempotencyKeyHeader), sent[0].header(Protocol::kIdempotencyKeyHeader));
    QCOMPARE(sent[1].param("point"), "5000");
    QCOMPARE(storedText(*m_world, "available_points_count"), "195000");

    // settled: the start after it is a spin of its own, of the bet chosen
    PopupPresenter::dismissPopupViewController(screen, PopupPresenter::Fade);
    // Once settled, a start is a new spin, with a different key and the chosen 20000.
    m_world->sandbox().script(kSpin, ScriptedReply::json(spinReply("0,1,2,3", 0)));
    QVERIFY(tapStart(screen));
    QTRY_COMPARE(m_world->sent(kSpin).size(), 3);
    QVERIFY(m_world->sent(kSpin).at(2).header(Protocol::kIdempotencyKeyHeader)
            != sent[0].header(Protocol::kIdempotencyKeyHeader));
    QCOMPARE(m_world->sent(kSpin).at(2).param("point"), "20000");
}

void TestSlotMachine::givenUpSpinIsAskedForAgainByTheNextStart()
{
    auto *screen = open();
    QVERIFY(screen);
    Timer::setManual(true);
    // a 50,000 spin whose reply is slow: the watchdog gives it up and ends its request, which
    // is told as a time-out is
    QVERIFY(tapBet(screen, 3));
    ReplyGate givenUp;
    m_world->sandbox().script(kSpin, ScriptedReply::json(spinReply("1,1,1,1", 100000)).heldBy(givenUp));
    QVERIFY(tapStart(screen));
    QTRY_COMPARE(m_world->sent(kSpin).size(), 1);
    // Advancing the manual timer by the watchdog time gives the held spin up and returns the
    // screen to Idle; the alerts are read before they are pressed away.
    Timer::advance(SlotMachineModel::watchdogMSecs());
    QCOMPARE(screen->phase(), KorTigerMachineViewController::Phase::Idle);
    const QStringList told = SignedInWorld::alertTexts();
    while (Alert::topAlert())
        Alert::topAlert()->press(0);

    // at once a 5,000 start: it asks for the given-up spin again, and the reply of the given-up
    // request, coming well after, is never taken
    QVERIFY(tapBet(screen, 0));
    ReplyGate next;
    m_world->sandbox().script(kSpin, ScriptedReply::json(spinReply("0,1,2,3", 0)).heldBy(next));
    Animation::setDurationScale(0);
    QVERIFY(tapStart(screen));
    QTRY_COMPARE(next.waiting(), 1);
    givenUp.open();
    QTRY_COMPARE(givenUp.waiting(), 0);
    next.open();
    QTRY_VERIFY(PopupPresenter::presented(screen));
    const auto sent = m_world->sent(kSpin);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[1].param("point"), "50000");
    QCOMPARE(sent[1].header(Protocol::kIdempotencyKeyHeader), sent[0].header(Protocol::kIdempotencyKeyHeader));
    QCOMPARE(screen->slotIndexes(), (QList<int>{0, 1, 2, 3}));
    // Only the second reply counts: 200000 - 50000 + 0 = 150000 and 300000 - 50000 = 250000, where
    // the held 100000 prize would have given 250000 available.
    QCOMPARE(storedText(*m_world, "available_points_count"), "150000");
    QCOMPARE(storedText(*m_world, "points_count"), "250000.000000");
    QCOMPARE(told, QStringList{"请求失败 | 网络连接失败"});
}

void TestSlotMachine::repliesThatSpinNothing_data()
{
    QTest::addColumn<QByteArray>("body");
    // Expected alert as "title | message"; an empty string means no alert.
    QTest::addColumn<QString>("alert"); // "title | message"; empty: none
    // A session error has its own title; refusals show the server's text as it stands, markup
    // included; an unparsable body shows no alert.
    QTest::newRow("session error") << QByteArray(R"({"error":"session_error"})")
                                   << "身份验证失败 | 请退出重新登录Lumeno";
    QTest::newRow("refusal") << QByteArray(R"({"error":"您的可用Lumbi不够！"})") << "提示 | 您的可用Lumbi不够！";
    QTest::newRow("refusal that looks like markup") << QByteArray(R"({"error":"<b>不够</b>"})") << "提示 | <b>不够</b>";
    QTest::newRow("unparsable") << QByteArray("<html>busy</html>") << "";
    // Draws that can't be used show kBadDraw: not exactly four reels, a symbol outside the 0 to 3
    // the other rows use, letters, an empty field, a number in place of the text, or no data.
    QTest::newRow("three reels") << QByteArray(R"({"data":"1,2,3","point":0,"title":"x"})") << "提示 | " + kBadDraw;
    QTest::newRow("five reels") << QByteArray(R"({"data":"1,2,3,0,1","point":0,"title":"x"})") << "提示 | " + kBadDraw;
    QTest::newRow("symbol 4") << QByteArray(R"({"data":"1,2,3,4","point":0,"title":"x"})") << "提示 | " + kBadDraw;
    QTest::newRow("negative symbol") << QByteArray(R"({"data":"-1,2,3,0","point":0,"title":"x"})")
                                     << "提示 | " + kBadDraw;
    QTest::newRow("letters") << QByteArray(R"({"data":"a,b,c,d","point":0,"title":"x"})") << "提示 | " + kBadDraw;
    QTest::newRow("empty field") << QByteArray(R"({"data":"1,,2,3","point":0,"title":"x"})") << "提示 | " + kBadDraw;
    QTest::newRow("a number") << QByteArray(R"({"data":1111,"point":0,"title":"x"})") << "提示 | " + kBadDraw;
    QTest::newRow("no data") << QByteArray(R"({"point":50000,"title":"x"})") << "提示 | " + kBadDraw;
}

void TestSlotMachine::repliesThatSpinNothing()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, alert);
    auto *screen = open();
    QVERIFY(screen);
    const QByteArray before = storedUserBytes();
    m_world->sandbox().script(kSpin, ScriptedReply::json(body));
    QVERIFY(tapStart(screen));
    QTRY_COMPARE(screen->phase(), KorTigerMachineViewController::Phase::Idle);
    QVERIFY(screen->startButton()->isEnabled());
    QCOMPARE(SignedInWorld::alertTexts(), alert.isEmpty() ? QStringList() : QStringList{alert});
    QVERIFY(!screen->slotMachine()->isSliding());
    QVERIFY(!PopupPresenter::presented(screen));
    // Unchanged stored bytes and a label still at 200000 show that nothing was taken.
    QCOMPARE(storedUserBytes(), before);
    QCOMPARE(screen->coinNum()->text(), "200000");
}

void TestSlotMachine::leavingBooksTheSpinOnce_data()
{
    QTest::addColumn<QString>("leaving");
    QTest::newRow("while the request is out") << "request";
    QTest::newRow("while the reels turn") << "turning";
    QTest::newRow("after the reels stopped") << "stopped";
}

void TestSlotMachine::leavingBooksTheSpinOnce()
{
    QFETCH(QString, leaving);
    QPointer<KorTigerMachineViewController> screen = open();
    QVERIFY(screen);
    // Only the "request" case holds the reply, so that the screen can go before the answer comes.
    ScriptedReply reply = ScriptedReply::json(spinReply("2,2,2,1", 10000));
    ReplyGate spin;
    if (leaving == "request")
        reply = reply.heldBy(spin);
    m_world->sandbox().script(kSpin, reply);
    // A scale of 0.5 keeps the reels turning past the back tap; in the other cases the animations
    // end at once.
    Animation::setDurationScale(leaving == "turning" ? 0.5 : 0);
    QVERIFY(tapStart(screen));
    if (leaving == "turning") {
        QTRY_VERIFY(screen->slotMachine()->isSliding());
        // Mid-spin only the stake has left: 200000 - 5000 = 195000.
        QCOMPARE(storedText(*m_world, "available_points_count"), "195000");
    } else if (leaving == "stopped") {
        QTRY_VERIFY(PopupPresenter::presented(screen));
        // Stopped: 195000 + 10000 = 205000.
        QCOMPARE(storedText(*m_world, "available_points_count"), "205000");
        QVERIFY(UiTest::tap(screen->popRewardInfoViewController()->closeButton()));
        QTRY_VERIFY(!PopupPresenter::presented(screen));
    } else {
        // the user closes the overlay to leave; the spin goes on
        QVERIFY(UiTest::tap(UiTest::find(m_world->window(), "cancelButton")));
    }
    QVERIFY(UiTest::tap(UiTest::find(screen->view(), "backButton")));
    Animation::setDurationScale(0);
    QTRY_VERIFY(!screen);
    if (leaving == "request")
        QCOMPARE(HttpUtil::inFlightCount(), 1); // the reply comes after the screen has gone
    spin.open();
    QVERIFY(Wait::untilNoneInFlight());
    // the stake left once, the prize the server settled joined once
    QCOMPARE(storedText(*m_world, "available_points_count"), "205000");
    QCOMPARE(storedText(*m_world, "points_count"), "305000.000000");
}

void TestSlotMachine::spinHeldPastItsDeadlineEndsAtTheServersBalance_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("asked for again by itself") << "retry";
    QTest::newRow("the next start asks for it again") << "start";
    QTest::newRow("the screen left before the answer") << "left";
}

// A shake spins; the server settles the spin and its reply is held past the deadline. Once the
// answer is asked for again, the app's balance is the server's, without a relaunch.
void TestSlotMachine::spinHeldPastItsDeadlineEndsAtTheServersBalance()
{
    QFETCH(QString, then);
    QVERIFY(m_world->sandbox().creditWall(m_world->user().id, 212, 200000));
    const qint64 before = m_world->serverAvailable();
    // The server's balance is copied into the stored user so that app and server start equal.
    QVERIFY(storeUserFields(*m_world, {{"available_points_count", QString::number(before)}}));
    QPointer<KorTigerMachineViewController> screen = open();
    QVERIFY(screen);
    QCOMPARE(screen->coinNum()->text(), QString::number(before));
    Timer::setManual(true);
    AppConfig::instance().requestTimeoutMs = 300;

    ReplyGate held;
    // The empty reply is held until after the endpoint has run, so the server settles the spin
    // while the app sees a timeout and marks its outcome unknown.
    m_world->sandbox().script(kSpin, ScriptedReply::json("{}").afterEndpointRuns().heldBy(held));
    QVERIFY(UiTest::shake());
    QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList{"请求失败 | 网络连接失败"});
    QTRY_COMPARE(screen->phase(), KorTigerMachineViewController::Phase::Idle);
    QVERIFY(SlotMachineModel::sharedInstance().outcomeUnknown());
    Alert::topAlert()->press(0);
    held.open();
    // the bet is taken on the server; the app does not know it yet
    QVERIFY(m_world->serverAvailable() != before);
    QCOMPARE(m_world->storedAvailable(), before);

    // The answer is asked for again in one of three ways: the retry timer, a start with bet 1
    // (10000), or the retry timer after the screen has gone.
    if (then == "retry") {
        Timer::advance(KeyedAction::kFirstRetryMs);
    } else if (then == "start") {
        QVERIFY(tapBet(screen, 1));
        QVERIFY(tapStart(screen));
    } else {
        QVERIFY(UiTest::tap(UiTest::find(screen->view(), "backButton")));
        QTRY_VERIFY(!screen);
        Timer::advance(KeyedAction::kFirstRetryMs);
    }
    // Each way sends exactly one more request.
    QTRY_COMPARE(m_world->sent(kSpin).size(), 2);
    if (screen) {
        // the spin plays as any other: the reels turn to the server's draw and the card shows
        QTRY_VERIFY(PopupPresenter::presented(screen));
        QVERIFY(UiTest::tap(screen->popRewardInfoViewController()->closeButton()));
        // After the card is closed the label shows the server's balance.
        QCOMPARE(screen->coinNum()->text(), QString::number(m_world->serverAvailable()));
    }
    QVERIFY(Wait::untilNoneInFlight());
    QCOMPARE(m_world->storedAvailable(), m_world->serverAvailable());
    QVERIFY(!SlotMachineModel::sharedInstance().outcomeUnknown());
    // the server acted once, and its first answer was booked once
    const QJsonObject draw = SlotMachineModel::sharedInstance().lastDraw();
    // The server's balance moved once, by the 5000 stake and the point of the last draw, and every
    // request, the bet 1 start included, kept the first key and 5000.
    QCOMPARE(m_world->serverAvailable(), before - 5000 + draw.value("point").toInteger());
    for (const auto &request : m_world->sent(kSpin)) {
        QCOMPARE(request.header(Protocol::kIdempotencyKeyHeader),
                 m_world->sent(kSpin).first().header(Protocol::kIdempotencyKeyHeader));
        QCOMPARE(request.param("point"), "5000");
    }
}

QTEST_MAIN(TestSlotMachine)
#include "tst_slotmachine.moc"
