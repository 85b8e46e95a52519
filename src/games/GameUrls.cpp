/*
 * Builds the addresses of the game pages by joining a root and a page path and appending query
 * pairs in the order they are listed, each value percent-encoded. A visitor always gets type=1.
 * The functions differ only in which user fields and constants they carry, and in their order.
 */
#include "games/GameUrls.h"

#include "protocol/ApiNames.h"
#include "protocol/GamePages.h"
#include "protocol/WebPages.h"

#include <QPair>

using namespace Qt::StringLiterals;

namespace {
using Query = QList<QPair<QString, QString>>;

// Keys are appended raw and values encoded, so keys must already be safe in a query.
QUrl address(const QString &root, const QString &path, const Query &query)
{
    QString text = WebPages::address(root, path);
    // The rock-paper-scissors path already holds "?jsp=...", so its first pair joins with '&'; the
    // other pages start with '?'.
    QChar separator = text.contains(u'?') ? u'&' : u'?';
    for (const auto &[key, value] : query) {
        // Only the value is encoded: a nickname "a&b" is appended as "a%26b".
        text += separator + key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
        separator = u'&';
    }
    // Already encoded: taken as it stands.
    return QUrl(text, QUrl::StrictMode);
}

// The record's text as the page shows it; "" when missing.
QString field(const UserRecord &user, const QString &name) { return user.text(name).value_or(QString()); }
} // namespace

namespace GameUrls {
QUrl quiz(const QString &serverRoot, const UserRecord &user, const QString &sso)
{
    Query query{{Param::sso, sso}, {Param::userId, user.id()}};
    if (user.isVisitor())
        query.append({Param::type, u"1"_s});
    return address(serverRoot, GamePages::quiz, query);
}

QUrl scratchCard(const QString &serverRoot, const UserRecord &user, const QString &sso)
{
    Query query{{Param::sso, sso}};
    if (user.isVisitor())
        query.append({Param::type, u"1"_s});
    // In the scratch card address, userId follows the type marker, or directly follows sso for a
    // member.
    query.append({Param::userId, user.id()});
    return address(serverRoot, GamePages::scratch, query);
}

QUrl plaza(const QString &serverRoot, const UserRecord &user, const QString &sso)
{
    Query query{{Param::sso, sso},
                {Param::userId, user.id()},
                {Param::nickname, user.nickname()},
                {Param::totalCount, u"-1"_s},
                {Param::currentPage, u"1"_s}};
    if (user.isVisitor())
        query.append({Param::type, u"1"_s});
    return address(serverRoot, GamePages::plaza, query);
}

QUrl rockPaperScissors(const QString &serverRoot, const UserRecord &user, const QString &sso)
{
    Query query{{Param::userId, user.id()},
                {Param::nickname, user.nickname()},
                {Param::point, field(user, UserField::availablePointsCount)}};
    if (user.isVisitor()) {
        query.append({Param::type, u"1"_s});
    } else {
        // A member's sso comes after the point field, followed by type=0.
        query.append({Param::sso, sso});
        query.append({Param::type, u"0"_s});
    }
    return address(serverRoot, GamePages::jspPage + u'?' + Param::jsp + u'=' + GamePages::rockPaperScissorsJsp, query);
}

// The chat page takes no query and no user, and is parsed in the default mode.
QUrl chatBot(const QString &webSiteRoot) { return QUrl(WebPages::address(webSiteRoot, GamePages::chatBot)); }
} // namespace GameUrls
