/*
 * Drives the login screen end to end against a sandbox server that records requests and can script
 * replies. init builds a fresh LaunchedApp for every test and cleanup destroys it. openLogin
 * launches the app, waits until the login screen is on top and settled with nothing in flight, and
 * then clears the recorded requests, so each test counts only what its own taps send. Tests find
 * widgets by object name, type into them and tap them. They then check the requests received, the
 * top alert, what was stored and which screen is on top. The keyboard tests check
 * FormKeyboardRaise on a bare widget and on the real form, and ShowWatcher samples the screen at
 * the moment the tabs appear.
 */
#include "InFlight.h"
#include "LaunchedApp.h"
#include "LoginReplyRows.h"
#include "UiTest.h"

#include "account/KorLoginViewController.h"
#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/Device.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/SecureFile.h"
#include "platform/TextField.h"
#include "platform/UserDefaults.h"
#include "platform/ViewTag.h"
#include "platform/Window.h"
#include "protocol/ClientToken.h"
#include "protocol/ProtocolDefaults.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"
#include "store/KorRefererUtil.h"
#include "ui/FormKeyboardRaise.h"
#include "ui/MyTabBarViewController.h"

#include <QFile>
#include <QJsonDocument>
#include <QtTest>

using Sandbox::ScriptedReply;

namespace {
// Runs a check each time the screen's view is shown; the view is left to be built when the
// screen needs it.
class ShowWatcher : public QObject
{
public:
    // The filter goes on the whole application, so the Show event of the screen's view is caught
    // whichever object delivers it and whenever that view is built.
    ShowWatcher(ViewController *screen, std::function<void()> onShow)
        : m_screen(screen)
        , m_onShow(std::move(onShow))
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // isViewLoaded is tested before view() is read, and a destroyed screen leaves m_screen
        // null, which stops the callback.
        if (event->type() == QEvent::Show && m_screen && m_screen->isViewLoaded() && watched == m_screen->view())
            m_onShow();
        // Returns the base result, so every event still reaches its receiver.
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<ViewController> m_screen;
    std::function<void()> m_onShow;
};
} // namespace

class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    // Destroying the app after each test means the next test's init starts from a new LaunchedApp.
    void cleanup() { m_app.reset(); }

    void layout_data();
    void layout();
    void localChecks_data();
    void localChecks();
    void checkBoxes();
    void loginAgainstServer();
    void loginRefused_data();
    void loginRefused();
    void oneTapRegistration_data();
    void oneTapRegistration();
    void registrationRefused();
    void recordlessReplyKeepsTheRecord_data();
    void recordlessReplyKeepsTheRecord();
    void referrerId_data();
    void referrerId();
    void passwordRetrieval_data();
    void passwordRetrieval();
    void keyboardRaise_data();
    void keyboardRaise();
    void keyboardOnTheLoginForm();
    void keyboardLeavesWithTheLoginForm();

private:
    KorLoginViewController *openLogin();
    void fill(const QString &phone, const QString &password);
    // All lookups search by object name under the current login screen, so they need openLogin to
    // have succeeded first.
    bool tapNamed(const QString &name) { return UiTest::tap(UiTest::find(m_screen, name)); }
    KorUITextField *input(const QString &name) { return UiTest::find<KorUITextField>(m_screen, name); }
    Button *button(const QString &name) { return UiTest::find<Button>(m_screen, name); }
    KorUILabel *label(const QString &name) { return UiTest::find<KorUILabel>(m_screen, name); }
    LaunchedApp &app() { return *m_app; }
    std::unique_ptr<LaunchedApp> m_app;
    // Set by openLogin. It is null when the screen never appeared or its requests never finished.
    QPointer<KorLoginViewController> m_screen;
};

void TestLogin::init()
{
    m_app = std::make_unique<LaunchedApp>();
    // The guide was seen and no user is stored: the loading screen opens the login screen.
    UserDefaults::setFlag("kIsNotFirstRun", true);
}

