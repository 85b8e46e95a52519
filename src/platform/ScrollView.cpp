/*
 * Emulates touch scrolling for widgets. One application-wide event filter turns left-button drags
 * into content offsets for the innermost ScrollView that can move that way. ScrollView moves a
 * child content widget to the negated, rounded offset, and dragging, wheel turns and code all pass
 * through applyOffset, which emits didScroll. The tracker calls beginDrag, then dragTo on every
 * move, then endDrag, which picks a resting offset from the release velocity and the paging
 * setting and animates there. Wheel scrolling reuses the same drag state and ends it with a short
 * single-shot timer.
 */
#include "platform/ScrollView.h"

#include "platform/Animation.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>

namespace {
// Compared with the Manhattan length of the movement, so a move of 5 right and 3 down (8) starts a
// drag.
constexpr qreal kDragThreshold = 8; // points before a press becomes a drag
// Below this release speed a swipe stops where it is; above it the offset travels on, or paging
// moves to the next page.
constexpr qreal kFlingSpeed = 250;  // points per second that count as a flick
constexpr int kSettleMSecs = 300;
constexpr int kWheelEndMSecs = 150;
// The content widget is larger than the content so that children reaching past the content
// size are not cut off (the phone does not clip them either).
constexpr int kContentSlack = 2000;
} // namespace

// Watches mouse presses and moves for the whole application: a move past the threshold over
// a scroll view that can scroll that way becomes a drag of the innermost such scroll view,
// and the widget that got the press has its press cancelled (a release far outside it).
class DragTracker : public QObject
{
public:
    // Created by the first ScrollView and parented to the application; the QPointer lets a later
    // application get a new tracker.
    static DragTracker *instance()
    {
        static QPointer<DragTracker> tracker;
        if (!tracker && qApp) {
            tracker = new DragTracker(qApp);
            qApp->installEventFilter(tracker);
        }
        return tracker;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            return false;
        // Events pass through the QWindow before they reach a widget: only widgets count.
        auto *target = qobject_cast<QWidget *>(watched);
        // While the synthetic release from cancelPress is delivered, the filter stays out of the
        // way, so that release is not taken as the end of the drag.
        if (m_cancelling || !target)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        // An event that no child accepts travels up the parents (as a copy each time): handle
        // each one once, with the widget it first went to.
        if (type == m_lastType && mouse->timestamp() == m_lastTimestamp && mouse->globalPosition() == m_lastGlobalEvent)
            return m_lastConsumed;
        m_lastGlobalEvent = mouse->globalPosition();
        m_lastTimestamp = mouse->timestamp();
        m_lastType = type;
        m_lastConsumed = handle(target, mouse);
        return m_lastConsumed;
    }

private:
    explicit DragTracker(QObject *parent)
        : QObject(parent)
    {
    }

    bool handle(QWidget *target, QMouseEvent *mouse)
    {
        switch (mouse->type()) {
        case QEvent::MouseButtonPress:
            // Each press starts fresh, dropping state left by a press whose release was never
            // seen.
            reset();
            if (!target || mouse->button() != Qt::LeftButton)
                return false;
            // Candidates are collected innermost first, so move() prefers the deepest scroll view
            // that can take the gesture; an outer one gets it only when the inner ones cannot
            // scroll that way.
            for (QWidget *w = target; w; w = w->parentWidget())
                if (auto *scroll = qobject_cast<ScrollView *>(w))
                    m_candidates.append(scroll);
            m_pressTarget = target;
            m_pressGlobal = mouse->globalPosition();
            m_tracking = !m_candidates.isEmpty();
            // The press itself is never consumed, so buttons still see it; the drag takes over
            // only once a move passes the threshold.
            return false;
        case QEvent::MouseMove:
            // Moves without the left button, or after move() found no scroll view for the
            // direction, pass through untouched.
            if (!m_tracking || !(mouse->buttons() & Qt::LeftButton))
                return false;
            return move(mouse->globalPosition(), mouse->timestamp());
        case QEvent::MouseButtonRelease: {
            if (!m_active) {
                reset();
                return false;
            }
            // Copied because reset() clears the members before endDrag runs; the QPointer covers a
            // view deleted during the drag.
            QPointer<ScrollView> active = m_active;
            const QPointF velocity = m_velocity;
            reset();
            if (active)
                active->endDrag(velocity);
            // The release that ends a drag is consumed, so no widget receives it.
            return true;
        }
        default:
            return false;
        }
    }

