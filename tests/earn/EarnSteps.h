#pragma once

#include "SignedInWorld.h"
#include "UiTest.h"

#include "earn/KorQuDao2ViewController.h"
#include "earn/KorZhuanViewController.h"
#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/Clock.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "store/AppConfig.h"
#include "store/DataUtil.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"
#include "store/KorConfigDeviceInfo.h"
#include "ui/MyTabBarViewController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// The earn tab of a SignedInWorld and the channel screens it leads to.
constexpr int kEarnTab = 2;

inline NavigationController *earnStack(const SignedInWorld &world) { return world.tabStack(kEarnTab); }
inline KorZhuanViewController *earnTab(const SignedInWorld &world)
{
    return world.tabRoot<KorZhuanViewController>(kEarnTab);
}
// A tap on the earn tab's button; the earn tab's screen when it is then on top.
inline KorZhuanViewController *showEarnTab(SignedInWorld &world)
{
    return world.showTab<KorZhuanViewController>(kEarnTab);
}

// The channel screen as the home tab opens it: the handover strings, then a push onto the
// earn tab.
inline KorQuDao2ViewController *openChannel(SignedInWorld &world, const QString &wallId,
                                            const QString &name = QStringLiteral("渠道"), int index = -1)
{
    DataUtil::wrtiteString(wallId, QStringLiteral("taskId"));
    DataUtil::wrtiteString(name, QStringLiteral("taskName"));
    if (index >= 0)
        DataUtil::wrtiteInteger(index, QStringLiteral("currentIndex"));
    auto *screen = new KorQuDao2ViewController;
    earnStack(world)->pushViewController(screen, false);
    return screen;
}
