/*
 * Gives each screen a lazily built view, links the view back to its controller through a dynamic
 * property and an event filter, and tracks three relations: containment (parent and children),
 * modal presentation (presenting and presented) and appearance state. begin and end appearance
 * calls run the will and did callbacks and pass down to appearanceChildren; containers drive them,
 * and a screen with no container gets them from its view's own show and hide. Present and dismiss
 * work on the root of a containment tree and slide the presented view from or to below the screen.
 * A single static pointer holds the first responder that motion events go to.
 */
#include "platform/ViewController.h"

#include "platform/Animation.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/TextField.h"
#include "platform/Window.h"

#include <QEvent>
#include <QPropertyAnimation>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
// Name of the dynamic property on a view that points back to its controller; forWidget reads it.
const char kControllerProperty[] = "lumenoViewController";
constexpr int kPresentMSecs = 300;

QPointer<ViewController> &currentFirstResponder()
{
    // A QPointer, so a destroyed responder reads as none.
    static QPointer<ViewController> responder;
    return responder;
}

QString nameOf(const ViewController *controller)
{
    return controller ? QString::fromLatin1(controller->metaObject()->className()) : u"(none)"_s;
}
} // namespace

ViewController::ViewController(QObject *parent)
    : QObject(parent)
{
    // Defaults the name to the class name; installView gives the same name to a view that has
    // none.
    setObjectName(QString::fromLatin1(metaObject()->className()));
}

ViewController::~ViewController()
{
    // The filter and the back pointer are taken off before the view is deleted, so the view's
    // teardown reaches neither eventFilter nor forWidget on a controller being destroyed.
    if (m_view) {
        m_view->removeEventFilter(this);
        m_view->setProperty(kControllerProperty, QVariant());
        delete m_view.data();
    }
    if (m_parentViewController)
        m_parentViewController->m_children.removeAll(this);
}

QWidget *ViewController::view()
{
    // m_loading makes a view() called from inside loadView return the current view, or nullptr,
    // instead of loading again.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        // An override that set no view gets the plain default one, so view() returns a widget
        // after every load.
        if (!m_view)
            ViewController::loadView();
        m_loading = false;
        // Runs after m_loading is cleared, so viewDidLoad can call view() and get the new view.
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    auto *plain = new QWidget;
    plain->resize(Device::instance().screenBounds());
    setView(plain);
}

void ViewController::setView(QWidget *view)
{
    // Setting the same view again leaves it installed as it is.
    if (m_view == view)
        return;
    if (m_view) {
        m_view->removeEventFilter(this);
        m_view->setProperty(kControllerProperty, QVariant());
        m_view->hide();
        // Deleted later, not at once, since the old view may be inside one of its own events.
        m_view->deleteLater();
    }
    installView(view);
}

void ViewController::installView(QWidget *view)
{
    m_view = view;
    if (!view)
        return;
    if (view->objectName().isEmpty())
        view->setObjectName(QString::fromLatin1(metaObject()->className()));
    view->setProperty(kControllerProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    view->installEventFilter(this);
}

void ViewController::rebuildView()
{
    // A QPointer keeps hold of the old view without leaving it as m_view, so loadView builds a new
    // one instead of returning.
    QPointer<QWidget> old = m_view;
    if (!old)
        return; // built lazily when first shown anyway
    QWidget *parent = old->parentWidget();
    const QRect geometry = old->geometry();
    const bool shown = !old->isHidden();
    // Unhooked first, so hiding the old view does not make the screen disappear.
    old->removeEventFilter(this);
    old->setProperty(kControllerProperty, QVariant());
    m_view = nullptr;

    m_loading = true;
    loadView();
    if (!m_view)
        ViewController::loadView();
    m_loading = false;

    if (parent) {
        m_view->setParent(parent);
        m_view->setGeometry(geometry);
        // Stacked under the old view and shown before the old one is hidden, so nothing blank
        // shows between them; a view with no parent widget is built but placed nowhere.
        m_view->stackUnder(old);
        if (shown)
            m_view->show();
    }
    old->hide();
    old->deleteLater();
}

ViewController *ViewController::forWidget(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        // The nearest widget on the way up that carries the property wins, so a child screen's
        // view is found before its container's.
        if (auto *controller = qobject_cast<ViewController *>(w->property(kControllerProperty).value<QObject *>()))
            return controller;
    }
    return nullptr;
}

