#pragma once

#include "protocol/ClientToken.h"

#include <QString>

// Values the application leaves to its builder: settings with built-in defaults, filled
// in by the launcher and by tests. Read from this one place.
struct AppConfig {
    QString serverRoot; // ends in "/KorvexLumeno"
    QString reportKey;  // DES key of the score reports (first 8 bytes count)
    ClientToken::Table commonTimeTable;
    ClientToken::Table loginTimeTable;
    QString keychainService;       // the keychain service of every item we keep
    QString bundleVersion;         // "CFBundleVersion" of the phone build
    QString customerServiceNumber; // the customer-service QQ number
    QString officialGroupNumber;   // the official QQ group
    QString userGroupNumber;       // the users' own QQ group, named on the help page
    QString appStorePage;          // the application's store page, opened by the rating prompt
    // Identifiers of the other firms' SDKs (placeholders; real ones come from a settings file).
    QString shareAppKey;     // 24 lower-case hex digits, also the analytics key
    QString qqAppId;         // 9 digits
    QString qqAppKey;        // 32 lower-case hex digits
    QString weChatAppId;     // "wx" + 16 hex digits
    QString weChatAppSecret; // 32 lower-case hex digits
    QString siteRoot;        // the web site's root (share link); empty: see webSiteRoot()
    // A request's time-out, also its overall deadline counted from when it is sent: a reply
    // still incomplete then fails as a time-out, however steadily its bytes trickle in.
    int requestTimeoutMs = 10000;
    // Replies larger than these are aborted as they pass them and count as failed requests.
    qint64 maxReplyBytes = 4 * 1024 * 1024;       // the service's API replies
    qint64 maxBannerImageBytes = 2 * 1024 * 1024; // a banner image download

    static AppConfig &instance();
    static AppConfig defaults();
    // Loads overrides from an ini file (keys as the member names); missing keys keep their
    // values. False, with the reason in `error`, when a value cannot be taken; nothing changes then.
    bool loadOverrides(const QString &iniPath, QString *error = nullptr);
    // Whether an ini key names one of the settings above.
    static bool isSettingKey(const QString &key);
    QString apiBase() const { return serverRoot + QStringLiteral("/api/v1/"); }
    // siteRoot when a setting names one, else the server root's scheme, host and port
    // followed by "/". Derived when asked, so a server root set after the settings counts.
    QString webSiteRoot() const;
};
