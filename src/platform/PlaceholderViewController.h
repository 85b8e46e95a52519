#pragma once

#include "platform/ViewController.h"

#include <QPointer>

class Button;

// Stands in for a screen whose class is not registered: it says which one is missing. Its
// title bar keeps a way out: a back button when it was pushed onto a stack, a close button
// when it was presented.
class PlaceholderViewController : public ViewController
{
    Q_OBJECT
public:
    explicit PlaceholderViewController(const QString &className, QObject *parent = nullptr);
    QString className() const { return m_className; }

    void backAction();
    void closeAction();

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void updateButtons();

    QString m_className;
    QPointer<Button> m_backButton;
    QPointer<Button> m_closeButton;
};
