#pragma once

#include <QLineEdit>
#include <QPixmap>
#include <QPointer>

#include "platform/WeakDelegate.h"

class TextField;

// What a text field asks and tells the object that looks after it.
class TextFieldDelegate
{
public:
    virtual ~TextFieldDelegate() = default;
    virtual void textFieldDidBeginEditing(TextField *field) { Q_UNUSED(field); }
    virtual void textFieldDidEndEditing(TextField *field) { Q_UNUSED(field); }
    // The return key (or a keyboard toolbar's done button); the answer is the delegate's.
    virtual bool textFieldShouldReturn(TextField *field)
    {
        Q_UNUSED(field);
        return true;
    }
};

// The phone's text field on a line edit. Editing begins when it takes the focus and ends when
// it loses it (resignFirstResponder); editingChanged() follows the user's own changes, an input
// method's commit included. The input accessory view is shown at the bottom of the window
// while the field is edited (where the keyboard's top edge would be).
class TextField : public QLineEdit
{
    Q_OBJECT
public:
    enum class KeyboardType { Default, NumbersAndPunctuation, NumberPad, PhonePad, DecimalPad, EmailAddress, URL };
    enum class BorderStyle { None, Line, Bezel, RoundedRect };

    explicit TextField(QWidget *parent = nullptr);
    ~TextField() override;

    void setDelegate(TextFieldDelegate *delegate);
    TextFieldDelegate *delegate() const;

    void setKeyboardType(KeyboardType type);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setBorderStyle(BorderStyle style);
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setSecureTextEntry(bool secure) { setEchoMode(secure ? Password : Normal); }
    void setBackgroundImage(const QPixmap &image);

    // Owned by the field; shown while it is edited.
    void setInputAccessoryView(QWidget *accessory);
    QWidget *inputAccessoryView() const { return m_accessory; }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isEditing() const { return m_editing; }

signals:
    void editingDidBegin();
    void editingDidEnd();
    void editingChanged();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void beginEditing();
    void endEditing();
    void showAccessory(bool shown);
    void applyLook();

    WeakDelegate<TextFieldDelegate> m_delegate;
    QPointer<QWidget> m_accessory;
    KeyboardType m_keyboardType = KeyboardType::Default;
    BorderStyle m_borderStyle = BorderStyle::None;
    QPixmap m_background;
    bool m_editing = false;
};
