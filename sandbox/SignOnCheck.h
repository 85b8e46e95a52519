#pragma once

#include "sandbox/User.h"

#include <QString>

namespace Sandbox {

// The sign-on string the client hands the game pages: the user's sign-on key (its record's
// password), the id's length, the step, a random text carrying the id at every step, and the
// double digest of that text. True when it names this user; nothing matches an empty key.
bool signOnMatches(const QString &sso, const User &user);

} // namespace Sandbox