    bool move(const QPointF &global, quint64 timestamp)
    {
        const QPointF delta = global - m_pressGlobal;
        if (!m_active) {
            if (delta.manhattanLength() < kDragThreshold)
                return false;
            // The direction is chosen once, from the larger component when the threshold is
            // passed; a tie counts as vertical.
            const Qt::Orientation along = std::abs(delta.x()) > std::abs(delta.y()) ? Qt::Horizontal : Qt::Vertical;
            for (const auto &scroll : std::as_const(m_candidates)) {
                if (scroll && scroll->isScrollEnabled() && scroll->canScroll(along)) {
                    m_active = scroll;
                    break;
                }
            }
            // No candidate scrolls that way, so tracking stops for the rest of this press, and a
            // later move the other way does not start a drag.
            if (!m_active) {
                m_tracking = false;
                return false;
            }
            // The pressed widget gets its release before the drag begins.
            cancelPress();
            m_startOffset = m_active->contentOffset();
            m_active->beginDrag();
            m_lastGlobal = global;
            m_lastTime = timestamp;
        }
        // Event time stamps, not the wall clock: replayed and scripted drags keep their speed.
        const quint64 elapsed = std::max<quint64>(1, timestamp - std::min(timestamp, m_lastTime));
        // Velocity comes from the latest step only, in points per second: 12 points in 16 ms gives
        // 750, enough for a flick. A repeated or backwards timestamp counts as 1 ms.
        m_velocity = (global - m_lastGlobal) * (1000.0 / static_cast<qreal>(elapsed));
        m_lastGlobal = global;
        m_lastTime = timestamp;
        // The offset follows the total movement since the press, not a sum of steps, so rounding
        // cannot drift; an axis the view cannot scroll stays put.
        QPointF offset = m_startOffset;
        if (m_active->canScroll(Qt::Horizontal))
            offset.rx() -= delta.x();
        if (m_active->canScroll(Qt::Vertical))
            offset.ry() -= delta.y();
        m_active->dragTo(offset);
        return true;
    }

    void cancelPress()
    {
        if (!m_pressTarget)
            return;
        m_cancelling = true;
        // The release lands far outside the widget, so it ends the widget's pressed state without
        // the release falling inside it.
        const QPointF outside(-100000, -100000);
        QMouseEvent cancel(QEvent::MouseButtonRelease, outside, m_pressTarget->mapToGlobal(outside), Qt::LeftButton,
                           Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_pressTarget, &cancel);
        m_cancelling = false;
    }

    void reset()
    {
        m_candidates.clear();
        m_active = nullptr;
        m_pressTarget = nullptr;
        m_tracking = false;
        m_velocity = {};
    }

    QList<QPointer<ScrollView>> m_candidates;
    QPointer<ScrollView> m_active;
    QPointer<QWidget> m_pressTarget;
    QPointF m_pressGlobal;
    QPointF m_lastGlobal;
    QPointF m_startOffset;
    QPointF m_velocity;
    quint64 m_lastTime = 0;
    bool m_tracking = false;
    bool m_cancelling = false;
    QPointF m_lastGlobalEvent;
    quint64 m_lastTimestamp = 0;
    QEvent::Type m_lastType = QEvent::None;
    bool m_lastConsumed = false;
};

