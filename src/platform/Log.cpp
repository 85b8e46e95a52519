/*
 * Sends every diagnostic line to the sink a test installed, or through Qt's info output when no
 * sink is set.
 */
#include "platform/Log.h"

#include <QDebug>

namespace {
std::function<void(const QString &)> &sink()
{
    static std::function<void(const QString &)> s;
    return s;
}
} // namespace

namespace Log {
void write(const QString &line)
{
    if (sink())
        sink()(line);
    else
        qInfo().noquote() << line;
}
void setSink(std::function<void(const QString &)> s) { sink() = std::move(s); }
} // namespace Log
