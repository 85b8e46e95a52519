#include "LaunchedApp.h"
#include "UiTest.h"

#include "launcher/DesktopFrame.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "platform/StatusBar.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"
#include "ui/MyTabBarViewController.h"
#include "ui/UiViewTop.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

namespace {
// The status bar's time is local time: the test clock reads 12:00 in UTC.
const bool utc = qputenv("TZ", "UTC");
using State = NotificationCenter::ApplicationState;

// A pushed screen with its own title bar, as every screen of the application draws it.
class TitledScreen : public ViewController, public BackActionTarget
{
public:
    void loadView() override
    {
        auto *view = new QWidget;
        setView(view);
        UiViewTop::initTopView2(view, QStringLiteral("标题"), this);
    }
    void backAction() override {}
};

// A screen that takes shakes, as the games do while they are shown.
class ShakenScreen : public ViewController
{
public:
    bool canBecomeFirstResponder() const override { return true; }
    void motionBegan(MotionSubtype motion) override { began << motion; }
    void motionEnded(MotionSubtype motion) override { ended << motion; }
    QList<MotionSubtype> began;
    QList<MotionSubtype> ended;
};

// The desktop confirms a window's new state later, as its own event: take those in before
// looking at what was posted.
void flushDesktopEvents() { QCoreApplication::processEvents(); }

// Pixels of the row that are darker than mid grey.
int darkPixels(const QImage &image, int y)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += qGray(image.pixel(x, y)) < 128;
    return n;
}
} // namespace

// The phone's window as the application sees it: the status bar and the place of the
// content on each system version, the application's lifecycle taken from the state of the
// desktop window around it, and the Device menu's shake.
class TestPhoneWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(utc); }
    void init() { m_app = std::make_unique<LaunchedApp>(); }
    void cleanup() { m_app.reset(); }

    void statusBarAndContent_data();
    void statusBarAndContent();
    void statusBarShowsTheClock();
    void lifecycleFollowsTheDesktopWindow();
    void frameTakesTheRoomTheScaleLeavesIt();
    void networkWatcherRestsInTheBackground();
    void deviceMenuShakesTheFirstResponder();

private:
    void launchToTabs();
    std::unique_ptr<LaunchedApp> m_app;
};

void TestPhoneWindow::launchToTabs()
{
    m_app->storeUser(R"({"id":"7","mobile":"","password":"","exchanged_count":3})");
    m_app->launch();
    QTRY_COMPARE(m_app->topName(), QString("MyTabBarViewController"));
    QTRY_VERIFY(m_app->settled());
}

void TestPhoneWindow::statusBarAndContent_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<Device::Model>("model");
    QTest::addColumn<int>("contentTop"); // where the screens start in the window
    QTest::addColumn<bool>("opaque");
    QTest::newRow("7.1, 4 inch: content under the bar") << "7.1" << Device::Model::IPhone5 << 0 << false;
    QTest::newRow("7.0, 3.5 inch") << "7.0" << Device::Model::IPhone4 << 0 << false;
    QTest::newRow("6.1, 4 inch: content below the bar") << "6.1" << Device::Model::IPhone5 << 20 << true;
    QTest::newRow("6.0, 3.5 inch") << "6.0" << Device::Model::IPhone4 << 20 << true;
}

void TestPhoneWindow::statusBarAndContent()
{
    QFETCH(QString, version);
    QFETCH(Device::Model, model);
    QFETCH(int, contentTop);
    QFETCH(bool, opaque);
    Device::instance().setSystemVersion(version);
    Device::instance().setModel(model);
    const QSize screen = Device::instance().screenBounds();
    launchToTabs();

    Window *window = Window::instance();
    QCOMPARE(window->size(), screen);
    StatusBar *bar = window->statusBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->geometry(), QRect(0, 0, screen.width(), 20));
    QCOMPARE(window->rootWidget()->geometry(), QRect(0, contentTop, screen.width(), screen.height() - contentTop));

    // The tab bar ends at the window's bottom edge: no band below it.
    QWidget *tabBar = m_app->tabs()->barView();
    QCOMPARE(tabBar->mapTo(window, QPoint(0, 0)).y(), screen.height() - 50);
    QCOMPARE(tabBar->mapTo(window, QPoint(0, tabBar->height())).y(), screen.height());

    // The bar is drawn over whatever lies under it: black before 7, its dark marks over the
    // light screen from 7 on.
    auto checkBarDrawn = [&] {
        const QImage shot = window->grab().toImage();
        const int dark = darkPixels(shot, 10);
        const QString seen = QString::number(dark) + " dark pixels";
        if (opaque)
            QVERIFY2(dark > screen.width() / 2 && shot.pixelColor(80, 10) == QColor(Qt::black), qPrintable(seen));
        else
            QVERIFY2(dark > 10 && dark < screen.width() / 2 && qGray(shot.pixel(80, 10)) > 200, qPrintable(seen));
    };
    checkBarDrawn();

    // A screen's title bar starts right below the status bar on both systems.
    auto *titled = new TitledScreen;
    m_app->root()->pushViewController(titled, false);
    QTRY_VERIFY(m_app->settled());
    QWidget *titleBar = titled->view()->findChild<QWidget *>("topBar");
    QVERIFY(titleBar);
    QCOMPARE(titleBar->mapTo(window, QPoint(0, 0)).y(), 20);
    checkBarDrawn();
}