void ViewController::setTitle(const QString &title) { m_title = title; }

NavigationController *ViewController::navigationController() const
{
    for (ViewController *c = m_parentViewController; c; c = c->m_parentViewController) {
        if (auto *nav = qobject_cast<NavigationController *>(c))
            return nav;
    }
    return nullptr;
}

QList<ViewController *> ViewController::childViewControllers() const
{
    QList<ViewController *> list;
    // Children already destroyed are skipped.
    for (const auto &child : m_children)
        if (child)
            list.append(child);
    return list;
}

void ViewController::addChildViewController(ViewController *child)
{
    // Adding itself, nothing, or a child it already has does nothing.
    if (!child || child == this || child->m_parentViewController == this)
        return;
    // A child moves from its old container rather than belonging to two.
    if (child->m_parentViewController)
        child->removeFromParentViewController();
    child->setParentViewController(this);
    m_children.append(child);
}

void ViewController::removeFromParentViewController()
{
    if (m_parentViewController)
        m_parentViewController->m_children.removeAll(this);
    setParentViewController(nullptr);
}

void ViewController::setParentViewController(ViewController *parent)
{
    m_parentViewController = parent;
    // Only a controller with no QObject parent becomes owned by its container; an existing owner
    // is kept.
    if (parent && !this->parent())
        setParent(parent); // the container keeps what nobody else owns
}

QList<ViewController *> ViewController::appearanceChildren() const { return childViewControllers(); }

// Only a screen that no container holds and no one presented follows its view's show and hide in
// eventFilter.
bool ViewController::isAppearanceRoot() const { return !m_parentViewController && !m_presenting; }

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // Beginning the state a screen is already in or heading to is ignored, so repeated calls
        // do not repeat the callbacks.
        if (m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared)
            return;
        // Builds the view if needed, so viewWillAppear always has one.
        view();
        m_appearance = Appearance::Appearing;
    } else {
        if (m_appearance == Appearance::Disappearing || m_appearance == Appearance::Disappeared)
            return;
        m_appearance = Appearance::Disappearing;
        // The keyboard leaves as the screen starts to leave, not after its slide.
        if (m_view) {
            const auto fields = m_view->findChildren<TextField *>();
            for (TextField *field : fields)
                if (field->isEditing())
                    field->resignFirstResponder();
        }
    }
    m_transitionAnimated = animated;
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    // Remembers which children began, so the matching end reaches those same children even if the
    // children change in between.
    m_transitionChildren.clear();
    const auto children = appearanceChildren();
    for (ViewController *child : children) {
        m_transitionChildren.append(child);
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition()
{
    const bool animated = m_transitionAnimated;
    // Ending when no transition is under way does nothing.
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(animated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(animated);
    } else {
        return;
    }
    const auto begun = std::exchange(m_transitionChildren, {});
    for (const auto &child : begun)
        if (child)
            child->endAppearanceTransition();

    // Children may have changed while the transition ran: bring the ones shown now in line,
    // and let the ones no longer shown go.
    const bool shown = m_appearance == Appearance::Appeared;
    const auto now = appearanceChildren();
    for (ViewController *child : now) {
        const Appearance wanted = shown ? Appearance::Appeared : Appearance::Disappeared;
        if (child->m_appearance != wanted) {
            // A child added during the transition never began; here it is brought to the state its
            // parent has reached, for example Disappeared to Appeared.
            child->beginAppearanceTransition(shown, animated);
            child->endAppearanceTransition();
        }
    }
    for (const auto &child : begun) {
        // A child removed while appearing is not left as Appeared.
        if (child && !now.contains(child.data()) && child->m_appearance == Appearance::Appeared) {
            child->beginAppearanceTransition(false, animated);
            child->endAppearanceTransition();
        }
    }
}

bool ViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only non-spontaneous show and hide, that is those caused by show() and hide() calls rather
    // than by the window system; the event still goes on to the view.
    if (watched == m_view && !event->spontaneous() && isAppearanceRoot()) {
        if (event->type() == QEvent::Show) {
            beginAppearanceTransition(true, false);
            endAppearanceTransition();
        } else if (event->type() == QEvent::Hide) {
            beginAppearanceTransition(false, false);
            endAppearanceTransition();
        }
    }
    return QObject::eventFilter(watched, event);
}

