/*
 * Keeps the stack as the controller's child list: push, pop and set each build a new list and pass
 * it to changeStack. changeStack adopts new screens, swaps the list, shows the new top, then
 * slides or flips between the old and new top views. Only one transition runs at a time: a new
 * change first finishes the running one. That finish step hides the old top, sends the closing
 * appearance callbacks and releases removed screens. NavigationView reports each resize so that
 * the bar and the screens' views are laid out again.
 */
#include "platform/NavigationController.h"

#include "platform/Animation.h"
#include "platform/Device.h"
#include "platform/FlipTransition.h"
#include "platform/Font.h"
#include "platform/Log.h"

#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

// The navigation controller's own view: lays its screens out whenever it is resized.
class NavigationView : public QWidget
{
public:
    explicit NavigationView(NavigationController *owner)
        : m_owner(owner)
    {
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The owner is held by QPointer, so once the controller is gone a resize lays nothing out.
        if (m_owner)
            m_owner->layoutViews();
    }

private:
    QPointer<NavigationController> m_owner;
};

NavigationController::NavigationController(QObject *parent)
    : ViewController(parent)
{
}

NavigationController::NavigationController(ViewController *root, QObject *parent)
    : ViewController(parent)
{
    // Before the view is loaded the stack change only adopts the root; loadView builds its view
    // later.
    if (root)
        setViewControllers({root}, false);
}

NavigationController::~NavigationController()
{
    // Stopping short of the end does not emit finished, so the pending finish step does not run
    // during destruction.
    if (m_transition)
        m_transition->stop();
}

ViewController *NavigationController::topViewController() const
{
    const auto stack = viewControllers();
    return stack.isEmpty() ? nullptr : stack.last();
}

ViewController *NavigationController::rootViewController() const
{
    const auto stack = viewControllers();
    return stack.isEmpty() ? nullptr : stack.first();
}

QList<ViewController *> NavigationController::appearanceChildren() const
{
    if (ViewController *top = topViewController())
        return {top};
    return {};
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    if (!controller)
        return;
    // A screen already in this stack, already a child of a controller or presented by one is
    // refused, and the one-shot transition is left unconsumed.
    if (viewControllers().contains(controller) || controller->parentViewController()
        || controller->presentingViewController()) {
        Log::write(u"push: "_s + QString::fromLatin1(controller->metaObject()->className()) + u" is already shown"_s);
        return;
    }
    auto stack = viewControllers();
    stack.append(controller);
    // The one-shot transition is read and reset to Slide even when the push is not animated, so
    // setNextPushTransition covers exactly one push.
    const Transition transition = std::exchange(m_nextPushTransition, Transition::Slide);
    changeStack(stack, animated, Direction::Forward, transition);
}

ViewController *NavigationController::popViewController(bool animated)
{
    auto stack = viewControllers();
    // The root is never popped: with fewer than two screens nothing changes.
    if (stack.size() < 2)
        return nullptr;
    ViewController *popped = stack.takeLast();
    const Transition transition = std::exchange(m_nextPopTransition, Transition::Slide);
    changeStack(stack, animated, Direction::Back, transition);
    return popped;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    const auto stack = viewControllers();
    if (stack.size() < 2)
        return {};
    return popToViewController(stack.first(), animated);
}

QList<ViewController *> NavigationController::popToViewController(ViewController *controller, bool animated)
{
    auto stack = viewControllers();
    const qsizetype index = stack.indexOf(controller);
    if (index < 0) {
        Log::write(u"pop: the screen is not in the stack"_s);
        return {};
    }
    // Example: stack A,B,C,D popped to B gives index 1, popped C,D and a kept stack A,B. Popping
    // to the current top returns empty without consuming the pop transition.
    const QList<ViewController *> popped = stack.mid(index + 1);
    if (popped.isEmpty())
        return {};
    stack.resize(index + 1);
    const Transition transition = std::exchange(m_nextPopTransition, Transition::Slide);
    changeStack(stack, animated, Direction::Back, transition);
    return popped;
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers, bool animated)
{
    QList<ViewController *> stack;
    for (ViewController *c : controllers)
        if (c && !stack.contains(c))
            stack.append(c);
    const auto old = viewControllers();
    // Back when the new top was already in the old stack: A,B,C set to A,B slides back, while A,D
    // slides forward. The one-shot transitions are left as they are.
    const bool back = !stack.isEmpty() && old.contains(stack.last());
    changeStack(stack, animated, back ? Direction::Back : Direction::Forward, Transition::Slide);
}

