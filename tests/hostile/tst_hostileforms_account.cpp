#include "FormSteps.h"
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

using namespace Steps;

namespace {
constexpr int kMoreTab = KorOtherViewController::kTabIndex;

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
    if (!login || !UiTest::tap(UiTest::find(login, QStringLiteral("findPassword"))))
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
