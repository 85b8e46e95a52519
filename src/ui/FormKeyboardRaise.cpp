/*
 * Moves a form's view up when the keyboard would cover the field being edited, and back down
 * again, by animating the view's position. overlap() measures how far the field's y plus an
 * allowance reaches below the keyboard's top, in the view's resting coordinates. beginEditing()
 * raises the view by that amount plus the variant's extra raise.
 */
#include "ui/FormKeyboardRaise.h"

#include "platform/Animation.h"
#include "platform/Frame.h"
#include "platform/TextField.h"

#include <QPropertyAnimation>
#include <QWidget>

int FormKeyboardRaise::overlap(const QWidget *view, const TextField *field)
{
    const QWidget *host = field->keyboardHost();
    // The view rests at y 0 in its parent, whatever its raise now.
    int restTop = 0;
    if (host && host != view && !view->isWindow() && host->isAncestorOf(view))
        restTop = view->parentWidget()->mapTo(host, QPoint(0, 0)).y();
    const qreal limit = host ? field->keyboardFrame().top() - restTop : view->height();
    const qreal bottom = Frame::of(field).y() + kFieldAllowance;
    return static_cast<int>(bottom - limit); // truncation toward zero, as the form did
}

void FormKeyboardRaise::beginEditing(QWidget *view, const TextField *field)
{
    if (!view || !field)
        return;
    const int covered = overlap(view, field);
    // Example: a field whose y plus kFieldAllowance is 420, against a keyboard top of 400, covers
    // 20, so the view moves to y -20 less the extra raise. An overlap under 1 raises nothing.
    if (covered >= 1)
        moveView(view, -covered - m_variant.extraRaise);
    else if (m_variant.homeOnSmallOverlap)
        moveView(view, 0);
}

bool FormKeyboardRaise::shouldReturn(QWidget *view, TextField *field)
{
    if (view && m_variant.homeOnReturn)
        moveView(view, 0);
    if (field)
        field->resignFirstResponder();
    return true;
}

void FormKeyboardRaise::moveView(QWidget *view, int y)
{
    auto *animation = new QPropertyAnimation(view, "pos", view);
    animation->setDuration(kAnimationMSecs);
    animation->setEndValue(QPoint(m_variant.homeX, y));
    Animation::start(animation);
}