void TestPhoneWindow::statusBarShowsTheClock()
{
    launchToTabs();
    StatusBar *bar = Window::instance()->statusBar();
    QTRY_COMPARE(bar->shownTime(), QString("12:00")); // the test clock
    // The next minute is drawn by itself.
    m_app->env().clock().advanceSecs(60);
    QTRY_COMPARE(bar->shownTime(), QString("12:01"));
}

void TestPhoneWindow::lifecycleFollowsTheDesktopWindow()
{
    QStringList posted;
    QObject observer;
    for (const QString &name : {NotificationCenter::WillResignActive, NotificationCenter::DidEnterBackground,
                                NotificationCenter::WillEnterForeground, NotificationCenter::DidBecomeActive})
        NotificationCenter::addObserver(&observer, name, [&posted](const auto &n) { posted << n.name; });

    DesktopFrame frame;
    m_app->launch();
    QCOMPARE(m_app->window()->window(), &frame);
    QTRY_COMPARE(NotificationCenter::applicationState(), State::Active);
    QCOMPARE(posted, QStringList{NotificationCenter::DidBecomeActive});

    posted.clear();
    frame.showMinimized();
    flushDesktopEvents();
    QTRY_COMPARE(NotificationCenter::applicationState(), State::Background);
    QCOMPARE(posted, QStringList({NotificationCenter::WillResignActive, NotificationCenter::DidEnterBackground}));

    posted.clear();
    frame.showNormal();
    frame.activateWindow();
    flushDesktopEvents();
    QTRY_COMPARE(NotificationCenter::applicationState(), State::Active);
    QCOMPARE(posted, QStringList({NotificationCenter::WillEnterForeground, NotificationCenter::DidBecomeActive}));

    // Another window taking the focus leaves the app in sight: inactive, not in the background.
    posted.clear();
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_COMPARE(NotificationCenter::applicationState(), State::Inactive);
    QCOMPARE(posted, QStringList{NotificationCenter::WillResignActive});
    frame.activateWindow();
    QTRY_COMPARE(NotificationCenter::applicationState(), State::Active);
}

// The scale that fits the screen is chosen before the frame exists, for the size it says it
// takes: the real frame, menu bar included, is no larger.
void TestPhoneWindow::frameTakesTheRoomTheScaleLeavesIt()
{
    DesktopFrame frame;
    launchToTabs();
    const QSize room = DesktopFrame::sizeAround(Device::instance().screenBounds());
    QVERIFY2(frame.width() <= room.width() && frame.height() <= room.height(),
             qPrintable(QString("%1x%2").arg(frame.width()).arg(frame.height())));
    QCOMPARE(m_app->window()->mapTo(&frame, QPoint(0, 0)).y(), frame.height() - m_app->window()->height());
}

void TestPhoneWindow::networkWatcherRestsInTheBackground()
{
    auto type = [] { return UserDefaults::string("current_network_type").value_or("?"); };
    DesktopFrame frame;
    launchToTabs();
    QTRY_COMPARE(NotificationCenter::applicationState(), State::Active);
    QCOMPARE(type(), QString("wifi"));

    frame.showMinimized();
    QTRY_COMPARE(NotificationCenter::applicationState(), State::Background);
    Reachability::internet().forceStatus(Reachability::Status::ViaWWAN);
    QCOMPARE(type(), QString("wifi")); // not listening in the background

    frame.showNormal();
    frame.activateWindow();
    QTRY_COMPARE(NotificationCenter::applicationState(), State::Active);
    QCOMPARE(type(), QString("wifi")); // no evaluation on resuming
    Reachability::internet().forceStatus(Reachability::Status::ViaWWAN);
    QCOMPARE(type(), QString("gprs"));
}

void TestPhoneWindow::deviceMenuShakesTheFirstResponder()
{
    using Motion = ViewController::MotionSubtype;
    DesktopFrame frame;
    launchToTabs();
    QVERIFY(UiTest::showWindow(&frame));
    auto *device = frame.findChild<QMenu *>("deviceMenu");
    QVERIFY(device);
    QAction *shake = device->actions().value(0);
    QVERIFY(shake);
    QCOMPARE(shake->text(), QString("Shake"));
    QCOMPARE(shake, Window::instance()->shakeAction());

    ShakenScreen screen;
    QVERIFY(screen.becomeFirstResponder());
    // the menu item, then its shortcut typed in the frame
    shake->trigger();
    QVERIFY(screen.began == QList<Motion>{Motion::Shake});
    QVERIFY(screen.ended == QList<Motion>{Motion::Shake});
    QTest::keySequence(&frame, QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    QVERIFY(screen.began == (QList<Motion>{Motion::Shake, Motion::Shake}));

    // nothing reaches a screen that has given up the shakes
    QVERIFY(screen.resignFirstResponder());
    shake->trigger();
    QCOMPARE(screen.began.size(), 2);
}

QTEST_MAIN(TestPhoneWindow)
#include "tst_phonewindow.moc"