KorLoginViewController *TestLogin::openLogin()
{
    app().launch();
    // Waits for the screen to be both on top and settled, so taps do not land during its
    // appearance.
    const bool shown =
        Wait::until([this] { return app().topName() == QLatin1String("KorLoginViewController") && app().settled(); });
    m_screen = shown ? qobject_cast<KorLoginViewController *>(app().top()) : nullptr;
    if (m_screen)
        m_screen = Wait::untilNoneInFlight() ? m_screen : nullptr;
    app().sandbox().clearRequests();
    return m_screen;
}

void TestLogin::fill(const QString &phone, const QString &password)
{
    // An empty value types nothing, so that field stays as the screen left it.
    if (!phone.isEmpty())
        QTest::keyClicks(input("userPhone"), phone);
    if (!password.isEmpty())
        QTest::keyClicks(input("userPassword"), password);
}

void TestLogin::layout_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<int>("dy");
    QTest::newRow("system 7") << "7.1" << 0;
    // Before system 7 every frame sits 20 points higher. For example, the title bar y becomes 20 +
    // (-20) = 0 and the login button y becomes 234 - 20 = 214.
    QTest::newRow("system 6") << "6.1" << -20;
}

void TestLogin::layout()
{
    QFETCH(QString, system);
    QFETCH(int, dy);
    Device::instance().setSystemVersion(system);
    QVERIFY(openLogin());
    auto frame = [this](const QString &name) { return Frame::of(UiTest::find(m_screen, name)).toRect(); };
    QCOMPARE(frame("titleBar"), QRect(0, 20 + dy, 420, 44));
    QCOMPARE(frame("userPhone"), QRect(30, 94 + dy, 260, 30));
    QCOMPARE(frame("userPassword"), QRect(30, 134 + dy, 260, 30));
    QCOMPARE(frame("rememberPhone"), QRect(30, 174 + dy, 30, 30));
    QCOMPARE(frame("rememberPassword"), QRect(150, 174 + dy, 30, 30));
    QCOMPARE(frame("loginBtn"), QRect(30, 234 + dy, 260, 40));
    QCOMPARE(frame("findPassword"), QRect(95, 294 + dy, 60, 20));
    QCOMPARE(frame("aKeyRegister"), QRect(165, 294 + dy, 60, 20));
    QCOMPARE(frame("serviceLine"), QRect(0, 364 + dy, 320, 20));
    // The tags are checked because code elsewhere can find these controls by tag.
    QCOMPARE(ViewTag::of(button("loginBtn")), 1002);
    QCOMPARE(ViewTag::of(button("rememberPhone")), 1000);
    QCOMPARE(ViewTag::of(label("findPassword")), 100);
    QCOMPARE(ViewTag::of(label("aKeyRegister")), 101);
    QCOMPARE(input("userPhone")->placeholderText(), QString("账号:手机号"));
    QCOMPARE(input("userPassword")->placeholderText(), QString("密码:"));
    QCOMPARE(input("userPassword")->echoMode(), QLineEdit::Password);
    QCOMPARE(input("userPhone")->keyboardType(), TextField::KeyboardType::NumberPad);
    QCOMPARE(label("findPassword")->text(), QString("找回密码"));
    QCOMPARE(label("aKeyRegister")->text(), QString("一键注册"));
    QCOMPARE(UiTest::find<QLabel>(m_screen, "serviceLine")->text(), QString("客服QQ:800012345"));
    QCOMPARE(UiTest::find<QLabel>(m_screen, "groupLine")->text(), QString("官方Q群:300012345"));
    for (const char *image :
         {"myTextfield.png", "cb_glossy_on.png", "cb_glossy_off.png", "300_80_A.png", "300_80_B.png"})
        QVERIFY2(Images::exists(image), image);
    // The screenshot name takes the first character of the version, so "7.1" gives
    // "login-system7".
    QVERIFY(!UiTest::screenshot(app().window(), "login-system" + system.left(1)).isEmpty());
}

