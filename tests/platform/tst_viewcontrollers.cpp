/*
 * Tests that screens get appearance callbacks in the right order, build their views lazily, are
 * owned and released as expected, and that presentation, view rebuilds, transitions, responder
 * chains and the screen factory behave. Each Recorder writes "name:event" into the list g_events
 * points at; init aims it at the fixture's m_events before any screen exists, and cleanup nulls it
 * before the navigation controller is deleted. Most tests start from showNavigation, which shows a
 * navigation controller whose root screen is named A, so every event list begins there.
 */
#include "TestEnv.h"
#include "UiTest.h"

#include "platform/Animation.h"
#include "platform/NavigationController.h"
#include "platform/PlaceholderViewController.h"
#include "platform/ScreenFactory.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

namespace {
// Shared sink for Recorder events; while it is null, screens record nothing.
QStringList *g_events = nullptr;

// A screen that writes down what happens to it.
class Recorder : public ViewController
{
    Q_OBJECT
public:
    // The name prefixes each recorded event, as in "A:willAppear", so one list can hold several
    // screens' events.
    explicit Recorder(const QString &name = QStringLiteral("R"))
        : m_name(name)
    {
    }
    // Counts calls to loadView; rebuildViewReplacesViewInPlace expects 2 after a rebuild while
    // didLoads stays at 1.
    int loads = 0;
    int didLoads = 0;
    // Decides canBecomeFirstResponder, so a test can choose which screen may take the shake.
    bool shakable = false;
    QStringList motions;

    bool canBecomeFirstResponder() const override { return shakable; }
    // Records the motion, then calls the base, which the shake test relies on to pass the motion
    // up to the parent screen.
    void motionBegan(MotionSubtype motion) override
    {
        motions << QStringLiteral("began");
        ViewController::motionBegan(motion);
    }

protected:
    // The base call comes first so that view() exists for the label; the label's object name lets
    // viewIsBuiltOnFirstAccessOnly find it and map it back to its screen.
    void loadView() override
    {
        ++loads;
        ViewController::loadView();
        auto *label = new QLabel(m_name, view());
        label->setObjectName(QStringLiteral("nameLabel"));
    }
    void viewDidLoad() override { ++didLoads; }
    void viewWillAppear(bool) override { note(QStringLiteral("willAppear")); }
    void viewDidAppear(bool) override { note(QStringLiteral("didAppear")); }
    void viewWillDisappear(bool) override { note(QStringLiteral("willDisappear")); }
    void viewDidDisappear(bool) override { note(QStringLiteral("didDisappear")); }

private:
    // Skipped while g_events is null, so screens destroyed after cleanup has run add nothing.
    void note(const QString &what)
    {
        if (g_events)
            g_events->append(m_name + u':' + what);
    }
    QString m_name;
};

// Where a widget has been, move by move.
class MoveLog : public QObject
{
public:
    // Watches the widget from construction, so it must be made before the moves that are to be
    // logged.
    explicit MoveLog(QWidget *widget) { widget->installEventFilter(this); }
    QList<int> xs;

protected:
    // Appends the widget's x on each move and returns false, so the widget still receives the
    // event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move)
            xs.append(static_cast<QWidget *>(watched)->x());
        return false;
    }
};

// Registered by name, as every screen of the application is.
class RegisteredScreen : public ViewController
{
    Q_OBJECT
};
} // namespace

// Registers the class under its own name, which factoryCreatesRegisteredScreens looks up as
// "RegisteredScreen".
LUMENO_REGISTER_SCREEN(RegisteredScreen)

