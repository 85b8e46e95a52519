/*
 * Steps that drive the app's screens the way a user would: they push screens onto tab stacks by
 * class name, clear and type into fields, tap buttons and answer alerts, and each returns false as
 * soon as a screen, field or alert it needs is missing. Several steps build on each other.
 * openOrderForm sets the balance and the handed-over catalogue data before pushing the form,
 * orderBooked places an order and waits for the success pop-up, and shareOrder then acts on that
 * pop-up. The offer-wall steps depend on showWalls having installed RecordingOfferWall before
 * openWall creates a channel screen.
 */
#include "FormSteps.h"
#include "DiskWriter.h"

#include "HostileReplies.h"
#include "UiTest.h"

#include "account/KorAccountSettingViewController.h"
#include "account/KorAlterInfoViewController.h"
#include "account/KorAlterPasswordViewController.h"
#include "earn/KorEverydayLivenessViewController.h"
#include "earn/KorEverydaySignInViewController.h"
#include "earn/KorGetInvitationViewController.h"
#include "earn/KorQuDao2ViewController.h"
#include "exchange/KorExchangeDetailViewController.h"
#include "platform/Alert.h"
#include "platform/Clock.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/ScrollView.h"
#include "platform/UserDefaults.h"
#include "platform/sdk/OfferWallFake.h"
#include "store/DataUtil.h"
#include "store/KorBusinessContext.h"
#include "ui/KorUILabel.h"
#include "ui/KorUITextField.h"
#include "ui/widgets/KorAlertView.h"

#include <QtTest>

using Sandbox::ScriptedReply;

