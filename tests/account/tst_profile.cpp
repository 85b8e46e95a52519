/*
 * Tests the account settings screen and its two pages, the profile form (a visitor binding a
 * mobile, or a member updating details) and the password change. Each test builds its own
 * SignedInWorld, pushes the settings screen onto the exchange tab's stack, types into the fields,
 * taps save and waits for the sandbox server's answer. The resulting state is checked in several
 * places: the recorded requests and their parameters, the server's account, the stored user
 * record, the log lines, the alerts and the navigation stack. Scripted replies take the place of
 * the server's own answers to force refusals, unreadable bodies and re-logins. cleanup() drops the
 * world after each test, so no state carries over.
 */
#include "InFlight.h"
#include "LoginReplyRows.h"
#include "SignedInWorld.h"
#include "UiTest.h"

#include "account/KorAccountSettingViewController.h"
#include "account/KorAlterInfoViewController.h"
#include "account/KorAlterPasswordViewController.h"
#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/Device.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"
#include "platform/ScrollView.h"
#include "platform/ViewTag.h"
#include "protocol/ClientToken.h"
#include "protocol/ProtocolDefaults.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"
#include "ui/KorUILabel.h"
#include "ui/KorUITextField.h"
#include "ui/KorUIToolBar.h"
#include "ui/MyTabBarViewController.h"

#include <QtTest>

#include <memory>
#include <mutex>

using Account = SignedInWorld::Account;
using Sandbox::ScriptedReply;

namespace {
// Tab index used by showTab and tabStack.
constexpr int kExchangeTab = 1;
const QString kUpdate = QStringLiteral("users/update");
// Endpoint a visitor binds with; members save through kUpdate.
const QString kUpdate2 = QStringLiteral("users/update2");
const QString kPasswordChange = QStringLiteral("users/password");
const QString kLogin = QStringLiteral("users/ios/login");
const QString kVisitorLogin = QStringLiteral("users/ios/visitorLogin");
// Number a visitor binds in these tests; it belongs to no other account unless a test creates one.
const QString kNewMobile = QStringLiteral("13912345678");
const QString kSessionFailed = QStringLiteral("身份验证失败，请退出重新登录");

// The typed password is never shown: the confirmation masks it.
QString confirmation(const QString &mobile)
{
    // The message part only; callers prefix the alert title, as in "提示 | " + confirmation(mobile).
    return QStringLiteral("你的账号为:%1,密码为:******。请牢记您的帐号密码方便以后兑换奖励。").arg(mobile);
}

// Typed key by key, or through the input method where a keyboard has no key for it.
void retype(TextField *field, const QString &text)
{
    // Clearing first means the field ends holding exactly the text, and an empty text leaves it
    // empty.
    field->clear();
    bool keys = true;
    // All characters must be below 0x80 for key presses: "abc123" is typed key by key, while "小明"
    // goes through commitText. An empty string keeps the flag true and types nothing.
    for (const QChar c : text)
        keys = keys && c.unicode() < 0x80;
    if (keys)
        UiTest::type(field, text);
    else
        UiTest::commitText(field, text);
}

QString param(const Sandbox::RecordedRequest &request, const QString &name)
{
    // An absent parameter reads as "(missing)", so a comparison with QString() passes only when
    // the parameter was sent empty.
    return request.param(name).value_or(QStringLiteral("(missing)"));
}
} // namespace

class TestProfile : public QObject
{
    Q_OBJECT
private slots:
    // Destroying the world after every test stops the screens, server and stored record from
    // leaking into the next test.
    void cleanup() { m_world.reset(); }

    void layout_data();
    void layout();
    void visitorChecks_data();
    void visitorChecks();
    void memberChecks_data();
    void memberChecks();
    void visitorBinds_data();
    void visitorBinds();
    void memberUpdates();
    void successKeepsWhatWasStoredSince_data();
    void successKeepsWhatWasStoredSince();
    void updateRefused_data();
    void updateRefused();
    void unparsableUpdateLogsInAgain_data();
    void unparsableUpdateLogsInAgain();
    void relaunchAfterBindingSignsInWithTheMobile();
    void savedOnlyOnASuccessObject_data();
    void savedOnlyOnASuccessObject();
    void passwordChecks_data();
    void passwordChecks();
    void passwordChanged();
    void passwordGuessesWait();
    void passwordReLoginEmptiesTheForm();
    void keyboardRaise_data();
    void keyboardRaise();
    void keyboardBarKeepsTheFieldsInPlace_data();
    void keyboardBarKeepsTheFieldsInPlace();
    void leaving_data();
    void leaving();

private:
    // Signs in and pushes the account settings over another screen of the exchange tab, as the
    // catalogues' mobile gate does.
    KorAccountSettingViewController *open(Account account);
    // Both accessors return nullptr once the settings screen is gone, since m_settings is a
    // QPointer.
    KorAlterInfoViewController *info() const { return m_settings ? m_settings->infoPage() : nullptr; }
    KorAlterPasswordViewController *passwords() const { return m_settings ? m_settings->passwordPage() : nullptr; }
    // Taps the strip's "修改密码" and waits for its page to slide in.
    bool showPasswordPage();
    // Fills the visitor's form and answers the confirmation with "确认保存"; waits for the reply.
    bool bind(const QString &mobile, const QString &password);
    // Taps the button and waits until the endpoint has answered one more request than it had
    // before the tap; false if the tap fails or no answer comes.
    bool tapAndWait(QWidget *button, const QString &endpoint);
    bool idle() const { return Wait::untilNoneInFlight(); }
    NavigationController *stack() const { return m_world->tabStack(kExchangeTab); }
    // Relaunches; the sign-in requests the launch made, as "METHOD endpoint status".
    QStringList relaunchSignIns();

    std::unique_ptr<SignedInWorld> m_world;
    // A QPointer, so the tests can wait for the screen to be destroyed after the stack pops it.
    QPointer<KorAccountSettingViewController> m_settings;
};

KorAccountSettingViewController *TestProfile::open(Account account)
{
    m_world = std::make_unique<SignedInWorld>(account);
    if (!m_world->start() || !m_world->showTab(kExchangeTab))
        return nullptr;
    // The stack is then root, the plain screen and the settings screen, three in all, which is why
    // a back tap leaves two and the back-to-root notification leaves one.
    stack()->pushViewController(new ViewController, false); // where the gate stands
    stack()->pushViewController(ScreenFactory::create("KorAccountSettingViewController"), false);
    m_settings = qobject_cast<KorAccountSettingViewController *>(stack()->topViewController());
    if (!m_settings || !idle())
        return nullptr;
    // Clearing the requests made while starting means every count a test reads starts from zero at
    // the opened screen.
    m_world->sandbox().clearRequests();
    return m_settings;
}