class TestViewControllers : public QObject
{
    Q_OBJECT
private slots:
    // A fresh environment per test, and event recording pointed at this test's list.
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        g_events = &m_events;
    }
    // g_events is nulled first, so screens torn down with the navigation controller record
    // nothing. Deleting through the QPointer does nothing if the test already deleted the
    // controller.
    void cleanup()
    {
        g_events = nullptr;
        delete m_nav.data();
        m_events.clear();
        m_env.reset();
    }

    void appearanceOrder_data();
    void appearanceOrder();
    void viewIsBuiltOnFirstAccessOnly();
    void coveredScreenIsBuiltWhenFirstShown();
    void poppedScreenIsReleasedWhenOwned();
    void presentedScreenCoversWindowAndGoesAfterDismiss();
    void dismissFromInsidePresentedNavigation();
    void secondPresentFromSameHostIsRefused();
    void rebuildViewReplacesViewInPlace();
    void flipTransitionPlaysOverPush();
    void pushSlidesAtTheDurationScale_data();
    void pushSlidesAtTheDurationScale();
    void navigationControllerIsTheNearestOne();
    void shakeGoesToFirstResponderThenUp();
    void factoryCreatesRegisteredScreens();
    void factoryGivesPlaceholderForUnknownName();
    void placeholderKeepsAWayOut_data();
    void placeholderKeepsAWayOut();

private:
    // A navigation controller with a root "A", shown as a window of its own.
    Recorder *showNavigation();
    std::unique_ptr<TestEnv> m_env;
    // Guarded, so a test that deletes or replaces the controller leaves cleanup a null or current
    // pointer.
    QPointer<NavigationController> m_nav;
    QStringList m_events;
};

// The view is sized to a phone screen before it is shown; showing it makes A record willAppear and
// then didAppear.
Recorder *TestViewControllers::showNavigation()
{
    auto *a = new Recorder(QStringLiteral("A"));
    m_nav = new NavigationController(a);
    m_nav->view()->resize(320, 568);
    UiTest::showWindow(m_nav->view());
    return a;
}

// Each row gives an operation, whether it animates, and the events expected from it alone: both
// will- calls, outgoing screen first, then both did- calls in the same order.
void TestViewControllers::appearanceOrder_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("animated");
    QTest::addColumn<QStringList>("expected");

    const QStringList push{"A:willDisappear", "B:willAppear", "A:didDisappear", "B:didAppear"};
    const QStringList back{"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"};
    QTest::newRow("push") << "push" << false << push;
    QTest::newRow("push animated") << "push" << true << push;
    QTest::newRow("pop") << "pop" << false << back;
    QTest::newRow("pop animated") << "pop" << true << back;
    // The middle screen was covered all along: it hears nothing.
    QTest::newRow("pop to root") << "popToRoot" << false
                                 << QStringList{"C:willDisappear", "A:willAppear", "C:didDisappear", "A:didAppear"};
    QTest::newRow("present") << "present" << false
                             << QStringList{"A:willDisappear", "M:willAppear", "A:didDisappear", "M:didAppear"};
    QTest::newRow("present animated") << "present" << true
                                      << QStringList{"A:willDisappear", "M:willAppear", "A:didDisappear",
                                                     "M:didAppear"};
    QTest::newRow("dismiss") << "dismiss" << false
                             << QStringList{"M:willDisappear", "A:willAppear", "M:didDisappear", "A:didAppear"};
    QTest::newRow("dismiss animated") << "dismiss" << true
                                      << QStringList{"M:willDisappear", "A:willAppear", "M:didDisappear",
                                                     "A:didAppear"};
}

// Any state the operation needs, such as a pushed B or a presented M, is set up without animation,
// and the events are then cleared, so only the operation under test is compared.
void TestViewControllers::appearanceOrder()
{
    QFETCH(QString, operation);
    QFETCH(bool, animated);
    QFETCH(QStringList, expected);

    Recorder *a = showNavigation();
    QCOMPARE(m_events, (QStringList{"A:willAppear", "A:didAppear"}));
    auto *b = new Recorder(QStringLiteral("B"));
    auto *m = new Recorder(QStringLiteral("M"));
    // Whatever the operation leaves unused goes with the navigation controller.
    b->setParent(m_nav);
    m->setParent(m_nav);
    if (operation == "pop") {
        m_nav->pushViewController(b, false);
    } else if (operation == "popToRoot") {
        m_nav->pushViewController(b, false);
        m_nav->pushViewController(new Recorder(QStringLiteral("C")), false);
    } else if (operation == "dismiss") {
        a->presentViewController(m, false);
    }
    // Drops the setup's events, so the comparison below sees only the measured operation.
    m_events.clear();

    if (operation == "push")
        m_nav->pushViewController(b, animated);
    else if (operation == "pop")
        m_nav->popViewController(animated);
    else if (operation == "popToRoot")
        m_nav->popToRootViewController(animated);
    else if (operation == "present")
        a->presentViewController(m, animated);
    else if (operation == "dismiss")
        m->dismissViewController(animated);

    if (animated)
        QCOMPARE(m_events.size(), 2); // the did- pair waits for the animation
    // Retried, because with animation the did- events arrive only when the animation ends.
    QTRY_COMPARE(m_events, expected);
}

