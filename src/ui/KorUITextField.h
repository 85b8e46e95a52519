#pragma once

#include "platform/TextField.h"
#include "ui/KorUIToolBar.h"

#include <QRectF>

// The application's text field: a keyboard toolbar with a done button, and an optional
// maximum length. The length is enforced when editing ends; on the number and decimal pads
// also while typing.
class KorUITextField : public TextField, public KorUIToolbarDelegate
{
    Q_OBJECT
public:
    // init:frame: -- the form screens use: the delegate, then the toolbar and settings.
    KorUITextField(TextFieldDelegate *delegate, const QRectF &frame, QWidget *parent = nullptr);
    // initWithFrame: -- the field alone, without the toolbar.
    explicit KorUITextField(const QRectF &frame, QWidget *parent = nullptr);
    // init -- the toolbar and settings, no frame.
    explicit KorUITextField(QWidget *parent = nullptr);

    void createTextField();
    void onEditingDidEndAction();
    void onEditingChangedAction();
    void hiddenKeyboard() override;

    int length() const { return m_length; }
    void setLength(int length) { m_length = length; }
    KorUIToolBar *textFieldToolBar() const { return m_toolBar; }

private:
    void wireEditingEvents();
    void cutToLength();

    KorUIToolBar *m_toolBar = nullptr;
    int m_length = 0;
};