bool TestProfile::showPasswordPage()
{
    // The strip's tabs are found by label text rather than by name.
    const auto labels = m_settings->tabView()->findChildren<KorUILabel *>();
    for (KorUILabel *label : labels) {
        if (label->text() == QString("修改密码")) {
            if (!UiTest::tap(label))
                return false;
            // The password page's frame starts at x 320, so the scroll offset reaching (320, 0)
            // means it has slid fully into view.
            return Wait::until([this] { return m_settings->mainView()->contentOffset() == QPointF(320, 0); });
        }
    }
    // No label with that text: false.
    return false;
}

bool TestProfile::tapAndWait(QWidget *button, const QString &endpoint)
{
    // Taken before the tap, so answeredAfter waits for the reply to this tap and not to an earlier
    // request.
    const qsizetype before = m_world->sent(endpoint).size();
    if (!UiTest::tap(button))
        return false;
    return m_world->answeredAfter(endpoint, before);
}

bool TestProfile::bind(const QString &mobile, const QString &password)
{
    retype(info()->firstPhoneNum, mobile);
    retype(info()->nickName, "小明");
    retype(info()->qqNum, "10001");
    retype(info()->alipayNum, "ming@example.com");
    retype(info()->password1, password);
    retype(info()->password2, password);
    // The save tap must raise the confirmation first. With a failed form check, the first alert is
    // an error, bind returns false and nothing is sent.
    if (!UiTest::tap(info()->saveBtn) || !SignedInWorld::alertTexts().value(0).startsWith("提示 | 你的账号为:"))
        return false;
    const qsizetype before = m_world->sent(kUpdate2).size();
    // Button 1 is "确认保存"; button 0 would return to the form without sending.
    Alert::topAlert()->press(1);
    return m_world->answeredAfter(kUpdate2, before);
}

QStringList TestProfile::relaunchSignIns()
{
    // The server's threads write it.
    auto lines = std::make_shared<QStringList>();
    auto mutex = std::make_shared<std::mutex>();
    m_world->sandbox().server().setAccessLog([lines, mutex](const QString &line) {
        std::lock_guard lock(*mutex);
        // Only lines mentioning login are kept, so the result lists the launch's sign-in requests
        // and nothing else.
        if (line.contains("login", Qt::CaseInsensitive))
            lines->append(line);
    });
    const bool signedIn = m_world->relaunch();
    // The callback is removed before the list is read, so no new line arrives after the lock below
    // is taken.
    m_world->sandbox().server().setAccessLog({});
    std::lock_guard lock(*mutex);
    // A failed relaunch returns the single entry "no sign-in", which no expected list matches.
    return signedIn ? *lines : QStringList("no sign-in");
}

void TestProfile::layout_data()
{
    QTest::addColumn<int>("account");
    // Null removes "mobile" from the record; as the last row shows, a member record without a
    // mobile opens the page in visitor mode.
    QTest::addColumn<QJsonValue>("mobile"); // undefined: as the server stored it
    QTest::addColumn<bool>("visitorMode");
    QTest::newRow("member") << int(Account::Member) << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("visitor") << int(Account::Visitor) << QJsonValue(QJsonValue::Undefined) << true;
    QTest::newRow("record without a mobile") << int(Account::Member) << QJsonValue(QJsonValue::Null) << true;
}

void TestProfile::layout()
{
    QFETCH(int, account);
    QFETCH(QJsonValue, mobile);
    QFETCH(bool, visitorMode);
    m_world = std::make_unique<SignedInWorld>(Account(account));
    QVERIFY(m_world->start());
    QJsonObject record = m_world->storedUser();
    record.insert("qq", "12345");
    record.insert("alipay", "a@b.cn");
    if (mobile.isNull())
        record.remove("mobile");
    QVERIFY(KorBusinessContext::writeUserRecord(record));
    // Only log lines written from here on are checked for the mobile and the id.
    const qsizetype logStart = m_world->env().logLines().size();
    // The record is read when the container is made, not when it is first shown.
    auto *settings =
        qobject_cast<KorAccountSettingViewController *>(ScreenFactory::create("KorAccountSettingViewController"));
    QVERIFY(settings);
    // The record is emptied before the screen is shown, so the texts checked below can only come
    // from the read made at creation.
    QVERIFY(KorBusinessContext::writeUserRecord({}));
    QVERIFY(m_world->showTab(kExchangeTab));
    stack()->pushViewController(settings, false);
    m_settings = settings;

    auto frame = [](QWidget *w) { return w ? Frame::of(w).toRect() : QRect(); };
    QCOMPARE(UiTest::find<QLabel>(settings->view(), "topBarTitle")->text(), QString("账户设置"));
    QVERIFY(UiTest::find(settings->view(), "backButton"));
    QCOMPARE(settings->labels(), QStringList({"修改资料", "修改密码"}));
    QCOMPARE(settings->topSlideStyle(), KorTopSlideViewController::kTopSlideStyle2);
    // The pages are 320 wide and 458 high on the default 4-inch screen: the 568-point window less
    // 110. The password page sits to the right at x 320.
    QCOMPARE(frame(info()->view()), QRect(0, 0, 320, 568 - 110));
    QCOMPARE(frame(passwords()->view()), QRect(320, 0, 320, 568 - 110));

    KorAlterInfoViewController *page = info();
    QCOMPARE(page->isVisitorMode(), visitorMode);
    QCOMPARE(page->ID->text(), m_world->user().id);
    QCOMPARE(frame(page->ID), QRect(85, 0, 220, 30));
    QCOMPARE(page->nickName->text(), m_world->user().nickname);
    QCOMPARE(page->qqNum->text(), QString("12345"));
    QCOMPARE(page->qqNum->keyboardType(), TextField::KeyboardType::NumberPad);
    QCOMPARE(page->alipayNum->text(), QString("a@b.cn"));
    QCOMPARE(frame(page->nickName), QRect(85, 80, 180, 30));
    QCOMPARE(frame(page->qqNum), QRect(85, 120, 180, 30));
    QCOMPARE(frame(page->alipayNum), QRect(85, 160, 180, 30));
    // In visitor mode the two password rows at y 200 and 240 come before the save button, which
    // moves it from y 200 down to 280.
    QCOMPARE(frame(page->saveBtn), QRect(85, visitorMode ? 280 : 200, 180, 30));
    // A visitor gets the editable first-number field and both password fields; a member gets only
    // phoneNum, which shows the stored mobile.
    QCOMPARE(bool(page->firstPhoneNum), visitorMode);
    QCOMPARE(bool(page->password1), visitorMode);
    QCOMPARE(bool(page->password2), visitorMode);
    QCOMPARE(bool(page->phoneNum), !visitorMode);
    if (visitorMode) {
        QCOMPARE(frame(page->firstPhoneNum), QRect(85, 40, 180, 30));
        QCOMPARE(page->firstPhoneNum->text(), QString());
        QCOMPARE(page->firstPhoneNum->keyboardType(), TextField::KeyboardType::NumberPad);
        QCOMPARE(frame(page->password1), QRect(85, 200, 180, 30));
        QCOMPARE(frame(page->password2), QRect(85, 240, 180, 30));
        QCOMPARE(page->password1->echoMode(), QLineEdit::Password);
        QCOMPARE(page->password2->echoMode(), QLineEdit::Password);
    } else {
        QCOMPARE(page->phoneNum->text(), SignedInWorld::kMobile);
        QCOMPARE(frame(page->phoneNum), QRect(85, 40, 180, 30));
    }
    KorAlterPasswordViewController *form = passwords();
    QCOMPARE(frame(form->oldPassword), QRect(85, 20, 180, 30));
    QCOMPARE(frame(form->myNewPassword), QRect(85, 60, 180, 30));
    QCOMPARE(frame(form->confirmPassword), QRect(85, 100, 180, 30));
    QCOMPARE(frame(form->saveBtn), QRect(85, 150, 180, 30));
    for (TextField *field : {form->oldPassword.data(), form->myNewPassword.data(), form->confirmPassword.data()})
        QCOMPARE(field->echoMode(), QLineEdit::Password);
    // Both button images must be present for the screenshots to show them.
    for (const char *image : {"300_80_A.png", "300_80_B.png"})
        QVERIFY2(Images::exists(image), image);
    // Neither the number nor the id reaches the log.
    for (const QString &line : m_world->env().logLines().mid(logStart)) {
        QVERIFY2(!line.contains(SignedInWorld::kMobile), qPrintable(line));
        QVERIFY2(!line.contains(m_world->user().id), qPrintable(line));
    }
    const QString name = visitorMode ? "profile-visitor" : "profile-member";
    QVERIFY(!UiTest::screenshot(m_world->window(), name).isEmpty());
    // A third screenshot, of the password page once it has slid in.
    QVERIFY(showPasswordPage());
    QVERIFY(!UiTest::screenshot(m_world->window(), "profile-password").isEmpty());
}

