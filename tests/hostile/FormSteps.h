#pragma once

// The user's steps through the forms and taps that move points or change the account, shared
// by the suites that drive them against hostile or lost replies. Each returns false when a
// step could not be taken.
#include "SignedInWorld.h"

class KorAccountSettingViewController;
class KorAlertView;
class KorExchangeDetailViewController;

namespace Steps {
constexpr int kExchangeTab = 1;
constexpr int kSettingsTab = 1;
constexpr int kEarnTab = 2;
// The order form's item ("QQ会员一个月") and its price.
constexpr qint64 kPrice = 1000000;
inline const QString kOrderAccount = QStringLiteral("123456");
// What the visitor binds and the member's new password.
inline const QString kBoundMobile = QStringLiteral("13912345678");
inline const QString kBoundPassword = QStringLiteral("abc123");
inline const QString kNewPassword = QStringLiteral("abc");

// The account settings over another screen, as the catalogues' mobile gate pushes them.
bool openSettings(SignedInWorld &world);
KorAccountSettingViewController *settings(SignedInWorld &world);
bool saveMember(SignedInWorld &world);
// The visitor binds kBoundMobile with kBoundPassword: the form, then "确认保存".
bool bindVisitor(SignedInWorld &world);
bool openPasswordPage(SignedInWorld &world);
// From kPassword to kNewPassword.
bool changePassword(SignedInWorld &world);

// Both balances, the server's and the stored record's, at one order's price.
bool affordOneOrder(SignedInWorld &world);
KorExchangeDetailViewController *orderForm(SignedInWorld &world);
// An accepted order's success pop-up, while it lasts.
KorAlertView *orderSuccessAlert(SignedInWorld &world);
// What a catalogue hands over, then the order form pushed on the exchange tab.
bool openOrderForm(SignedInWorld &world);
// The account twice, "兑换", and "确定" on the confirmation.
bool placeOrder(SignedInWorld &world);
// An order the server books, up to its success pop-up.
bool orderBooked(SignedInWorld &world);
bool openFormAndOrder(SignedInWorld &world);
// The success pop-up's share button; the share completes at once.
bool shareOrder(SignedInWorld &world);
bool orderAndShareAgain(SignedInWorld &world);

// A daily screen pushed by name on the earn tab, as the activity centre does, with its own
// opening requests answered.
bool openDaily(SignedInWorld &world, const QString &className);
bool openSignIn(SignedInWorld &world);
// "签到", then the plain sign-in on the choice.
bool signIn(SignedInWorld &world);
// Level 2 with 400000 points: the first gift may be claimed.
bool openGifts(SignedInWorld &world);
bool claimGift(SignedInWorld &world);
// A full day's liveness, so that the claim goes out.
bool openLiveness(SignedInWorld &world);
bool claimLiveness(SignedInWorld &world);
bool openInviter(SignedInWorld &world);
// The code "0": no inviter.
bool sendInviterCode(SignedInWorld &world);

bool showWalls(SignedInWorld &world);
// A wall's channel screen as the home tab opens it.
bool openWall(SignedInWorld &world, const QString &wallId);
// Wall 226's SDK finds 300 points: the score report goes out.
bool wallFindsPoints(SignedInWorld &world);
// Another channel screen later: the kept report goes out again.
bool openAnotherWall(SignedInWorld &world);
} // namespace Steps
