#include "launcher/TourDriver.h"

#include "app/KorAppDelegate.h"
#include "net/HttpUtil.h"
#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/Button.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ScrollView.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/Terminator.h"
#include "platform/Window.h"
#include "ui/AlertUtil.h"
#include "ui/MyTabBarViewController.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
constexpr int kTickMs = 20;
// A screen has settled when nothing moved or waited on two looks in a row: the second look
// catches what the first one's turn of the event loop started.
constexpr int kSettleTicks = 2;
constexpr int kLimitTicks = 60000 / kTickMs; // one minute

bool is(ViewController *screen, const char *className)
{
    return qstrcmp(screen->metaObject()->className(), className) == 0;
}

template<typename T>
T *child(ViewController *screen, const QString &name)
{
    return screen->view()->findChild<T *>(name);
}

// A finger's tap: press and release at the widget's centre.
void tap(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}
} // namespace

TourDriver::TourDriver(const QString &outDir, const QString &stopAt, QObject *parent)
    : QObject(parent)
    , m_dir(outDir)
    , m_stopAt(stopAt)
{
    m_dir.mkpath(u"."_s);
    // Only the pictures of an earlier tour go; the folder may hold other files.
    static const QRegularExpression ours(u"^\\d\\d-[A-Za-z0-9_#-]+\\.png$"_s);
    for (const QString &old : m_dir.entryList({u"*.png"_s}, QDir::Files))
        if (ours.match(old).hasMatch())
            m_dir.remove(old);
    connect(&m_timer, &QTimer::timeout, this, &TourDriver::tick);
    m_timer.start(kTickMs);
}

QString TourDriver::currentKey(ViewController *screen) const
{
    QString key = QString::fromLatin1(screen->metaObject()->className());
    if (auto *tabs = qobject_cast<MyTabBarViewController *>(screen))
        key = u"tab%1-"_s.arg(tabs->currentIndex())
              + QString::fromLatin1(screen->visibleViewController()->metaObject()->className());
    if (auto *pages = is(screen, "KorUIGuideViewController") ? child<ScrollView>(screen, u"scrollView"_s) : nullptr)
        key += u"-page%1"_s.arg(qRound(pages->contentOffset().x() / 320) + 1);
    if (Alert::topAlert())
        key += u"-alert"_s;
    return key;
}

void TourDriver::shootFirstScreen()
{
    // The splash is only there while its requests run: it is taken before they can answer.
    KorAppDelegate *app = KorAppDelegate::shared();
    if (app && app->rootViewController && app->rootViewController->topViewController())
        shoot(QString::fromLatin1(app->rootViewController->topViewController()->metaObject()->className()));
}

bool TourDriver::busy(ViewController *screen) const
{
    KorAppDelegate *app = KorAppDelegate::shared();
    if (!app || !app->rootViewController || app->rootViewController->isTransitioning())
        return true;
    if (Animation::runningCount() > 0 || AlertUtil::sharedInstance().isShowing() || HttpUtil::inFlightCount() > 0)
        return true;
    // The wall reports a completed offer on its own connection and says so in its status line.
    if (screen && m_offerDone && is(screen, "OfferWallScreen"))
        if (auto *status = child<QLabel>(screen, u"wallStatus"_s))
            return status->text() == m_wallStatus;
    return false;
}

