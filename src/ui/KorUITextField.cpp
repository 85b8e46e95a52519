/*
 * Sets up the application's field. The frame constructor wires the editing end and change signals
 * to length trimming, and createTextField adds the done toolbar, rounded border, clear button and
 * input hints. The done button reaches the field through hiddenKeyboard, which asks the delegate's
 * textFieldShouldReturn.
 */
#include "ui/KorUITextField.h"

#include "platform/Frame.h"

KorUITextField::KorUITextField(TextFieldDelegate *delegate, const QRectF &frame, QWidget *parent)
    : KorUITextField(frame, parent)
{
    // By this point the frame constructor has already wired the editing events; the delegate is
    // set before the toolbar is created.
    setDelegate(delegate);
    createTextField();
}

KorUITextField::KorUITextField(const QRectF &frame, QWidget *parent)
    : TextField(parent)
{
    Frame::set(this, frame);
    setText(QString());
    wireEditingEvents();
}

// Like the phone's init, this passes through the frame initialiser (with an empty frame).
KorUITextField::KorUITextField(QWidget *parent)
    : KorUITextField(QRectF(), parent)
{
    createTextField();
}

void KorUITextField::wireEditingEvents()
{
    connect(this, &TextField::editingDidEnd, this, &KorUITextField::onEditingDidEndAction);
    connect(this, &TextField::editingChanged, this, &KorUITextField::onEditingChangedAction);
}

void KorUITextField::createTextField()
{
    m_toolBar = new KorUIToolBar;
    m_toolBar->setMyDelegate(this);
    setInputAccessoryView(m_toolBar);
    setBorderStyle(BorderStyle::RoundedRect);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setClearButtonMode(ViewMode::WhileEditing);
    setKeyboardType(KeyboardType::Default);
    // No autocorrection and no automatic capitals: the line edit does neither.
    setInputMethodHints(inputMethodHints() | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

void KorUITextField::onEditingDidEndAction() { cutToLength(); }

void KorUITextField::onEditingChangedAction()
{
    if (keyboardType() == KeyboardType::NumberPad || keyboardType() == KeyboardType::DecimalPad)
        cutToLength();
}

// A length of 0 or less means no limit. With length 6, "1234567" becomes "123456". On other
// keyboards the text can run past the limit until editing ends.
void KorUITextField::cutToLength()
{
    if (m_length <= 0)
        return;
    const QString current = text();
    if (current.isEmpty())
        return;
    if (current.size() > m_length)
        setText(current.left(m_length));
}

void KorUITextField::hiddenKeyboard()
{
    // Without a delegate, the done button does nothing.
    if (TextFieldDelegate *d = delegate())
        d->textFieldShouldReturn(this);
}
