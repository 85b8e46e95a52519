/*
 * Wraps QTimer::singleShot so that, in manual mode, each timer is instead kept with its due time
 * on a clock of its own and runs only when advance moves that clock past it.
 */
#include "platform/Timer.h"

#include "platform/Singletons.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace {
struct Held {
    qint64 due = 0;
    qint64 order = 0;
    QPointer<QObject> context;
    std::function<void()> fn;
};
struct Manual {
    bool on = false;
    qint64 now = 0;
    qint64 issued = 0;
    QList<Held> held;
};
Manual &manual() { return Singletons::resettable<Manual, Manual>(); }
} // namespace

namespace Timer {
void singleShot(int ms, QObject *context, std::function<void()> fn)
{
    Manual &m = manual();
    if (m.on) {
        m.held.append({m.now + ms, m.issued++, context, std::move(fn)});
        return;
    }
    QTimer::singleShot(ms, context, std::move(fn));
}

void setManual(bool on) { manual().on = on; }

void advance(int ms)
{
    Manual &m = manual();
    const qint64 until = m.now + ms;
    for (;;) {
        auto next = std::min_element(m.held.begin(), m.held.end(), [](const Held &a, const Held &b) {
            // Timers due at the same time run in the order they were issued.
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == m.held.end() || next->due > until)
            break;
        // Copied before erase invalidates next; the clock moves to this timer's time first, so a
        // timer it starts is due from then and still runs in this advance if it falls within
        // until.
        Held due = *next;
        m.held.erase(next);
        m.now = due.due;
        // A timer whose context is gone by its time is dropped without running.
        if (due.context)
            due.fn();
    }
    m.now = until;
}

int pendingCount() { return static_cast<int>(manual().held.size()); }
} // namespace Timer
