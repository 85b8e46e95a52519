/*
 * Turns the launcher's command line into LaunchOptions and provides two checks for its inputs.
 * parse() walks the arguments after the program name, fills a field for each known option, then
 * checks the device, system version and server root as a whole; any failure returns nullopt with
 * the reason in *error when error is given.
 */
#include "launcher/LaunchOptions.h"

#include <QDir>
#include <QHostAddress>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

bool isAcceptableServerRoot(const QString &root)
{
    const QUrl url(root, QUrl::StrictMode);
    // The root must be a strictly valid URL with a host and a path ending in /KorvexLumeno before
    // its scheme is looked at.
    if (!url.isValid() || url.host().isEmpty() || !url.path().endsWith(u"/KorvexLumeno"_s))
        return false;
    if (url.scheme() == u"https"_s)
        return true;
    if (url.scheme() != u"http"_s)
        return false;
    if (url.host() == u"localhost"_s)
        return true;
    const QHostAddress address(url.host());
    // A host name other than localhost makes a null address and fails; a plain http root passes
    // only on a loopback address such as 127.0.0.1.
    return !address.isNull() && address.isLoopback();
}

bool isWritableFolder(const QString &dir)
{
    // Permissions do not tell (root may write anywhere, a full or read-only disk may refuse
    // anyone): make the folder and try a file in it.
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return false;
    QTemporaryFile probe(QDir(dir).filePath(u".write-probe-XXXXXX"_s));
    // The probe file is removed again when it goes out of scope, as QTemporaryFile does by
    // default.
    return probe.open();
}

QString LaunchOptions::usage()
{
    return u"Usage: lumeno [--server-root URL] [--home DIR] [--device-dir DIR] [--device iphone4|iphone5]\n"
           "              [--system-version V] [--scale N] [--settings FILE] [--tour DIR [--tour-until SCREEN]] "
           "[--quit-when-ready]\n"
           "              [--desktop-frame]\n"_s;
}

namespace {
// One to three numbers of one or two digits, joined by dots ("7", "7.1", "6.1.3"). By hand: a
// regular expression costs the launch its compilation, a millisecond.
bool isVersionNumber(const QString &text)
{
    const QStringList parts = text.split(u'.');
    return parts.size() <= 3 && std::all_of(parts.cbegin(), parts.cend(), [](const QString &part) {
               return !part.isEmpty() && part.size() <= 2
                      && std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
           });
}
} // namespace

std::optional<LaunchOptions> LaunchOptions::parse(const QStringList &arguments, QString *error)
{
    LaunchOptions o;
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    // Starts at 1 to skip the program name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // Takes the next argument only when it exists and is not empty; otherwise the option is
        // not matched and falls through to the unknown-or-incomplete failure.
        auto value = [&](QString &field) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                return false;
            field = arguments.at(++i);
            return true;
        };
        QString scale;
        if (a == u"--quit-when-ready"_s) {
            o.quitWhenReady = true;
        } else if (a == u"--desktop-frame"_s) {
            o.desktopFrame = true;
        } else if ((a == u"--server-root"_s && value(o.serverRoot)) || (a == u"--home"_s && value(o.home))
                   || (a == u"--device-dir"_s && value(o.deviceDir)) || (a == u"--device"_s && value(o.device))
                   || (a == u"--system-version"_s && value(o.systemVersion))
                   || (a == u"--settings"_s && value(o.settingsFile)) || (a == u"--tour"_s && value(o.tourDir))
                   || (a == u"--tour-until"_s && value(o.tourUntil))) {
            continue;
        } else if (a == u"--scale"_s && value(scale)) {
            bool ok = false;
            o.scale = scale.toDouble(&ok);
            // For example "--scale 2" is kept, while "--scale abc" or "--scale 0.4" fails.
            if (!ok || *o.scale < 0.5 || *o.scale > 4)
                return fail(u"--scale takes a number from 0.5 to 4"_s);
        } else if (a.startsWith(u'-') && !a.startsWith(u"--"_s)) {
            // Skips both this argument and the next, so "-platform offscreen" is passed over as a
            // pair.
            ++i; // Qt's own options (-platform offscreen) take a value; Qt has read them already
        } else {
            return fail(u"unknown or incomplete option: "_s + a);
        }
    }
    // The device defaults to iphone5, so this fails only for an explicit other value.
    if (o.device != u"iphone4"_s && o.device != u"iphone5"_s)
        return fail(u"--device takes iphone4 or iphone5"_s);
    if (!isVersionNumber(o.systemVersion))
        return fail(u"--system-version takes a version number such as 7.1 or 6.1, not "_s + o.systemVersion);
    // An empty server root is not checked here.
    if (!o.serverRoot.isEmpty() && !isAcceptableServerRoot(o.serverRoot))
        return fail(u"--server-root must end in /KorvexLumeno and use https (plain http only for loopback hosts)"_s);
    return o;
}
