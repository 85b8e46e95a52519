/*
 * Builds a fixed 320 x 44 black bar with one image button, whose click is forwarded to the
 * delegate set through setMyDelegate.
 */
#include "ui/KorUIToolBar.h"

#include "platform/Background.h"
#include "platform/Button.h"
#include "platform/Images.h"

using namespace Qt::StringLiterals;

KorUIToolBar::KorUIToolBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"textFieldToolBar"_s);
    setGeometry(0, 0, 320, 44);
    Background::set(this, Qt::black);

    m_done = new Button(this);
    m_done->setObjectName(u"doneButton"_s);
    m_done->setGeometry(236, 3, 74, 38);
    m_done->setImage(Images::image(u"done.png"_s), Button::Normal);
    connect(m_done, &Button::clicked, this, &KorUIToolBar::hiddenKeyboardAction);
}

void KorUIToolBar::hiddenKeyboardAction()
{
    // When myDelegate() returns null, the click is ignored.
    if (KorUIToolbarDelegate *d = myDelegate())
        d->hiddenKeyboard();
}
