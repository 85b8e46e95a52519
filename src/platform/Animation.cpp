/*
 * Applies one process-wide duration scale to animations as they start and keeps weak pointers to
 * them, so runningCount() can count those not yet stopped. The scale is read only at start, so
 * changing it leaves animations already running unchanged.
 */
#include "platform/Animation.h"

#include <QAnimationGroup>
#include <QList>
#include <QPauseAnimation>
#include <QPointer>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {
// Never negative: setDurationScale clamps anything below 0 to 0.
qreal g_scale = 1;

QList<QPointer<QAbstractAnimation>> &started()
{
    static QList<QPointer<QAbstractAnimation>> list;
    return list;
}

void scaleDurations(QAbstractAnimation *animation)
{
    // Only leaf animations are set, since a group's duration comes from its children. At scale
    // 0.5, a sequential group of 300 and 200 ms becomes 150 and 100 ms.
    if (auto *variant = qobject_cast<QVariantAnimation *>(animation))
        variant->setDuration(Animation::scaled(variant->duration()));
    else if (auto *pause = qobject_cast<QPauseAnimation *>(animation))
        pause->setDuration(Animation::scaled(pause->duration()));
    else if (auto *group = qobject_cast<QAnimationGroup *>(animation))
        for (int i = 0; i < group->animationCount(); ++i)
            scaleDurations(group->animationAt(i));
}
} // namespace

void Animation::setDurationScale(qreal scale) { g_scale = std::max<qreal>(0, scale); }

qreal Animation::durationScale() { return g_scale; }

// Positive durations are rounded and floored at 1 ms. At scale 0, 300 ms becomes 1 ms; at 0.5, 301
// ms becomes 151 ms, since lround rounds 150.5 up. Zero and negative values pass through
// unchanged.
int Animation::scaled(int ms)
{
    // Never zero: a zero-length animation ends inside start(), before its caller is ready.
    return ms > 0 ? std::max(1, static_cast<int>(std::lround(ms * g_scale))) : ms;
}

void Animation::start(QAbstractAnimation *animation)
{
    // At exactly 1 the designed durations are kept untouched.
    if (g_scale != 1)
        scaleDurations(animation);
    // Entries for deleted animations are pruned on each start, so the list only holds animations
    // not yet deleted. DeleteWhenStopped deletes each one once it stops, and its QPointer then
    // reads null.
    started().removeIf([](const QPointer<QAbstractAnimation> &a) { return a.isNull(); });
    started().append(animation);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

int Animation::runningCount()
{
    int running = 0;
    // An animation counts while it is running or paused; deleted ones read null and stopped ones
    // are skipped.
    for (const QPointer<QAbstractAnimation> &a : std::as_const(started()))
        if (a && a->state() != QAbstractAnimation::Stopped)
            ++running;
    return running;
}