// view() builds the view once: a second call returns the same widget, and loadView and viewDidLoad
// each ran once.
void TestViewControllers::viewIsBuiltOnFirstAccessOnly()
{
    Recorder screen;
    QVERIFY(!screen.isViewLoaded());
    QCOMPARE(screen.loads, 0);
    QWidget *view = screen.view();
    QCOMPARE(screen.view(), view);
    QCOMPARE(screen.loads, 1);
    QCOMPARE(screen.didLoads, 1);
    QCOMPARE(ViewController::forWidget(UiTest::findWidget(view, "nameLabel")), &screen);
}

// Pushing onto a hidden controller loads nothing; showing it loads only the top screen B. A is
// loaded when the pop uncovers it, and it fills the controller's view.
void TestViewControllers::coveredScreenIsBuiltWhenFirstShown()
{
    auto *a = new Recorder(QStringLiteral("A"));
    auto *b = new Recorder(QStringLiteral("B"));
    m_nav = new NavigationController(a);
    m_nav->pushViewController(b, false);
    QVERIFY(!a->isViewLoaded());
    QVERIFY(!b->isViewLoaded());

    UiTest::showWindow(m_nav->view());
    QVERIFY(b->isViewLoaded());
    QVERIFY(!a->isViewLoaded());
    QCOMPARE(m_events, (QStringList{"B:willAppear", "B:didAppear"}));

    m_nav->popViewController(false);
    QVERIFY(a->isViewLoaded());
    QVERIFY(a->view()->isVisible());
    QCOMPARE(a->view()->geometry(), m_nav->view()->rect());
}

// A screen pushed without a parent becomes the controller's child and is deleted after it is
// popped, later on, hence the retry. A screen that already has a parent keeps it, is detached and
// has its view hidden.
void TestViewControllers::poppedScreenIsReleasedWhenOwned()
{
    showNavigation();
    QPointer<Recorder> owned = new Recorder(QStringLiteral("B"));
    QObject holder;
    auto *kept = new Recorder(QStringLiteral("K"));
    kept->setParent(&holder);
    m_nav->pushViewController(owned, false);
    QCOMPARE(owned->parent(), m_nav.data());
    QCOMPARE(m_nav->popViewController(false), owned.data());
    m_nav->pushViewController(kept, false);
    m_nav->popViewController(false);
    QTRY_VERIFY(owned.isNull());
    QCOMPARE(kept->parent(), &holder);
    QVERIFY(!kept->parentViewController());
    QVERIFY(!kept->view()->isVisible());
    QCOMPARE(m_nav->viewControllers().size(), 1);
}

// The root navigation controller, not A, becomes the presenter. The presented view fills the
// controller's view inside the same window. The completion runs before a non-animated dismiss
// returns, and the presented screen is deleted later.
void TestViewControllers::presentedScreenCoversWindowAndGoesAfterDismiss()
{
    Recorder *a = showNavigation();
    QPointer<Recorder> m = new Recorder(QStringLiteral("M"));
    a->presentViewController(m, false);
    QCOMPARE(m->presentingViewController(), m_nav.data()); // the root presents
    QCOMPARE(m_nav->presentedViewController(), m.data());
    QCOMPARE(m->view()->geometry(), m_nav->view()->rect());
    QCOMPARE(m_nav->view()->childAt(160, 300)->window(), m_nav->view());
    QCOMPARE(UiTest::visibleScreen(m_nav), m.data());

    bool completed = false;
    a->dismissViewController(false, [&] { completed = true; });
    QVERIFY(completed);
    QTRY_VERIFY(m.isNull());
    QCOMPARE(UiTest::visibleScreen(m_nav), a);
}

