/*
 * Draws a row of reels and animates a spin. startSliding builds one QVariantAnimation per reel
 * inside a parallel group; each drives that reel's fractional offset, and paintEvent draws five
 * symbols per reel around resting symbol plus offset. When a reel's animation ends, its resting
 * symbol becomes the result and reelStopped is emitted; when the whole group ends, finish clears
 * m_spin and tells the delegate. A non-null m_spin is what marks a spin in progress, so
 * setSlotResults and startSliding do nothing until finish runs.
 */
#include "platform/SlotMachineView.h"

#include "platform/Animation.h"

#include <QEasingCurve>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QVariantAnimation>
#include <cmath>

namespace {
// The phone's ease-in-ease-out timing curve.
QEasingCurve easeInEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

// Maps any index, negatives included, into 0..count-1: value -1 with count 5 gives (-1 % 5 + 5) %
// 5 = 4. A count of zero gives 0 instead of dividing by zero.
int wrapped(qsizetype value, qsizetype count) { return count > 0 ? int(((value % count) + count) % count) : 0; }
} // namespace

SlotMachineView::SlotMachineView(QWidget *parent)
    : QWidget(parent)
{
}

SlotMachineView::~SlotMachineView()
{
    // A spin cut short tells nobody: the owner is going away.
    m_delegate.set(nullptr);
    // m_spin is null when no spin runs, and deleting null does nothing. Otherwise the running
    // group and its reel animations go now, before the members their lambdas write are destroyed.
    delete m_spin.data();
}

void SlotMachineView::setDataSource(SlotMachineDataSource *dataSource)
{
    m_dataSource.set(dataSource);
    update();
}

void SlotMachineView::setDelegate(SlotMachineDelegate *delegate) { m_delegate.set(delegate); }

void SlotMachineView::setContentInset(const QMarginsF &inset)
{
    m_inset = inset;
    update();
}

void SlotMachineView::setBackgroundImage(const QPixmap &image)
{
    m_background = image;
    update();
}

void SlotMachineView::setCoverImage(const QPixmap &image)
{
    m_cover = image;
    update();
}

void SlotMachineView::setSlotResults(const QList<int> &results)
{
    if (isSliding())
        return;
    m_results = results;
}

// Every reel turns a base of 4 steps per (3 + reel), so each reel to the right gets 4 more steps
// and usually stops later. Reel 0 from 2 to 5 takes 12 + 3 = 15 steps (2100 ms); reel 1 takes 16 +
// 3 = 19 steps (2660 ms). A result below the shown symbol shortens the turn.
int SlotMachineView::stepsForReel(int reel, int shown, int result) { return (3 + reel) * 4 + (result - shown); }

int SlotMachineView::reelCount() const
{
    SlotMachineDataSource *source = m_dataSource.get();
    // The data source takes a non-const view, hence the cast.
    return source ? source->numberOfSlotsInSlotMachine(const_cast<SlotMachineView *>(this)) : 0;
}

void SlotMachineView::startSliding()
{
    if (isSliding())
        return;
    const int reels = reelCount();
    // Reels already present keep their resting symbol and new ones start at 0. Every offset starts
    // the spin at zero.
    m_current.resize(reels, 0);
    m_offset.fill(0, reels);
    if (SlotMachineDelegate *d = m_delegate.get())
        d->slotMachineWillStartSliding(this);

    auto *group = new QParallelAnimationGroup(this);
    for (int reel = 0; reel < reels; ++reel) {
        const int shown = m_current.at(reel);
        // A reel without a set result aims for the symbol it already shows.
        const int result = m_results.value(reel, shown);
        const int steps = stepsForReel(reel, shown, result);
        auto *turn = new QVariantAnimation(group);
        turn->setStartValue(0.0);
        turn->setEndValue(qreal(steps));
        // The time grows with the step count, kStepMSecs per step, with the easing speeding up the
        // middle.
        turn->setDuration(steps * kStepMSecs);
        turn->setEasingCurve(easeInEaseOut());
        connect(turn, &QVariantAnimation::valueChanged, this, [this, reel](const QVariant &value) {
            // m_current and m_offset are sized only in startSliding, so each write checks the reel
            // against the list first.
            if (reel < m_offset.size())
                m_offset[reel] = value.toReal();
            update();
        });
        connect(turn, &QVariantAnimation::finished, this, [this, reel, result] {
            if (reel < m_current.size()) {
                m_current[reel] = result;
                m_offset[reel] = 0;
            }
            update();
            emit reelStopped(reel);
        });
        group->addAnimation(turn);
    }
    // The group ends with its longest reel, after every reel's own finished handler has run.
    connect(group, &QAbstractAnimation::finished, this, &SlotMachineView::finish);
    m_spin = group;
    Animation::start(group);
}

QList<int> SlotMachineView::reelDurations() const
{
    QList<int> durations;
    // Empty when no spin runs.
    if (auto *group = qobject_cast<QParallelAnimationGroup *>(m_spin.data()))
        for (int i = 0; i < group->animationCount(); ++i)
            durations << group->animationAt(i)->duration();
    return durations;
}

void SlotMachineView::finish()
{
    // Cleared before the delegate hears of it, so isSliding() is false inside
    // slotMachineDidEndSliding and the delegate can start the next spin there.
    m_spin.clear();
    if (SlotMachineDelegate *d = m_delegate.get())
        d->slotMachineDidEndSliding(this);
}

QRectF SlotMachineView::reelRect(int reel) const
{
    SlotMachineDataSource *source = m_dataSource.get();
    if (!source)
        return {};
    auto *self = const_cast<SlotMachineView *>(this);
    const QRectF inner = QRectF(rect()).marginsRemoved(m_inset);
    const qreal width = source->slotWidthInSlotMachine(self);
    const qreal spacing = source->slotSpacingInSlotMachine(self);
    // Reels sit side by side from the inset's left edge: with left inset 10, width 60 and spacing
    // 8, reel 2 starts at 10 + 2 * 68 = 146.
    return QRectF(inner.left() + reel * (width + spacing), inner.top(), width, inner.height());
}

void SlotMachineView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_background.isNull())
        painter.drawPixmap(rect(), m_background);
    SlotMachineDataSource *source = m_dataSource.get();
    // Without icons no reels are drawn, only background and cover.
    const QList<QPixmap> icons = source ? source->iconsForSlotsInSlotMachine(this) : QList<QPixmap>();
    if (!icons.isEmpty()) {
        const int reels = reelCount();
        for (int reel = 0; reel < reels; ++reel) {
            const QRectF box = reelRect(reel);
            const qreal side = box.width();
            // The symbol at rest sits in the middle; the turn scrolls the strip downwards.
            const qreal position = m_current.value(reel) + m_offset.value(reel);
            const qreal whole = std::floor(position);
            const qreal fraction = position - whole;
            painter.save();
            painter.setClipRect(box);
            // Resting symbol 3 with offset 2.25 gives whole 5 and fraction 0.25, so the middle
            // tile sits a quarter tile below centre. The tile above it (k = -1) shows symbol 6, so
            // higher symbols come in from the top. The five tiles overrun the box and the clip
            // trims them.
            const qreal middleTop = box.center().y() - side / 2 + fraction * side;
            for (int k = -2; k <= 2; ++k) {
                const int symbol = wrapped(qsizetype(whole) - k, icons.size());
                painter.drawPixmap(QRectF(box.left(), middleTop + k * side, side, side).toRect(), icons.at(symbol));
            }
            painter.restore();
        }
    }
    if (!m_cover.isNull())
        painter.drawPixmap(rect(), m_cover);
}
