#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QWidget>

class ViewController;

// Driving screens like a user, offscreen: find widgets by objectName, tap, type, take
// screenshots. Every lookup returns nullptr (not a crash) when nothing matches.
namespace UiTest {

// All widgets under root (root included) with that objectName, depth first.
QList<QWidget *> findAll(QObject *root, const QString &objectName);
// The first visible match, else the first match.
QWidget *findWidget(QObject *root, const QString &objectName);
template<typename T = QWidget>
T *find(QObject *root, const QString &objectName)
{
    return qobject_cast<T *>(findWidget(root, objectName));
}

// The screen on top of what root shows (presented screens, tab, navigation top).
ViewController *visibleScreen(ViewController *root);
// The same, from the application window's root screen.
ViewController *visibleScreen();
// The class name a screen was opened by: a placeholder's own, or the built screen's. A page of
// a screen made of pages counts as that screen.
QString screenName(ViewController *screen);
// A screen's own class name (a placeholder's own), without climbing to the screen that holds it.
QString className(const ViewController *screen);
template<typename T>
T *visibleScreen(ViewController *root)
{
    return qobject_cast<T *>(visibleScreen(root));
}

// The screen is covered and uncovered again, as by a screen presented over it and closed:
// its disappearance, then its appearance callbacks.
void reappear(ViewController *screen);

// Shows a top-level widget and waits until it is exposed and active (focus needs that).
bool showWindow(QWidget *window);

// Shakes the phone as the user does on the desktop: the window's shake action (the Device
// menu's item and its shortcut). False (with a warning) when there is no window to shake.
bool shake();

// A left click at the widget's centre; false (with a warning) when it cannot be tapped.
bool tap(QWidget *widget);
bool tapAt(QWidget *widget, const QPoint &position);
// Taps the push button under root that bears the text (an alert's, a sheet's); false (with a
// warning) when there is none.
bool tapButton(QWidget *root, const QString &text);
// Focuses the widget and types the text key by key.
void type(QWidget *widget, const QString &text);
// An input method's composition: the pre-edit text, then the committed text (Chinese input).
void commitText(QWidget *widget, const QString &committed, const QString &preedit = QString());
// A finger drag from one point to another (widget coordinates), in small moves.
void drag(QWidget *widget, const QPoint &from, const QPoint &to, int steps = 10);

// Grabs the widget into <test binary dir>/screenshots/<name>.png; returns the path (empty on
// failure).
QString screenshot(QWidget *widget, const QString &name);

} // namespace UiTest
