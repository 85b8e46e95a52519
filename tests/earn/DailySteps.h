#pragma once

#include "InFlight.h"
#include "SignedInWorld.h"
#include "UiTest.h"

#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "store/KorBusinessContext.h"
#include "ui/KorUILabel.h"

#include <QtTest>

// The daily activities' screens, pushed by name on the earn tab as the activity centre does.
constexpr int kDailyTab = 2;

template<typename Screen>
Screen *openDailyScreen(SignedInWorld &world, const QString &className)
{
    if (!world.showTab(kDailyTab))
        return nullptr;
    world.tabStack(kDailyTab)->pushViewController(ScreenFactory::create(className), false);
    return qobject_cast<Screen *>(world.visibleScreen());
}

// The stored record with some fields replaced, as an earlier reply left it.
inline bool storeUserFields(SignedInWorld &world, const QJsonObject &fields)
{
    QJsonObject record = world.storedUser();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        record.insert(it.key(), it.value());
    return KorBusinessContext::writeUserRecord(record);
}

inline QString labelText(QObject *root, const QString &name)
{
    auto *label = UiTest::find<QLabel>(root, name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

// Nothing in flight and nothing more will come: the last reply has been handled.
