// The daily sign-in screen: the sign-in and its two roads, the level gifts' gates, marks and
// claims, and its re-login on a lost session.
#include "DailySteps.h"
#include "SignedInTest.h"

#include "earn/KorEverydaySignInViewController.h"
#include "platform/sdk/ShareSdk.h"
#include "store/AppConfig.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/KorShareText.h"
#include "ui/MyTabBarViewController.h"

#include <QJsonDocument>
#include <QPushButton>

using Sandbox::ScriptedReply;

namespace {
// Endpoint names as the sandbox records them: the level gift list, the sign-in, and the gift
// claim.
const QString kLevels = "users/level";
const QString kSign = "finish_user_task_sign";
const QString kGift = "finish_user_task_level";
// The message of the alert that offers the two kinds of sign-in.
const QString kChoice = "普通签到奖励2000Lumbi,签到分享到qq空间奖励3000Lumbi";
const QString kClaim = "领取";
const QString kClaimed = "已领取";

// A platform that refuses what the user sent through its dialog (an expired login, say).
class RefusingPlatform : public ShareSdk
{
public:
    // Delegates to the base platform but turns a 200 reply into 500 and passes every other code
    // through, so a post that was sent reads as refused.
    void openPlatform(const QString &platform, ViewController *presenter, Completion done) override
    {
        ShareSdk::openPlatform(platform, presenter, [done](const Response &response) {
            done({response.code == 200 ? 500 : response.code, response.platform});
        });
    }
};

QLabel *signInInfo(ViewController *screen) { return UiTest::find<QLabel>(screen->view(), "signInInfo"); }
QWidget *signInButton(ViewController *screen) { return UiTest::find(screen->view(), "signInButton"); }
// Gift i's claim label and button.
QLabel *claimLabel(ViewController *screen, int i)
{
    return UiTest::find<QLabel>(screen->view(), "claimLabel" + QString::number(i));
}
QWidget *claimButton(ViewController *screen, int i)
{
    return UiTest::find(screen->view(), "claimButton" + QString::number(i));
}

// Taps the button of the open alert that bears the text.
bool tapAlertButton(const QString &text) { return UiTest::tapButton(Alert::topAlert(), text); }
} // namespace

class TestSignIn : public SignedInTest
{
    Q_OBJECT
protected:
    // Resets the ShareSdk instance that qzoneSignIn may have replaced with a RefusingPlatform.
    void afterEnd() override { ShareSdk::setInstance(nullptr); }

private slots:
    void plainSignIn_data();
    void plainSignIn();
    void qzoneSignIn_data();
    void qzoneSignIn();
    void signInErrorText_data();
    void signInErrorText();
    void giftGate_data();
    void giftGate();
    void giftMarks_data();
    void giftMarks();
    void claimSessionErrorEndsAfterOneRefusedReLogin();
    void eachClaimMayLogInAgainOnce();

private:
    KorEverydaySignInViewController *open()
    {
        // Counting the level requests before opening lets answeredAfter look only at the fetch
        // this open triggers. If that fetch went unanswered, null is returned, so every test
        // starts with the gift marks already applied.
        const qsizetype before = m_world->sent(kLevels).size();
        auto *screen = openDailyScreen<KorEverydaySignInViewController>(*m_world, "KorEverydaySignInViewController");
        if (screen && !m_world->answeredAfter(kLevels, before))
            return nullptr;
        return screen;
    }
    static QStringList claimTexts(KorEverydaySignInViewController *screen)
    {
        QStringList texts;
        // Reads one claim label for each gift, indices 0 to allContentCount-1.
        for (int i = 0; i < KorEverydaySignInViewController::allContentCount; ++i)
            texts << claimLabel(screen, i)->text();
        return texts;
    }
};

