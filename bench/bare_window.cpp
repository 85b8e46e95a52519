// The smallest Qt Widgets program that shows a phone-sized window and quits once it is shown:
// the yardstick for the application's launch.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(320, 568);
    window.show();
    QTimer::singleShot(0, &app, [] { QApplication::quit(); });
    return QApplication::exec();
}
