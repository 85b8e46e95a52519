#pragma once

#include "platform/sdk/OfferWallSetup.h"

#include <QMap>
#include <QString>
#include <QUrl>

// The publisher account of each advertising network, by wall id: the network's name and the
// identifiers and keys it gave us, by role. The built-in values are placeholders of the
// networks' forms; real ones come from an ini file.
struct OfferWallSettings {
    struct Network {
        QString name;
        OfferWallValues identifiers;
    };
    QMap<int, Network> networks;

    static OfferWallSettings &instance();
    static OfferWallSettings defaults();
    // Keys "<wall id>/<role>" replace identifiers, "<wall id>/name" the name. False, with the
    // reason in `error`, when one of them is empty; nothing changes then.
    bool loadOverrides(const QString &iniPath, QString *error = nullptr);
    // Whether an ini key names a wall's name or one of its identifiers.
    bool isSettingKey(const QString &key) const;

    QString name(int wallId) const;
    QString identifier(int wallId, const QString &role) const;

    // Where the stand-in networks report credits: the service root's control endpoint, which
    // only the loopback sandbox answers.
    static QUrl creditUrl();
};
