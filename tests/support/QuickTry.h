#pragma once

// Qt's QTRY_* macros look at their condition every 50 ms, and a look that finds it false costs
// the whole 50 ms. What these tests wait for (a round trip to the local sandbox, a queued call,
// a slide at animation speed) mostly comes within a few milliseconds, so they look every 5 ms
// instead. The time-out is counted on a clock, so a slow look does not stretch it.
#include <QDeadlineTimer>
#include <QtTest/qtestcase.h>

#undef QTRY_LOOP_IMPL
#define QTRY_LOOP_IMPL(expr, timeoutValue, step)                                                                       \
    if (!(expr)) {                                                                                                     \
        QTest::qWait(0);                                                                                               \
    }                                                                                                                  \
    int qt_test_i = 0;                                                                                                 \
    for (const QDeadlineTimer qt_test_deadline((timeoutValue), Qt::PreciseTimer);                                      \
         qt_test_i < (timeoutValue) && !(QTest::runningTest() && QTest::currentTestFailed()) && !(expr);               \
         qt_test_i = timeoutValue - int(qt_test_deadline.remainingTime())) {                                           \
        QTest::qWait(qMin(step, 5));                                                                                   \
    }
