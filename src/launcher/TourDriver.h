#pragma once

#include <QDir>
#include <QObject>
#include <QSet>
#include <QTimer>

class ViewController;

// Walks the main road headless: whenever a new screen has settled (no slide, flight, request
// or progress overlay under way, the same screen on two looks in a row) it writes a screenshot
// (NN-ClassName.png) and takes the step a user would take there. Ends the process when the
// five tabs have been seen, or after a time limit.
class TourDriver : public QObject
{
    Q_OBJECT
public:
    TourDriver(const QString &outDir, const QString &stopAt, QObject *parent = nullptr);
    // Call right after launching, before the event loop runs.
    void shootFirstScreen();

private:
    void tick();
    // Something is still moving or waiting; screen may be null.
    bool busy(ViewController *screen) const;
    QString currentKey(ViewController *screen) const;
    void act(ViewController *screen);
    bool shoot(const QString &name); // false when the picture could not be written

    QDir m_dir;
    QString m_stopAt;
    QTimer m_timer;
    QString m_lastKey;
    int m_stableTicks = 0;
    int m_shots = 0;
    int m_ticks = 0;
    int m_actions = 0;
    bool m_wallOpened = false;
    bool m_offerDone = false;
    QString m_wallStatus; // the wall's status line before its offer was completed
    QSet<int> m_tabsSeen;
};