void TourDriver::tick()
{
    if (++m_ticks > kLimitTicks) {
        Log::write(u"tour: time limit reached"_s);
        Terminator::terminate(1);
        return;
    }
    KorAppDelegate *app = KorAppDelegate::shared();
    if (busy(nullptr)) {
        m_stableTicks = 0;
        return;
    }
    // The tab shell counts as one screen per tab; anything else by its visible screen.
    ViewController *top = app->rootViewController->topViewController();
    const bool presenting = app->rootViewController->presentedViewController() || top->presentedViewController();
    ViewController *screen = qobject_cast<MyTabBarViewController *>(top) && !presenting
                                 ? top
                                 : app->rootViewController->visibleViewController();
    if (!screen || busy(screen)) {
        m_stableTicks = 0;
        return;
    }
    // A step that leaves the same screen on top still earns a new picture.
    const QString key = currentKey(screen) + u'#' + QString::number(m_actions);
    if (key != m_lastKey) {
        m_lastKey = key;
        m_stableTicks = 0;
        return;
    }
    if (++m_stableTicks != kSettleTicks)
        return;
    if (!shoot(currentKey(screen)))
        return;
    ++m_actions;
    if (!m_stopAt.isEmpty() && is(screen, m_stopAt.toLatin1().constData())) {
        Log::write(u"tour: reached "_s + m_stopAt);
        Terminator::terminate(0);
        return;
    }
    act(screen);
}

void TourDriver::act(ViewController *screen)
{
    if (Alert *alert = Alert::topAlert()) {
        alert->press(static_cast<int>(alert->buttons().size()) - 1);
        return;
    }
    if (is(screen, "KorUIGuideViewController")) {
        auto *pages = child<ScrollView>(screen, u"scrollView"_s);
        const qreal next = pages->contentOffset().x() + 320;
        if (next < pages->contentSize().width())
            pages->setContentOffset({next, 0});
        else if (auto *start = child<Button>(screen, u"startBtn"_s))
            start->click();
        return;
    }
    if (is(screen, "KorLoginViewController")) {
        if (QWidget *oneTap = child<QWidget>(screen, u"aKeyRegister"_s))
            tap(oneTap);
        return;
    }
    if (is(screen, "OfferWallScreen")) {
        // Complete a demo offer, then close the wall once it has told the service.
        if (auto *status = child<QLabel>(screen, u"wallStatus"_s); status && !m_offerDone)
            m_wallStatus = status->text();
        if (auto *done = child<Button>(screen, m_offerDone ? u"closeWallButton"_s : u"completeOffer0"_s))
            done->click();
        m_offerDone = true;
        return;
    }
    auto *tabs = qobject_cast<MyTabBarViewController *>(screen);
    ViewController *inTab = tabs ? tabs->visibleViewController() : nullptr;
    if (inTab && is(inTab, "KorZhuanViewController") && !m_wallOpened) {
        if (auto *table = child<TableView>(inTab, u"tableView1"_s))
            if (TableViewCell *row = table->cellForRowAtIndexPath({0, 1}))
                tap(row);
        return;
    }
    if (inTab && is(inTab, "KorQuDao2ViewController")) {
        if (auto *b = child<Button>(inTab, m_wallOpened ? u"backButton"_s : u"appListBtn"_s))
            b->click();
        m_wallOpened = true;
        return;
    }
    if (!tabs) {
        // A screen this tour does not know: look at it and stop.
        Log::write(u"tour: stopped at "_s + QString::fromLatin1(screen->metaObject()->className()));
        Terminator::terminate(0);
        return;
    }
    m_tabsSeen.insert(tabs->currentIndex());
    for (int i = 0; i < MyTabBarViewController::kTabCount; ++i) {
        if (!m_tabsSeen.contains(i)) {
            tabs->setViewIndex(i);
            return;
        }
    }
    Log::write(u"tour: done, %1 screens"_s.arg(m_shots));
    Terminator::terminate(0);
}

bool TourDriver::shoot(const QString &name)
{
    Window *window = KorAppDelegate::shared()->window;
    const QString file = m_dir.filePath(u"%1-%2.png"_s.arg(++m_shots, 2, 10, QChar(u'0')).arg(name));
    if (!window->grab().save(file)) {
        // Naming a picture that is not there would pass for a tour that went well.
        Log::write(u"tour: cannot write "_s + file);
        m_timer.stop();
        Terminator::terminate(1);
        return false;
    }
    Log::write(u"tour: "_s + file);
    return true;
}
