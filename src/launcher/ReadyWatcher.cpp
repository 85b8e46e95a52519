#include "launcher/ReadyWatcher.h"

#include "app/KorAppDelegate.h"
#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "platform/Terminator.h"
#include "platform/Window.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {
// How long nothing may be painted before the last frame counts as the settled one.
constexpr qint64 kQuietNs = 30'000'000;

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool overlayShown(const QWidget *root)
{
    const auto huds = root->findChildren<ProgressHud *>();
    return std::any_of(huds.cbegin(), huds.cend(), [](const ProgressHud *hud) { return hud->isShowing(); });
}

bool isWithin(const QObject *object, const QObject *ancestor)
{
    if (!ancestor)
        return false;
    for (; object; object = object->parent())
        if (object == ancestor)
            return true;
    return false;
}

bool isLoadingScreen(const ViewController *screen)
{
    return screen->metaObject()->className() == QByteArrayView("KorLoadingViewController");
}

// The screen on top of the root controller, once it has a view.
ViewController *topScreen()
{
    KorAppDelegate *app = KorAppDelegate::shared();
    ViewController *top = app && app->rootViewController ? app->rootViewController->topViewController() : nullptr;
    return top && top->isViewLoaded() ? top : nullptr;
}

// The view of the screen the launch ends at, once the loading screen has made way.
const QWidget *targetView()
{
    ViewController *top = topScreen();
    if (!top || isLoadingScreen(top))
        return nullptr;
    return top->view();
}
} // namespace

ReadyWatcher::ReadyWatcher()
{
    qApp->installEventFilter(this);
    connect(&m_timer, &QTimer::timeout, this, &ReadyWatcher::check);
    m_timer.start(2);
}

bool ReadyWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint || !watched->isWidgetType())
        return false;
    // A frame reaches the window once the paints of its update are flushed: the next turn of
    // the loop.
    m_targetPainted = m_targetPainted || isWithin(watched, targetView());
    if (!m_framePending) {
        m_framePending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_framePending = false;
                m_lastFrameNs = monotonicNs();
                if (m_targetPainted && !m_firstFrameNs)
                    m_firstFrameNs = m_lastFrameNs;
            },
            Qt::QueuedConnection);
    }
    return false;
}

void ReadyWatcher::check()
{
    ViewController *top = topScreen();
    if (!top)
        return;
    KorAppDelegate *app = KorAppDelegate::shared();
    // The screen came in with a slide, which the first look at it finds still running.
    if (!isLoadingScreen(top) && !m_slideKnown) {
        m_slideKnown = true;
        m_slid = Animation::runningCount() > 0;
    }
    if (HttpUtil::inFlightCount() > 0)
        return;
    const QString name = QString::fromLatin1(top->metaObject()->className());
    if (const int alerts = static_cast<int>(Alert::visibleAlerts().size()); alerts > 0) {
        finish(name, alerts); // the launch waits for the user
        return;
    }
    if (isLoadingScreen(top))
        return;
    const bool settled =
        top->view()->isVisible() && Animation::runningCount() == 0 && app->window && !overlayShown(app->window);
    if (!settled || !m_firstFrameNs || m_framePending) {
        m_quietSinceNs = 0;
        return;
    }
    const qint64 now = monotonicNs();
    if (!m_quietSinceNs || m_lastFrameNs > m_quietSinceNs)
        m_quietSinceNs = now;
    if (now - m_quietSinceNs >= kQuietNs)
        finish(name, 0);
}

void ReadyWatcher::finish(const QString &screen, int alerts)
{
    m_timer.stop();
    qApp->removeEventFilter(this);
    Log::write(u"ready: %1, %2 alerts"_s.arg(screen).arg(alerts));
    std::printf("first frame at %lld ns\nsettled frame at %lld ns\nslide %d ms\n",
                static_cast<long long>(m_firstFrameNs ? m_firstFrameNs : m_lastFrameNs),
                static_cast<long long>(m_lastFrameNs),
                m_slid ? Animation::scaled(NavigationController::kSlideMSecs) : 0);
    std::fflush(stdout);
    Terminator::terminate(0);
}