ScrollView::ScrollView(QWidget *parent)
    : QWidget(parent)
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("scrollContent"));
    m_wheelEnd = new QTimer(this);
    m_wheelEnd->setSingleShot(true);
    m_wheelEnd->setInterval(kWheelEndMSecs);
    connect(m_wheelEnd, &QTimer::timeout, this, [this] { endDrag({}); });
    // Makes sure the application-wide tracker exists before any drag can reach this view.
    DragTracker::instance();
    updateContentGeometry();
}

// Stops a running animation so that its callbacks are disconnected before the view goes away.
ScrollView::~ScrollView() { stopAnimation(); }

void ScrollView::setContentSize(const QSizeF &size)
{
    m_contentSize = size;
    updateContentGeometry();
}

void ScrollView::updateContentGeometry()
{
    // Covers at least the view and the content, plus the slack: content 320×1200 in a 320×480 view
    // gives a 2320×3200 widget.
    const int w = static_cast<int>(std::ceil(std::max<qreal>(m_contentSize.width(), width()))) + kContentSlack;
    const int h = static_cast<int>(std::ceil(std::max<qreal>(m_contentSize.height(), height()))) + kContentSlack;
    // Placed at the negated, rounded offset, in the same way applyOffset moves it.
    m_content->setGeometry(-qRound(m_offset.x()), -qRound(m_offset.y()), w, h);
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateContentGeometry();
}

QPointF ScrollView::maximumOffset() const
{
    // Zero when the content fits, so content that fits cannot scroll: content 1200 high in a 480
    // view gives 720.
    return QPointF(std::max<qreal>(0, m_contentSize.width() - width()),
                   std::max<qreal>(0, m_contentSize.height() - height()));
}

bool ScrollView::canScroll(Qt::Orientation orientation) const
{
    if (!m_scrollEnabled)
        return false;
    // Half a point of tolerance keeps content that matches the view up to rounding from counting
    // as scrollable.
    return orientation == Qt::Horizontal ? m_contentSize.width() > width() + 0.5
                                         : m_contentSize.height() > height() + 0.5;
}

QPointF ScrollView::clamped(const QPointF &offset) const
{
    const QPointF max = maximumOffset();
    // Valid because maximumOffset is never negative, and std::clamp needs its low bound not above
    // its high one.
    return QPointF(std::clamp(offset.x(), 0.0, max.x()), std::clamp(offset.y(), 0.0, max.y()));
}

void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    // An animation in flight is stopped first, so a settling swipe cannot overwrite the new
    // offset.
    stopAnimation();
    if (animated)
        animateTo(offset, false);
    else
        applyOffset(offset);
}

void ScrollView::scrollRectToVisible(const QRectF &rect, bool animated)
{
    // Far edges are checked before near ones, so a rectangle larger than the view ends aligned to
    // its left and top edges.
    QPointF target = m_offset;
    if (rect.right() > target.x() + width())
        target.setX(rect.right() - width());
    if (rect.left() < target.x())
        target.setX(rect.left());
    if (rect.bottom() > target.y() + height())
        target.setY(rect.bottom() - height());
    if (rect.top() < target.y())
        target.setY(rect.top());
    setContentOffset(clamped(target), animated);
}

void ScrollView::applyOffset(const QPointF &offset)
{
    // Identical offsets are dropped, so didScroll fires only for a real move.
    if (offset == m_offset)
        return;
    m_offset = offset;
    // While bouncing, the offset may lie outside zero to maximumOffset.
    m_content->move(-qRound(offset.x()), -qRound(offset.y()));
    emit didScroll();
}

void ScrollView::beginDrag()
{
    stopAnimation();
    m_dragging = true;
    emit willBeginDragging();
}

void ScrollView::dragTo(const QPointF &offset)
{
    // With bounces on, a drag 40 points past the top gives an offset of −20; with bounces off, it
    // gives 0.
    const QPointF inside = clamped(offset);
    // Past an edge the content follows at half speed when it bounces, not at all otherwise.
    applyOffset(m_bounces ? inside + (offset - inside) / 2 : inside);
}