void TestSignIn::plainSignIn_data()
{
    QTest::addColumn<QJsonValue>("signCount");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("level");
    // The rows fit level = days/3 + 1 with integer division. For example, 6/3+1=3, 3/3+1=2 and
    // 1/3+1=1. The sign count may be stored as text or as a number.
    QTest::newRow("5 days make level 3") << QJsonValue("5") << "6"
                                         << "3";
    QTest::newRow("the first day") << QJsonValue(0) << "1"
                                   << "1";
    QTest::newRow("the third day makes level 2") << QJsonValue(2) << "3"
                                                 << "2";
    // The day count cannot pass the 64-bit maximum and stays there, while the level follows
    // 9223372036854775807/3 + 1 = 3074457345618258603.
    QTest::newRow("the largest 64-bit count stays there") << QJsonValue("9223372036854775807") << "9223372036854775807"
                                                          << "3074457345618258603";
}

void TestSignIn::plainSignIn()
{
    QFETCH(QJsonValue, signCount);
    QFETCH(QString, days);
    QFETCH(QString, level);
    QVERIFY(storeUserFields(*m_world, {{"sign_count", signCount},
                                       {"level", "1"},
                                       {"available_points_count", 500},
                                       {"points_count", "700"},
                                       {"tasks_count", 4}}));
    auto *screen = open();
    QVERIFY(screen);
    // The info label shows the count as stored before the sign-in, with level 1.
    QCOMPARE(signInInfo(screen)->text(), "您的签到天数:" + signCount.toVariant().toString() + ",等级:1");
    // The level request's token is 64 characters long; the sign-in's token is 96.
    QCOMPARE(m_world->sent(kLevels).at(0).param("token").value_or("").size(), 64);

    QVERIFY(UiTest::tap(signInButton(screen)));
    QVERIFY(SignedInWorld::takeAlert("提示", kChoice)); // its first button: the plain sign-in
    QTRY_VERIFY(SignedInWorld::alertTexts().contains("提示 | 签到成功，恭喜您获得2000Lumbi"));

    const QList<Sandbox::RecordedRequest> sent = m_world->sent(kSign);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, "POST");
    // Exactly three parameters are sent: token, phone_type and imei.
    QCOMPARE(sent[0].parameters.size(), 3);
    QCOMPARE(sent[0].param("token").value_or("").size(), 96);
    QCOMPARE(sent[0].param("phone_type"), "ios");
    QCOMPARE(sent[0].param("imei"), KorConfigDeviceInfo::getDeviceID());

    const QJsonObject stored = m_world->storedUser();
    QCOMPARE(stored.value("sign_count").toString(), days);
    QCOMPARE(stored.value("level").toString(), level);
    // The plain sign-in adds 2000: 500 becomes 2500 and 700 becomes 2700, which is stored with six
    // decimals. tasks_count goes from 4 to 5.
    QCOMPARE(stored.value("available_points_count").toString(), "2500");
    QCOMPARE(stored.value("points_count").toString(), "2700.000000");
    QCOMPARE(stored.value("tasks_count").toString(), "5");
    // the appearance runs again: the new figures, and the gifts asked for again
    QCOMPARE(signInInfo(screen)->text(), "您的签到天数:" + days + ",等级:" + level);
    // QTRY is needed because the second level request is made after the reply, not during the tap.
    QTRY_COMPARE(m_world->sent(kLevels).size(), 2);
}

void TestSignIn::qzoneSignIn_data()
{
    QTest::addColumn<QString>("button"); // tapped in the Qzone platform's dialog
    QTest::addColumn<bool>("refused");   // the platform answers the post with another code
    QTest::newRow("sent") << "发送" << false;
    QTest::newRow("cancelled") << "取消" << false;
    QTest::newRow("sent, refused by the platform") << "发送" << true;
}

