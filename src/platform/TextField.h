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
// method's commit included. On the desktop the keyboard is the computer's: while the field is
// edited, its input accessory view alone stands for the phone's keyboard, along the bottom of
// the phone's window, above the screens.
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
    // The phone's keyboard hides the bars along the bottom edge (a tab bar is 50 high): the
    // accessory that stands for it is stretched to at least this height.
    static constexpr int kKeyboardMinimumHeight = 50;
    // Where the keyboard lies while this field is edited, and the widget that frame is in: the
    // phone's window the field is in, else its top-level widget.
    QRect keyboardFrame() const;
    QWidget *keyboardHost() const;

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
    int m_accessoryHeight = 0; // as the accessory was given, before it is stretched
    KeyboardType m_keyboardType = KeyboardType::Default;
    BorderStyle m_borderStyle = BorderStyle::None;
    QPixmap m_background;
    bool m_editing = false;
};
