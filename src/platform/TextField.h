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
    enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };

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
    // When the clear button shows (the line edit's own shows whenever there is text).
    void setClearButtonMode(ViewMode mode);
    ViewMode clearButtonMode() const { return m_clearButtonMode; }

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
    void updateClearButton();

    WeakDelegate<TextFieldDelegate> m_delegate;
    ViewMode m_clearButtonMode = ViewMode::Never;
    QPointer<QWidget> m_accessory;
    KeyboardType m_keyboardType = KeyboardType::Default;
    BorderStyle m_borderStyle = BorderStyle::None;
    QPixmap m_background;
    bool m_editing = false;
};
