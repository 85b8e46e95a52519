#pragma once

#include <QString>

// The referrer id shipped in the bundle's "RefererInfo.plist".
class KorRefererUtil
{
public:
    // "referer_id" of the property list, "0" when the file or the key is missing.
    static QString readInfoPlist();
    static QString plistPath(); // ":/bundle/RefererInfo.plist" unless tests point elsewhere
    static void setPlistPath(const QString &path);
};
