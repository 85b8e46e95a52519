#pragma once

#include <QList>
#include <QString>

// The mode every file and folder is created with below a watched folder, as the C library
// was asked for it (after the umask): a mode changed a moment after creation still shows
// here as it was at first. Works by standing in for open64 and mkdir in the test process.
namespace CreationModes {
struct Created {
    QString path;
    uint mode = 0;
    bool folder = false;
};

// Starts recording below the folder with the common umask 022; earlier records are dropped.
void watch(const QString &folder);
// Stops recording and puts the umask back.
void stop();
QList<Created> created();
} // namespace CreationModes