void TestLogin::localChecks_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    // With both fields empty, the number message shows, which means the number is checked before
    // the password.
    QTest::newRow("both empty: the number first") << ""
                                                  << ""
                                                  << "手机号不能为空";
    QTest::newRow("number empty") << ""
                                  << "abc"
                                  << "手机号不能为空";
    QTest::newRow("password empty") << "13800000000"
                                    << ""
                                    << "密码不能为空";
}

void TestLogin::localChecks()
{
    QFETCH(QString, phone);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QVERIFY(openLogin());
    fill(phone, password);
    QVERIFY(tapNamed("loginBtn"));
    QVERIFY(Alert::topAlert());
    QCOMPARE(Alert::topAlert()->title(), QString("错误"));
    QCOMPARE(Alert::topAlert()->message(), message);
    QCOMPARE(Alert::topAlert()->buttons(), QStringList{"确定"});
    QVERIFY(!UiTest::screenshot(app().window(), "login-check").isEmpty());
    Alert::topAlert()->press(0);
    // No request in flight after the alert shows that the local checks stop before anything is
    // sent.
    QCOMPARE(HttpUtil::inFlightCount(), 0); // nothing was sent
    QCOMPARE(app().topName(), QString("KorLoginViewController"));
}

void TestLogin::checkBoxes()
{
    QVERIFY(openLogin());
    Button *box = button("rememberPhone");
    // Comparing cache keys checks that the box shows the very images Images hands out, not merely
    // images that look alike.
    const qint64 on = Images::image("cb_glossy_on.png").cacheKey();
    const qint64 off = Images::image("cb_glossy_off.png").cacheKey();
    QCOMPARE(box->image(Button::Normal).cacheKey(), on);
    QVERIFY(UiTest::tap(box));
    QCOMPARE(box->image(Button::Normal).cacheKey(), off);
    // Tapping the phone box flips only its own flag. The password flag keeps its starting value of
    // true.
    QVERIFY(!m_screen->isRememberPhone);
    QVERIFY(m_screen->isRememberPassword);
    QVERIFY(UiTest::tap(box));
    QCOMPARE(box->image(Button::Normal).cacheKey(), on);
    QVERIFY(m_screen->isRememberPhone);
    QVERIFY(UiTest::tap(button("rememberPassword")));
    QVERIFY(!m_screen->isRememberPassword);
    QCOMPARE(HttpUtil::inFlightCount(), 0);
    QVERIFY(!Alert::topAlert());
}

void TestLogin::loginAgainstServer()
{
    // The password holds a space and an ampersand, so it would stand out if sent unhashed or
    // wrongly encoded.
    const auto user = app().sandbox().createUser("13800138000", "hunter2 &x");
    QVERIFY(user);
    QVERIFY(openLogin());
    fill("13800138000", "hunter2 &x");
    QVERIFY(tapNamed("loginBtn"));
    QTRY_COMPARE(app().topName(), QString("MyTabBarViewController"));
    const auto reqs = app().sandbox().requestsTo("users/ios/login");
    QCOMPARE(reqs.size(), 1);
    QCOMPARE(reqs[0].method, QString("GET"));
    // The names are compared as an ordered list, so both the order and the absence of extra
    // parameters are checked.
    QCOMPARE(reqs[0].paramNames(), QStringList({"users[mobile]", "users[password]", "token"}));
    QCOMPARE(reqs[0].param("users[mobile]"), std::optional<QString>("13800138000"));
    QCOMPARE(reqs[0].param("users[password]"), std::optional<QString>(KorConfigDeviceInfo::md5("hunter2 &x")));
    // The token must parse with the login time table, not just be present.
    QVERIFY(ClientToken::parse(*reqs[0].param("token"), Protocol::kLoginTimeTable));
    // Only the md5 of the password may appear in the request target.
    QVERIFY(!reqs[0].rawTarget.contains("hunter2"));
    QVERIFY(!reqs[0].hasHeader("Cookie"));

    // The stored record must equal the server's own record for this user.
    QCOMPARE(KorBusinessContext::readUserRecord(), app().sandbox().server().user(user->id)->toRecord());
    QCOMPARE(KorBusinessContext::sharedInstance().userDic.value("id").toString(), user->id);
    QCOMPARE(DataUtil::readString("userId"), std::optional<QString>(user->id));
    QCOMPARE(DataUtil::readInteger("is_login_point"), 1);
    QVERIFY(UserDefaults::flag("kIsNotFirstRun"));
    QVERIFY(UserDefaults::flag("kHasNoRefferer")); // the account has no inviter
    QVERIFY(!DataUtil::getKeychain("idfa"));       // a login keeps no device item
    // A plain login leaves the tab index at 0 and the root stack at one controller.
    QCOMPARE(app().tabs()->currentIndex(), 0);     // and leaves the tab alone
    QCOMPARE(app().root()->viewControllers().size(), 1);
}

