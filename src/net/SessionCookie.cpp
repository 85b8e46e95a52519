/*
 * Stores the JSESSIONID from a login reply's Set-Cookie header in several places at once: a JSON
 * file, the "session_id" string and the "cookieObj" object in DataUtil. The path is kept as
 * "cookiePath". headerFor builds the Cookie value for later requests from "cookiePath" and
 * "cookieObj", which only captureFromLoginReply writes here.
 */
#include "net/SessionCookie.h"

#include "platform/AppPaths.h"
#include "platform/SecureFile.h"
#include "store/DataUtil.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace SessionCookie {
std::optional<QByteArray> headerFor(const QUrl &url)
{
    const auto path = DataUtil::readString(u"cookiePath"_s);
    const auto object = DataUtil::readObject(u"cookieObj"_s);
    // The URL's path is never compared with the stored path; only a non-empty stored path and a
    // non-empty URL host are required.
    if (!path || path->isEmpty() || !object || url.host().isEmpty())
        return std::nullopt;
    const QVariantMap map = object->toMap();
    QByteArray out;
    // Entries with an empty key or value are skipped. {JSESSIONID: "abc"} gives "JSESSIONID=abc",
    // and several entries are joined by "; " in the map's sorted key order.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString value = it.value().toString();
        if (it.key().isEmpty() || value.isEmpty())
            continue;
        if (!out.isEmpty())
            out += "; ";
        out += it.key().toUtf8() + '=' + value.toUtf8();
    }
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

bool captureFromLoginReply(const QByteArray &setCookieHeader)
{
    bool stored = false;
    // Qt joins repeated Set-Cookie headers with newlines; each is a cookie of its own.
    const auto lines = setCookieHeader.split('\n');
    for (const QByteArray &line : lines) {
        const QString text = QString::fromUtf8(line);
        const auto parts = text.split(u';');
        for (const QString &part : parts) {
            // Splitting at every '=' keeps only the text up to a second '=', so "a=b=c" gives the
            // value "b".
            const auto pieces = part.split(u'=');
            if (pieces.size() < 2)
                continue;
            const QString &name = pieces.at(0);
            const QString &value = pieces.at(1);
            // The name is compared untrimmed, so JSESSIONID matches only where no space precedes
            // it, as at the start of a line. The name "Path" is trimmed because it follows "; ".
            if (name == u"JSESSIONID"_s) {
                const QJsonObject json{{u"JSESSIONID"_s, value}};
                SecureFile::writeLater(AppPaths::documentFile(u"kCookie.json"_s),
                                       QJsonDocument(json).toJson(QJsonDocument::Compact));
                DataUtil::wrtiteString(value, u"session_id"_s);
                DataUtil::wrtiteObject(QVariantMap{{u"JSESSIONID"_s, value}}, u"cookieObj"_s);
                // Every JSESSIONID found is written, so with several lines the last one is what
                // stays stored.
                stored = true;
            } else if (name.trimmed() == u"Path"_s) {
                DataUtil::wrtiteString(value, u"cookiePath"_s);
            }
        }
    }
    return stored;
}

} // namespace SessionCookie
