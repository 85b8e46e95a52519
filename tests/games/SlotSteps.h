#pragma once

#include "DiskWriter.h"
#include "SignedInWorld.h"
#include "UiTest.h"

#include "games/KorTigerMachineViewController.h"
#include "platform/Alert.h"
#include "platform/ScreenFactory.h"
#include "store/KorBusinessContext.h"
#include "ui/MyTabBarViewController.h"

#include <QFile>
#include <QtTest>

// The slot machine as the game centre opens it: presented over the tab shell.
inline KorTigerMachineViewController *openSlotMachine(SignedInWorld &world)
{
    world.tabs()->presentViewController(ScreenFactory::create(QStringLiteral("KorTigerMachineViewController")), false);
    return qobject_cast<KorTigerMachineViewController *>(world.visibleScreen());
}

// The stored record with some fields replaced, as an earlier reply left it.
inline bool storeUserFields(SignedInWorld &world, const QJsonObject &fields)
{
    QJsonObject record = world.storedUser();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        record.insert(it.key(), it.value());
    return KorBusinessContext::writeUserRecord(record);
}

inline QByteArray storedUserBytes() { return onDisk(KorBusinessContext::userFilePath()); }

inline QString storedText(SignedInWorld &world, const QString &field)
{
    const QJsonValue v = world.storedUser().value(field);
    return v.isString() ? v.toString() : QString::number(v.toDouble(), 'f', 0);
}
