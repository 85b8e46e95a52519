// Starts the lumeno binary against an in-process sandbox many times, in two kinds of launch,
// and prints the median wall time and peak memory of each beside those of a bare Qt window
// measured in the same run:
// - a stored visitor: the home holds a visitor's record, the launch ends at the tab shell;
// - a first launch: an empty home, the launch ends at the first guide page.
// Each launch runs until its screen has settled (no request, slide or overlay left) and is
// painted. Three times are taken from the spawn: the first frame that shows the screen, the
// settled frame, and the settled frame less the slide the loading screen makes way with; the
// bare window's first frame is its settled one.
//
//   launch_bench [runs] [--app PATH] [--busy-disk]
//     runs         of each kind, default 15
//     --app PATH   another lumeno build, to compare builds on the same machine
//     --busy-disk  a thread keeps writing to the disk (direct, unbuffered) meanwhile
#include "sandbox/Config.h"
#include "sandbox/Server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

using namespace Qt::StringLiterals;

namespace {
struct Sample {
    double firstFrame = 0, settledFrame = 0, slide = 0;
    long peakKiB = 0;
    int status = -1;
};

qint64 nanoseconds(const timespec &t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// The number after prefix in what the program printed, or -1.
qint64 printed(const QByteArray &out, const QByteArray &prefix)
{
    const qsizetype at = out.indexOf(prefix);
    if (at < 0)
        return -1;
    bool ok = false;
    const qint64 value = out.mid(at + prefix.size()).split(' ').value(0).toLongLong(&ok);
    return ok ? value : -1;
}

Sample runOnce(const std::vector<QByteArray> &args, const QString &outPath)
{
    std::vector<char *> argv;
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, outPath.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return {};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Sample s;
    s.peakKiB = usage.ru_maxrss;
    s.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    QFile file(outPath);
    const QByteArray out = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const qint64 first = printed(out, "first frame at ");
    const qint64 settled = printed(out, "settled frame at ");
    const qint64 slide = printed(out, "slide ");
    if (s.status == 0 && (first < 0 || settled < 0 || slide < 0)) {
        std::fprintf(stderr, "%s printed no frame times\n", args.front().constData());
        s.status = -1;
    }
    s.firstFrame = double(first - nanoseconds(start)) / 1e9;
    s.settledFrame = double(settled - nanoseconds(start)) / 1e9;
    s.slide = double(slide) / 1e3;
    return s;
}

template<typename T>
T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures {
    double appFirst = 0, appSettled = 0, appSettledLessSlide = 0, bare = 0;
    long appKiB = 0, bareKiB = 0;
};

// Runs the application and the bare window in turns, so that both see the same machine.
std::optional<Figures> measure(const char *label, int runs, const std::vector<QByteArray> &lumeno,
                               const std::vector<QByteArray> &bare, const std::function<void()> &prepare)
{
    std::vector<double> appFirst, appSettled, appLessSlide, bareTimes;
    std::vector<long> appPeaks, barePeaks;
    const QString out = QDir::temp().filePath(u"launch_bench_out_%1.txt"_s.arg(getpid()));
    for (int i = 0; i < runs; ++i) {
        prepare();
        const Sample a = runOnce(lumeno, out);
        const Sample b = runOnce(bare, out);
        if (a.status != 0 || b.status != 0) {
            std::fprintf(stderr, "%s run %d failed (lumeno %d, bare %d)\n", label, i, a.status, b.status);
            return std::nullopt;
        }
        appFirst.push_back(a.firstFrame);
        appSettled.push_back(a.settledFrame);
        appLessSlide.push_back(a.settledFrame - a.slide);
        bareTimes.push_back(b.settledFrame);
        appPeaks.push_back(a.peakKiB);
        barePeaks.push_back(b.peakKiB);
    }
    QFile::remove(out);
    return Figures{median(appFirst),  median(appSettled), median(appLessSlide),
                   median(bareTimes), median(appPeaks),   median(barePeaks)};
}

// Writes 1 MiB blocks past the page cache, round a 1 GiB file, until stopped: a disk other
// programs are busy with.
class DiskWriter
{
public:
    explicit DiskWriter(const QString &path)
        : m_thread([this, file = path.toLocal8Bit()] {
            const int fd = open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_DIRECT, 0600);
            void *block = nullptr;
            constexpr size_t kBlock = 1 << 20;
            if (fd < 0 || posix_memalign(&block, 4096, kBlock) != 0) {
                std::fprintf(stderr, "busy disk: cannot write %s\n", file.constData());
                if (fd >= 0)
                    close(fd);
                return;
            }
            std::memset(block, 0x5a, kBlock);
            for (off_t at = 0; !m_stop.load(); at = (at + off_t(kBlock)) % (off_t(1) << 30)) {
                if (pwrite(fd, block, kBlock, at) < 0)
                    break;
            }
            std::free(block);
            close(fd);
        })
    {
    }
    ~DiskWriter()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

void print(const char *label, const Figures &f, double timeGoal)
{
    std::printf("%s (medians from the spawn):\n", label);
    std::printf("  bare Qt window, first frame:      %.3f s, peak memory %ld KiB\n", f.bare, f.bareKiB);
    std::printf("  first frame of the screen:        %.3f s (%.2fx)\n", f.appFirst, f.appFirst / f.bare);
    std::printf("  settled frame:                    %.3f s (%.2fx)\n", f.appSettled, f.appSettled / f.bare);
    std::printf("  settled frame less the slide:     %.3f s (%.2fx, goal <= %.1f)\n", f.appSettledLessSlide,
                f.appSettledLessSlide / f.bare, timeGoal);
    std::printf("  peak memory %ld KiB (%.2fx, goal <= 2)\n", f.appKiB, double(f.appKiB) / double(f.bareKiB));
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int runs = 15;
    QByteArray binary = LUMENO_BINARY;
    bool busyDisk = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--app") == 0 && i + 1 < argc)
            binary = argv[++i];
        else if (qstrcmp(argv[i], "--busy-disk") == 0)
            busyDisk = true;
        else
            runs = std::max(1, atoi(argv[i]));
    }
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
    const auto launch = [&](const QString &home, const QString &deviceDir) {
        return std::vector<QByteArray>{
            binary,        "--server-root", server.serverRoot().toUtf8(), "--home",
            home.toUtf8(), "--device-dir",  deviceDir.toUtf8(),           "--quit-when-ready"};
    };
    const std::vector<QByteArray> bare{BARE_BINARY};

    std::unique_ptr<DiskWriter> writer;
    if (busyDisk)
        writer = std::make_unique<DiskWriter>(dir.filePath(u"busy.bin"_s));

    const QString home = dir.filePath(u"app"_s);
    QDir().mkpath(home + u"/Documents"_s);
    const auto stored = measure("stored visitor", runs, launch(home, dir.filePath(u"device"_s)), bare, [&] {
        QFile record(home + u"/Documents/kUser.json"_s);
        if (!record.exists() && record.open(QIODevice::WriteOnly))
            record.write(R"({"id":"0","mobile":"","password":"","exchanged_count":1})");
    });
    if (!stored)
        return 1;

    const QString fresh = dir.filePath(u"fresh"_s);
    const auto first = measure("first launch", runs, launch(fresh, dir.filePath(u"fresh-device"_s)), bare, [&] {
        QDir(fresh).removeRecursively();
        QDir().mkpath(fresh);
    });
    if (!first)
        return 1;

    writer.reset();
    std::printf("runs: %d of each%s\n", runs, busyDisk ? ", on a busy disk" : "");
    print("stored visitor, launch to tab shell", *stored, busyDisk ? 3.0 : 2.5);
    print("first launch, launch to guide", *first, 3.0);
    server.stop();
    return 0;
}
