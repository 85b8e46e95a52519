#pragma once

#include <QtGlobal>

class QAbstractAnimation;

// Every slide, flip and flight of the platform and the screens is started here, so that tests
// can make them near-instant and the headless tour can wait until none is running.
class Animation
{
public:
    // 1 (the default) plays them as designed; 0 ends each one on the next frame, still after
    // the call that started it, as a real animation would.
    static void setDurationScale(qreal scale);
    static qreal durationScale();
    // The duration to use for one designed to last ms.
    static int scaled(int ms);

    // Scales the durations in a new animation (a group's children too), starts it and deletes
    // it once it stops.
    static void start(QAbstractAnimation *animation);
    // Those started here that have not stopped yet.
    static int runningCount();
};
