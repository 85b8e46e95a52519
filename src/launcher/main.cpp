#include "app/KorAppDelegate.h"
#include "earn/OfferWallSettings.h"
#include "launcher/DesktopFrame.h"
#include "launcher/LaunchOptions.h"
#include "launcher/ReadyWatcher.h"
#include "launcher/TourDriver.h"
#include "platform/AppPaths.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Window.h"
#include "store/AppConfig.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
// Fontconfig's first initialisation parses its whole configuration, several milliseconds that
// the first text on screen would wait for. Starting it on a worker thread lets it overlap
// the launch; fontconfig's initialisation is thread-safe and Qt's own call then finds it done.
void warmUpFontconfig()
{
    std::thread([] {
        if (void *library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD))
            if (auto init = reinterpret_cast<int (*)()>(dlsym(library, "FcInit")))
                init();
    }).detach();
}
} // namespace

int main(int argc, char *argv[])
{
    warmUpFontconfig();
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw.append(QString::fromLocal8Bit(argv[i]));
    QString error;
    const auto options = LaunchOptions::parse(raw, &error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", qPrintable(error), qPrintable(LaunchOptions::usage()));
        return 2;
    }
    const bool headless = !options->tourDir.isEmpty() || options->quitWhenReady;
    if (!headless && options->scale != 1.0)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(options->scale));

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Lumeno"_s);
    Font::useSystemFamilyEverywhere();

    if (!options->home.isEmpty())
        AppPaths::setHome(options->home);
    if (!options->deviceDir.isEmpty())
        AppPaths::setDeviceDir(options->deviceDir);
    else if (!options->home.isEmpty())
        AppPaths::setDeviceDir(QFileInfo(options->home).absoluteFilePath() + u"-device"_s); // a sibling of the home
    Device::instance().setModel(options->device == u"iphone4"_s ? Device::Model::IPhone4 : Device::Model::IPhone5);
    Device::instance().setSystemVersion(options->systemVersion);
    AppConfig &config = AppConfig::instance();
    if (!options->settingsFile.isEmpty()
        && !(config.loadOverrides(options->settingsFile)
             && OfferWallSettings::instance().loadOverrides(options->settingsFile))) {
        std::fprintf(stderr, "cannot read settings file %s\n", qPrintable(options->settingsFile));
        return 2;
    }
    if (!options->serverRoot.isEmpty())
        config.serverRoot = options->serverRoot;
    if (!isAcceptableServerRoot(config.serverRoot)) {
        std::fprintf(stderr, "refusing server root %s: plain http only for loopback hosts\n", qPrintable(config.serverRoot));
        return 2;
    }

    KorAppDelegate delegate;
    delegate.applicationDidFinishLaunching();

    std::unique_ptr<DesktopFrame> frame;
    if (!headless) {
        frame = std::make_unique<DesktopFrame>(delegate.window);
        frame->show();
    }
    std::unique_ptr<TourDriver> tour;
    if (!options->tourDir.isEmpty()) {
        tour = std::make_unique<TourDriver>(options->tourDir, options->tourUntil);
        tour->shootFirstScreen();
    }
    std::unique_ptr<ReadyWatcher> ready;
    if (options->quitWhenReady)
        ready = std::make_unique<ReadyWatcher>();

    const int status = QApplication::exec();
    if (frame)
        frame->takeCentralWidget(); // the delegate owns the window
    return status;
}
