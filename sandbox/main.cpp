// lumeno-sandbox: the local Lumeno service for ./run and manual testing.
#include "sandbox/Server.h"

#include "protocol/ProtocolDefaults.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>
#include <pthread.h>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"lumeno-sandbox"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"The local Lumeno service, on 127.0.0.1."_s);
    parser.addHelpOption();
    // The port defaults to the protocol's sandbox port, and 0 lets the system pick a free one.
    const QCommandLineOption portOption(u"port"_s, u"Port to listen on (0: any free port)."_s, u"P"_s,
                                        QString::number(Protocol::kDefaultSandboxPort));
    const QCommandLineOption dataOption(u"data"_s, u"Folder of the server's state (sandbox.sqlite)."_s, u"DIR"_s,
                                        u"sandbox-data"_s);
    const QCommandLineOption versionOption(u"app-version"_s, u"Version offered by \"iosVersion\"."_s, u"V"_s);
    const QCommandLineOption quietOption(u"quiet"_s, u"No line per request."_s);
    const QCommandLineOption dieOption(
        u"die-after-acting"_s, u"Crash tests: end at once once a keyed request to ENDPOINT has acted, uncommitted."_s,
        u"ENDPOINT"_s);
    parser.addOptions({portOption, dataOption, versionOption, quietOption, dieOption});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // A value that is not a number, or one above 65535, ends the program with status 2 before
    // anything starts.
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "lumeno-sandbox: bad port\n");
        return 2;
    }

    Sandbox::Config config = Sandbox::Config::defaults();
    config.port = static_cast<quint16>(port);
    // A relative folder is resolved against the current directory.
    config.dataDir = QDir(parser.value(dataOption)).absolutePath();
    // The offered version name overrides the default only when the option is given.
    if (parser.isSet(versionOption))
        config.versionName = parser.value(versionOption);
    // This stays empty unless the option is given.
    config.dieAfterActing = parser.value(dieOption);

    // the server's threads inherit this mask, so only sigwait() below sees the signals
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Sandbox::Server server(config);
    // Without --quiet, each access log line goes to stderr, leaving stdout for the listening line.
    if (!parser.isSet(quietOption))
        server.setAccessLog([](const QString &line) { std::fprintf(stderr, "%s\n", line.toUtf8().constData()); });
    QString error;
    // A failure to start is reported with its message and exit status 1.
    if (!server.start(&error)) {
        std::fprintf(stderr, "lumeno-sandbox: %s\n", error.toUtf8().constData());
        return 1;
    }
    std::printf("lumeno-sandbox listening on %s\n", server.serverRoot().toUtf8().constData());
    // The flush makes the listening line visible at once, even when stdout is a pipe.
    std::fflush(stdout);

    int signal = 0;
    // The main thread blocks here until SIGINT or SIGTERM arrives, and the Qt event loop is never
    // run; the server then stops and the program exits with 0.
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}