void TestSignIn::qzoneSignIn()
{
    QFETCH(QString, button);
    QFETCH(bool, refused);
    // Installed before the screen opens, so the screen's share goes through the refusing platform.
    if (refused)
        ShareSdk::setInstance(std::make_unique<RefusingPlatform>());
    auto *screen = open();
    QVERIFY(screen);

    QVERIFY(UiTest::tap(signInButton(screen)));
    QVERIFY(tapAlertButton("签到并分享"));
    // The Qzone platform's own share, over the tab shell; nothing is sent before it ends.
    const ShareSdk &share = ShareSdk::instance();
    // The only open alert is the platform's own screen, presented over the tab shell.
    QCOMPARE(SignedInWorld::alertTexts(), QStringList{"分享到 QQ空间 | " + KorShareText::getShareQQQzoneContent()});
    QCOMPARE(share.lastPresenter(), m_world->tabs());
    QCOMPARE(share.lastTargets(), QStringList{"qzone"});
    QCOMPARE(share.lastShared().text, KorShareText::getShareQQQzoneContent());
    QCOMPARE(share.lastShared().title, KorShareText::getShareQQQzoneTitle());
    QCOMPARE(share.lastShared().image, "shareimage.png");
    QCOMPARE(share.defaultContent().text, KorShareText::getShareQQText());
    QCOMPARE(share.qq().url, KorShareText::getUrl());
    QCOMPARE(share.qq().appId, AppConfig::instance().qqAppId);
    QCOMPARE(share.weChat().url, KorShareText::getUrl());
    // Once nothing is in flight, no sign-in request exists, so the sign-in waits for the share's
    // outcome.
    QVERIFY(Wait::untilNoneInFlight());
    QVERIFY(m_world->sent(kSign).isEmpty());

    QVERIFY(tapAlertButton(button));
    // Cancelling and a refused post end the same way: one failure alert, and no sign-in sent.
    if (button != "发送" || refused) {
        QTRY_VERIFY(!SignedInWorld::alertTexts().isEmpty());
        QVERIFY(SignedInWorld::takeAlert("提示", " 分享失败"));
        QVERIFY(Wait::untilNoneInFlight());
        QVERIFY(m_world->sent(kSign).isEmpty());
        QVERIFY(SignedInWorld::alertTexts().isEmpty());
        return;
    }
    QTRY_VERIFY(SignedInWorld::alertTexts().contains("提示 | 签到成功，恭喜您获得3000Lumbi"));
    const QList<Sandbox::RecordedRequest> sent = m_world->sent(kSign);
    QCOMPARE(sent.size(), 1);
    // type "1" marks the shared sign-in, which rewards 3000.
    QCOMPARE(sent[0].param("type"), "1");
    // The stored available points match what the server holds after the sign-in.
    QCOMPARE(m_world->storedNumber("available_points_count"), m_world->serverAvailable());
}

void TestSignIn::signInErrorText_data()
{
    QTest::addColumn<QByteArray>("reply");
    // Both error texts lead to the same fixed "already signed in" message on screen.
    QTest::newRow("signed in today") << QByteArray(R"({"error":"您今天已经签到过了"})");
    QTest::newRow("any other error") << QByteArray(R"({"error":"系统维护中"})");
}

void TestSignIn::signInErrorText()
{
    QFETCH(QByteArray, reply);
    m_world->sandbox().script(kSign, ScriptedReply::json(reply));
    auto *screen = open();
    QVERIFY(screen);
    const QJsonObject before = m_world->storedUser();
    QVERIFY(UiTest::tap(signInButton(screen)));
    QVERIFY(SignedInWorld::takeAlert("提示", kChoice));
    QTRY_VERIFY(!SignedInWorld::alertTexts().isEmpty());
    QVERIFY(SignedInWorld::takeAlert("提示", "您已经签到过了,明天再来吧!"));
    // A failed sign-in leaves the stored record unchanged and asks for the gift list only once.
    QCOMPARE(m_world->storedUser(), before);
    QCOMPARE(m_world->sent(kLevels).size(), 1);
}

void TestSignIn::giftGate_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<qint64>("points");
    QTest::addColumn<int>("gift");
    QTest::addColumn<QString>("refusal"); // empty: the claim is sent
    QTest::addColumn<QString>("taskId");
    // Gift 2 needs level 10 and 2000000 total points. The level is checked first: level 9 is
    // refused on level even with ample points.
    QTest::newRow("level 9 for the level-10 gift") << 9 << qint64(99000000) << 2 << "您的等级还不够，无法领取！"
                                                   << "";
    QTest::newRow("level 12, one point short")
        << 12 << qint64(1999999) << 2 << "您的总Lumbi不够2000000，加油赚Lumbi吧！"
        << "";
    QTest::newRow("level 12 with 2000000") << 12 << qint64(2000000) << 2 << ""
                                           << "32";
    // Gift 0 needs level 2. The rows fit taskId = 30 + gift index: gift 0 is "30" and gift 2 is
    // "32".
    QTest::newRow("level 2 with 400000: the first gift") << 2 << qint64(400000) << 0 << ""
                                                         << "30";
    QTest::newRow("level 1 for the first gift") << 1 << qint64(400000) << 0 << "您的等级还不够，无法领取！"
                                                << "";
}