// Dismissing from a screen deep inside a presented stack removes the whole stack; only the visible
// screen D and the uncovered A hear about it.
void TestViewControllers::dismissFromInsidePresentedNavigation()
{
    Recorder *a = showNavigation();
    auto *inner = new Recorder(QStringLiteral("I"));
    QPointer<NavigationController> modal = new NavigationController(inner);
    a->presentViewController(modal, false);
    auto *deeper = new Recorder(QStringLiteral("D"));
    modal->pushViewController(deeper, false);
    QCOMPARE(UiTest::visibleScreen(m_nav), deeper);
    m_events.clear();

    deeper->dismissViewController(false);
    QCOMPARE(m_events, (QStringList{"D:willDisappear", "A:willAppear", "D:didDisappear", "A:didAppear"}));
    QTRY_VERIFY(modal.isNull());
}

// A second present from the same host is refused and logged, leaving the first in place. A
// presented screen may present again, and dismissing from A removes both, with events only for the
// topmost N and for A.
void TestViewControllers::secondPresentFromSameHostIsRefused()
{
    Recorder *a = showNavigation();
    QPointer<Recorder> first = new Recorder(QStringLiteral("M"));
    QPointer<Recorder> second = new Recorder(QStringLiteral("N"));
    a->presentViewController(first, false);
    a->presentViewController(second, false);
    QCOMPARE(m_nav->presentedViewController(), first.data());
    QVERIFY(!second->presentingViewController());
    QVERIFY(m_env->logLines().join('\n').contains("already presenting"));
    // The presented screen may present in turn; dismissing the lower one takes both away.
    first->presentViewController(second, false);
    QCOMPARE(UiTest::visibleScreen(m_nav), second.data());
    m_events.clear();
    a->dismissViewController(false);
    QVERIFY(!m_nav->presentedViewController());
    QCOMPARE(m_events, (QStringList{"N:willDisappear", "A:willAppear", "N:didDisappear", "A:didAppear"}));
    QCOMPARE(UiTest::visibleScreen(m_nav), a);
    QTRY_VERIFY(first.isNull() && second.isNull());
}

// A rebuild runs loadView again but not viewDidLoad, and puts the new view in the old one's parent
// and geometry; the old view is deleted later.
void TestViewControllers::rebuildViewReplacesViewInPlace()
{
    Recorder *a = showNavigation();
    QPointer<QWidget> old = a->view();
    const QRect geometry = old->geometry();
    a->rebuildView();
    QVERIFY(a->view() != old.data());
    QCOMPARE(a->loads, 2);
    QCOMPARE(a->didLoads, 1);
    QCOMPARE(a->view()->parentWidget(), m_nav->view());
    QCOMPARE(a->view()->geometry(), geometry);
    QVERIFY(a->view()->isVisible());
    QTRY_VERIFY(old.isNull());
    // No appearance callbacks for a rebuild.
    QCOMPARE(m_events, (QStringList{"A:willAppear", "A:didAppear"}));
}

// The flip applies to the next push only: while it plays, an overlay widget named flipTransition
// exists, and it is gone once B has appeared. The following pop uses the default slide.
void TestViewControllers::flipTransitionPlaysOverPush()
{
    showNavigation();
    auto *b = new Recorder(QStringLiteral("B"));
    m_nav->setNextPushTransition(NavigationController::Transition::Flip);
    m_nav->pushViewController(b, true);
    QVERIFY(UiTest::findWidget(m_nav->view(), "flipTransition"));
    QVERIFY(m_nav->isTransitioning());
    QTRY_VERIFY(m_events.contains("B:didAppear"));
    QTRY_VERIFY(!UiTest::findWidget(m_nav->view(), "flipTransition"));
    // Used once: the pop slides.
    m_nav->popViewController(true);
    QVERIFY(!UiTest::findWidget(m_nav->view(), "flipTransition"));
    QTRY_VERIFY(m_events.endsWith("A:didAppear"));
}

