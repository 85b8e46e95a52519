#pragma once

// Waiting for what a test waits for: a round trip to the local sandbox, a queued call, a slide
// at animation speed. Qt's own waits sleep between their looks at the condition (QTest::qWaitFor
// 10 ms, QTRY_* 50 ms), and most of these waits end within a few milliseconds, so the sleep is
// most of the wait. These look again as soon as an event came, and every 2 ms at the latest.
#include <QDeadlineTimer>
#include <QtTest/qtestcase.h>
#include <algorithm>

namespace Wait {
// Handles the events that are due and waits for the next one, for ms at most.
void briefly(int ms = 2);

// Like QTest::qWaitFor: true once pred() holds, false when it did not within timeoutMs.
template<typename Predicate>
bool until(Predicate pred, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        briefly(int(std::clamp<qint64>(deadline.remainingTime(), 1, 2)));
    }
    return true;
}
} // namespace Wait

// QTRY_* wait the same way; their time-out is counted on a clock, so a slow look does not
// stretch it.
#undef QTRY_LOOP_IMPL
#define QTRY_LOOP_IMPL(expr, timeoutValue, step)                                                                       \
    if (!(expr)) {                                                                                                     \
        QTest::qWait(0);                                                                                               \
    }                                                                                                                  \
    int qt_test_i = 0;                                                                                                 \
    for (const QDeadlineTimer qt_test_deadline((timeoutValue), Qt::PreciseTimer);                                      \
         qt_test_i < (timeoutValue) && !(QTest::runningTest() && QTest::currentTestFailed()) && !(expr);               \
         qt_test_i = timeoutValue - int(qt_test_deadline.remainingTime())) {                                           \
        Wait::briefly(qMin(step, 2));                                                                                  \
    }
