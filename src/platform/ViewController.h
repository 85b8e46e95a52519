#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class NavigationController;
class QAbstractAnimation;

// One screen: a QObject that owns a lazily built view. The view is built on first access
// (loadView, then viewDidLoad), never in the constructor, so values set between creating a
// screen and showing it are seen when it is built.
//
// Appearance callbacks come from the container that shows the screen (navigation controller,
// modal presentation, the tab shell); a screen that no container holds follows its view's
// show and hide.
class ViewController : public QObject
{
    Q_OBJECT
public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    enum class MotionSubtype { None, Shake };

    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    QWidget *view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    // Runs loadView again (as a screen does after a silent re-login); the new view takes the
    // old one's place, size and visibility. viewDidLoad is not run again.
    void rebuildView();
    // The screen that owns a view (or the nearest one above a widget), or nullptr.
    static ViewController *forWidget(const QWidget *widget);

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // Containment.
    ViewController *parentViewController() const { return m_parentViewController; }
    NavigationController *navigationController() const;
    QList<ViewController *> childViewControllers() const;
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();

    // Modal presentation over the whole window. The screen whose root presents stays beneath;
    // a screen that has no QObject parent is owned by its presenter and deleted after dismissal.
    void presentViewController(ViewController *controller, bool animated, std::function<void()> completion = {});
    // Dismisses what this screen (or its root) presented, or else the presented screen this one
    // belongs to.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController *presentedViewController() const { return m_presented; }
    ViewController *presentingViewController() const { return m_presenting; }

    // Appearance, as containers drive it (the phone's begin/end appearance transition).
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    Appearance appearance() const { return m_appearance; }
    // The children whose appearance follows this screen's: all children by default.
    virtual QList<ViewController *> appearanceChildren() const;

    // First responder and motion (shake) events.
    virtual bool canBecomeFirstResponder() const { return false; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    static ViewController *firstResponder();
    // Hands a motion to the first responder; false when there is none.
    static bool sendMotionBegan(MotionSubtype motion);
    static bool sendMotionEnded(MotionSubtype motion);
    // The defaults pass the motion on to the parent screen.
    virtual void motionBegan(MotionSubtype motion);
    virtual void motionEnded(MotionSubtype motion);

    // The screen on top of everything this one shows: its presented screens, then down the
    // children that appear with it. Itself when it shows nothing else.
    ViewController *visibleViewController();

protected:
    // The default builds an empty view of the screen's size. Overrides either call it first
    // and fill view(), or give their own widget to setView().
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
    void setView(QWidget *view);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class NavigationController;
    void setParentViewController(ViewController *parent);
    bool isAppearanceRoot() const;
    void finishPresentation();
    void installView(QWidget *view);

    QPointer<QWidget> m_view;
    bool m_loading = false;
    QString m_title;
    QPointer<ViewController> m_parentViewController;
    QList<QPointer<ViewController>> m_children;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    QPointer<QAbstractAnimation> m_presentation;
    bool m_ownedByPresenter = false;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_transitionAnimated = false;
    QList<QPointer<ViewController>> m_transitionChildren;
};
