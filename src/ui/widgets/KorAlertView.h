#pragma once

#include "platform/ViewController.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class Button;
class QLabel;
class QVariantAnimation;

// The application's own pop-up: a white 245 x 230 box over a dimmed backdrop, with a centred
// text, a close button and either one or two action buttons (the button form) or a QR code
// (the QR form). It is shown over the whole window, above every screen, and never blocks:
// show() returns at once and the buttons run the blocks.
class KorAlertView : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal alertWidth() { return 245.0; }
    static constexpr qreal alertHeight() { return 230.0; }

    // The button form: two buttons with a left title, else only the right one, centred. The
    // title is accepted and not shown (the pop-up has no title line).
    KorAlertView(const QString &title, const QString &contentText, const std::optional<QString> &leftButtonTitle,
                 const QString &rightButtonTitle, ViewController *controller);
    // The QR form: the text and the close button only.
    KorAlertView(const QString &title, const QString &contentText, ViewController *controller);
    ~KorAlertView() override;

    // Run after the left button has closed the pop-up.
    std::function<void()> leftBlock;
    // Run when the right button is tapped; the pop-up stays.
    std::function<void()> rightBlock;
    // Run after dismissAlert().
    std::function<void()> dismissBlock;

    using QWidget::show;
    // Adds the icon of the reward type code and shows the pop-up.
    void show(int rewardTypeCode);
    // Draws the text as a QR code (160 points square) and shows the pop-up.
    void show2(const QString &text);
    // Closes the pop-up (animated), then runs dismissBlock.
    void dismissAlert();
    void leftBtnClicked();
    void rightBtnClicked();
    // The animated exit: the backdrop goes at once, the box falls out of the window tilting
    // (anticlockwise after the left button, clockwise otherwise) and is then deleted.
    void removeFromSuperview();

    // The tab shell: the window's root screen.
    static ViewController *appRootViewController();
    // The bundle image of a reward type code, empty when the code has none.
    static QString iconNameForRewardType(int code);

    ViewController *appUIViewController() const { return m_controller; }
    QLabel *alertContentLabel() const { return m_contentLabel; }
    Button *leftBtn() const { return m_leftBtn; }
    Button *rightBtn() const { return m_rightBtn; }
    Button *closeBtn() const { return m_closeBtn; }
    QWidget *backImageView() const { return m_backdrop; }
    QLabel *iconView() const { return m_iconView; }
    QLabel *qrImageView() const { return m_qrView; }

    bool leftLeave() const { return m_leftLeave; }
    bool isLeaving() const { return m_leaving; }
    // The flight of the entrance or exit, as last drawn.
    bool isAnimating() const;
    qreal rotationRadians() const { return m_rotation; }
    QRectF flightFrame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Flight;
    void build(const QString &contentText);
    void addButtons(const std::optional<QString> &leftButtonTitle, const QString &rightButtonTitle);
    void addCloseButton();
    void present();
    void ensureBackdrop();
    void fly(const QRectF &to, qreal rotation, int easing, std::function<void()> done);
    void applyFlight(const QRectF &frame, qreal rotation);

    QPointer<ViewController> m_controller;
    QPointer<QWidget> m_stage;
    QPointer<Flight> m_flightView;
    QLabel *m_contentLabel = nullptr;
    Button *m_leftBtn = nullptr;
    Button *m_rightBtn = nullptr;
    Button *m_closeBtn = nullptr;
    QLabel *m_iconView = nullptr;
    QLabel *m_qrView = nullptr;
    QPointer<QWidget> m_backdrop;
    QPointer<QVariantAnimation> m_flight;
    QRectF m_frame;
    qreal m_rotation = 0;
    bool m_leftLeave = false;
    bool m_leaving = false;
};
