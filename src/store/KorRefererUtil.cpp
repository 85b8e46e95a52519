/*
 * Reads the referrer id from a property-list resource whose path tests can swap. readDict() walks
 * the XML and collects the top-level dictionary's key/value pairs, and readInfoPlist() logs them
 * all and picks out "referer_id".
 */
#include "store/KorRefererUtil.h"

#include "platform/Log.h"

#include <QFile>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {
QString &path()
{
    // A function-local static, so setPlistPath() changes what every later read opens.
    static QString p = u":/bundle/RefererInfo.plist"_s;
    return p;
}

// The top-level dictionary of an XML property list, string values only.
QList<QPair<QString, QString>> readDict(QFile &file)
{
    QList<QPair<QString, QString>> out;
    QXmlStreamReader xml(&file);
    QString key;
    // Depth 1 is the plist element, 2 the top dictionary and 3 its entries. A key element sets the
    // pending key, and the next element at that depth is read whole as its value.
    // readElementText() consumes the end tag, hence the manual decrement after it.
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 3 && xml.name() == u"key"_s)
                key = xml.readElementText(), --depth;
            else if (depth == 3 && !key.isEmpty())
                out.append({key, xml.readElementText(QXmlStreamReader::IncludeChildElements)}), --depth, key.clear();
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return out;
}
} // namespace

QString KorRefererUtil::plistPath() { return path(); }
void KorRefererUtil::setPlistPath(const QString &p) { path() = p; }

QString KorRefererUtil::readInfoPlist()
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly)) {
        Log::write(u"dict = (null)"_s);
        // An unreadable file yields the same "0" as a missing key.
        return u"0"_s;
    }
    const auto dict = readDict(file);
    QStringList shown;
    QString referer = u"0"_s;
    for (const auto &[k, v] : dict) {
        shown.append(k + u" = "_s + v);
        if (k == u"referer_id"_s)
            referer = v;
    }
    Log::write(u"dict = {"_s + shown.join(u"; "_s) + u"}"_s);
    return referer;
}