void TestSignIn::giftGate()
{
    QFETCH(int, level);
    QFETCH(qint64, points);
    QFETCH(int, gift);
    QFETCH(QString, refusal);
    QFETCH(QString, taskId);
    QVERIFY(storeUserFields(*m_world, {{"level", QString::number(level)},
                                       {"points_count", QString::number(points) + ".000000"},
                                       {"available_points_count", 1000},
                                       {"tasks_count", 1}}));
    // Every successful claim here is scripted to grant 1000000.
    m_world->sandbox().script(kGift, ScriptedReply::json(R"({"point":1000000})"));
    auto *screen = open();
    QVERIFY(screen);
    QCOMPARE(claimLabel(screen, gift)->text(), kClaim);

    QVERIFY(UiTest::tap(claimButton(screen, gift)));
    if (!refusal.isEmpty()) {
        QVERIFY(SignedInWorld::takeAlert("提示", refusal));
        QVERIFY(Wait::untilNoneInFlight());
        QVERIFY(m_world->sent(kGift).isEmpty());
        return;
    }
    QTRY_VERIFY(SignedInWorld::alertTexts().contains("提示 | 恭喜您获得1000000Lumbi"));
    const QList<Sandbox::RecordedRequest> sent = m_world->sent(kGift);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].parameters.size(), 4);
    QCOMPARE(sent[0].param("token").value_or("").size(), 96);
    QCOMPARE(sent[0].param("phone_type"), "ios");
    QCOMPARE(sent[0].param("imei"), KorConfigDeviceInfo::getDeviceID());
    QCOMPARE(sent[0].param("taskId"), taskId);
    // Before the claim, available_points_count was stored as 1000; 1000 + 1000000 = 1001000.
    QCOMPARE(m_world->storedAvailable(), 1001000);
    QCOMPARE(m_world->storedNumber("tasks_count"), 2);
    QTRY_COMPARE(m_world->sent(kLevels).size(), 2);
}

void TestSignIn::giftMarks_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<int>>("claimed");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<bool>("filled");
    // Levels 32 and "40" mark gifts 2 and 10, which is level minus 30, whether the level is a
    // number or text. Levels 29 and 41 mark no gift.
    QTest::newRow("two claimed gifts, a number and a text")
        << QByteArray(R"([{"level":32},{"level":"40"},{"level":29},{"level":41}])") << QList<int>{2, 10} << "" << true;
    QTest::newRow("none claimed") << QByteArray("[]") << QList<int>{} << "" << true;
    // Only an error list raises its error as an alert and leaves every label empty. An error
    // object or a non-JSON reply still fills every label with the claim text.
    QTest::newRow("an error list") << QByteArray(R"([{"error":"系统繁忙"}])") << QList<int>{} << "系统繁忙" << false;
    QTest::newRow("an error object") << QByteArray(R"({"error":"系统繁忙"})") << QList<int>{} << "" << true;
    QTest::newRow("not JSON") << QByteArray("<html>502</html>") << QList<int>{} << "" << true;
}