void ViewController::presentViewController(ViewController *controller, bool animated, std::function<void()> completion)
{
    if (!controller || controller == this)
        return;
    ViewController *host = this;
    // Presentation works from the root of the containment tree, so a child presents for its whole
    // container.
    while (host->m_parentViewController)
        host = host->m_parentViewController;
    // A slide still running is moved to its end first, so a new presentation does not start from
    // the middle of the last one.
    host->finishPresentation();
    if (host->m_presented) {
        Log::write(u"present: "_s + nameOf(host) + u" is already presenting "_s + nameOf(host->m_presented));
        return;
    }
    // A screen already presented or held by a container is refused, so it has only one place.
    if (controller->m_presenting || controller->m_parentViewController) {
        Log::write(u"present: "_s + nameOf(controller) + u" is already shown elsewhere"_s);
        return;
    }
    host->m_presented = controller;
    controller->m_presenting = host;
    // Remembered so that dismissal deletes only the screens the presenter took ownership of.
    controller->m_ownedByPresenter = !controller->parent();
    if (controller->m_ownedByPresenter)
        controller->setParent(host);

    host->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);

    QWidget *hostView = host->view();
    QWidget *shown = controller->view();
    Window *window = Window::instance();
    // Inside the main Window the screen goes on its modal layer; otherwise it is made a child of
    // the host's top-level widget, covering it.
    if (window && window->isAncestorOf(hostView)) {
        window->addToLayer(shown, Window::Layer::Modal);
    } else {
        QWidget *top = hostView->window();
        shown->setParent(top);
        shown->setGeometry(top->rect());
        shown->show();
        shown->raise();
    }

    // The lambda holds QPointers, so a screen destroyed before the slide ends is skipped.
    auto done = [host = QPointer<ViewController>(host), controller = QPointer<ViewController>(controller),
                 completion = std::move(completion)] {
        if (host)
            host->endAppearanceTransition();
        if (controller)
            controller->endAppearanceTransition();
        if (completion)
            completion();
    };
    if (!animated) {
        done();
        return;
    }
    // Parented to the host and connected with the host as context, so done does not run after the
    // host is gone.
    auto *slide = new QPropertyAnimation(shown, "pos", host);
    slide->setDuration(kPresentMSecs);
    // Starts one view height lower, that is just below its final place, and slides up into it.
    slide->setStartValue(QPoint(shown->x(), shown->y() + shown->height()));
    slide->setEndValue(shown->pos());
    slide->setEasingCurve(QEasingCurve::OutCubic);
    shown->move(slide->startValue().toPoint());
    connect(slide, &QAbstractAnimation::finished, host, std::move(done));
    // Kept so finishPresentation can end this slide early.
    host->m_presentation = slide;
    Animation::start(slide);
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    ViewController *root = this;
    while (root->m_parentViewController)
        root = root->m_parentViewController;
    // What the root presented, else the root itself when it was presented; a screen in neither
    // relation has nothing to dismiss.
    ViewController *target = root->m_presented ? root->m_presented.data() : (root->m_presenting ? root : nullptr);
    if (!target)
        return;
    QPointer<ViewController> host = target->m_presenting.data();
    host->finishPresentation();

    // Whatever the dismissed screen presented goes with it; only the top one is seen leaving.
    QList<QPointer<ViewController>> chain;
    // The target and each screen it presented in turn, ending at the one on top.
    for (ViewController *c = target; c; c = c->m_presented)
        chain.append(c);
    QPointer<ViewController> top = chain.last();
    // Only the top screen and the host get appearance callbacks; screens between them get none.
    top->beginAppearanceTransition(false, animated);
    host->beginAppearanceTransition(true, animated);

    auto done = [host, top, chain, completion = std::move(completion)] {
        // Views are hidden from the top down.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            ViewController *c = *it;
            if (!c)
                continue;
            if (c->m_view)
                c->m_view->hide();
        }
        if (top)
            top->endAppearanceTransition();
        if (host)
            host->endAppearanceTransition();
        for (const auto &c : chain) {
            if (!c)
                continue;
            // Each link in the chain is undone; a screen its presenter owned is deleted later, and
            // another only loses its view's parent.
            if (c->m_presenting)
                c->m_presenting->m_presented = nullptr;
            c->m_presenting = nullptr;
            if (c->m_ownedByPresenter) {
                c->deleteLater();
            } else if (c->m_view) {
                c->m_view->setParent(nullptr);
            }
        }
        if (completion)
            completion();
    };
    QWidget *leaving = top->view();
    // Without animation, or when the leaving view cannot be seen, everything happens at once.
    if (!animated || !leaving->isVisible()) {
        done();
        return;
    }
    auto *slide = new QPropertyAnimation(leaving, "pos", host);
    slide->setDuration(kPresentMSecs);
    slide->setStartValue(leaving->pos());
    slide->setEndValue(QPoint(leaving->x(), leaving->y() + leaving->height()));
    slide->setEasingCurve(QEasingCurve::InCubic);
    connect(slide, &QAbstractAnimation::finished, host, std::move(done));
    host->m_presentation = slide;
    Animation::start(slide);
}

