#pragma once

#include <QDir>
#include <QObject>
#include <QSet>
#include <QTimer>

class ViewController;

// Walks the main road headless: whenever a new screen has settled it writes a screenshot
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
    QSet<int> m_tabsSeen;
};