void TestProfile::visitorChecks_data()
{
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("qq");
    QTest::addColumn<QString>("password1");
    QTest::addColumn<QString>("password2");
    // Every row fills Alipay with nothing, so Alipay is never one of the checks.
    QTest::addColumn<QString>("message"); // empty: every check passes and the confirmation shows
    // Each row fails one check and every check after it: the first failure is the one reported.
    QTest::newRow("all empty: the number first") << ""
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << "手机号不能为空";
    // The number is checked before anything else, even when every other field would pass.
    QTest::newRow("no number, the rest filled") << ""
                                                << "小明"
                                                << "10001"
                                                << "abc123"
                                                << "abc123"
                                                << "手机号不能为空";
    QTest::newRow("nickname") << kNewMobile << ""
                              << ""
                              << ""
                              << ""
                              << "昵称不能为空！";
    QTest::newRow("qq") << kNewMobile << "小明"
                        << ""
                        << ""
                        << ""
                        << "QQ号不能为空！";
    // An empty first password is reported even though the confirmation holds "x".
    QTest::newRow("password") << kNewMobile << "小明"
                              << "10001"
                              << ""
                              << "x"
                              << "请输入密码！";
    QTest::newRow("confirmation") << kNewMobile << "小明"
                                  << "10001"
                                  << "abc123"
                                  << ""
                                  << "请输入确认密码！";
    QTest::newRow("passwords differ") << kNewMobile << "小明"
                                      << "10001"
                                      << "abc123"
                                      << "abc124"
                                      << "两次输入的密码不一致！";
    // The only row that passes: the confirmation alert shows instead of an error.
    QTest::newRow("Alipay may stay empty") << kNewMobile << "小明"
                                           << "10001"
                                           << "abc123"
                                           << "abc123"
                                           << "";
}

void TestProfile::visitorChecks()
{
    QFETCH(QString, mobile);
    QFETCH(QString, nickname);
    QFETCH(QString, qq);
    QFETCH(QString, password1);
    QFETCH(QString, password2);
    QFETCH(QString, message);
    QVERIFY(open(Account::Visitor));
    KorAlterInfoViewController *page = info();
    retype(page->firstPhoneNum, mobile);
    retype(page->nickName, nickname);
    retype(page->qqNum, qq);
    retype(page->alipayNum, "");
    retype(page->password1, password1);
    retype(page->password2, password2);
    QVERIFY(UiTest::tap(page->saveBtn));
    if (message.isEmpty()) {
        QCOMPARE(SignedInWorld::alertTexts(), QStringList("提示 | " + confirmation(mobile)));
        // The confirmation shows the mobile but masks the password.
        QVERIFY(!Alert::topAlert()->message().contains(password2));
        QCOMPARE(Alert::topAlert()->buttons(), QStringList({"返回修改", "确认保存"}));
        // The page keeps the confirmation in saveInfoAlert; its press handler is what sends the
        // update.
        QCOMPARE(page->saveInfoAlert.data(), Alert::topAlert());
        // "返回修改" sends nothing and keeps what was typed.
        Alert::topAlert()->press(0);
    } else {
        // Failed checks use the title 错误 and a single 确定 button.
        QCOMPARE(SignedInWorld::alertTexts(), QStringList("错误 | " + message));
        QCOMPARE(Alert::topAlert()->buttons(), QStringList("确定"));
        Alert::topAlert()->press(0);
    }
    // After any row, nothing was sent to update2 and the typed number and confirmation are still
    // in their fields.
    QVERIFY(idle());
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
    QCOMPARE(m_world->sent(kUpdate2).size(), 0);
    QCOMPARE(page->firstPhoneNum->text(), mobile);
    QCOMPARE(page->password2->text(), password2);
}

void TestProfile::memberChecks_data()
{
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("qq");
    // Member checks cover only the nickname and QQ, nickname first; the member form has no
    // password fields.
    QTest::addColumn<QString>("message"); // empty: sent at once
    QTest::newRow("both empty: the nickname first") << ""
                                                    << ""
                                                    << "昵称不能为空";
    QTest::newRow("qq") << "小明"
                        << ""
                        << "QQ号不能为空";
    QTest::newRow("filled, Alipay empty") << "小明"
                                          << "10001"
                                          << "";
}

void TestProfile::memberChecks()
{
    QFETCH(QString, nickname);
    QFETCH(QString, qq);
    QFETCH(QString, message);
    QVERIFY(open(Account::Member));
    KorAlterInfoViewController *page = info();
    retype(page->nickName, nickname);
    retype(page->qqNum, qq);
    retype(page->alipayNum, "");
    QVERIFY(UiTest::tap(page->saveBtn));
    if (!message.isEmpty()) {
        QCOMPARE(SignedInWorld::alertTexts(), QStringList("错误 | " + message));
        Alert::topAlert()->press(0);
        QVERIFY(idle());
        QCOMPARE(m_world->sent(kUpdate).size(), 0);
        return;
    }
    // No confirmation: the update goes out at once.
    QTRY_COMPARE(m_world->sent(kUpdate).size(), 1);
    // Alipay is sent as an empty parameter, not left out.
    QCOMPARE(param(m_world->sent(kUpdate).first(), "user[alipay]"), QString());
}

