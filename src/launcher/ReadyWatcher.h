#pragma once

#include <QObject>
#include <QTimer>

// Ends the process once the launch has settled: no request in flight, no slide or overlay
// left, and the screen that made way for the loading screen (the tab shell, the guide or the
// login screen), or an alert waiting for the user, on top and painted. Logs where it ended
// ("ready: SCREEN, N alerts") for the launch tests, and prints when that screen's first frame
// and the settled frame reached the window (CLOCK_MONOTONIC) for the launch benchmark.
class ReadyWatcher : public QObject
{
    Q_OBJECT
public:
    ReadyWatcher();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void check();
    void finish(const QString &screen, int alerts);

    QTimer m_timer;
    qint64 m_firstFrameNs = 0;
    qint64 m_lastFrameNs = 0;
    qint64 m_quietSinceNs = 0;
    bool m_framePending = false;
    bool m_targetPainted = false;
    bool m_slideKnown = false;
    bool m_slid = false;
};
