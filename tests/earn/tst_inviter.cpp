// The inviter-code task: offered once, the code sent as typed, the reward booked and the
// task closed.
#include "DailySteps.h"
#include "SignedInTest.h"

#include "earn/KorGetInvitationViewController.h"
#include "platform/UserDefaults.h"
#include "store/KorConfigDeviceInfo.h"

using Sandbox::ScriptedReply;

namespace {
// Key for both scripting this endpoint's reply and reading back what the screen sent to it, so
// each test checks the request under the name it scripts.
const QString kReferer = "finish_user_task_referer";
} // namespace

class TestInviter : public SignedInTest
{
    Q_OBJECT
private slots:
    void taskDoneLeavesAtOnce();
    void codeSentAsTyped_data();
    void codeSentAsTyped();

private:
    KorGetInvitationViewController *open()
    {
        // Unlike TestKingBoards::open, this returns the screen without waiting for any request,
        // because the inviter screen sends nothing until the confirm button is tapped.
        return openDailyScreen<KorGetInvitationViewController>(*m_world, "KorGetInvitationViewController");
    }
};

void TestInviter::taskDoneLeavesAtOnce()
{
    // A false flag means the task is already done; codeSentAsTyped sets it true to offer the task
    // and checks that success clears it.
    UserDefaults::setFlag(KorGetInvitationViewController::kFlag, false);
    auto *screen = open();
    QVERIFY(screen);
    QVERIFY(SignedInWorld::takeAlert("提示", "你已经做过此任务了"));
    // QTRY is needed because the screen leaves the daily tab's stack only after the alert, not
    // within open().
    QTRY_VERIFY(m_world->tabStack(kDailyTab)->topViewController() != screen);
    QVERIFY(m_world->sent(kReferer).isEmpty());
}

void TestInviter::codeSentAsTyped_data()
{
    // An empty "scripted" lets the sandbox answer by itself, an empty "alert" expects no alert at
    // all, and "logins" counts the requests to users/ios/login.
    QTest::addColumn<QString>("code"); // "inviter" and "self" name those accounts
    QTest::addColumn<QByteArray>("scripted");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<qint64>("reward");
    QTest::addColumn<int>("logins");
    QTest::newRow("an inviter") << "inviter" << QByteArray() << "恭喜您获得10000Lumbi" << qint64(10000) << 0;
    QTest::newRow("nobody") << "0" << QByteArray() << "恭喜您获得5000Lumbi" << qint64(5000) << 0;
    QTest::newRow("empty: the server's text") << "" << QByteArray() << "请输入推广码" << qint64(0) << 0;
    QTest::newRow("own code") << "self" << QByteArray() << "不能填写自己的推广码" << qint64(0) << 0;
    QTest::newRow("lost session") << "0" << QByteArray(R"({"error":"session_error"})") << "身份验证失败，请退出重新登录"
                                  << qint64(0) << 0;
    // An unparsable page books nothing and shows no alert; the screen logs in once in silence, and
    // the flag stays set, so the task is still offered.
    QTest::newRow("an error page: one silent login") << "0" << QByteArray("<html>502</html>") << "" << qint64(0) << 1;
}

void TestInviter::codeSentAsTyped()
{
    QFETCH(QString, code);
    QFETCH(QByteArray, scripted);
    QFETCH(QString, alert);
    QFETCH(qint64, reward);
    QFETCH(int, logins);
    const auto inviter = m_world->sandbox().createUser("13800000077", "secret");
    QVERIFY(inviter);
    // Only one placeholder appears per row, so the order of the two replaces does not matter; the
    // "0" and "" codes pass through unchanged.
    code.replace("inviter", inviter->id).replace("self", m_world->user().id);
    if (!scripted.isEmpty())
        m_world->sandbox().script(kReferer, ScriptedReply::raw(scripted));
    UserDefaults::setFlag(KorGetInvitationViewController::kFlag, true);
    // A snapshot of the stored user, taken before the screen opens, so each figure can be compared
    // as before plus the reward.
    const QJsonObject before = m_world->storedUser();
    auto *screen = open();
    QVERIFY(screen);
    QVERIFY(SignedInWorld::alertTexts().isEmpty());

    UiTest::type(UiTest::find(screen->view(), "refererCodeTF"), code);
    QVERIFY(UiTest::tap(UiTest::find(screen->view(), "confirmButton")));
    QTRY_COMPARE(m_world->sent(kReferer).size(), 1);
    // The count of one is reached first; this wait also lets any silent login after an error page
    // finish before the login count is read.
    QVERIFY(Wait::untilNoneInFlight());
    const Sandbox::RecordedRequest sent = m_world->sent(kReferer).at(0);
    QCOMPARE(sent.method, "POST");
    // Exactly three parameters in this order: the code as typed, an empty code included, then the
    // device id, then a token whose length alone is checked.
    QCOMPARE(sent.parameters.size(), 3);
    QCOMPARE(sent.parameters.at(0), qMakePair(QString("referer_code"), code));
    QCOMPARE(sent.parameters.at(1), qMakePair(QString("imei"), KorConfigDeviceInfo::getDeviceID()));
    QCOMPARE(sent.parameters.at(2).first, "token");
    QCOMPARE(sent.parameters.at(2).second.size(), 96);
    QCOMPARE(m_world->sent("users/ios/login").size(), logins);

    const QJsonObject after = m_world->storedUser();
    // Checked in every row, so failed rows prove that nothing was booked, since their reward is 0.
    QCOMPARE(after.value("available_points_count").toVariant().toLongLong(),
             before.value("available_points_count").toVariant().toLongLong() + reward);
    if (alert.isEmpty()) {
        QVERIFY(SignedInWorld::alertTexts().isEmpty());
        QVERIFY(UserDefaults::flag(KorGetInvitationViewController::kFlag));
        return;
    }
    QVERIFY(SignedInWorld::takeAlert("提示", alert));
    // The flag is cleared only when a reward was booked: "nobody" gives 5000 and closes the task,
    // while "own code" gives 0 and keeps it open.
    QCOMPARE(UserDefaults::flag(KorGetInvitationViewController::kFlag), reward == 0);
    if (reward == 0) {
        // After a failed code the screen stays on top, so the user can type another code.
        QCOMPARE(m_world->tabStack(kDailyTab)->topViewController(), screen);
        return;
    }
    QCOMPARE(after.value("points_count").toVariant().toDouble(), before.value("points_count").toDouble() + reward);
    QCOMPARE(after.value("tasks_count").toVariant().toLongLong(), before.value("tasks_count").toInteger() + 1);
    // The server's available balance and the stored one must agree after the reward is booked.
    QCOMPARE(m_world->serverAvailable(), m_world->storedAvailable());
    // the reward's button leaves the screen
    QTRY_VERIFY(m_world->tabStack(kDailyTab)->topViewController() != screen);
}

QTEST_MAIN(TestInviter)
#include "tst_inviter.moc"
