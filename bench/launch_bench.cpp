// Starts the lumeno binary against an in-process sandbox with a stored visitor record, many
// times, until the tab shell is shown and no request is pending, and prints the median wall
// time and peak memory beside those of a bare Qt window measured in the same run.
//
//   launch_bench [runs]        (default 15)
#include "sandbox/Config.h"
#include "sandbox/Server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

using namespace Qt::StringLiterals;

namespace {
struct Sample {
    double seconds = 0;
    long peakKiB = 0;
    int status = -1;
};

Sample runOnce(const std::vector<QByteArray> &args)
{
    std::vector<char *> argv;
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return {};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    clock_gettime(CLOCK_MONOTONIC, &end);
    Sample s;
    s.seconds = double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
    s.peakKiB = usage.ru_maxrss;
    s.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return s;
}

template<typename T>
T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    Sandbox::Config config = Sandbox::Config::defaults();
    QTemporaryDir dir;
    config.dataDir = dir.filePath(u"sandbox"_s);
    Sandbox::Server server(config);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "sandbox: %s\n", qPrintable(error));
        return 1;
    }
    const QString home = dir.filePath(u"app"_s);
    QDir().mkpath(home + u"/Documents"_s);
    const std::vector<QByteArray> lumeno{LUMENO_BINARY, "--server-root", server.serverRoot().toUtf8(), "--home",
                                         home.toUtf8(), "--device-dir", dir.filePath(u"device"_s).toUtf8(),
                                         "--quit-when-ready"};
    const std::vector<QByteArray> bare{BARE_BINARY};

    std::vector<double> appTimes, bareTimes;
    std::vector<long> appPeaks, barePeaks;
    for (int i = 0; i < runs; ++i) {
        QFile record(home + u"/Documents/kUser.json"_s);
        if (!record.exists() && record.open(QIODevice::WriteOnly))
            record.write(R"({"id":"0","mobile":"","password":"","exchanged_count":1})");
        record.close();
        const Sample a = runOnce(lumeno);
        const Sample b = runOnce(bare);
        if (a.status != 0 || b.status != 0) {
            std::fprintf(stderr, "run %d failed (lumeno %d, bare %d)\n", i, a.status, b.status);
            return 1;
        }
        appTimes.push_back(a.seconds);
        bareTimes.push_back(b.seconds);
        appPeaks.push_back(a.peakKiB);
        barePeaks.push_back(b.peakKiB);
    }
    const double at = median(appTimes), bt = median(bareTimes);
    const long am = median(appPeaks), bm = median(barePeaks);
    std::printf("runs: %d\n", runs);
    std::printf("lumeno launch to tab shell: median %.3f s, peak memory %ld KiB\n", at, am);
    std::printf("bare Qt window:             median %.3f s, peak memory %ld KiB\n", bt, bm);
    std::printf("ratio: time %.2fx (goal <= 3), memory %.2fx (goal <= 2)\n", at / bt, double(am) / double(bm));
    server.stop();
    return 0;
}
