#pragma once

#include <QJsonObject>

// What a successful login or visitor registration leaves on the device. The automatic login,
// the first-run guide and the login screen each take the steps that apply to them; the screen
// then pops the root navigation controller to the tab shell.
namespace SignInRecord {
struct Steps {
    bool keychainIdfa = false;      // registrations keep the device id as the "idfa" item
    bool openOnExchangeTab = false; // a user who has exchanged nothing first sees the exchange tab
    bool markNotFirstRun = false;   // "kIsNotFirstRun"
    bool reloadUserDic = false;     // load the written record into userDic
};

// In order: "idfa", "kHasNoRefferer" for a "referer" of "-1", "is_login_point" = 1,
// "kUser.json" (the reply whole), "userId", "kIsNotFirstRun". True when the tab shell is to
// open on the exchange tab: the shell is the screen's to set.
bool store(const QJsonObject &reply, const Steps &steps);
} // namespace SignInRecord
