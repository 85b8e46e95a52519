/*
 * Builds the application settings from built-in defaults, keeps one shared instance of them, and
 * lets an ini file override them. instance() creates the object from defaults() on first use. It
 * registers a reset, so the first call after a reset rebuilds the object from defaults and any
 * earlier overrides are gone. loadOverrides() checks every key before it writes any field.
 * webSiteRoot() derives its answer from serverRoot on each call.
 */
#include "store/AppConfig.h"

#include "platform/Singletons.h"
#include "protocol/ProtocolDefaults.h"

#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <memory>

using namespace Qt::StringLiterals;

AppConfig AppConfig::defaults()
{
    AppConfig c;
    // The protocol values come from the same defaults the sandbox uses, so client and server agree
    // without any settings file.
    c.serverRoot = QString::fromLatin1(Protocol::kDefaultServerRoot);
    c.reportKey = QString::fromLatin1(Protocol::kReportKey);
    c.commonTimeTable = Protocol::kCommonTimeTable;
    c.loginTimeTable = Protocol::kLoginTimeTable;
    c.keychainService = u"Lumeno"_s;
    c.bundleVersion = u"1.0"_s;
    c.customerServiceNumber = u"800012345"_s;
    c.officialGroupNumber = u"300012345"_s;
    c.userGroupNumber = u"300054321"_s;
    c.appStorePage = u"https://itunes.apple.com/cn/app/lumeno/id880012345?mt=8"_s;
    c.shareAppKey = u"0aa89f74724a993c3833d63d"_s;
    c.qqAppId = u"100000001"_s;
    c.qqAppKey = u"00112233445566778899aabbccddeeff"_s;
    c.weChatAppId = u"wx0123456789abcdef"_s;
    c.weChatAppSecret = u"ffeeddccbbaa99887766554433221100"_s;
    return c;
}

QString AppConfig::webSiteRoot() const
{
    // A siteRoot that has been set is returned as it stands, with or without a trailing slash.
    if (!siteRoot.isEmpty())
        return siteRoot;
    const QUrl server(serverRoot);
    // A server root that cannot be parsed, or has no host, gives the empty text rather than a bare
    // "/".
    if (!server.isValid() || server.host().isEmpty())
        return {};
    return server.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
               .toString()
           + u'/';
}

AppConfig &AppConfig::instance()
{
    static std::unique_ptr<AppConfig> c;
    if (!c) {
        c = std::make_unique<AppConfig>(defaults());
        Singletons::onReset([] { c.reset(); });
    }
    return *c;
}

namespace {
// Needs exactly seven list entries, each trimmed and parsed as an int, such as the ini line "17,
// 29, 3, 41, 22, 35, 19". The target is written only when all seven parse, so a bad or absent list
// leaves it untouched.
bool readTable(const QSettings &s, const QString &key, ClientToken::Table &table)
{
    const QStringList parts = s.value(key).toStringList();
    if (parts.size() != 7)
        return false;
    ClientToken::Table t{};
    for (size_t i = 0; i < 7; ++i) {
        bool ok = false;
        t[i] = parts.at(static_cast<qsizetype>(i)).trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    table = t;
    return true;
}
} // namespace

namespace {
const QStringList kTextKeys{
    u"serverRoot"_s,          u"reportKey"_s,   u"keychainService"_s, u"bundleVersion"_s, u"customerServiceNumber"_s,
    u"officialGroupNumber"_s, u"shareAppKey"_s, u"qqAppId"_s,         u"qqAppKey"_s,      u"weChatAppId"_s,
    u"weChatAppSecret"_s,     u"siteRoot"_s,    u"userGroupNumber"_s, u"appStorePage"_s};
const QStringList kTableKeys{u"commonTimeTable"_s, u"loginTimeTable"_s};
const QString kTimeoutKey = u"requestTimeoutMs"_s;
} // namespace

// maxReplyBytes and maxBannerImageBytes are not among these keys, so no ini file can change them.
bool AppConfig::isSettingKey(const QString &key)
{
    return kTextKeys.contains(key) || kTableKeys.contains(key) || key == kTimeoutKey;
}

bool AppConfig::loadOverrides(const QString &iniPath, QString *error)
{
    if (!QFileInfo::exists(iniPath))
        return false;
    const QSettings s(iniPath, QSettings::IniFormat);
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // Every value is checked before any is taken, so that a refused file changes nothing.
    for (const QString &key : kTextKeys)
        if (s.contains(key) && s.value(key).toString().isEmpty())
            return fail(key + u" needs a text"_s);
    // This table is scratch space that only lets readTable validate the lists; the real fields are
    // written further down. In the loop above, a text key that is present but empty is refused, so
    // a text can be replaced but never blanked.
    ClientToken::Table table{};
    for (const QString &key : kTableKeys)
        if (s.contains(key) && !readTable(s, key, table))
            return fail(key + u" needs seven whole numbers"_s);
    bool timeoutOk = true;
    // The value is read as text and then converted, so "0", "-5" and "10s" are all refused. An
    // absent key also leaves timeoutOk false, which is why the check below also asks contains().
    const int timeout = s.value(kTimeoutKey).toString().toInt(&timeoutOk);
    if (s.contains(kTimeoutKey) && (!timeoutOk || timeout <= 0))
        return fail(kTimeoutKey + u" needs a number of milliseconds"_s);

    // A field is copied only when its key is present, so missing keys keep their defaults or
    // earlier values.
    auto text = [&s](const QString &key, QString &field) {
        if (s.contains(key))
            field = s.value(key).toString();
    };
    text(u"serverRoot"_s, serverRoot);
    text(u"reportKey"_s, reportKey);
    text(u"keychainService"_s, keychainService);
    text(u"bundleVersion"_s, bundleVersion);
    text(u"customerServiceNumber"_s, customerServiceNumber);
    text(u"officialGroupNumber"_s, officialGroupNumber);
    text(u"userGroupNumber"_s, userGroupNumber);
    text(u"appStorePage"_s, appStorePage);
    text(u"shareAppKey"_s, shareAppKey);
    text(u"qqAppId"_s, qqAppId);
    text(u"qqAppKey"_s, qqAppKey);
    text(u"weChatAppId"_s, weChatAppId);
    text(u"weChatAppSecret"_s, weChatAppSecret);
    text(u"siteRoot"_s, siteRoot);
    // The results are ignored: both tables passed the checks above, and an absent key returns
    // false without touching the field.
    readTable(s, u"commonTimeTable"_s, commonTimeTable);
    readTable(s, u"loginTimeTable"_s, loginTimeTable);
    if (s.contains(kTimeoutKey))
        requestTimeoutMs = timeout;
    return true;
}