// Tests run animations near-instant. As designed, a push slides the new page in over many
// frames; near-instant, it jumps there on the next frame. Either way the slide ends after the
// call that started it, as the callers expect.
void TestViewControllers::pushSlidesAtTheDurationScale_data()
{
    // A scale of 1.0 runs animations at their designed length; 0.0 makes them near-instant.
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("seenOnTheWay");
    QTest::newRow("as designed") << 1.0 << true;
    QTest::newRow("near-instant") << 0.0 << false;
}

// The global scale is saved and restored by a scope guard, so later tests get the test scale back
// even if this one fails. The push runs exactly one animation and holds back B:didAppear until it
// ends.
void TestViewControllers::pushSlidesAtTheDurationScale()
{
    QFETCH(qreal, scale);
    QFETCH(bool, seenOnTheWay);
    const qreal testScale = Animation::durationScale();
    Animation::setDurationScale(scale);
    const auto restore = qScopeGuard([testScale] { Animation::setDurationScale(testScale); });
    showNavigation();
    auto *b = new Recorder(QStringLiteral("B"));
    // Created before the push, so the first move of B's view to the right edge is logged.
    MoveLog log(b->view());
    m_nav->pushViewController(b, true);
    QVERIFY(m_nav->isTransitioning());
    QCOMPARE(Animation::runningCount(), 1);
    QVERIFY(!m_events.contains("B:didAppear"));
    QTRY_VERIFY(!m_nav->isTransitioning());
    QCOMPARE(Animation::runningCount(), 0);
    QVERIFY(m_events.endsWith("B:didAppear"));
    const int width = m_nav->view()->width();
    // For a width of 320, moves of 320, 200, 80, 0 count as seen on the way; moves of 320, 0 do
    // not.
    const QList<int> slide = log.xs.mid(log.xs.indexOf(width)); // in from the right edge
    QVERIFY2(!slide.isEmpty() && slide.last() == 0, qPrintable(QString::number(slide.size()) + " moves"));
    const bool onTheWay = std::any_of(slide.cbegin(), slide.cend(), [width](int x) { return x > 0 && x < width; });
    QCOMPARE(onTheWay, seenOnTheWay);
}

// navigationController() gives the nearest one: the container pushed on m_nav reports m_nav, while
// the screen inside the child navigation controller reports that inner controller.
void TestViewControllers::navigationControllerIsTheNearestOne()
{
    Recorder *a = showNavigation();
    auto *container = new Recorder(QStringLiteral("C"));
    auto *innerNav = new NavigationController(new Recorder(QStringLiteral("I")));
    container->addChildViewController(innerNav);
    m_nav->pushViewController(container, false);
    QCOMPARE(a->navigationController(), m_nav.data());
    QCOMPARE(container->navigationController(), m_nav.data());
    QCOMPARE(innerNav->topViewController()->navigationController(), innerNav);
    QCOMPARE(innerNav->parent(), container); // children nobody owned belong to the container
}

// With no first responder, sending a shake reports false. A refuses the role because shakable is
// false, while the child accepts it. The shake reaches the child first and then A, and resigning
// leaves no first responder.
void TestViewControllers::shakeGoesToFirstResponderThenUp()
{
    Recorder *a = showNavigation();
    QVERIFY(!ViewController::sendMotionBegan(ViewController::MotionSubtype::Shake));
    auto *child = new Recorder(QStringLiteral("C"));
    a->shakable = false;
    QVERIFY(!a->becomeFirstResponder());
    child->shakable = true;
    a->addChildViewController(child);
    QVERIFY(child->becomeFirstResponder());
    QVERIFY(ViewController::sendMotionBegan(ViewController::MotionSubtype::Shake));
    QCOMPARE(child->motions, QStringList{"began"});
    QCOMPARE(a->motions, QStringList{"began"}); // passed on by the default
    child->resignFirstResponder();
    QVERIFY(!ViewController::firstResponder());
}