void TestProfile::visitorBinds_data()
{
    QTest::addColumn<QString>("password");
    // The second row's spaces, & and + would split or change the value if the form encoding were
    // wrong; the comparison below requires it to arrive as typed.
    QTest::newRow("letters and digits") << "abc123";
    // Sent as typed, encoded; stored only as its digest.
    QTest::newRow("spaces, & and +") << "a b&c+d";
}

void TestProfile::visitorBinds()
{
    QFETCH(QString, password);
    QVERIFY(open(Account::Visitor));
    const QJsonObject before = m_world->storedUser();
    QVERIFY(bind(kNewMobile, password));

    const auto sent = m_world->sent(kUpdate2);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, QString("POST"));
    // Parameter order is checked as sent, with the client token last.
    QCOMPARE(sent[0].paramNames(),
             QStringList({"user[mobile]", "user[nickname]", "user[qq]", "user[alipay]", "user[password]", "token"}));
    QCOMPARE(param(sent[0], "user[mobile]"), kNewMobile);
    QCOMPARE(param(sent[0], "user[nickname]"), QString("小明"));
    QCOMPARE(param(sent[0], "user[qq]"), QString("10001"));
    QCOMPARE(param(sent[0], "user[alipay]"), QString("ming@example.com"));
    QCOMPARE(param(sent[0], "user[password]"), password);
    // The token must parse against the shared time table.
    QVERIFY(ClientToken::parse(param(sent[0], "token"), Protocol::kCommonTimeTable));
    // The request rides the visitor's session, so the server binds the number to that same account
    // id.
    QCOMPARE(sent[0].sessionUser, m_world->user().id);

    // The server's account and the stored record agree: bound, with the password's digest.
    const auto account = m_world->sandbox().server().user(m_world->user().id);
    QVERIFY(account);
    QCOMPARE(account->mobile, kNewMobile);
    // The server and the stored record both hold the MD5 digest of the typed password, never the
    // typed text.
    QCOMPARE(account->passwordDigest, KorConfigDeviceInfo::md5(password));
    // The expected record is the earlier one with the five typed fields added, so no other field
    // may change.
    QJsonObject expected = before;
    expected.insert("mobile", kNewMobile);
    expected.insert("nickname", "小明");
    expected.insert("qq", "10001");
    expected.insert("alipay", "ming@example.com");
    expected.insert("password", KorConfigDeviceInfo::md5(password));
    QCOMPARE(m_world->storedUser(), expected);
    const QString digest = m_world->storedUser().value("password").toString();
    // The digest is 32 upper-case hex digits.
    QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(digest).hasMatch());
    for (const QString &line : m_world->env().logLines())
        QVERIFY2(!line.contains(kNewMobile) && !line.contains(password) && !line.contains(digest), qPrintable(line));

    QCOMPARE(SignedInWorld::alertTexts(), QStringList("提示 | 资料保存成功"));
    QCOMPARE(info()->saveInfoSuccess.data(), Alert::topAlert());
    // Still three screens while the success alert is up; pressing it pops back to the stack's root
    // and destroys the settings screen.
    QCOMPARE(stack()->viewControllers().size(), 3);
    Alert::topAlert()->press(0);
    QTRY_COMPARE(stack()->viewControllers().size(), 1);
    QTRY_VERIFY(!m_settings);
    QCOMPARE(m_world->visibleScreen(), stack()->rootViewController());
}

void TestProfile::memberUpdates()
{
    QVERIFY(open(Account::Member));
    const QJsonObject before = m_world->storedUser();
    KorAlterInfoViewController *page = info();
    // The nickname's angle brackets and space go to the server and the record unchanged.
    retype(page->nickName, "小红 <b>");
    retype(page->qqNum, "987654");
    retype(page->alipayNum, "hong@example.com");
    QVERIFY(tapAndWait(page->saveBtn, kUpdate));

    const auto sent = m_world->sent(kUpdate);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, QString("POST"));
    QCOMPARE(sent[0].paramNames(),
             QStringList({"user[mobile]", "user[nickname]", "user[qq]", "user[alipay]", "token"}));
    // The member's mobile is sent from the stored record even though the form does not edit it.
    QCOMPARE(param(sent[0], "user[mobile]"), SignedInWorld::kMobile);
    QCOMPARE(param(sent[0], "user[nickname]"), QString("小红 <b>"));
    QCOMPARE(param(sent[0], "user[qq]"), QString("987654"));
    QCOMPARE(param(sent[0], "user[alipay]"), QString("hong@example.com"));
    QVERIFY(ClientToken::parse(param(sent[0], "token"), Protocol::kCommonTimeTable));
    QCOMPARE(m_world->sent(kUpdate2).size(), 0);

    // The server applied the update before the reply came back.
    QCOMPARE(m_world->sandbox().server().user(m_world->user().id)->qq, QString("987654"));
    QJsonObject expected = before;
    expected.insert("nickname", "小红 <b>");
    expected.insert("qq", "987654");
    expected.insert("alipay", "hong@example.com");
    QCOMPARE(m_world->storedUser(), expected);

    QCOMPARE(SignedInWorld::alertTexts(), QStringList("提示 | 修改资料成功"));
    QCOMPARE(page->alterInfoSuccess.data(), Alert::topAlert());
    Alert::topAlert()->press(0);
    // The member's success alert also returns the stack to its root.
    QTRY_COMPARE(stack()->viewControllers().size(), 1);
}

void TestProfile::successKeepsWhatWasStoredSince_data()
{
    QTest::addColumn<int>("account");
    QTest::newRow("member") << int(Account::Member);
    QTest::newRow("visitor") << int(Account::Visitor);
}

void TestProfile::successKeepsWhatWasStoredSince()
{
    QFETCH(int, account);
    QVERIFY(open(Account(account)));
    // Another screen books points after the page was built; the record in memory is older.
    QJsonObject booked = m_world->storedUser();
    booked.insert("available_points_count", "777");
    booked.insert("tasks_count", "3");
    QVERIFY(KorBusinessContext::writeUserRecord(booked));
    if (Account(account) == Account::Visitor) {
        QVERIFY(bind(kNewMobile, "abc123"));
    } else {
        retype(info()->nickName, "小红");
        retype(info()->qqNum, "987654");
        QVERIFY(tapAndWait(info()->saveBtn, kUpdate));
    }
    QVERIFY(Alert::topAlert());
    const QJsonObject stored = m_world->storedUser();
    // The saved record keeps the fields written after the page was built and takes the edited QQ,
    // so a save merges into the record on disk instead of writing the page's older copy. The
    // visitor's QQ is 10001 because bind() types it.
    QCOMPARE(stored.value("available_points_count").toString(), QString("777"));
    QCOMPARE(stored.value("tasks_count").toString(), QString("3"));
    QCOMPARE(stored.value("qq").toString(), Account(account) == Account::Visitor ? "10001" : "987654");
    QCOMPARE(KorBusinessContext::sharedInstance().userDic, stored);
}

