#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the launcher (the desktop's stand-in for the phone that starts the app) is told.
struct LaunchOptions {
    QString serverRoot;
    QString home;
    QString deviceDir;
    QString device = QStringLiteral("iphone5");
    QString systemVersion = QStringLiteral("7.1");
    QString settingsFile;
    QString tourDir;   // --tour DIR: walk the main road headless, a screenshot per screen
    QString tourUntil; // --tour-until CLASS: end the tour on reaching that screen
    bool quitWhenReady = false;
    bool desktopFrame = false;   // --desktop-frame: the desktop frame even with --tour or --quit-when-ready
    std::optional<double> scale; // --scale N; without it the window fits the screen

    // nullopt with an error text in `error` when the arguments are wrong.
    static std::optional<LaunchOptions> parse(const QStringList &arguments, QString *error);
    static QString usage();
};

// Loopback hosts may use plain http; every other host must use https, since passwords,
// cookies and tokens travel to it.
bool isAcceptableServerRoot(const QString &root);

// Whether files can be created in the folder; it is made when missing.
bool isWritableFolder(const QString &dir);