void TestLogin::loginRefused_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ban");
    QTest::addColumn<QByteArray>("reply"); // scripted; empty: the server's own answer
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("isReal");
    // A row with an empty reply gets the sandbox's real answer, so the banned row depends on
    // banUser. The unparsable row expects no alert, and its isReal of -1 is then never checked.
    QTest::newRow("wrong password") << "wrong" << false << QByteArray() << "用户名或密码错误" << 0;
    QTest::newRow("banned") << "secret" << true << QByteArray() << "帐号被临时锁定，请咨询客服QQ800012345" << 1;
    QTest::newRow("session lost") << "secret" << false << QByteArray(R"({"error":"session_error"})")
                                  << "身份验证失败，请退出重新登录" << 0;
    QTest::newRow("unparsable: nothing") << "secret" << false << QByteArray("<html>") << QString() << -1;
}

void TestLogin::loginRefused()
{
    QFETCH(QString, password);
    QFETCH(bool, ban);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    QFETCH(int, isReal);
    const auto user = app().sandbox().createUser("13900000000", "secret");
    if (ban)
        app().sandbox().banUser(user->id);
    if (!reply.isEmpty())
        app().sandbox().script("users/ios/login", ScriptedReply::raw(reply));
    QVERIFY(openLogin());
    fill("13900000000", password);
    QVERIFY(tapNamed("loginBtn"));
    // Waits first for the request and then for its reply to be handled, so the alert checks see
    // the result.
    QTRY_COMPARE(app().sandbox().requestsTo("users/ios/login").size(), 1);
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    if (message.isEmpty()) {
        QVERIFY(!Alert::topAlert());
    } else {
        QVERIFY(Alert::topAlert());
        QCOMPARE(Alert::topAlert()->title(), QString("提示"));
        QCOMPARE(Alert::topAlert()->message(), message);
        QVERIFY(app().env().logLines().contains(QString("isReal=%1").arg(isReal)));
        Alert::topAlert()->press(0);
    }
    QCOMPARE(app().topName(), QString("KorLoginViewController"));
    QVERIFY(!QFile::exists(KorBusinessContext::userFilePath()));
    // A failed attempt can be repeated as it is.
    QVERIFY(tapNamed("loginBtn"));
    QTRY_COMPARE(app().sandbox().requestsTo("users/ios/login").size(), 2);
}

void TestLogin::oneTapRegistration_data()
{
    QTest::addColumn<QByteArray>("reply"); // scripted; empty: the server registers a visitor
    QTest::addColumn<int>("tabIndex");
    QTest::addColumn<bool>("noReferrer");
    // A new visitor lands on tab 1 and sets the no-referrer flag. The scripted reply with
    // exchanged_count "3" and referer "12" lands on tab 0 and clears that flag.
    QTest::newRow("new visitor") << QByteArray() << 1 << true;
    QTest::newRow("has exchanged, invited")
        << QByteArray(R"({"id":"88","exchanged_count":"3","referer":"12"})") << 0 << false;
}