void TestProfile::updateRefused_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("mobile");   // the number a visitor binds
    // An empty reply lets the sandbox server judge the request itself; otherwise the scripted JSON
    // is returned.
    QTest::addColumn<QByteArray>("reply"); // scripted; empty: the server's own answer
    QTest::addColumn<QString>("message");
    // Answered by the server because 13700000002 is created below for another account.
    QTest::newRow("number of another account")
        << int(Account::Visitor) << QString("13700000002") << QByteArray() << "该手机号已被其他帐号绑定";
    QTest::newRow("malformed number") << int(Account::Visitor) << QString("1391234") << QByteArray()
                                      << "手机号格式不正确";
    QTest::newRow("visitor: session lost")
        << int(Account::Visitor) << kNewMobile << QByteArray(R"({"error":"session_error"})") << kSessionFailed;
    QTest::newRow("member: session lost")
        << int(Account::Member) << QString() << QByteArray(R"({"error":"session_error"})") << kSessionFailed;
    QTest::newRow("member: refused") << int(Account::Member) << QString() << QByteArray(R"({"error":"昵称已被占用"})")
                                     << "昵称已被占用";
}

void TestProfile::updateRefused()
{
    QFETCH(int, account);
    QFETCH(QString, mobile);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    QVERIFY(open(Account(account)));
    // Created in every row, though only the first row binds that number.
    QVERIFY(m_world->sandbox().createUser("13700000002", "other"));
    const QString endpoint = Account(account) == Account::Visitor ? kUpdate2 : kUpdate;
    if (!reply.isEmpty())
        m_world->sandbox().script(endpoint, ScriptedReply::json(reply));
    const QJsonObject before = m_world->storedUser();
    if (Account(account) == Account::Visitor) {
        QVERIFY(bind(mobile, "abc123"));
    } else {
        retype(info()->nickName, "小红");
        retype(info()->qqNum, "987654");
        QVERIFY(tapAndWait(info()->saveBtn, kUpdate));
    }
    // A refusal shows the server's text under the title 提示, whether it is a server rule or a lost
    // session.
    QCOMPARE(SignedInWorld::alertTexts(), QStringList("提示 | " + message));
    Alert::topAlert()->press(0);
    // After a refusal the record is unchanged, no login is tried and the settings screen stays on
    // top.
    QCOMPARE(m_world->storedUser(), before);
    QCOMPARE(m_world->sent(kLogin).size(), 0);
    QCOMPARE(stack()->topViewController(), static_cast<ViewController *>(m_settings.data()));
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
}

void TestProfile::unparsableUpdateLogsInAgain_data()
{
    QTest::addColumn<int>("account");
    // Replies are sent with a JSON content type even though they are scripted as raw bytes.
    QTest::addColumn<QByteArray>("loginReply"); // scripted; empty: the server's own answer
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QStringList>("alerts");
    QTest::newRow("member: a new record") << int(Account::Member) << QByteArray() << true << QStringList();
    for (const LoginReplyRow &row : recordlessLoginReplies())
        QTest::addRow("member, no record: %s", row.name) << int(Account::Member) << row.reply << false << QStringList();
    QTest::newRow("member: re-login refused") << int(Account::Member) << QByteArray(R"({"error":"session_error"})")
                                              << false << QStringList("提示 | " + kSessionFailed);
    // A visitor has nothing to log in with: the server's answer is shown.
    QTest::newRow("visitor") << int(Account::Visitor) << QByteArray() << false
                             << QStringList("提示 | 手机号和密码不能为空");
}

void TestProfile::unparsableUpdateLogsInAgain()
{
    QFETCH(int, account);
    QFETCH(QByteArray, loginReply);
    QFETCH(bool, replaced);
    QFETCH(QStringList, alerts);
    QVERIFY(open(Account(account)));
    const bool visitor = Account(account) == Account::Visitor;
    const QString endpoint = visitor ? kUpdate2 : kUpdate;
    // The update's reply is a page that is not JSON, which is what starts the re-login.
    m_world->sandbox().script(endpoint, ScriptedReply::raw("<html>busy</html>"));
    if (!loginReply.isEmpty())
        m_world->sandbox().script(kLogin,
                                  ScriptedReply::raw(loginReply).withHeader("Content-Type", "application/json"));
    // What the server holds differs from the stored record, so a replaced record shows.
    QJsonObject stale = m_world->storedUser();
    // 5 differs from the server's value, so equality with the server's record below shows the
    // record was replaced.
    stale.insert("available_points_count", 5);
    QVERIFY(KorBusinessContext::writeUserRecord(stale));
    if (visitor) {
        QVERIFY(bind(kNewMobile, "abc123"));
    } else {
        retype(info()->nickName, "小明");
        retype(info()->qqNum, "10001");
        QVERIFY(tapAndWait(info()->saveBtn, kUpdate));
    }
    // The re-login goes to the member endpoint even for a visitor, whose request then carries no
    // parameters at all.
    QTRY_COMPARE(m_world->sent(kLogin).size(), 1);
    QVERIFY(idle());
    const auto login = m_world->sent(kLogin).first();
    if (visitor) {
        QCOMPARE(login.paramNames(), QStringList());
    } else {
        QCOMPARE(login.paramNames(), QStringList({"users[mobile]", "users[password]", "token"}));
        QCOMPARE(param(login, "users[mobile]"), SignedInWorld::kMobile);
        // A member's re-login sends the stored password's digest, not the typed password.
        QCOMPARE(param(login, "users[password]"), KorConfigDeviceInfo::md5(SignedInWorld::kPassword));
    }
    QCOMPARE(SignedInWorld::alertTexts(), alerts);
    const QJsonObject server = m_world->sandbox().server().user(m_world->user().id)->toRecord();
    // Only a login reply with a record replaces the stored copy; any other outcome leaves the
    // stale record.
    QCOMPARE(m_world->storedUser(), replaced ? server : stale);
    // Not repeated: the user saves again, with the form as it was.
    QCOMPARE(m_world->sent(endpoint).size(), 1);
    QCOMPARE(m_world->sent(kVisitorLogin).size(), 0);
    QCOMPARE(info()->nickName->text(), QString("小明"));
    QCOMPARE(info()->qqNum->text(), QString("10001"));
    QCOMPARE(stack()->topViewController(), static_cast<ViewController *>(m_settings.data()));
}

