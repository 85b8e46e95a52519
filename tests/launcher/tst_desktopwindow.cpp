// The phone in its desktop frame on a real X display (the test runs under Xvfb at the screen
// sizes users have): the scale is chosen before the application exists, as the launcher does
// it, and the frame keeps its native window while the first web page opens.
#include "SignedInTest.h"
#include "UiTest.h"

#include "games/KorGameCenterViewController.h"
#include "games/KorGuessForRewordViewController.h"
#include "launcher/DesktopFrame.h"
#include "launcher/WindowScale.h"
#include "platform/Device.h"
#include "platform/ScreenFactory.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/Window.h"
#include "ui/MyTabBarViewController.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>
#include <dlfcn.h>
#include <link.h>

namespace {
constexpr int kEarnTab = 2;
constexpr int kQuizRow = 2;
constexpr int kEngineTimeoutMs = 60000; // the engine's first start is slow on a busy machine

// QtWebEngine comes only with the module of the first web view.
bool engineLoaded()
{
    void *engine = dlopen("libQt6WebEngineCore.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (engine)
        dlclose(engine);
    return engine != nullptr;
}

// Mesa's software GL driver is unloaded at exit, and two small buffers its data still points to
// then count as leaked (from a module with no name left to suppress): keep the drivers loaded
// for the life of the process.
void keepGraphicsDriversLoaded()
{
    QList<QByteArray> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *found) {
            const QByteArray name(info->dlpi_name);
            if (name.contains("/dri/") || name.contains("libGLX_mesa"))
                static_cast<QList<QByteArray> *>(found)->append(name);
            return 0;
        },
        &drivers);
    for (const QByteArray &driver : drivers)
        dlopen(driver.constData(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
} // namespace

class TestDesktopWindow : public SignedInTest
{
    Q_OBJECT
public:
    explicit TestDesktopWindow(double scale)
        : m_scale(scale)
    {
    }

protected:
    void beforeStart() override { m_frame = std::make_unique<DesktopFrame>(); }
    void afterStart() override { QVERIFY(QTest::qWaitForWindowExposed(m_frame.get())); }
    void beforeEnd() override { m_frame.reset(); }

private slots:
    void wholePhoneOnTheScreen();
    void windowStaysWhenTheFirstPageOpens();

private:
    double m_scale;
    std::unique_ptr<DesktopFrame> m_frame;
};

void TestDesktopWindow::wholePhoneOnTheScreen()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QScreen *screen = m_frame->screen();
    const QRect available = screen->availableGeometry(); // in points, as the frame's geometry
    qInfo("screen %dx%d pixels, scale %.2f: frame %dx%d pixels", qRound(available.width() * m_scale),
          qRound(available.height() * m_scale), m_scale, qRound(m_frame->frameGeometry().width() * m_scale),
          qRound(m_frame->frameGeometry().height() * m_scale));
    QVERIFY2(available.contains(m_frame->frameGeometry()), qPrintable(QString("%1,%2 %3x%4 on %5x%6")
                                                                          .arg(m_frame->x())
                                                                          .arg(m_frame->y())
                                                                          .arg(m_frame->width())
                                                                          .arg(m_frame->height())
                                                                          .arg(available.width())
                                                                          .arg(available.height())));
    // A window manager's title bar and borders fit too.
    const QSizeF decorations = QSizeF(WindowScale::kDecorations) / m_scale;
    QVERIFY(m_frame->frameGeometry().height() + decorations.height() <= available.height());
    QVERIFY(m_frame->frameGeometry().width() + decorations.width() <= available.width());
    // The phone is whole, its tab bar at its bottom edge on the screen.
    QWidget *phone = Window::instance();
    QCOMPARE(phone->size(), Device::instance().screenBounds());
    QWidget *bar = m_world->tabs()->barView();
    const QRect barOnScreen(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    QVERIFY(available.contains(barOnScreen));
    QCOMPARE(bar->mapTo(phone, QPoint(0, bar->height())).y(), phone->height());
}

void TestDesktopWindow::windowStaysWhenTheFirstPageOpens()
{
    QWindow *native = m_frame->windowHandle();
    QVERIFY(native);
    const WId id = m_frame->winId();
    const QSurface::SurfaceType surface = native->surfaceType();
    const QPoint place = m_frame->pos();
    QVERIFY(!engineLoaded()); // the engine starts with the first page, not before
    // What keeps the window: the OpenGL surface, from its module, there from the first show.
    const QWidget *glSurface = m_frame->findChild<QWidget *>("openGlSurface");
    QVERIFY(glSurface && glSurface->inherits("QOpenGLWidget"));

    // The quiz, as the game centre opens it.
    QVERIFY(m_world->showTab(kEarnTab));
    m_world->tabStack(kEarnTab)->pushViewController(ScreenFactory::create("KorGameCenterViewController"), false);
    auto *centre = qobject_cast<KorGameCenterViewController *>(m_world->visibleScreen());
    QVERIFY(centre);
    QVERIFY(UiTest::tap(centre->tableView()->cellForRowAtIndexPath({0, kQuizRow})));
    QTRY_VERIFY(qobject_cast<KorGuessForRewordViewController *>(m_world->visibleScreen()));
    auto *quiz = qobject_cast<KorGuessForRewordViewController *>(m_world->visibleScreen());
    QVERIFY(quiz->webView());
    QSignalSpy loaded(quiz->webView(), &WebView::loadFinished);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), kEngineTimeoutMs);
    QVERIFY(engineLoaded());

    QVERIFY(m_frame->isVisible());
    QCOMPARE(m_frame->windowHandle(), native);
    QCOMPARE(m_frame->winId(), id);
    QCOMPARE(native->surfaceType(), surface);
    QCOMPARE(m_frame->pos(), place);
}

int main(int argc, char *argv[])
{
    // As the launcher does: the scale for the screen, before the application exists.
    const double scale =
        WindowScale::apply(std::nullopt, DesktopFrame::sizeAround(Device::instance().screenBounds()), argc, argv);
    QApplication app(argc, argv);
    TestDesktopWindow test(scale);
    const int failures = QTest::qExec(&test, argc, argv);
    keepGraphicsDriversLoaded();
    return failures;
}

#include "tst_desktopwindow.moc"
