#pragma once

#include <QPixmap>
#include <QWidget>

// The page flip a navigation controller plays over a push or pop: the old page turns about
// the vertical axis, coming from the left, until the new page faces the viewer.
class FlipTransition : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress)
public:
    FlipTransition(const QPixmap &from, const QPixmap &to, QWidget *parent);

    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_from;
    QPixmap m_to;
    qreal m_progress = 0;
};
