/*
 * Helpers that find widgets by objectName and drive them through QTest input or Qt events, as a
 * user would. Lookups walk a ViewController screen through its loaded view and plain objects
 * through findChildren, and findWidget prefers a visible match. The tap helpers refuse widgets
 * that are hidden or disabled. drag sends its events to the top-level window, so the path stays
 * fixed on screen while content moves.
 */
#include "UiTest.h"

#include "platform/NavigationController.h"
#include "platform/PlaceholderViewController.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace UiTest {

QList<QWidget *> findAll(QObject *root, const QString &objectName)
{
    QList<QWidget *> found;
    if (!root)
        return found;
    if (auto *w = qobject_cast<QWidget *>(root); w && w->objectName() == objectName)
        found.append(w);
    // A screen's widgets live under its view, not under the screen object.
    if (auto *screen = qobject_cast<ViewController *>(root)) {
        // A screen whose view is not loaded contributes nothing, and its view is not asked for.
        if (screen->isViewLoaded())
            found += findAll(screen->view(), objectName);
        return found;
    }
    const auto widgets = root->findChildren<QWidget *>(objectName);
    for (QWidget *w : widgets)
        if (!found.contains(w))
            found.append(w);
    return found;
}

QWidget *findWidget(QObject *root, const QString &objectName)
{
    const auto all = findAll(root, objectName);
    for (QWidget *w : all)
        if (w->isVisible())
            return w;
    // With no visible match, the first hidden match is returned; no match at all gives nullptr.
    return all.isEmpty() ? nullptr : all.first();
}

ViewController *visibleScreen(ViewController *root) { return root ? root->visibleViewController() : nullptr; }

ViewController *visibleScreen()
{
    Window *window = Window::instance();
    if (!window || !window->rootWidget())
        return nullptr;
    return visibleScreen(ViewController::forWidget(window->rootWidget()));
}

QString screenName(ViewController *screen)
{
    // Climbs while the parent is another screen but not a navigation controller. A page inside a
    // paged screen therefore names the paged screen, while a screen pushed onto a stack names
    // itself.
    while (screen && screen->parentViewController()
           && !qobject_cast<NavigationController *>(screen->parentViewController()))
        screen = screen->parentViewController();
    return className(screen);
}

QString className(const ViewController *screen)
{
    if (!screen)
        return {};
    const auto *placeholder = qobject_cast<const PlaceholderViewController *>(screen);
    // A placeholder answers with its own className(); any other screen answers with its
    // metaobject's class name.
    return placeholder ? placeholder->className() : QString::fromLatin1(screen->metaObject()->className());
}

void reappear(ViewController *screen)
{
    // The false, false pair runs the disappearance callbacks without animation; the true, false
    // pair then runs the appearance callbacks, each pair once.
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
    screen->beginAppearanceTransition(true, false);
    screen->endAppearanceTransition();
}

bool showWindow(QWidget *window)
{
    window->show();
    window->activateWindow();
    // Waits for exposure first, then activation; both must succeed.
    return QTest::qWaitForWindowExposed(window) && QTest::qWaitForWindowActive(window);
}

bool tapAt(QWidget *widget, const QPoint &position)
{
    if (!widget) {
        qWarning("tap: no widget");
        return false;
    }
    if (!widget->isVisible() || !widget->isEnabled()) {
        qWarning("tap: %s is not visible and enabled", qPrintable(widget->objectName()));
        return false;
    }
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, position);
    return true;
}

bool shake()
{
    Window *window = Window::instance();
    // The shake action must exist and also be among the window's actions before it is triggered.
    if (!window || !window->shakeAction() || !window->actions().contains(window->shakeAction())) {
        qWarning("UiTest::shake: no window with a shake action");
        return false;
    }
    window->shakeAction()->trigger();
    return true;
}

// A null widget returns false here, without the warning that tapAt would print.
bool tap(QWidget *widget) { return widget && tapAt(widget, widget->rect().center()); }

bool tapButton(QWidget *root, const QString &text)
{
    // findChildren searches all descendants, and only the first button whose text matches exactly
    // is tapped.
    if (root)
        for (QPushButton *button : root->findChildren<QPushButton *>())
            if (button->text() == text)
                return tap(button);
    qWarning("no button %s to tap", qPrintable(text));
    return false;
}

void type(QWidget *widget, const QString &text)
{
    widget->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(widget, text);
}

void commitText(QWidget *widget, const QString &committed, const QString &preedit)
{
    widget->setFocus(Qt::MouseFocusReason);
    // An empty pre-edit skips the composing event, and the text is committed directly.
    if (!preedit.isEmpty()) {
        QInputMethodEvent composing(preedit, {});
        QCoreApplication::sendEvent(widget, &composing);
    }
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QCoreApplication::sendEvent(widget, &commit);
}

void drag(QWidget *widget, const QPoint &from, const QPoint &to, int steps)
{
    // Through the window, as real input arrives: the finger's path is fixed on the screen
    // while the widgets under it may move with the content.
    QWidget *top = widget->window();
    QWindow *window = top->windowHandle();
    const QPoint start = widget->mapTo(top, from);
    const QPoint end = widget->mapTo(top, to);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, start + (end - start) * i / steps, 10);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end, 10);
}

QString screenshot(QWidget *widget, const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name + QStringLiteral(".png");
    // The folder is created beforehand; an empty path tells the caller that grabbing or saving
    // failed.
    return widget->grab().save(path) ? path : QString();
}

} // namespace UiTest