// Binding turns a visitor into a member whose next launch signs in with the bound number.
void TestProfile::relaunchAfterBindingSignsInWithTheMobile()
{
    QVERIFY(open(Account::Visitor));
    QVERIFY(bind(kNewMobile, "abc123"));
    QVERIFY(SignedInWorld::takeAlert("提示", "资料保存成功"));
    QTRY_COMPARE(stack()->viewControllers().size(), 1);

    // The server lets in only that number with that password's digest.
    QCOMPARE(relaunchSignIns(), QStringList("GET users/ios/login 200"));
    QCOMPARE(m_world->storedUser().value("id").toString(), m_world->user().id);
    QCOMPARE(m_world->storedUser().value("mobile").toString(), kNewMobile);
    QCOMPARE(m_world->storedUser().value("password").toString(), KorConfigDeviceInfo::md5("abc123"));

    // Opened again, the page is the member's.
    QVERIFY(m_world->showTab(kExchangeTab));
    // The screen is built again from the new record, so it opens in member mode.
    stack()->pushViewController(ScreenFactory::create("KorAccountSettingViewController"), false);
    m_settings = qobject_cast<KorAccountSettingViewController *>(stack()->topViewController());
    QVERIFY(m_settings);
    QVERIFY(!info()->isVisitorMode());
    QCOMPARE(info()->phoneNum->text(), kNewMobile);
}

void TestProfile::savedOnlyOnASuccessObject_data()
{
    QTest::addColumn<QString>("form"); // the endpoint the page saves with
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("saved");
    // Bodies that are valid or invalid JSON but not an object; each counts as unreadable.
    const QList<std::pair<const char *, QByteArray>> notSaved = {
        {"html page", "<html><body>saved</body></html>"},
        {"empty list", "[]"},
        {"list of records", R"([{"id":"10001","mobile":"13912345678"}])"},
        {"text", R"("ok")"},
        {"number", "1"},
        {"true", "true"},
        {"null", "null"},
    };
    // Three endpoints with seven unsaved bodies and two saved ones each make 27 rows.
    for (const QString &form : {kUpdate2, kUpdate, kPasswordChange}) {
        for (const auto &[name, body] : notSaved)
            QTest::addRow("%s: %s", qPrintable(form), name) << form << body << false;
        // Even an empty object counts as a success.
        QTest::addRow("%s: empty object", qPrintable(form)) << form << QByteArray("{}") << true;
        QTest::addRow("%s: record", qPrintable(form)) << form << QByteArray(R"({"id":"1","nickname":"x"})") << true;
    }
}

// A save counts only when the reply is an object without "error"; anything else is an
// unreadable reply: the plain re-login, and nothing typed is stored.
void TestProfile::savedOnlyOnASuccessObject()
{
    QFETCH(QString, form);
    QFETCH(QByteArray, body);
    QFETCH(bool, saved);
    // The binding form needs a visitor; the member form and the password change need a member.
    QVERIFY(open(form == kUpdate2 ? Account::Visitor : Account::Member));
    const QJsonObject before = m_world->storedUser();
    m_world->sandbox().script(form, ScriptedReply::json(body));
    if (form == kUpdate2) {
        QVERIFY(bind(kNewMobile, "abc123"));
    } else if (form == kUpdate) {
        retype(info()->nickName, "小明");
        retype(info()->qqNum, "10001");
        QVERIFY(tapAndWait(info()->saveBtn, kUpdate));
    } else {
        QVERIFY(showPasswordPage());
        retype(passwords()->oldPassword, SignedInWorld::kPassword);
        retype(passwords()->myNewPassword, "abc");
        retype(passwords()->confirmPassword, "abc");
        QVERIFY(tapAndWait(passwords()->saveBtn, kPasswordChange));
    }
    QVERIFY(idle());
    const QJsonObject stored = m_world->storedUser();
    if (saved) {
        QCOMPARE(m_world->sent(kLogin).size(), 0);
        // On success the stored record changes, and no login follows.
        QVERIFY(stored != before);
        return;
    }
    // An unreadable reply leads to exactly one re-login.
    QCOMPARE(m_world->sent(kLogin).size(), 1);
    QVERIFY(idle());
    // The second idle() waits for the re-login's handling before the four fields typed or changed
    // by the forms are compared.
    for (const char *field : {"mobile", "password", "nickname", "qq"})
        QCOMPARE(m_world->storedUser().value(field), before.value(field));
    QVERIFY(!SignedInWorld::alertTexts().contains("提示 | 资料保存成功"));
    QVERIFY(!SignedInWorld::alertTexts().contains("提示 | 修改资料成功"));
    QVERIFY(!SignedInWorld::alertTexts().contains("提示 | 密码修改成功！"));
}

void TestProfile::passwordChecks_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("again");
    // Checks run in order: an empty new password or confirmation, then a mismatch, then a new
    // password equal to the current one.
    QTest::addColumn<QString>("message"); // "错误" alert; empty: sent
    QTest::newRow("all empty") << ""
                               << ""
                               << ""
                               << "新密码为空！";
    // An empty confirmation is reported as an empty new password, not as a mismatch.
    QTest::newRow("confirmation empty, not a mismatch") << "secret"
                                                        << "abc"
                                                        << ""
                                                        << "新密码为空！";
    QTest::newRow("new password empty") << "secret"
                                        << ""
                                        << "abc"
                                        << "新密码为空！";
    QTest::newRow("differ") << "secret"
                            << "abc"
                            << "abd"
                            << "新密码和确认密码不同！";
    QTest::newRow("same as the current one") << "secret"
                                             << "secret"
                                             << "secret"
                                             << "新密码和原密码相同！";
    // The current password is not checked on the device; only the server checks it.
    QTest::newRow("current empty: sent") << ""
                                         << "abc"
                                         << "abc"
                                         << "";
}

void TestProfile::passwordChecks()
{
    QFETCH(QString, current);
    QFETCH(QString, fresh);
    QFETCH(QString, again);
    QFETCH(QString, message);
    QVERIFY(open(Account::Member));
    QVERIFY(showPasswordPage());
    KorAlterPasswordViewController *form = passwords();
    retype(form->oldPassword, current);
    retype(form->myNewPassword, fresh);
    retype(form->confirmPassword, again);
    QVERIFY(UiTest::tap(form->saveBtn));
    if (!message.isEmpty()) {
        QCOMPARE(SignedInWorld::alertTexts(), QStringList("错误 | " + message));
        QCOMPARE(Alert::topAlert()->buttons(), QStringList("确定"));
        Alert::topAlert()->press(0);
        QVERIFY(idle());
        QCOMPARE(m_world->sent(kPasswordChange).size(), 0);
        return;
    }
    QTRY_COMPARE(m_world->sent(kPasswordChange).size(), 1);
    // The current password goes as an empty parameter, not left out.
    QCOMPARE(param(m_world->sent(kPasswordChange).first(), "user[password]"), QString());
    // The server judges the current password.
    QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList("提示 | 原密码错误"));
    // The server's refusal leaves the stored digest as it was.
    QCOMPARE(m_world->storedUser().value("password").toString(), KorConfigDeviceInfo::md5(SignedInWorld::kPassword));
}