void NavigationController::adopt(ViewController *controller) { controller->setParentViewController(this); }

void NavigationController::release(ViewController *controller)
{
    // A screen that is in the stack again when this runs is left untouched.
    if (!controller || viewControllers().contains(controller))
        return;
    if (controller->parentViewController() == this)
        controller->m_parentViewController = nullptr;
    if (QWidget *v = controller->m_view) {
        v->hide();
        // Only a screen not owned here has its view taken out of the navigation view; an owned one
        // is scheduled for deletion below.
        if (controller->parent() != this && isViewLoaded() && view()->isAncestorOf(v))
            v->setParent(nullptr);
    }
    if (controller->parent() == this)
        controller->deleteLater();
}

void NavigationController::changeStack(const QList<ViewController *> &stack, bool animated, Direction direction,
                                       Transition transition)
{
    // Ends any running transition first, so its finish step, which reads the top, runs against the
    // old list.
    finishTransition();
    const QList<ViewController *> old = viewControllers();
    QPointer<ViewController> from = topViewController();
    for (ViewController *c : stack)
        if (!old.contains(c))
            adopt(c);
    m_children.clear();
    for (ViewController *c : stack)
        m_children.append(c);
    QList<QPointer<ViewController>> removed;
    for (ViewController *c : old)
        if (!stack.contains(c))
            removed.append(c);
    QPointer<ViewController> to = topViewController();

    auto releaseRemoved = [this, removed] {
        for (const auto &c : removed)
            release(c);
    };
    // Same top, or no view yet: nothing to show or animate, so removed screens are released at
    // once.
    if (from == to || !isViewLoaded()) {
        releaseRemoved();
        updateBar();
        return;
    }

    const bool callbacks = appearance() == Appearance::Appeared;
    if (callbacks) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    // showTop builds the new top's view if needed, places it over the content area and hides every
    // other screen's view, the old top's included.
    showTop();

    const QRect content = contentRect();
    // Moves both views back to the content origin, undoing slide offsets, and hides the old top
    // unless it is on top again.
    auto finish = [this, from, to, callbacks, releaseRemoved, content] {
        m_transition = nullptr;
        if (from && from != topViewController() && from->m_view) {
            from->m_view->hide();
            from->m_view->move(content.topLeft());
        }
        if (to && to->m_view)
            to->m_view->move(content.topLeft());
        if (callbacks) {
            if (from)
                from->endAppearanceTransition();
            if (to)
                to->endAppearanceTransition();
        }
        releaseRemoved();
    };

    QWidget *fromView = from ? from->m_view.data() : nullptr;
    QWidget *toView = to ? to->m_view.data() : nullptr;
    const bool playFlip = transition == Transition::Flip;
    // Without two views, or with the navigation view hidden, the change completes synchronously; a
    // flip plays even when animated is false.
    if (!fromView || !toView || !view()->isVisible() || (!animated && !playFlip)) {
        finish();
        return;
    }

    QAbstractAnimation *animation = nullptr;
    if (playFlip) {
        // The flip runs over snapshots of both views in an overlay raised above the content,
        // deleted once its progress animation ends.
        auto *flip = new FlipTransition(fromView->grab(), toView->grab(), view());
        flip->setGeometry(content);
        flip->show();
        flip->raise();
        auto *turn = new QPropertyAnimation(flip, "progress", this);
        turn->setDuration(kFlipMSecs);
        turn->setStartValue(0.0);
        turn->setEndValue(1.0);
        connect(turn, &QAbstractAnimation::finished, flip, &QObject::deleteLater);
        animation = turn;
    } else {
        const int w = content.width();
        const QPoint origin = content.topLeft();
        const bool forward = direction == Direction::Forward;
        auto *group = new QParallelAnimationGroup(this);
        auto *in = new QPropertyAnimation(toView, "pos", group);
        // Example with a content width of 320: forward, the new view starts at +320 and the old
        // one ends at -106 (integer third); back, the new view starts at -106 and the old one
        // leaves to +320.
        in->setStartValue(origin + QPoint(forward ? w : -w / 3, 0));
        in->setEndValue(origin);
        auto *out = new QPropertyAnimation(fromView, "pos", group);
        out->setStartValue(origin);
        out->setEndValue(origin + QPoint(forward ? -w / 3 : w, 0));
        for (auto *a : {in, out}) {
            a->setDuration(kSlideMSecs);
            a->setEasingCurve(QEasingCurve::OutCubic);
            group->addAnimation(a);
        }
        fromView->show();
        if (!forward)
            fromView->raise(); // the leaving page slides off above the one beneath
        toView->move(in->startValue().toPoint());
        animation = group;
    }
    connect(animation, &QAbstractAnimation::finished, this, finish);
    m_transition = animation;
    Animation::start(animation);
}

