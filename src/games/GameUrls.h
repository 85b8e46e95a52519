#pragma once

#include "store/UserRecord.h"

#include <QString>
#include <QUrl>

// The addresses of the program's own game pages for one user. Every query value is
// percent-encoded as a query component, so a nickname holding "&", "=", "#" or "?" reaches the
// page whole and can neither add nor cut parameters.
namespace GameUrls {
// serverRoot ends in "/KorvexLumeno"; sso is the user's sign-on string.
QUrl quiz(const QString &serverRoot, const UserRecord &user, const QString &sso);
QUrl scratchCard(const QString &serverRoot, const UserRecord &user, const QString &sso);
QUrl plaza(const QString &serverRoot, const UserRecord &user, const QString &sso);
// A visitor's address carries no sign-on string.
QUrl rockPaperScissors(const QString &serverRoot, const UserRecord &user, const QString &sso);
QUrl chatBot(const QString &webSiteRoot);
} // namespace GameUrls
