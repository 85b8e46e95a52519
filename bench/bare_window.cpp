// The smallest Qt Widgets program that shows a phone-sized window, waits until its first frame
// has been painted into the window, prints when (as the application does with
// --quit-when-ready) and quits: the yardstick for the application's launch.
#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {
class Window : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_painted)
            return;
        m_painted = true;
        // Flushed to the window once this update is over: the next turn of the loop.
        QMetaObject::invokeMethod(
            qApp,
            [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                const long long ns = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
                std::printf("first frame at %lld ns\nsettled frame at %lld ns\nslide 0 ms\n", ns, ns);
                std::fflush(stdout);
                QApplication::quit();
            },
            Qt::QueuedConnection);
    }

private:
    bool m_painted = false;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Window window;
    window.resize(320, 568);
    window.show();
    return QApplication::exec();
}
