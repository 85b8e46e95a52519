#pragma once

#include "platform/TextField.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;

// A phone-style alert: title, message and buttons. It never blocks: show() returns at once
// and the callback gets the index of the pressed button. An alert asked for while the same one
// (title, message, buttons) is open is not shown twice: the open one answers both callers.
class Alert : public QWidget
{
    Q_OBJECT
public:
    using Callback = std::function<void(int buttonIndex)>;

    static Alert *show(const QString &title, const QString &message, const QStringList &buttons,
                       Callback onButton = {});

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QStringList buttons() const { return m_buttons; }
    // The plain-text-input style: one field between the texts and the buttons. Read it in
    // the callback; it lives as long as the alert.
    TextField *addTextField(const QString &placeholder, TextField::KeyboardType keyboard);
    TextField *textField() const;

    // As if the user tapped the button; the alert closes first, then the callback runs.
    void press(int index);
    bool pressButton(const QString &text);

    // Open alerts, oldest first.
    static QList<Alert *> visibleAlerts();
    static Alert *topAlert();

private:
    Alert(const QString &title, const QString &message, const QStringList &buttons, Callback onButton);
    void build();

    QString m_title;
    QString m_message;
    QStringList m_buttons;
    QList<Callback> m_callbacks;
    bool m_done = false;
    QVBoxLayout *m_boxLayout = nullptr;
};