void NavigationController::finishTransition()
{
    if (QAbstractAnimation *running = m_transition) {
        // Cleared first, so layoutViews and the next change see no transition; jumping a running
        // animation to its end stops it and emits finished, running the finish step here.
        m_transition = nullptr;
        running->setCurrentTime(running->totalDuration());
    }
}

void NavigationController::loadView()
{
    auto *navigationView = new NavigationView(this);
    navigationView->resize(Device::instance().screenBounds());
    setView(navigationView);

    m_bar = new QWidget(navigationView);
    m_bar->setObjectName(u"navigationBar"_s);
    m_bar->setAutoFillBackground(true);
    m_barTitle = new QLabel(m_bar);
    m_barTitle->setObjectName(u"navigationTitle"_s);
    m_barTitle->setTextFormat(Qt::PlainText);
    m_barTitle->setAlignment(Qt::AlignCenter);
    m_barTitle->setFont(Font::boldSystem(17));
    m_bar->setVisible(!m_barHidden);
    setBarTintColor(m_barTint.isValid() ? m_barTint : QColor(247, 247, 247));
    showTop();
    layoutViews();
}

void NavigationController::showTop()
{
    if (!isViewLoaded())
        return;
    QWidget *host = view();
    ViewController *top = topViewController();
    if (top) {
        QWidget *topView = top->view();
        if (topView->parentWidget() != host)
            topView->setParent(host);
        topView->setGeometry(contentRect());
        topView->show();
        topView->raise();
    }
    for (ViewController *c : viewControllers()) {
        if (c != top && c->m_view && c->m_view->parentWidget() == host)
            c->m_view->hide();
    }
    if (m_bar)
        m_bar->raise();
    updateBar();
}

QRect NavigationController::contentRect() const
{
    if (!isViewLoaded())
        return {};
    const QRect all = m_view->rect();
    // Example: a 320 by 480 view with the bar shown gives a content area at y 44, 320 by 436.
    return m_barHidden ? all : all.adjusted(0, kBarHeight, 0, 0);
}

void NavigationController::layoutViews()
{
    if (!isViewLoaded())
        return;
    if (m_bar)
        m_bar->setGeometry(0, 0, m_view->width(), kBarHeight);
    // The title keeps 60 clear on each side: a 320-wide view gives a title 200 wide at x 60, and
    // narrow views clamp the width to zero.
    if (m_barTitle)
        m_barTitle->setGeometry(60, 0, std::max(0, m_view->width() - 120), kBarHeight);
    const QRect content = contentRect();
    for (ViewController *c : viewControllers()) {
        if (!c->m_view || c->m_view->parentWidget() != m_view)
            continue;
        // During a transition only the size changes, so the animated positions are not reset.
        if (m_transition)
            c->m_view->resize(content.size());
        else
            c->m_view->setGeometry(content);
    }
}

void NavigationController::setNavigationBarHidden(bool hidden)
{
    m_barHidden = hidden;
    if (m_bar)
        m_bar->setVisible(!hidden);
    layoutViews();
}

void NavigationController::setBarTintColor(const QColor &color)
{
    m_barTint = color;
    if (m_bar) {
        QPalette palette = m_bar->palette();
        palette.setColor(QPalette::Window, color);
        m_bar->setPalette(palette);
    }
}

void NavigationController::updateBar()
{
    if (m_barTitle)
        m_barTitle->setText(topViewController() ? topViewController()->title() : QString());
}