void TestLogin::oneTapRegistration()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, tabIndex);
    QFETCH(bool, noReferrer);
    if (!reply.isEmpty())
        app().sandbox().script("users/ios/visitorLogin", ScriptedReply::json(reply));
    QVERIFY(openLogin());
    QVERIFY(tapNamed("aKeyRegister"));
    QTRY_COMPARE(app().topName(), QString("MyTabBarViewController"));
    const auto reqs = app().sandbox().requestsTo("users/ios/visitorLogin");
    QCOMPARE(reqs.size(), 1);
    // The imei the app stored is what it must have sent, and sign must be the md5 of that same
    // string.
    const QString imei = *DataUtil::readString("imei");
    QCOMPARE(reqs[0].method, QString("POST"));
    QCOMPARE(reqs[0].paramNames(), QStringList({"users[phoneModel]", "users[imei]", "users[imsi]", "net", "sign",
                                                "token", "users[referer]"}));
    QCOMPARE(reqs[0].param("users[phoneModel]"), std::optional<QString>("iPhone"));
    QCOMPARE(reqs[0].param("users[imei]"), std::optional<QString>(imei));
    QCOMPARE(reqs[0].param("sign"), std::optional<QString>(KorConfigDeviceInfo::md5(imei)));
    QVERIFY(!reqs[0].hasHeader("Cookie"));

    // Without a script, the expected record is the server's visitor for this imei. With a script,
    // the expected record is the scripted JSON exactly as sent.
    const QJsonObject expected = reply.isEmpty() ? app().sandbox().server().visitorByImei(imei)->toRecord()
                                                 : QJsonDocument::fromJson(reply).object();
    QCOMPARE(KorBusinessContext::readUserRecord(), expected);
    QCOMPARE(KorBusinessContext::sharedInstance().userDic, expected);
    QCOMPARE(DataUtil::readString("userId"), std::optional<QString>(expected.value("id").toString()));
    // Registration stores the device id in the keychain under "idfa". A login does not, as
    // loginAgainstServer checks.
    QCOMPARE(DataUtil::getKeychain("idfa"), std::optional<QString>(KorConfigDeviceInfo::getDeviceID()));
    QCOMPARE(DataUtil::readInteger("is_login_point"), 1);
    QCOMPARE(UserDefaults::flag("kHasNoRefferer"), noReferrer);
    QVERIFY(UserDefaults::flag("kIsNotFirstRun"));
    QCOMPARE(app().tabs()->currentIndex(), tabIndex);
}

void TestLogin::registrationRefused()
{
    // A scripted error body is enough to get the lock message, even though no account was banned.
    app().sandbox().script("users/ios/visitorLogin", ScriptedReply::json(R"({"error":"帐号被封"})"));
    QVERIFY(openLogin());
    QVERIFY(tapNamed("aKeyRegister"));
    QTRY_VERIFY(Alert::topAlert());
    QCOMPARE(Alert::topAlert()->message(), QString("帐号被临时锁定，请咨询客服QQ800012345"));
    Alert::topAlert()->press(0);
    QCOMPARE(app().topName(), QString("KorLoginViewController"));
    QVERIFY(!DataUtil::getKeychain("idfa"));
    QVERIFY(!QFile::exists(KorBusinessContext::userFilePath()));
}

void TestLogin::recordlessReplyKeepsTheRecord_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("registration");
    // Each shared reply yields two rows, one through login and one through registration, for
    // example "login: X" and "registration: X".
    for (const LoginReplyRow &row : recordlessLoginReplies()) {
        QTest::addRow("login: %s", row.name) << row.reply << false;
        QTest::addRow("registration: %s", row.name) << row.reply << true;
    }
}