// A registered name builds its own class without logging anything.
void TestViewControllers::factoryCreatesRegisteredScreens()
{
    QVERIFY(ScreenFactory::contains("RegisteredScreen"));
    std::unique_ptr<ViewController> screen(ScreenFactory::create("RegisteredScreen"));
    QVERIFY(qobject_cast<RegisteredScreen *>(screen.get()));
    QVERIFY(m_env->logLines().isEmpty());
}

// An unknown name gives a placeholder that keeps the name it was asked for, shows that name once
// its view loads, and logs exactly one line.
void TestViewControllers::factoryGivesPlaceholderForUnknownName()
{
    std::unique_ptr<ViewController> screen(ScreenFactory::create("KorNotYetWrittenViewController"));
    auto *placeholder = qobject_cast<PlaceholderViewController *>(screen.get());
    QVERIFY(placeholder);
    QCOMPARE(placeholder->className(), QString("KorNotYetWrittenViewController"));
    screen->view();
    auto *label = UiTest::find<QLabel>(screen.get(), "placeholderLabel");
    QVERIFY(label);
    QVERIFY(label->text().contains("KorNotYetWrittenViewController"));
    QCOMPARE(m_env->logLines(), QStringList{"screen not built yet: KorNotYetWrittenViewController"});
}

// Each row gives how the placeholder is shown and which way-out button should be visible; an empty
// name means neither.
void TestViewControllers::placeholderKeepsAWayOut_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("button");
    QTest::newRow("pushed: back") << "pushed"
                                  << "backButton";
    QTest::newRow("presented: close") << "presented"
                                      << "closeButton";
    QTest::newRow("first of a presented stack: close") << "presented stack"
                                                       << "closeButton";
    QTest::newRow("root of a stack: nothing to leave to") << "root"
                                                          << "";
}

// In the root case the controller is replaced and the test returns before A is used again.
void TestViewControllers::placeholderKeepsAWayOut()
{
    QFETCH(QString, how);
    QFETCH(QString, button);
    Recorder *a = showNavigation();
    QPointer<ViewController> placeholder = ScreenFactory::create("KorNotYetWrittenViewController");
    if (how == "pushed") {
        m_nav->pushViewController(placeholder, false);
    } else if (how == "presented") {
        a->presentViewController(placeholder, false);
    } else if (how == "presented stack") {
        a->presentViewController(new NavigationController(placeholder), false);
    } else {
        delete m_nav.data();
        m_nav = new NavigationController(placeholder);
        m_nav->view()->resize(320, 568);
        UiTest::showWindow(m_nav->view());
    }
    QCOMPARE(UiTest::visibleScreen(m_nav), placeholder.data());
    auto *back = UiTest::find(placeholder->view(), "backButton");
    auto *close = UiTest::find(placeholder->view(), "closeButton");
    QVERIFY(back && close);
    QCOMPARE(back->isVisible(), button == "backButton");
    QCOMPARE(close->isVisible(), button == "closeButton");
    QVERIFY(UiTest::find<QLabel>(placeholder->view(), "placeholderTitle")->text().startsWith("KorNotYet"));
    // With no button shown, there is nothing to tap.
    if (button.isEmpty())
        return;
    QVERIFY(UiTest::tap(UiTest::find(placeholder->view(), button)));
    // Completes any running transition, so the checks below do not wait on an animation.
    m_nav->finishTransition();
    QTRY_COMPARE(UiTest::visibleScreen(m_nav), a);
    QTRY_VERIFY(placeholder.isNull());
    QCOMPARE(m_nav->viewControllers(), QList<ViewController *>{a});
}

QTEST_MAIN(TestViewControllers)
#include "tst_viewcontrollers.moc"
