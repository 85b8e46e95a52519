#pragma once

#include "platform/ViewController.h"

#include <QColor>
#include <QList>
#include <QPointer>

class QAbstractAnimation;
class QLabel;

// A stack of screens; only the top one's view is shown. A screen's view is built when it
// first comes on top of a built navigation view. Appearance callbacks follow the phone's order:
// will-disappear of the old top, will-appear of the new, did-disappear, did-appear.
// Screens that have no QObject parent when they are pushed are owned by the controller and
// deleted once they have left the stack.
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    enum class Transition { Slide, Flip };
    static constexpr int kBarHeight = 44;
    static constexpr int kSlideMSecs = 350;
    static constexpr int kFlipMSecs = 500;

    explicit NavigationController(QObject *parent = nullptr);
    explicit NavigationController(ViewController *root, QObject *parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController *controller, bool animated);
    // Returns the popped screen (deleted later when the controller owned it), or nullptr.
    ViewController *popViewController(bool animated);
    QList<ViewController *> popToRootViewController(bool animated);
    QList<ViewController *> popToViewController(ViewController *controller, bool animated);
    void setViewControllers(const QList<ViewController *> &controllers, bool animated);

    QList<ViewController *> viewControllers() const { return childViewControllers(); }
    ViewController *topViewController() const;
    ViewController *rootViewController() const;

    // The next animated push or pop plays a page flip (from the left, 0.5 s) in place of the
    // slide; used once, then the slide is back.
    void setNextPushTransition(Transition transition) { m_nextPushTransition = transition; }
    void setNextPopTransition(Transition transition) { m_nextPopTransition = transition; }
    bool isTransitioning() const { return !m_transition.isNull(); }
    // Ends a running transition at once, as if its animation had finished.
    void finishTransition();

    // The bar is hidden by default; screens draw their own title bars.
    void setNavigationBarHidden(bool hidden);
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setBarTintColor(const QColor &color);
    QColor barTintColor() const { return m_barTint; }

    QList<ViewController *> appearanceChildren() const override;

protected:
    void loadView() override;

private:
    friend class NavigationView;
    enum class Direction { Forward, Back };
    void changeStack(const QList<ViewController *> &stack, bool animated, Direction direction, Transition transition);
    void adopt(ViewController *controller);
    void release(ViewController *controller);
    void layoutViews();
    void showTop();
    QRect contentRect() const;
    void updateBar();

    QPointer<QWidget> m_bar;
    QPointer<QLabel> m_barTitle;
    bool m_barHidden = true;
    QColor m_barTint;
    Transition m_nextPushTransition = Transition::Slide;
    Transition m_nextPopTransition = Transition::Slide;
    QPointer<QAbstractAnimation> m_transition;
};