void TestLogin::recordlessReplyKeepsTheRecord()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, registration);
    app().sandbox().script(registration ? "users/ios/visitorLogin" : "users/ios/login", ScriptedReply::json(reply));
    QVERIFY(openLogin());
    // The record an earlier run stored (the automatic login was refused with an error).
    app().storeUser(R"({"id":"7","mobile":"13900000000","password":"P"})");
    DataUtil::wrtiteString(QString("7"), "userId");
    // The stored bytes are read before the tap so they can be compared exactly afterwards.
    const auto stored = SecureFile::read(KorBusinessContext::userFilePath());
    if (registration) {
        QVERIFY(tapNamed("aKeyRegister"));
    } else {
        fill("13900000000", "secret");
        QVERIFY(tapNamed("loginBtn"));
    }
    QTRY_COMPARE(app().sandbox().requestsTo(registration ? "users/ios/visitorLogin" : "users/ios/login").size(), 1);
    QTRY_COMPARE(HttpUtil::inFlightCount(), 0);
    QCOMPARE(SecureFile::read(KorBusinessContext::userFilePath()), stored);
    QCOMPARE(DataUtil::readString("userId"), std::optional<QString>("7"));
    // A reply without a record must not mark a login, store a device item, show an alert or leave
    // the screen.
    QCOMPARE(DataUtil::readInteger("is_login_point"), 0);
    QVERIFY(!DataUtil::getKeychain("idfa"));
    QVERIFY(Alert::visibleAlerts().isEmpty());
    QCOMPARE(app().topName(), QString("KorLoginViewController"));
}

void TestLogin::referrerId_data()
{
    QTest::addColumn<QString>("plist");
    QTest::addColumn<QString>("referer");
    // Both the shipped file and a missing file are expected to send referer "0".
    QTest::newRow("shipped") << ":/bundle/RefererInfo.plist"
                             << "0";
    QTest::newRow("missing file") << "/nonexistent/RefererInfo.plist"
                                  << "0";
}

void TestLogin::referrerId()
{
    QFETCH(QString, plist);
    QFETCH(QString, referer);
    // Only resource paths are checked to exist, because the second row relies on its file being
    // absent.
    if (plist.startsWith(':'))
        QVERIFY(QFile::exists(plist));
    KorRefererUtil::setPlistPath(plist);
    QVERIFY(openLogin());
    QVERIFY(tapNamed("aKeyRegister"));
    QTRY_COMPARE(app().sandbox().requestsTo("users/ios/visitorLogin").size(), 1);
    QCOMPARE(app().sandbox().requestsTo("users/ios/visitorLogin")[0].param("users[referer]"),
             std::optional<QString>(referer));
    // The shipped path is put back because the setting is made on KorRefererUtil, not on this
    // test's app.
    KorRefererUtil::setPlistPath(":/bundle/RefererInfo.plist");
}

void TestLogin::passwordRetrieval_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("bound");
    QTest::addColumn<QString>("message"); // empty: the new password
    // Button 1 is "找回" and button 0 is "取消". The message "-" marks the cancel row, where nothing
    // is sent and no alert follows.
    QTest::newRow("bound device") << "13700000000" << 1 << true << QString();
    QTest::newRow("another device") << "13700000000" << 1 << false << "请在绑定该帐号的设备上找回密码";
    QTest::newRow("empty number") << "" << 1 << true << "手机号不能为空!";
    QTest::newRow("cancel") << "13700000000" << 0 << true << "-";
}

