#pragma once

#include <QList>
#include <QString>

// The program's own web pages that screens show, spelled once for the client and the sandbox.
namespace WebPages {
// Below the web site's root.
inline const QString invite = QStringLiteral("/t2/index.jsp");        // ?id=<user id>
inline const QString feedback = QStringLiteral("/t2/fankui_ios.jsp"); // the feedback form
inline const QString activity = QStringLiteral("/t2/huodong.jsp");    // a banner's activity
inline const QString activityRules = QStringLiteral("/t2/huodong_guize.jsp");
// Below the server root: one promotion's page, ?id=<promotion>.
inline const QString promotion = QStringLiteral("/api/customTaskPicture/desc");
// The promotions that have a page.
inline const QList<int> promotionIds = {244, 245, 246, 248, 249, 253, 254};

// A page's address below a root that may or may not end in "/".
inline QString address(QString root, const QString &path)
{
    while (root.endsWith(u'/'))
        root.chop(1);
    return root + path;
}
} // namespace WebPages