void TestProfile::passwordChanged()
{
    QVERIFY(open(Account::Member));
    QVERIFY(showPasswordPage());
    QJsonObject booked = m_world->storedUser();
    // Written after the page was built; the save must keep it.
    booked.insert("available_points_count", "777"); // stored since the page was built
    QVERIFY(KorBusinessContext::writeUserRecord(booked));
    KorAlterPasswordViewController *form = passwords();
    retype(form->oldPassword, SignedInWorld::kPassword);
    retype(form->myNewPassword, "n3w pass+");
    retype(form->confirmPassword, "n3w pass+");
    QVERIFY(tapAndWait(form->saveBtn, kPasswordChange));

    const auto sent = m_world->sent(kPasswordChange).first();
    QCOMPARE(sent.method, QString("POST"));
    // Both passwords are sent as typed; the server stores only digests.
    QCOMPARE(sent.paramNames(), QStringList({"user[new_password]", "user[password]", "token"}));
    QCOMPARE(param(sent, "user[new_password]"), QString("n3w pass+"));
    QCOMPARE(param(sent, "user[password]"), SignedInWorld::kPassword);
    QVERIFY(ClientToken::parse(param(sent, "token"), Protocol::kCommonTimeTable));

    const QString digest = KorConfigDeviceInfo::md5("n3w pass+");
    QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(digest).hasMatch());
    QCOMPARE(m_world->sandbox().server().user(m_world->user().id)->passwordDigest, digest);
    QJsonObject expected = booked;
    expected.insert("password", digest);
    // The stored record is the latest one on disk with only the password replaced by the new
    // digest.
    QCOMPARE(m_world->storedUser(), expected);
    QCOMPARE(SignedInWorld::alertTexts(), QStringList("提示 | 密码修改成功！"));
    QCOMPARE(form->passwordChangedAlert.data(), Alert::topAlert());
    Alert::topAlert()->press(0);
    // The alert only closes: the page stays with what was typed.
    QCOMPARE(stack()->topViewController(), static_cast<ViewController *>(m_settings.data()));
    QCOMPARE(form->myNewPassword->text(), QString("n3w pass+"));
    for (const QString &line : m_world->env().logLines())
        QVERIFY2(!line.contains("n3w") && !line.contains(digest), qPrintable(line));

    // The next launch signs in with the new digest: the old one is refused now.
    QCOMPARE(relaunchSignIns(), QStringList("GET users/ios/login 200"));
}

// After ten wrong current passwords in a minute the server makes the page wait, the right one
// included; it says so in the page's error alert and nothing changes.
void TestProfile::passwordGuessesWait()
{
    QVERIFY(open(Account::Member));
    QVERIFY(showPasswordPage());
    KorAlterPasswordViewController *form = passwords();
    retype(form->myNewPassword, "n3w");
    // The new password stays the same for all eleven tries; only the current password changes.
    retype(form->confirmPassword, "n3w");
    // Ten wrong guesses, each answered with the wrong-password alert, which is closed before the
    // next one.
    for (int i = 0; i < 10; ++i) {
        retype(form->oldPassword, "guess" + QString::number(i));
        QVERIFY(tapAndWait(form->saveBtn, kPasswordChange));
        QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList("提示 | 原密码错误"));
        Alert::topAlert()->press(0);
    }
    retype(form->oldPassword, SignedInWorld::kPassword);
    QVERIFY(tapAndWait(form->saveBtn, kPasswordChange));
    // The eleventh try has the right password and is still refused, with the waiting message.
    QTRY_COMPARE(SignedInWorld::alertTexts(), QStringList("提示 | 原密码错误次数过多，请稍后再试"));
    QCOMPARE(Alert::topAlert()->buttons(), QStringList("确定"));
    // All eleven requests reached the server; the digest on the server and on disk is the old one.
    QCOMPARE(m_world->sent(kPasswordChange).size(), 11);
    const QString digest = KorConfigDeviceInfo::md5(SignedInWorld::kPassword);
    QCOMPARE(m_world->sandbox().server().user(m_world->user().id)->passwordDigest, digest);
    QCOMPARE(m_world->storedUser().value("password").toString(), digest);
    QCOMPARE(stack()->topViewController(), static_cast<ViewController *>(m_settings.data()));
}

void TestProfile::passwordReLoginEmptiesTheForm()
{
    QVERIFY(open(Account::Member));
    QVERIFY(showPasswordPage());
    // The change is answered with a page that is not JSON, which starts the re-login.
    m_world->sandbox().script(kPasswordChange, ScriptedReply::raw("<html>busy</html>"));
    QJsonObject stale = m_world->storedUser();
    // 5 differs from the server's value, so the equality below shows the re-login replaced the
    // record.
    stale.insert("available_points_count", 5);
    QVERIFY(KorBusinessContext::writeUserRecord(stale));
    KorAlterPasswordViewController *form = passwords();
    retype(form->oldPassword, SignedInWorld::kPassword);
    retype(form->myNewPassword, "abc");
    retype(form->confirmPassword, "abc");
    QVERIFY(tapAndWait(form->saveBtn, kPasswordChange));
    QTRY_COMPARE(m_world->sent(kLogin).size(), 1);
    QVERIFY(idle());
    // The re-login succeeds silently, with no alert.
    QCOMPARE(SignedInWorld::alertTexts(), QStringList());
    QCOMPARE(m_world->storedUser(), m_world->sandbox().server().user(m_world->user().id)->toRecord());
    // Built again, empty, in its place; the change is not repeated.
    QCOMPARE(m_world->sent(kPasswordChange).size(), 1);
    // The fields are non-null and empty, so the controller's field pointers now point at the new
    // form.
    for (TextField *field : {form->oldPassword.data(), form->myNewPassword.data(), form->confirmPassword.data()}) {
        QVERIFY(field);
        QCOMPARE(field->text(), QString());
    }
    QCOMPARE(Frame::of(form->view()).toRect(), QRect(320, 0, 320, 568 - 110));
    QVERIFY(form->view()->isVisible());
    // The password did not change: the stored digest is still that of the original password.
    QCOMPARE(m_world->storedUser().value("password").toString(), KorConfigDeviceInfo::md5(SignedInWorld::kPassword));
}

void TestProfile::keyboardRaise_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("passwordPage");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QPoint>("raised");
    QTest::addColumn<QPoint>("home");
    // The page is 458 high on the 4-inch phone and 370 on the 3.5-inch one.
    // The keyboard's bar covers only the bottom 50 points of the window, under every field.
    QTest::newRow("profile, confirmation") << "iphone5" << false << "password2" << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("profile, nickname: not covered") << "iphone5" << false << "nickName" << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("password page keeps its place")
        << "iphone4" << true << "confirmPassword" << QPoint(320, 0) << QPoint(320, 0);
}