void TestLogin::passwordRetrieval()
{
    QFETCH(QString, typed);
    QFETCH(int, button);
    QFETCH(bool, bound);
    QFETCH(QString, message);
    // The account is bound either to this device's id or to another id, which decides whether the
    // server allows retrieval.
    app().sandbox().createUser("13700000000", "forgotten", bound ? KorConfigDeviceInfo::getDeviceID() : "OTHER-DEVICE");
    QVERIFY(openLogin());
    QVERIFY(UiTest::tap(label("findPassword")));
    Alert *alert = Alert::topAlert();
    QVERIFY(alert);
    QCOMPARE(alert->title(), QString("找回密码"));
    QCOMPARE(alert->message(), QString());
    QCOMPARE(alert->buttons(), QStringList({"取消", "找回"}));
    TextField *field = alert->textField();
    QVERIFY(field);
    QCOMPARE(field->placeholderText(), QString("请输入注册手机号"));
    QCOMPARE(field->keyboardType(), TextField::KeyboardType::NumberPad);
    QTest::keyClicks(field, typed);
    QVERIFY(!UiTest::screenshot(app().window(), "login-retrieval").isEmpty());
    // The alert's buttons are found by name, as alertButton followed by the index in the buttons
    // list.
    QVERIFY(UiTest::tap(UiTest::find(alert, QString("alertButton%1").arg(button))));

    // Both cancel and an empty number stop before any request. Only the empty number shows an
    // error alert.
    if (message == "-" || message == "手机号不能为空!") {
        QCOMPARE(HttpUtil::inFlightCount(), 0); // nothing was sent
        if (message != "-") {
            QVERIFY(Alert::topAlert());
            QCOMPARE(Alert::topAlert()->title(), QString("错误"));
            QCOMPARE(Alert::topAlert()->message(), message);
        } else {
            QVERIFY(!Alert::topAlert());
        }
        return;
    }
    QTRY_COMPARE(app().sandbox().requestsTo("users/retrievePassword").size(), 1);
    const auto req = app().sandbox().requestsTo("users/retrievePassword")[0];
    QCOMPARE(req.method, QString("POST"));
    QCOMPARE(req.paramNames(), QStringList({"user[mobile]", "user[imei]"}));
    QCOMPARE(req.param("user[mobile]"), std::optional<QString>(typed));
    QCOMPARE(req.param("user[imei]"), std::optional<QString>(KorConfigDeviceInfo::getDeviceID()));
    QTRY_VERIFY(Alert::topAlert());
    QCOMPARE(Alert::topAlert()->title(), QString("提示"));
    if (!message.isEmpty()) {
        QCOMPARE(Alert::topAlert()->message(), message);
        // After a refusal the phone field is left empty.
        QVERIFY(input("userPhone")->text().isEmpty());
        return;
    }
    // On success the app fills the password field with the new password and the phone field with
    // the typed number, so the next login tap works as is.
    const QString newPassword = input("userPassword")->text();
    QVERIFY(!newPassword.isEmpty());
    QCOMPARE(Alert::topAlert()->message(), "您的新密码为:" + newPassword);
    QCOMPARE(input("userPhone")->text(), typed);
    QVERIFY(!UiTest::screenshot(app().window(), "login-new-password").isEmpty());
    Alert::topAlert()->press(0);
    // "登录" now signs in with the new password.
    QVERIFY(tapNamed("loginBtn"));
    QTRY_COMPARE(app().topName(), QString("MyTabBarViewController"));
}

void TestLogin::keyboardRaise_data()
{
    QTest::addColumn<int>("viewHeight");
    QTest::addColumn<qreal>("fieldY");
    QTest::addColumn<int>("extraRaise");
    QTest::addColumn<bool>("homeOnReturn");
    QTest::addColumn<int>("raisedY");
    // The keyboard's bar covers the bottom 50 points of the window.
    QTest::newRow("not covered") << 568 << 94.0 << 0 << false << 0;
    QTest::newRow("covered by 76") << 100 << 94.0 << 0 << false << -76;
    QTest::newRow("covered, before system 7") << 100 << 94.0 << 20 << false << -96;
    QTest::newRow("lower field, back on return") << 100 << 134.0 << 0 << true << -116;
    // 18.5 + 32 - 50 = 0.5, which truncates to 0, so the view does not move.
    QTest::newRow("covered by less than 1") << 100 << 18.5 << 0 << false << 0; // 0.5 truncates to 0
}

