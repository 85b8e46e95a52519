/*
 * Holds each wall's network name and identifiers by role, with a built-in table from defaults.
 * instance creates one shared copy on first use. It registers a reset with Singletons, which drops
 * the copy, so the next call rebuilds it from the defaults. loadOverrides checks every key of the
 * ini file before applying any, so a rejected file changes nothing.
 */
#include "earn/OfferWallSettings.h"

#include "platform/Singletons.h"
#include "store/AppConfig.h"

#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

OfferWallSettings OfferWallSettings::defaults()
{
    OfferWallSettings s;
    s.networks = {
        {211, {u"Aurora Ads"_s, {{u"appId"_s, u"0af57acfd6d74e4e"_s}, {u"appSecret"_s, u"f6f84de424f478b5"_s}}}},
        {212, {u"Birch Offers"_s, {{u"publisherId"_s, u"21205"_s}, {u"appSecret"_s, u"k2v6t5p2p1l9z102"_s}}}},
        {213,
         {u"Cobalt Wall"_s,
          {{u"userAppId"_s, u"21301"_s},
           {u"developerId"_s, u"21302"_s},
           {u"appKey"_s, u"LUMENO213DEMOKEY0000000000000000AB"_s}}}},
        {215, {u"Delta Media"_s, {{u"publisherId"_s, u"lm215/Demo/Pub0001"_s}}}},
        {216, {u"Ember Rewards"_s, {{u"publisherId"_s, u"216a0b1c2d3e4f5a6b7c8d9e0f1a2b3c"_s}}}},
        {218, {u"Fjord Tasks"_s, {{u"appKey"_s, u"A218B218C218D218"_s}}}},
        {219, {u"Garnet Apps"_s, {{u"publisherId"_s, u"219f0e1d2c3b4a5968778695a4b3c2d1"_s}}}},
        {223, {u"Harbor Ads"_s, {{u"id"_s, u"lumeno223demo01"_s}}}},
        {225, {u"Iris Offers"_s, {{u"appId"_s, u"LMN22500000000001demo225wallkey0"_s}}}},
        {226, {u"Jade Points"_s, {{u"appId"_s, u"2282df770ee76b7b"_s}, {u"secretKey"_s, u"0f1147c573bac7f1"_s}}}},
        {227, {u"Kestrel Media"_s, {{u"appId"_s, u"22701"_s}, {u"appSecret"_s, u"q1r0h3y1c7n4a471"_s}}}},
        {229,
         {u"Lumen Network"_s,
          {{u"siteId"_s, u"2290"_s},
           {u"siteKey"_s, u"229d8c7b6a5f4e3d2c1b0a9f8e7d6c5b"_s},
           {u"campaignId"_s, u"229"_s}}}},
        {230, {u"Maple Offers"_s, {{u"appKey"_s, u"23fa0b827c8f726106825846b5737580"_s}}}},
    };
    return s;
}

OfferWallSettings &OfferWallSettings::instance()
{
    // The reset hook is registered again each time a new copy is created, since the copy only
    // exists again after a reset.
    static std::unique_ptr<OfferWallSettings> s;
    if (!s) {
        s = std::make_unique<OfferWallSettings>(defaults());
        Singletons::onReset([] { s.reset(); });
    }
    return *s;
}

bool OfferWallSettings::isSettingKey(const QString &key) const
{
    // For "229/siteKey" the slash is at index 3, so the id is 229 and the role is "siteKey". A key
    // without a slash is rejected by the slash < 0 test, whatever toInt returns.
    const qsizetype slash = key.indexOf(u'/');
    bool ok = false;
    const int wallId = key.left(slash).toInt(&ok);
    if (slash < 0 || !ok || !networks.contains(wallId))
        return false;
    const QString role = key.mid(slash + 1);
    // "name" is valid for every known wall, even though it is not an identifier role.
    if (role == u"name"_s)
        return true;
    const auto &identifiers = networks.value(wallId).identifiers;
    return std::any_of(identifiers.cbegin(), identifiers.cend(),
                       [&role](const auto &pair) { return pair.first == role; });
}

bool OfferWallSettings::loadOverrides(const QString &iniPath, QString *error)
{
    if (!QFileInfo::exists(iniPath))
        return false;
    const QSettings ini(iniPath, QSettings::IniFormat);
    const QStringList keys = ini.allKeys();
    for (const QString &key : keys) {
        // Only keys naming known settings are checked. Other keys are neither checked nor applied.
        if (isSettingKey(key) && ini.value(key).toString().isEmpty()) {
            if (error)
                *error = key + u" needs a text"_s;
            return false;
        }
    }
    // The loop runs only over existing networks and roles, so the ini file cannot add a wall or a
    // role.
    for (auto it = networks.begin(); it != networks.end(); ++it) {
        const QString group = QString::number(it.key()) + u'/';
        if (ini.contains(group + u"name"_s))
            it->name = ini.value(group + u"name"_s).toString();
        for (auto &pair : it->identifiers)
            if (ini.contains(group + pair.first))
                pair.second = ini.value(group + pair.first).toString();
    }
    return true;
}

// An unknown wall gives an empty name.
QString OfferWallSettings::name(int wallId) const { return networks.value(wallId).name; }

QString OfferWallSettings::identifier(int wallId, const QString &role) const
{
    // The first pair with the role wins; no match gives an empty string.
    for (const auto &pair : networks.value(wallId).identifiers)
        if (pair.first == role)
            return pair.second;
    return {};
}

QUrl OfferWallSettings::creditUrl()
{
    QUrl url(AppConfig::instance().serverRoot);
    url.setPath(u"/sandbox/credit"_s);
    url.setQuery(QString());
    return url;
}
