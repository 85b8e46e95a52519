#pragma once

#include "platform/ViewController.h"

// Stands in for a screen whose class is not registered: it says which one is missing.
class PlaceholderViewController : public ViewController
{
    Q_OBJECT
public:
    explicit PlaceholderViewController(const QString &className, QObject *parent = nullptr);
    QString className() const { return m_className; }

protected:
    void loadView() override;

private:
    QString m_className;
};