QPointF ScrollView::restingOffset(const QPointF &velocity) const
{
    // Without paging, a flick carries the offset on by 0.3 s of its speed: an upward flick at 1000
    // points per second moves the offset 300 further down, clamped. A slow release only clamps,
    // which pulls a bounced view back to its edge.
    if (!m_paging) {
        QPointF target = m_offset;
        if (std::abs(velocity.x()) > kFlingSpeed)
            target.rx() -= velocity.x() * 0.3;
        if (std::abs(velocity.y()) > kFlingSpeed)
            target.ry() -= velocity.y() * 0.3;
        return clamped(target);
    }
    // Pages are the size of the view. With width 320 and offset 400, a slow release snaps to the
    // nearest page (320); a leftward flick faster than 250 takes ceil, giving 640; a rightward one
    // takes floor, giving 320.
    auto page = [](qreal offset, qreal size, qreal speed, qreal max) {
        // A view with no size has no pages, so the offset is kept.
        if (size <= 0)
            return offset;
        qreal index = std::round(offset / size);
        if (speed < -kFlingSpeed)
            index = std::ceil(offset / size);
        else if (speed > kFlingSpeed)
            index = std::floor(offset / size);
        return std::clamp(index * size, 0.0, max);
    };
    const QPointF max = maximumOffset();
    return QPointF(page(m_offset.x(), width(), velocity.x(), max.x()),
                   page(m_offset.y(), height(), velocity.y(), max.y()));
}

void ScrollView::endDrag(const QPointF &velocity)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    const QPointF target = restingOffset(velocity);
    // A slow release inside the bounds reports no deceleration and starts no animation.
    const bool decelerate = target != m_offset;
    emit didEndDragging(decelerate);
    if (decelerate)
        animateTo(target, true);
}

void ScrollView::animateTo(const QPointF &target, bool byUser)
{
    stopAnimation();
    if (target == m_offset) {
        // A code-driven scroll to where the view already is still reports its end at once; endDrag
        // never calls this for a swipe that is already at rest.
        if (!byUser)
            emit didEndScrollingAnimation();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(kSettleMSecs);
    animation->setStartValue(m_offset);
    animation->setEndValue(target);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // Each frame passes through applyOffset, so didScroll fires during the animation as well.
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { applyOffset(value.toPointF()); });
    connect(animation, &QAbstractAnimation::finished, this, [this, byUser] {
        m_decelerating = false;
        if (byUser)
            emit didEndDecelerating();
        else
            emit didEndScrollingAnimation();
    });
    // Only a swipe counts as decelerating; animations started from code leave it false.
    m_decelerating = byUser;
    m_animation = animation;
    Animation::start(animation);
}

void ScrollView::stopAnimation()
{
    if (QVariantAnimation *running = m_animation) {
        m_animation = nullptr;
        // Disconnecting first means nothing from the replaced animation can move the view or emit
        // an end signal afterwards.
        running->disconnect(this);
        running->stop();
        m_decelerating = false;
    }
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    QPointF delta = event->pixelDelta();
    // Without pixel deltas, one standard notch of 120 eighths of a degree scrolls 30 points.
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 8.0 * 2.0;
    const bool horizontal = std::abs(delta.x()) > std::abs(delta.y());
    // A wheel turn this view cannot follow is ignored, so it propagates to an outer view.
    if (!canScroll(horizontal ? Qt::Horizontal : Qt::Vertical)) {
        event->ignore();
        return;
    }
    event->accept();
    // A run of wheel turns counts as one drag: the first turn begins it, and the timer, restarted
    // on each turn, ends it with zero velocity 150 ms after the last, so paging still snaps to a
    // page.
    if (!m_dragging)
        beginDrag();
    // Wheel scrolling is clamped at once and never bounces.
    applyOffset(clamped(m_offset - (horizontal ? QPointF(delta.x(), 0) : QPointF(0, delta.y()))));
    m_wheelEnd->start();
}

// Only direct children are deleted; their own children go with them as Qt children.
void ScrollView::removeContentViews() { qDeleteAll(m_content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)); }
