// Fortified headers define open64 inline; this file defines it for real.
#undef _FORTIFY_SOURCE

#include "CreationModes.h"

#include <QFile>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// State shared by the hooks, guarded by the mutex; umaskBefore keeps the process umask so stop can
// restore it.
struct Watch {
    std::mutex mutex;
    QByteArray folder;
    QList<CreationModes::Created> created;
    mode_t umaskBefore = 0;
};

// Function-local statics are ready on first use, even if a hook runs before other static setup.
Watch &watched()
{
    static Watch w;
    return w;
}

std::atomic<bool> &watching()
{
    // The hooks read this flag without the lock, so calls made while not watching take no lock.
    static std::atomic<bool> on = false;
    return on;
}

template<typename Function>
Function real(const char *name)
{
    // RTLD_NEXT finds the C library's definition behind these ones; memcpy turns the object
    // pointer into a function pointer.
    void *symbol = dlsym(RTLD_NEXT, name);
    Function function = nullptr;
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

// Whether a creation at path is one to record: a path that does not exist yet, or the
// folder of an unnamed file (O_TMPFILE, linked in under a name later).
bool isNewBelowTheFolder(const char *path, bool unnamed = false)
{
    // This is checked before the real call, because afterwards a new path would already exist; an
    // O_TMPFILE path is a folder that exists.
    if (!watching() || !path || (!unnamed && ::access(path, F_OK) == 0))
        return false;
    std::lock_guard lock(watched().mutex);
    return QByteArray(path).startsWith(watched().folder);
}

void note(const QByteArray &path, mode_t mode, bool folder)
{
    std::lock_guard lock(watched().mutex);
    // The recorded mode is the request with 022 taken off, e.g. 0666 is recorded as 0644.
    watched().created.append({QFile::decodeName(path), uint(mode & ~mode_t(022)), folder});
}
} // namespace

extern "C" int open64(const char *path, int flags, ...)
{
    static const auto realOpen = real<int (*)(const char *, int, ...)>("open64");
    mode_t mode = 0;
    // O_TMPFILE spans several flag bits, so all of them must be set.
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    const bool creating = (flags & O_CREAT) || unnamed;
    if (creating) {
        va_list args;
        va_start(args, flags);
        // The mode is read only when creating, where it is passed; varargs promote it to int.
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    const bool record = creating && isNewBelowTheFolder(path, unnamed);
    const int fd = creating ? realOpen(path, flags, mode) : realOpen(path, flags);
    if (record && fd >= 0)
        note(unnamed ? QByteArray(path) + "/(unnamed file)" : QByteArray(path), mode, false);
    return fd;
}

extern "C" int mkdir(const char *path, mode_t mode) noexcept
{
    static const auto realMkdir = real<int (*)(const char *, mode_t)>("mkdir");
    const bool record = isNewBelowTheFolder(path);
    const int result = realMkdir(path, mode);
    if (record && result == 0)
        note(path, mode, true);
    return result;
}

namespace CreationModes {
void watch(const QString &folder)
{
    {
        std::lock_guard lock(watched().mutex);
        watched().folder = QFile::encodeName(folder);
        watched().created.clear();
        // The umask is set to 022 while watching, and the old value is kept.
        watched().umaskBefore = ::umask(022);
    }
    // The flag is set only after the folder is stored, so the hooks never see a half-set state.
    watching() = true;
}

void stop()
{
    // Recording stops before the old umask returns.
    watching() = false;
    std::lock_guard lock(watched().mutex);
    ::umask(watched().umaskBefore);
}

QList<Created> created()
{
    std::lock_guard lock(watched().mutex);
    return watched().created;
}
} // namespace CreationModes