void ViewController::finishPresentation()
{
    if (QAbstractAnimation *running = m_presentation) {
        // Cleared before jumping to the end, so the pointer no longer names the slide that is
        // being finished.
        m_presentation = nullptr;
        running->setCurrentTime(running->totalDuration());
    }
}

bool ViewController::becomeFirstResponder()
{
    if (!canBecomeFirstResponder())
        return false;
    // Replaces the previous responder without any call to it.
    currentFirstResponder() = this;
    return true;
}

bool ViewController::resignFirstResponder()
{
    // Only the current responder clears the pointer; every call returns true.
    if (currentFirstResponder() == this)
        currentFirstResponder() = nullptr;
    return true;
}

bool ViewController::isFirstResponder() const { return currentFirstResponder() == this; }

ViewController *ViewController::firstResponder() { return currentFirstResponder(); }

bool ViewController::sendMotionBegan(MotionSubtype motion)
{
    ViewController *responder = currentFirstResponder();
    if (!responder)
        return false;
    responder->motionBegan(motion);
    return true;
}

bool ViewController::sendMotionEnded(MotionSubtype motion)
{
    ViewController *responder = currentFirstResponder();
    if (!responder)
        return false;
    responder->motionEnded(motion);
    return true;
}

void ViewController::motionBegan(MotionSubtype motion)
{
    // Passed up the containers; at a screen with no parent the motion goes no further.
    if (m_parentViewController)
        m_parentViewController->motionBegan(motion);
}

void ViewController::motionEnded(MotionSubtype motion)
{
    if (m_parentViewController)
        m_parentViewController->motionEnded(motion);
}

ViewController *ViewController::visibleViewController()
{
    ViewController *c = this;
    for (;;) {
        // A presented screen lies on top of everything else the screen shows, so it is followed
        // first.
        if (c->m_presented) {
            c = c->m_presented;
            continue;
        }
        const auto children = c->appearanceChildren();
        if (children.isEmpty())
            return c;
        // The last appearance child is taken as the one on top.
        c = children.last();
    }
}
