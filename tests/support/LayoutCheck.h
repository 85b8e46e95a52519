#pragma once

#include <QStringList>

class QMenu;
class QWidget;

// What a user sees of a window's texts, looked at as in a screenshot:
//
//  - cut: a text is wider or taller than its label's frame and the label does not elide it,
//    or a parent other than a scroll view cuts it off (the screen's edge included);
//  - crossing: the rectangles where two texts are drawn (alignment and font metrics, from
//    the baseline's ink) cross, or a text touches a rule (a line one or two points thick) or
//    a row's disclosure mark;
//  - out of reach: a row's text of a scroll view that stays under the tab bar (or whatever
//    covers or cuts the scroll view) when the view is scrolled to its end, or to its start.
//
// Only what a user sees counts: hidden widgets, parts clipped away by scroll views and parts
// covered by opaque widgets drawn over them are skipped. Texts are the labels' (the
// application's label as it lays its lines out), the buttons' titles and the push buttons'.
//
//     const QStringList found = LayoutCheck::findings(m_world->window());
//     QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
//
// The scroll views are scrolled to their ends and back while they are checked.
namespace LayoutCheck {
// One line per problem, naming the texts; empty when the window is clean.
QStringList findings(QWidget *window);
// An open menu: it lies within the window it drops from (when given), and every item's
// shortcut ends inside the menu.
QStringList menuFindings(QMenu *menu, const QWidget *window = nullptr);
} // namespace LayoutCheck
