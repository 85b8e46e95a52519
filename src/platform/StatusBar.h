#pragma once

#include <QTimer>
#include <QWidget>

// The phone's 20-point status bar: signal, time, battery. On 7.x it is see-through with dark
// marks over the app's content; before 7.0 it is an opaque black strip with light marks.
// The time comes from Clock, so that tests see a fixed one.
class StatusBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 20;

    explicit StatusBar(QWidget *parent = nullptr);

    // "HH:mm" of Clock's now, in local time.
    static QString timeText();
    // Opaque before system 7.
    static bool isOpaque();
    // The time it drew last.
    QString shownTime() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_tick;
    QString m_shown;
};
