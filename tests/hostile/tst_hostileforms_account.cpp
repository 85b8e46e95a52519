#include "HostileReplies.h"
#include "SignedInWorld.h"
#include "UiTest.h"

#include "account/KorAccountSettingViewController.h"
#include "account/KorAlterInfoViewController.h"
#include "account/KorAlterPasswordViewController.h"
#include "account/KorLoginViewController.h"
#include "account/KorOtherViewController.h"
#include "platform/Alert.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/ScrollView.h"
#include "ui/KorUILabel.h"
#include "ui/KorUITextField.h"

#include <QtTest>

using Account = SignedInWorld::Account;
using Hostile::FormAction;
using Sandbox::ScriptedReply;

namespace {
constexpr int kSettingsTab = 1;
constexpr int kMoreTab = KorOtherViewController::kTabIndex;

// The account settings over another screen, as the catalogues' mobile gate pushes them.
bool openSettings(SignedInWorld &world)
{
    if (!world.showTab(kSettingsTab))
        return false;
    world.tabStack(kSettingsTab)->pushViewController(new ViewController, false);
    world.tabStack(kSettingsTab)->pushViewController(ScreenFactory::create("KorAccountSettingViewController"), false);
    return qobject_cast<KorAccountSettingViewController *>(world.tabStack(kSettingsTab)->topViewController());
}

KorAccountSettingViewController *settings(SignedInWorld &world)
{
    NavigationController *stack = world.tabStack(kSettingsTab);
    return stack ? qobject_cast<KorAccountSettingViewController *>(stack->topViewController()) : nullptr;
}

void retype(TextField *field, const QString &text)
{
    field->clear();
    UiTest::type(field, text);
}

bool saveMember(SignedInWorld &world)
{
    KorAccountSettingViewController *screen = settings(world);
    if (!screen)
        return false;
    KorAlterInfoViewController *page = screen->infoPage();
    retype(page->nickName, "ming");
    retype(page->qqNum, "987654");
    return UiTest::tap(page->saveBtn);
}

// The visitor binds a number: the form, then "确认保存" on the confirmation.
bool bindVisitor(SignedInWorld &world)
{
    KorAccountSettingViewController *screen = settings(world);
    if (!screen)
        return false;
    KorAlterInfoViewController *page = screen->infoPage();
    retype(page->firstPhoneNum, "13912345678");
    retype(page->nickName, "ming");
    retype(page->qqNum, "10001");
    retype(page->alipayNum, "ming@example.com");
    retype(page->password1, "abc123");
    retype(page->password2, "abc123");
    if (!UiTest::tap(page->saveBtn) || !Alert::topAlert())
        return false;
    return Alert::topAlert()->pressButton("确认保存");
}

bool openPasswordPage(SignedInWorld &world)
{
    if (!openSettings(world))
        return false;
    KorAccountSettingViewController *screen = settings(world);
    for (KorUILabel *label : screen->view()->findChildren<KorUILabel *>()) {
        if (label->text() == QString("修改密码")) {
            return UiTest::tap(label)
                   && QTest::qWaitFor([screen] { return screen->mainView()->contentOffset() == QPointF(320, 0); });
        }
    }
    return false;
}

bool changePassword(SignedInWorld &world)
{
    KorAccountSettingViewController *screen = settings(world);
    if (!screen)
        return false;
    KorAlterPasswordViewController *page = screen->passwordPage();
    retype(page->oldPassword, SignedInWorld::kPassword);
    retype(page->myNewPassword, "abc");
    retype(page->confirmPassword, "abc");
    return UiTest::tap(page->saveBtn);
}

bool openMore(SignedInWorld &world) { return world.showTab<KorOtherViewController>(kMoreTab); }

// The log-out request has no row of its own; the menu's own call sends it.
bool logOut(SignedInWorld &world)
{
    auto *more = world.tabRoot<KorOtherViewController>(kMoreTab);
    if (!more)
        return false;
    more->terminateWithSuccess();
    return true;
}

bool openLogin(SignedInWorld &world)
{
    if (!world.showTab(kMoreTab))
        return false;
    world.tabStack(kMoreTab)->pushViewController(ScreenFactory::create("KorLoginViewController"), false);
    return qobject_cast<KorLoginViewController *>(world.visibleScreen());
}

// "找回密码", the registered number typed into the alert's field, then "找回".
bool retrievePassword(SignedInWorld &world)
{
    auto *login = qobject_cast<KorLoginViewController *>(world.visibleScreen());
    if (!login || !UiTest::tap(login->findPassword))
        return false;
    Alert *alert = Alert::topAlert();
    if (!alert || !alert->textField())
        return false;
    QTest::keyClicks(alert->textField(), SignedInWorld::kMobile);
    return UiTest::tap(UiTest::find(alert, "alertButton1"));
}

QList<FormAction> actions()
{
    return {
        {.endpoint = "users/update", .prepare = openSettings, .send = saveMember},
        {.endpoint = "users/update2", .account = Account::Visitor, .prepare = openSettings, .send = bindVisitor},
        {.endpoint = "users/password", .prepare = openPasswordPage, .send = changePassword},
        {.endpoint = "users/logOut", .prepare = openMore, .send = logOut},
        {.endpoint = "users/retrievePassword", .prepare = openLogin, .send = retrievePassword},
    };
}
} // namespace

// The account's forms: whatever the service answers, the screen stays alive, the stored account
// stays the signed-in one and the user can send the form again.
class TestHostileFormsAccount : public Hostile::FormSuite
{
    Q_OBJECT
public:
    TestHostileFormsAccount()
        : FormSuite(actions(), 3)
    {
    }
};

QTEST_MAIN(TestHostileFormsAccount)
#include "tst_hostileforms_account.moc"
