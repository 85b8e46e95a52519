#include "app/KorAppDelegate.h"
#include "earn/OfferWallSettings.h"
#include "exchange/KorExchangeMainViewController.h"
#include "launcher/DesktopFrame.h"
#include "launcher/LaunchOptions.h"
#include "launcher/ReadyWatcher.h"
#include "launcher/TourDriver.h"
#include "launcher/WindowScale.h"
#include "platform/AppPaths.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Images.h"
#include "platform/SecureFile.h"
#include "platform/ThreadPriority.h"
#include "platform/WebViewDesktop.h"
#include "platform/Window.h"
#include "platform/sdk/OfferWallDesktop.h"
#include "store/AppConfig.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cstdio>
#include <dlfcn.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
// Fontconfig's first initialisation parses its whole configuration, several milliseconds that
// the first text on screen would wait for. Starting it on a worker thread lets it overlap
// the launch; fontconfig's initialisation is thread-safe and Qt's own call then finds it done.
// Started once the application object exists: beside its construction, it slows that by more
// than it saves.
void warmUpFontconfig()
{
    std::thread([] {
        ThreadPriority::runBehindInterface();
        if (void *library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD))
            if (auto init = reinterpret_cast<int (*)()>(dlsym(library, "FcInit")))
                init();
    }).detach();
}

// Loads the settings file over the built-in values; an error text when it cannot be read,
// names a setting we do not have or gives one a value it cannot take.
QString loadSettings(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"cannot read settings file %1: %2"_s.arg(path, file.errorString());
    file.close();
    const QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return u"cannot read settings file %1: not an ini file"_s.arg(path);
    const OfferWallSettings &walls = OfferWallSettings::instance();
    const QStringList keys = ini.allKeys();
    for (const QString &key : keys)
        if (!AppConfig::isSettingKey(key) && !walls.isSettingKey(key))
            return u"settings file %1: unknown setting %2"_s.arg(path, key);
    QString error;
    if (!AppConfig::instance().loadOverrides(path, &error)
        || !OfferWallSettings::instance().loadOverrides(path, &error))
        return u"settings file %1: %2"_s.arg(path, error);
    return {};
}

void refuse(const QString &message) { std::fprintf(stderr, "%s\n", qPrintable(message)); }
} // namespace

int main(int argc, char *argv[])
{
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw.append(QString::fromLocal8Bit(argv[i]));
    QString error;
    const auto options = LaunchOptions::parse(raw, &error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", qPrintable(error), qPrintable(LaunchOptions::usage()));
        return 2;
    }
    const bool framed = options->desktopFrame || (options->tourDir.isEmpty() && !options->quitWhenReady);
    Device::instance().setModel(options->device == u"iphone4"_s ? Device::Model::IPhone4 : Device::Model::IPhone5);
    Device::instance().setSystemVersion(options->systemVersion);
    // The whole phone, tab bar included, on the screen: --scale, or the largest that fits.
    if (framed)
        WindowScale::apply(options->scale, DesktopFrame::sizeAround(Device::instance().screenBounds()), argc, argv);

    // The web engine, loaded with the first page, draws through a context shared with ours.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Lumeno"_s);
    warmUpFontconfig();
    // The first screens' images decode on a second core while the launch goes on. (Not before
    // the application object: the image reader's plugin lookup would race its construction.)
    Images::prefetch(KorAppDelegate::launchImages() + KorExchangeMainViewController::images());
    // Before any page: the engine reads its switches when it starts.
    DesktopWebView::allowEngineAsRoot(DesktopWebView::runningAsRoot());
    Font::useSystemFamilyEverywhere();
    // The offer walls' SDKs are stand-ins on the desktop.
    DesktopOfferWall::install();

    if (!options->home.isEmpty())
        AppPaths::setHome(options->home);
    if (!options->deviceDir.isEmpty())
        AppPaths::setDeviceDir(options->deviceDir);
    else if (!options->home.isEmpty())
        AppPaths::setDeviceDir(QFileInfo(options->home).absoluteFilePath() + u"-device"_s); // a sibling of the home
    // A folder that cannot be written would lose the user's record, the keychain or the
    // screenshots without a word.
    const QString home = QDir::cleanPath(AppPaths::home());
    if (!isWritableFolder(home) || !isWritableFolder(AppPaths::documents())
        || !isWritableFolder(AppPaths::preferences())) {
        refuse(u"cannot write to the home folder "_s + home);
        return 2;
    }
    const QString deviceDir = QDir::cleanPath(AppPaths::deviceDir());
    if (!isWritableFolder(deviceDir)) {
        refuse(u"cannot write to the device folder "_s + deviceDir);
        return 2;
    }
    if (!options->tourDir.isEmpty() && !isWritableFolder(options->tourDir)) {
        refuse(u"cannot write to the tour folder "_s + options->tourDir);
        return 2;
    }
    for (const QString &dir : QStringList{AppPaths::documents(), AppPaths::documents() + u"/banner_cache"_s,
                                          AppPaths::preferences(), deviceDir})
        SecureFile::removeLeftovers(dir);
    // Identifiers that cannot be kept would make every launch another device.
    if (!Device::instance().loadIdentifiers()) {
        refuse(u"cannot store the device identifiers in "_s + deviceDir);
        return 2;
    }
    AppConfig &config = AppConfig::instance();
    if (!options->settingsFile.isEmpty()) {
        if (const QString error = loadSettings(options->settingsFile); !error.isEmpty()) {
            refuse(error);
            return 2;
        }
    }
    if (!options->serverRoot.isEmpty())
        config.serverRoot = options->serverRoot;
    if (!isAcceptableServerRoot(config.serverRoot)) {
        refuse(u"refusing server root %1: plain http only for loopback hosts"_s.arg(config.serverRoot));
        return 2;
    }

    // The frame exists before the launch so that the phone's window is shown once, inside it.
    std::unique_ptr<DesktopFrame> frame;
    if (framed)
        frame = std::make_unique<DesktopFrame>();
    KorAppDelegate delegate;
    delegate.applicationDidFinishLaunching();

    std::unique_ptr<TourDriver> tour;
    if (!options->tourDir.isEmpty()) {
        tour = std::make_unique<TourDriver>(options->tourDir, options->tourUntil);
        tour->shootFirstScreen();
    }
    std::unique_ptr<ReadyWatcher> ready;
    if (options->quitWhenReady)
        ready = std::make_unique<ReadyWatcher>();

    const int status = QApplication::exec();
    tour.reset();
    ready.reset();
    frame.reset(); // gives the window back to the delegate, which owns it
    return status;
}
