#pragma once

#include <QPointer>

class QWidget;
class TextField;

// The keyboard-raising rule of the forms that are their own text fields' delegates: a field
// that begins editing where the keyboard would cover it lifts the form's view, in a 0.3 s
// animation. Each form has its variant of where the view rests and when it goes back.
// The phone's keyboard covers 250 points; the desktop's stand-in only its bar (TextField), so a
// form moves only for a field under the bar: fields the user sees stay where they are tapped.
class FormKeyboardRaise
{
public:
    static constexpr int kFieldAllowance = 32;
    static constexpr int kAnimationMSecs = 300;

    struct Variant {
        int homeX = 0;                   // the view's x at rest and when raised
        int extraRaise = 0;              // lifted this much further (the login form before system 7)
        bool homeOnSmallOverlap = false; // a field that is not covered puts the view back home
        bool homeOnReturn = false;       // returning puts the view back home
    };

    explicit FormKeyboardRaise(const Variant &variant)
        : m_variant(variant)
    {
    }

    // How far the keyboard would cover the field: its frame's y + 32 - the keyboard's top in the
    // view at rest, truncated toward zero.
    static int overlap(const QWidget *view, const TextField *field);

    // textFieldDidBeginEditing:
    void beginEditing(QWidget *view, const TextField *field);
    // textFieldShouldReturn: -- the field resigns; the answer is YES.
    bool shouldReturn(QWidget *view, TextField *field);

private:
    void moveView(QWidget *view, int y);

    Variant m_variant;
};
