#pragma once

#include <QAbstractAnimation>
#include <QLabel>
#include <QPointer>
#include <QRectF>
#include <QWidget>

// The shake area both lotteries share: a picture behind a logo split in two halves that part
// on a shake and close again, and the two sounds.
class ShakeStage
{
public:
    // Where the pieces go in the shake area, which differs between the two lotteries.
    struct Layout {
        QRectF picture;
        QRectF upView;
        QRectF upImage;
        QRectF downView;
        QRectF downImage;
        qreal travel = 60; // how far each half moves away
    };

    // Builds the pieces in yaoyaoView, from back to front.
    void build(QWidget *yaoyaoView, const Layout &layout);
    // The halves part for 0.5 s and close again in the next 0.5 s.
    void addAnimations();

    // The shake sound and the sound of a prize.
    static void playSound();
    static void playSound1();

    QWidget *upView() const { return m_upView; }
    QWidget *downView() const { return m_downView; }
    QLabel *upImage() const { return m_upImage; }
    QLabel *downImage() const { return m_downImage; }

private:
    QAbstractAnimation *part(QWidget *half, qreal dy);

    QPointer<QWidget> m_upView;
    QPointer<QWidget> m_downView;
    QPointer<QLabel> m_upImage;
    QPointer<QLabel> m_downImage;
    QPointer<QAbstractAnimation> m_upMove;
    QPointer<QAbstractAnimation> m_downMove;
    QRectF m_upFrame;
    QRectF m_downFrame;
    qreal m_travel = 0;
};
