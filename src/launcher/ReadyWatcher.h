#pragma once

#include <QObject>
#include <QTimer>

// Ends the process once the tab shell is on screen (its slide may still run) and no request
// is in flight (for the launch benchmark).
class ReadyWatcher : public QObject
{
    Q_OBJECT
public:
    ReadyWatcher();

private:
    QTimer m_timer;
};
