#pragma once

#include "SandboxFixture.h"

#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// The lumeno binary itself, started offscreen against an in-process sandbox in a fresh
// folder. Its tour mode writes a screenshot named after every screen it reaches and stops at
// the screen it is told to, or at the first it has no step for, which tells a test what the
// application showed.
class LaunchedBinary
{
public:
    LaunchedBinary();

    SandboxFixture &sandbox() { return *m_sandbox; }
    // Inside the test's folder.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString folder() const { return m_dir.path(); }

    // A tour in the test's home and device folders, until that screen (to the end when empty).
    int tour(const QString &until = QStringLiteral("KorUIGuideViewController"));
    // --quit-when-ready in the test's home and device folders, with more options.
    int launchUntilReady(const QStringList &more = {});
    // The exit status (-1 when it crashed or hung); its output goes to output().
    int run(const QStringList &args);
    const QString &output() const { return m_output; }
    // Started and left running, in the test's home and device folders, with more options; the
    // caller waits for it or kills it.
    std::unique_ptr<QProcess> start(const QStringList &more) const;

    void writeFile(const QString &name, const QByteArray &bytes);
    QStringList shots() const;
    QString deviceFile(const QString &name) const;
    QJsonObject keychain() const;
    QString pref(const QString &key) const;

private:
    QStringList homeArgs() const;

    QTemporaryDir m_dir;
    std::unique_ptr<SandboxFixture> m_sandbox;
    QString m_output;
};
