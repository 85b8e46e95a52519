#include "launcher/ReadyWatcher.h"

#include "app/KorAppDelegate.h"
#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Terminator.h"

using namespace Qt::StringLiterals;

ReadyWatcher::ReadyWatcher()
{
    connect(&m_timer, &QTimer::timeout, this, [this] {
        KorAppDelegate *app = KorAppDelegate::shared();
        if (!app || !app->rootViewController || HttpUtil::inFlightCount() > 0)
            return;
        ViewController *top = app->rootViewController->topViewController();
        if (!top)
            return;
        const QString name = QString::fromLatin1(top->metaObject()->className());
        const int alerts = static_cast<int>(Alert::visibleAlerts().size());
        // Shown means on screen: the slide that brings it in may still be running.
        const bool shown = top->isViewLoaded() && top->view()->isVisible();
        if (alerts == 0 && (!shown || name == u"KorLoadingViewController"_s))
            return;
        m_timer.stop();
        Log::write(u"ready: %1, %2 alerts"_s.arg(name).arg(alerts));
        Terminator::terminate(0);
    });
    m_timer.start(2);
}
