#pragma once

#include <QObject>
#include <QTimer>

// Ends the process once the launch has settled: no request in flight, and the loading screen
// has made way for the next screen (the tab shell, the guide or the login screen; its slide
// may still run) or an alert waits for the user. Logs where it ended ("ready: SCREEN, N
// alerts"), for the launch benchmark and the launch tests.
class ReadyWatcher : public QObject
{
    Q_OBJECT
public:
    ReadyWatcher();

private:
    QTimer m_timer;
};
