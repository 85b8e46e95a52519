/*
 * Runs the lumeno binary as a child process against the fixture's sandbox, with its home and
 * device folders inside the test's temporary folder, and reads back what it left there. homeArgs
 * supplies the server root and both folders to every start. tour and launchUntilReady add their
 * modes and go through run, which blocks until the app exits, while start leaves the process to
 * the caller.
 */
#include "LaunchedBinary.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QTest>

LaunchedBinary::LaunchedBinary()
    : m_sandbox(std::make_unique<SandboxFixture>())
{
}

QStringList LaunchedBinary::homeArgs() const
{
    return {"--server-root", m_sandbox->serverRoot(), "--home", path("app"), "--device-dir", path("device")};
}

int LaunchedBinary::tour(const QString &until)
{
    QStringList args = homeArgs() << "--tour" << path("tour");
    if (!until.isEmpty())
        args << "--tour-until" << until;
    return run(args);
}

int LaunchedBinary::launchUntilReady(const QStringList &more) { return run(homeArgs() << more << "--quit-when-ready"); }

namespace {
std::unique_ptr<QProcess> startBinary(const QStringList &args)
{
    auto p = std::make_unique<QProcess>();
    // Merged channels put the app's stderr into the same output that run stores and tests search;
    // the offscreen platform lets it run without a display.
    p->setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p->setProcessEnvironment(env);
    p->start(LUMENO_BINARY, args);
    return p;
}
} // namespace

int LaunchedBinary::run(const QStringList &args)
{
    const auto p = startBinary(args);
    // A run not over in 90 seconds is killed; that is not a normal exit, so run returns -1, as it
    // does for a crash.
    if (!p->waitForFinished(90000))
        p->kill();
    m_output = QString::fromUtf8(p->readAll());
    return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
}

std::unique_ptr<QProcess> LaunchedBinary::start(const QStringList &more) const
{
    return startBinary(homeArgs() << more);
}

void LaunchedBinary::writeFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path(name)).path());
    QFile f(path(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList LaunchedBinary::shots() const { return QDir(path("tour")).entryList({"*.png"}, QDir::Files, QDir::Name); }

QString LaunchedBinary::deviceFile(const QString &name) const
{
    QFile f(path("device/" + name));
    // Empty when the file is missing; trimmed so a trailing newline does not count.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
}

QJsonObject LaunchedBinary::keychain() const
{
    QFile f(path("device/keychain.json"));
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object().value("Lumeno").toObject()
                                       : QJsonObject();
}

QString LaunchedBinary::pref(const QString &key) const
{
    return QSettings(path("app/Library/Preferences/com.korvex.lumeno.ini"), QSettings::IniFormat).value(key).toString();
}