namespace Steps {
namespace {
// Clears the field first, so the typed text replaces whatever the form filled in rather than being
// appended to it.
void retype(TextField *field, const QString &text)
{
    field->clear();
    UiTest::type(field, text);
}
} // namespace

// A plain ViewController is pushed first, so the settings screen sits over another screen. The
// step succeeds only if the settings screen ends up on top.
bool openSettings(SignedInWorld &world)
{
    if (!world.showTab(kSettingsTab))
        return false;
    world.tabStack(kSettingsTab)->pushViewController(new ViewController, false);
    world.tabStack(kSettingsTab)->pushViewController(ScreenFactory::create("KorAccountSettingViewController"), false);
    return qobject_cast<KorAccountSettingViewController *>(world.tabStack(kSettingsTab)->topViewController());
}

// Returns null when the settings tab has no stack or its top screen is not the settings screen.
// Steps that act on an already opened settings screen start from here.
KorAccountSettingViewController *settings(SignedInWorld &world)
{
    NavigationController *stack = world.tabStack(kSettingsTab);
    return stack ? qobject_cast<KorAccountSettingViewController *>(stack->topViewController()) : nullptr;
}

// Fills the member's info page with a fixed nickname and QQ number, and reports whether the save
// tap landed.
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

// Both password fields get the same value. The save tap must raise an alert, and the result is
// whether its "确认保存" button could be pressed.
bool bindVisitor(SignedInWorld &world)
{
    KorAccountSettingViewController *screen = settings(world);
    if (!screen)
        return false;
    KorAlterInfoViewController *page = screen->infoPage();
    retype(page->firstPhoneNum, kBoundMobile);
    retype(page->nickName, "ming");
    retype(page->qqNum, "10001");
    retype(page->alipayNum, "ming@example.com");
    retype(page->password1, kBoundPassword);
    retype(page->password2, kBoundPassword);
    if (!UiTest::tap(page->saveBtn) || !Alert::topAlert())
        return false;
    return Alert::topAlert()->pressButton("确认保存");
}

// The "修改密码" label is found by its text. After the tap, the step waits until the main scroll view
// reaches the (320, 0) offset. It returns false when no label carries that text or the scroll
// never gets there.
bool openPasswordPage(SignedInWorld &world)
{
    if (!openSettings(world))
        return false;
    KorAccountSettingViewController *screen = settings(world);
    for (KorUILabel *label : screen->view()->findChildren<KorUILabel *>()) {
        if (label->text() == QString("修改密码")) {
            return UiTest::tap(label)
                   && Wait::until([screen] { return screen->mainView()->contentOffset() == QPointF(320, 0); });
        }
    }
    return false;
}

// The old password typed in is the world's sign-in password, and the new one goes in twice.
bool changePassword(SignedInWorld &world)
{
    KorAccountSettingViewController *screen = settings(world);
    if (!screen)
        return false;
    KorAlterPasswordViewController *page = screen->passwordPage();
    retype(page->oldPassword, SignedInWorld::kPassword);
    retype(page->myNewPassword, kNewPassword);
    retype(page->confirmPassword, kNewPassword);
    return UiTest::tap(page->saveBtn);
}

// Sets level 1 with exactly one order's price, so a single order can be afforded and nothing more.
bool affordOneOrder(SignedInWorld &world) { return Hostile::setBalance(world, 1, kPrice); }

// Returns null whenever the visible screen is not the exchange detail form.
KorExchangeDetailViewController *orderForm(SignedInWorld &world)
{
    return qobject_cast<KorExchangeDetailViewController *>(world.visibleScreen());
}

// The pop-up is looked up by object name under the window and may be hidden, so callers check
// isVisible themselves.
KorAlertView *orderSuccessAlert(SignedInWorld &world)
{
    return UiTest::find<KorAlertView>(world.window(), QStringLiteral("KorAlertView"));
}

bool openOrderForm(SignedInWorld &world)
{
    if (!affordOneOrder(world) || !world.showTab(kExchangeTab))
        return false;
    // The handed-over data is set before the form is pushed, the way a catalogue would set it.
    KorBusinessContext::sharedInstance().sendDictionaryData = {
        {"QBCount", "QQ会员一个月"},
        {"lumbiValue", "(100万)"},
        {"viewControllerName", "KorExchangeQQBusiViewController"}};
    world.tabStack(kExchangeTab)->pushViewController(ScreenFactory::create("KorExchangeDetailViewController"), false);
    return orderForm(world);
}

bool placeOrder(SignedInWorld &world)
{
    KorExchangeDetailViewController *form = orderForm(world);
    if (!form)
        return false;
    // Both account fields are found by object name. The step fails if either is absent, and the
    // same account is typed into each.
    auto *account = UiTest::find<KorUITextField>(form->view(), QStringLiteral("accountNO"));
    auto *again = UiTest::find<KorUITextField>(form->view(), QStringLiteral("accountNOAgain"));
    if (!account || !again)
        return false;
    account->clear();
    again->clear();
    UiTest::type(account, kOrderAccount);
    UiTest::type(again, kOrderAccount);
    // Succeeds only if the order button is tapped and takeAlert finds the "兑换确认" confirmation
    // naming the typed account.
    return UiTest::tap(UiTest::find(form->view(), QStringLiteral("orderButton")))
           && SignedInWorld::takeAlert("兑换确认", "本次兑换账号为：" + kOrderAccount);
}

bool orderBooked(SignedInWorld &world)
{
    // The balance is reset first, so a repeated order, as in orderAndShareAgain, again starts from
    // one order's price.
    if (!affordOneOrder(world) || !placeOrder(world))
        return false;
    // Waits until a success pop-up exists and is visible; a found but hidden pop-up does not
    // count.
    return Wait::until([&world] {
        KorAlertView *alert = orderSuccessAlert(world);
        return alert && alert->isVisible();
    });
}

bool openFormAndOrder(SignedInWorld &world) { return openOrderForm(world) && orderBooked(world); }

bool shareOrder(SignedInWorld &world)
{
    // Needs both the order form and its success pop-up to still be present before the share button
    // is tapped.
    KorAlertView *alert = orderSuccessAlert(world);
    if (!orderForm(world) || !alert || !UiTest::tap(alert->rightBtn()))
        return false;
    // The user sends in the WeChat moments dialog.
    const auto dialog = [] {
        return Alert::topAlert() && Alert::topAlert()->title() == QStringLiteral("分享到 微信朋友圈");
    };
    // QTest::qWaitFor polls the dialog check with its default timeout, and "发送" is pressed only
    // once the titled dialog is on top.
    return QTest::qWaitFor(dialog) && UiTest::tapButton(Alert::topAlert(), QStringLiteral("发送"));
}

// Orders again on the form that is already open, without pushing a new one.
bool orderAndShareAgain(SignedInWorld &world) { return orderBooked(world) && shareOrder(world); }

bool openDaily(SignedInWorld &world, const QString &className)
{
    if (!world.showTab(kEarnTab))
        return false;
    world.tabStack(kEarnTab)->pushViewController(ScreenFactory::create(className), false);
    // True only when the pushed screen is the visible one under that class name and its opening
    // requests have settled.
    return UiTest::screenName(world.visibleScreen()) == className && Hostile::settled();
}

bool openSignIn(SignedInWorld &world) { return openDaily(world, "KorEverydaySignInViewController"); }

bool signIn(SignedInWorld &world)
{
    auto *screen = qobject_cast<KorEverydaySignInViewController *>(world.visibleScreen());
    return screen && UiTest::tap(UiTest::find(screen->view(), "signInButton")) && Alert::topAlert()
           && Alert::topAlert()->pressButton("普通签到");
}

// Sets level 2 with 400000 points on the server and in the stored record, and only then opens the
// sign-in screen.
bool openGifts(SignedInWorld &world) { return Hostile::setBalance(world, 2, 400000) && openSignIn(world); }

bool claimGift(SignedInWorld &world)
{
    auto *screen = qobject_cast<KorEverydaySignInViewController *>(world.visibleScreen());
    return screen && UiTest::tap(UiTest::find(screen->view(), "claimButton0"));
}

bool openLiveness(SignedInWorld &world)
{
    // The reply is scripted before the screen is opened, so that the screen's opening request
    // receives these counts.
    world.sandbox().script(
        "userActiveCountByDay",
        ScriptedReply::json(R"({"signActive":10,"yaoyiyaoActive":10,"taskActive":50,"refererActive":30})"));
    return openDaily(world, "KorEverydayLivenessViewController");
}

bool claimLiveness(SignedInWorld &world)
{
    auto *screen = qobject_cast<KorEverydayLivenessViewController *>(world.visibleScreen());
    return screen && UiTest::tap(UiTest::find(screen->view(), "rewardButton"));
}

bool openInviter(SignedInWorld &world)
{
    // The screen's flag is set in UserDefaults before the push, so the screen finds it when it
    // opens.
    UserDefaults::setFlag(KorGetInvitationViewController::kFlag, true);
    return openDaily(world, "KorGetInvitationViewController");
}

bool sendInviterCode(SignedInWorld &world)
{
    auto *screen = qobject_cast<KorGetInvitationViewController *>(world.visibleScreen());
    if (!screen)
        return false;
    auto *code = UiTest::find<QLineEdit>(screen->view(), "refererCodeTF");
    if (!code)
        return false;
    code->clear();
    // The code typed in is "0"; then the confirm button is tapped.
    UiTest::type(code, "0");
    return UiTest::tap(UiTest::find(screen->view(), "confirmButton"));
}

bool showWalls(SignedInWorld &world)
{
    // The current time is written as "system_offer_time" and the recording wall is installed
    // before the earn tab shows, so any wall created afterwards is recorded.
    DataUtil::wrtiteString(QString::number(Clock::currentSecsSinceEpoch()), "system_offer_time");
    RecordingOfferWall::install();
    return world.showTab(kEarnTab);
}

bool openWall(SignedInWorld &world, const QString &wallId)
{
    // The wall id and channel name are written before the screen is created. Calling view() loads
    // the screen, and the step succeeds only if RecordingOfferWall::last() then holds a wall.
    DataUtil::wrtiteString(wallId, "taskId");
    DataUtil::wrtiteString("渠道", "taskName");
    auto *screen = new KorQuDao2ViewController;
    world.tabStack(kEarnTab)->pushViewController(screen, false);
    screen->view();
    return RecordingOfferWall::last();
}

bool wallFindsPoints(SignedInWorld &world)
{
    if (!openWall(world, "226"))
        return false;
    // Wall 226 reports 300 points, and the step waits for the disk to catch up before returning.
    RecordingOfferWall::last()->reportBalance(300);
    diskCaughtUp(); // the wall gives its points up once the held report is on disk
    return true;
}

bool openAnotherWall(SignedInWorld &world)
{
    // back() leaves the current channel screen, then wall 212's screen is opened in its place.
    world.back();
    return openWall(world, "212");
}
} // namespace Steps
