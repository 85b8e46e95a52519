#pragma once

#include "platform/WeakDelegate.h"

#include <QWidget>

class Button;

class KorUIToolbarDelegate
{
public:
    virtual ~KorUIToolbarDelegate() = default;
    virtual void hiddenKeyboard() = 0;
};

// The keyboard's accessory bar: black, 320 x 44, a done button at the right.
class KorUIToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit KorUIToolBar(QWidget *parent = nullptr);

    void setMyDelegate(KorUIToolbarDelegate *delegate) { m_delegate.set(delegate); }
    KorUIToolbarDelegate *myDelegate() const { return m_delegate.get(); }
    Button *doneButton() const { return m_done; }
    // The done button's action: tells the delegate to hide the keyboard.
    void hiddenKeyboardAction();

private:
    WeakDelegate<KorUIToolbarDelegate> m_delegate;
    Button *m_done = nullptr;
};