void TestSignIn::giftMarks()
{
    QFETCH(QByteArray, reply);
    QFETCH(QList<int>, claimed);
    QFETCH(QString, alert);
    QFETCH(bool, filled);
    m_world->sandbox().script(kLevels, ScriptedReply::json(reply));
    auto *screen = open();
    QVERIFY(screen);
    if (!alert.isEmpty())
        QVERIFY(SignedInWorld::takeAlert("提示", alert));
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
    for (int i = 0; i < KorEverydaySignInViewController::allContentCount; ++i) {
        const bool isClaimed = claimed.contains(i);
        // A claimed gift shows the claimed text and a disabled button. Any other gift shows the
        // claim text when the labels were filled, or nothing otherwise, and its button stays
        // enabled.
        QCOMPARE(claimLabel(screen, i)->text(), isClaimed ? kClaimed : filled ? kClaim : QString());
        QCOMPARE(claimButton(screen, i)->isEnabled(), !isClaimed);
    }
    // a mark stays for the screen's life, whatever later replies say
    if (!claimed.isEmpty()) {
        // The reappearance sends a second level request; the checks after it confirm that the
        // first reply's mark still stands.
        UiTest::reappear(screen);
        QTRY_COMPARE(m_world->sent(kLevels).size(), 2);
        QVERIFY(Wait::untilNoneInFlight());
        QCOMPARE(claimLabel(screen, claimed[0])->text(), kClaimed);
        QVERIFY(!claimButton(screen, claimed[0])->isEnabled());
    }
}

void TestSignIn::claimSessionErrorEndsAfterOneRefusedReLogin()
{
    // a visitor's record: the full re-login signs in as a visitor
    QVERIFY(storeUserFields(*m_world, {{"mobile", ""}, {"password", ""}, {"level", "3"}, {"points_count", 400000}}));
    // always() makes every claim answer session_error; the single visitor re-login is refused as
    // well.
    m_world->sandbox().script(kGift, ScriptedReply::json(R"({"error":"session_error"})").always());
    m_world->sandbox().script("users/ios/visitorLogin", ScriptedReply::json(R"({"error":"session_error"})"));
    auto *screen = open();
    QVERIFY(screen);
    const QJsonObject before = m_world->storedUser();

    QVERIFY(UiTest::tap(claimButton(screen, 0)));
    QTRY_VERIFY(!SignedInWorld::alertTexts().isEmpty());
    QVERIFY(SignedInWorld::takeAlert("提示", "身份验证失败，请退出重新登录"));
    QVERIFY(Wait::untilNoneInFlight());
    // One claim, one visitor login, no full login, no second gift fetch, and an unchanged record:
    // the session error ends after a single refused re-login.
    QCOMPARE(m_world->sent(kGift).size(), 1);
    QCOMPARE(m_world->sent("users/ios/visitorLogin").size(), 1);
    QVERIFY(m_world->sent("users/ios/login").isEmpty());
    QCOMPARE(m_world->sent(kLevels).size(), 1);
    QCOMPARE(m_world->storedUser(), before);
    QVERIFY(SignedInWorld::alertTexts().isEmpty());
}

void TestSignIn::eachClaimMayLogInAgainOnce()
{
    QVERIFY(storeUserFields(*m_world, {{"level", "3"}, {"points_count", 400000}}));
    // Claims always fail with session_error, while the full login always succeeds with a record
    // that may still claim.
    m_world->sandbox().script(kGift, ScriptedReply::json(R"({"error":"session_error"})").always());
    // the new login answers with a record that may still claim
    QJsonObject record = m_world->user().toRecord();
    record.insert("level", 3);
    record.insert("points_count", 400000);
    m_world->sandbox().script("users/ios/login",
                              ScriptedReply::json(QJsonDocument(record).toJson(QJsonDocument::Compact)).always());
    auto *screen = open();
    QVERIFY(screen);
    // On each tap, one login and one extra gift fetch follow, and the claim count rises by exactly
    // one. This shows each claim logs in again once and is not resent after the new login.
    for (int claim = 1; claim <= 2; ++claim) {
        QVERIFY(UiTest::tap(claimButton(screen, 0)));
        // the new login's follow-up asks for the gifts again; the claim is not repeated
        QTRY_COMPARE(m_world->sent(kLevels).size(), 1 + claim);
        QVERIFY(Wait::untilNoneInFlight());
        QCOMPARE(m_world->sent("users/ios/login").size(), claim);
        QCOMPARE(m_world->sent(kGift).size(), claim);
        QVERIFY(SignedInWorld::alertTexts().isEmpty());
    }
}

QTEST_MAIN(TestSignIn)
#include "tst_signin.moc"