void TestLogin::keyboardRaise()
{
    QFETCH(int, viewHeight);
    QFETCH(qreal, fieldY);
    QFETCH(int, extraRaise);
    QFETCH(bool, homeOnReturn);
    QFETCH(int, raisedY);
    QWidget view;
    view.resize(320, viewHeight);
    TextField field(&view);
    Frame::set(&field, QRectF(30, fieldY, 260, 30));
    // homeOnSmallOverlap is off, so only homeOnReturn decides whether the return key brings the
    // view back.
    FormKeyboardRaise rule(
        {.homeX = 0, .extraRaise = extraRaise, .homeOnSmallOverlap = false, .homeOnReturn = homeOnReturn});
    rule.beginEditing(&view, &field);
    QTRY_COMPARE(view.pos(), QPoint(0, raisedY));
    // shouldReturn must answer true. The view then goes home only when homeOnReturn is set and
    // otherwise stays raised.
    QVERIFY(rule.shouldReturn(&view, &field));
    QTRY_COMPARE(view.pos(), QPoint(0, homeOnReturn ? 0 : raisedY));
}

void TestLogin::keyboardOnTheLoginForm()
{
    QVERIFY(openLogin());
    QVERIFY(UiTest::showWindow(app().window()));
    QWidget *view = m_screen->view();
    QVERIFY(UiTest::tap(input("userPassword")));
    QTRY_VERIFY(input("userPassword")->isEditing());
    QVERIFY(input("userPassword")->inputAccessoryView()->isVisible());
    QVERIFY(!UiTest::screenshot(app().window(), "login-keyboard").isEmpty());
    // The form sits above the keyboard's bar: it never moves.
    QCOMPARE(input("userPassword")->inputAccessoryView()->geometry(), QRect(0, 568 - 50, 320, 50));
    // The password field ends at 164, so the overlap is 166 - 518 = -352. A negative overlap
    // leaves the view at its origin.
    QCOMPARE(FormKeyboardRaise::overlap(view, input("userPassword")), 166 - (568 - 50));
    QCOMPARE(view->pos(), QPoint(0, 0));
    // The keyboard toolbar's done button ends editing as the return key does.
    QVERIFY(UiTest::tap(input("userPassword")->textFieldToolBar()->doneButton()));
    QTRY_VERIFY(!input("userPassword")->isEditing());
    QCOMPARE(view->pos(), QPoint(0, 0));
}

void TestLogin::keyboardLeavesWithTheLoginForm()
{
    const auto user = app().sandbox().createUser("13800138000", "hunter2");
    QVERIFY(user);
    QVERIFY(openLogin());
    QVERIFY(UiTest::showWindow(app().window()));
    fill("13800138000", "hunter2");
    QVERIFY(UiTest::tap(input("userPassword")));
    QTRY_VERIFY(input("userPassword")->isEditing());
    // Held by QPointer because the bar may be destroyed together with the form, which the last
    // check allows.
    const QPointer<QWidget> bar = input("userPassword")->inputAccessoryView();
    QVERIFY(bar->isVisible());

    // What the user sees the moment the tabs come on screen.
    MyTabBarViewController *tabs = app().tabs();
    std::optional<bool> barShownWithTabs;
    // The watcher records the bar's visibility at the moment the tab view is shown. If the tabs
    // never show, the optional stays empty and the comparison below fails.
    ShowWatcher watcher(tabs, [&] { barShownWithTabs = bar && bar->isVisible(); });
    QVERIFY(tapNamed("loginBtn"));
    QTRY_VERIFY(tabs->isViewLoaded() && tabs->view()->isVisible());
    QCOMPARE(barShownWithTabs, std::optional<bool>(false));
    QTRY_COMPARE(app().topName(), QString("MyTabBarViewController"));
    QVERIFY(!bar || !bar->isVisible());
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