void TestProfile::keyboardRaise()
{
    QFETCH(QString, device);
    QFETCH(bool, passwordPage);
    QFETCH(QString, field);
    QFETCH(QPoint, raised);
    QFETCH(QPoint, home);
    m_world = std::make_unique<SignedInWorld>(Account::Visitor);
    // The model is set before start() so that the screens are laid out for that device.
    Device::instance().setModel(device == "iphone4" ? Device::Model::IPhone4 : Device::Model::IPhone5);
    QVERIFY(m_world->start());
    QVERIFY(m_world->showTab(kExchangeTab));
    stack()->pushViewController(ScreenFactory::create("KorAccountSettingViewController"), false);
    m_settings = qobject_cast<KorAccountSettingViewController *>(stack()->topViewController());
    QVERIFY(m_settings);
    // The window must be shown for taps to focus fields and for the keyboard bar to appear.
    QVERIFY(UiTest::showWindow(m_world->window()));
    if (passwordPage)
        QVERIFY(showPasswordPage());
    // The password page sits at x 320, so its position with the keyboard up is (320, 0).
    ViewController *page = passwordPage ? static_cast<ViewController *>(passwords()) : info();
    auto *input = UiTest::find<KorUITextField>(page->view(), field);
    QVERIFY(input);
    QVERIFY(UiTest::tap(input));
    QTRY_VERIFY(input->isEditing());
    QTRY_COMPARE(page->view()->pos(), raised);
    // The bar's done button ends editing.
    QVERIFY(UiTest::tap(input->textFieldToolBar()->doneButton()));
    QTRY_VERIFY(!input->isEditing());
    QTRY_COMPARE(page->view()->pos(), home);
}

void TestProfile::keyboardBarKeepsTheFieldsInPlace_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("next");
    // The phone's keyboard would cover these two on the 4-inch screen (by 24 and 64 points).
    QTest::newRow("password, then its confirmation") << "iphone5"
                                                     << "password1"
                                                     << "password2";
    QTest::newRow("confirmation, then the nickname") << "iphone5"
                                                     << "password2"
                                                     << "nickName";
    QTest::newRow("3.5-inch: QQ, then Alipay") << "iphone4"
                                               << "qqNum"
                                               << "alipayNum";
}

void TestProfile::keyboardBarKeepsTheFieldsInPlace()
{
    QFETCH(QString, device);
    QFETCH(QString, field);
    QFETCH(QString, next);
    Device::instance().setModel(device == "iphone4" ? Device::Model::IPhone4 : Device::Model::IPhone5);
    QVERIFY(open(Account::Visitor));
    QWidget *window = m_world->window();
    QVERIFY(UiTest::showWindow(window));
    const QList<KorUITextField *> fields = info()->view()->findChildren<KorUITextField *>();
    // A visitor's form has six text fields; the before and after frames cover all of them.
    QCOMPARE(fields.size(), 6);
    // Frames are taken in window coordinates, so a move of the page or of any parent shows up as a
    // change.
    auto frames = [&] {
        QList<QRect> out;
        for (KorUITextField *f : fields)
            out << QRect(f->mapTo(window, QPoint(0, 0)), f->size());
        return out;
    };
    const QList<QRect> before = frames();
    auto *first = UiTest::find<KorUITextField>(info()->view(), field);
    auto *second = UiTest::find<KorUITextField>(info()->view(), next);
    QVERIFY(first && second);
    // Taken before the first tap, so the tap later aims where the second field was shown at rest.
    const QPoint secondCentre = second->mapTo(window, second->rect().center());

    QVERIFY(UiTest::tap(first));
    QTRY_VERIFY(first->isEditing());
    // Waiting for animations to end makes the frame comparison catch a move that an animation
    // would finish later.
    QTRY_COMPARE(Animation::runningCount(), 0);
    QCOMPARE(frames(), before);

    // The bar hides the whole tab bar, as the phone's keyboard does, and nothing of the form.
    KorUIToolBar *bar = first->textFieldToolBar();
    QVERIFY(bar->isVisible());
    const QRect barFrame(bar->mapTo(window, QPoint(0, 0)), bar->size());
    QWidget *tabBar = m_world->tabs()->barView();
    const QRect tabBarFrame(tabBar->mapTo(window, QPoint(0, 0)), tabBar->size());
    // The failure message gives the bar's position and size.
    QVERIFY2(barFrame.contains(tabBarFrame), qPrintable(QString("bar %1,%2 %3x%4")
                                                            .arg(barFrame.x())
                                                            .arg(barFrame.y())
                                                            .arg(barFrame.width())
                                                            .arg(barFrame.height())));
    // The bar sits on the window's bottom edge.
    QCOMPARE(barFrame.bottom(), window->rect().bottom());
    // Checks that hits on the tab bar's corners and centre land on the bar or a child of it, not
    // on a tab button.
    for (const QPoint corner : {tabBarFrame.topLeft(), tabBarFrame.topRight(), tabBarFrame.center()})
        QVERIFY(bar == window->childAt(corner) || bar->isAncestorOf(window->childAt(corner)));
    for (const QRect &frame : before)
        QVERIFY(!barFrame.intersects(frame));
    QCOMPARE(bar->doneButton()->geometry(), QRect(236, 3, 74, 38));

    // A tap where the next field was shown lands in it.
    QWidget *under = window->childAt(secondCentre);
    QVERIFY(under);
    // The tap goes to whichever widget is under the saved centre, converted to that widget's
    // coordinates, as a real tap would.
    QVERIFY(UiTest::tapAt(under, under->mapFrom(window, secondCentre)));
    QTRY_VERIFY(second->isEditing());
    // The second field takes editing from the first; the form still has not moved once animations
    // end.
    QVERIFY(!first->isEditing());
    QTRY_COMPARE(Animation::runningCount(), 0);
    QCOMPARE(frames(), before);
}

void TestProfile::leaving_data()
{
    QTest::addColumn<bool>("notification");
    QTest::addColumn<int>("left");
    // The back button pops only the settings screen, leaving the root and the screen beneath it.
    QTest::newRow("back button: one step") << false << 2;
    QTest::newRow("back-to-root notification: the whole stack") << true << 1;
}

void TestProfile::leaving()
{
    QFETCH(bool, notification);
    QFETCH(int, left);
    QVERIFY(open(Account::Member));
    if (notification)
        NotificationCenter::post(KorTopSlideViewController::kBackToRootNotification);
    else
        QVERIFY(UiTest::tap(UiTest::find(m_settings->view(), "backButton")));
    QTRY_COMPARE(stack()->viewControllers().size(), left);
    QTRY_VERIFY(!m_settings);
    // Leaving either way sends no profile update and no password change.
    QCOMPARE(m_world->sent(kUpdate).size() + m_world->sent(kPasswordChange).size(), 0);
}

QTEST_MAIN(TestProfile)
#include "tst_profile.moc"
