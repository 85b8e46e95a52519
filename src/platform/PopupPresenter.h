#pragma once

#include <QPointer>
#include <QWidget>

class ViewController;
class QAbstractButton;

// Shows a small screen (a card) over another one: the card's view centred over the presenting
// screen's view, a drop shadow under it, a dimming backdrop and a transparent button that
// covers the rest. A card whose view fills the screen takes taps only on what it draws, so
// the backdrop still answers around it. The presenter owns neither screen.
class PopupPresenter : public QWidget
{
    Q_OBJECT
public:
    // The animation types, by their numbers.
    enum Type { SlideBottomTop = 1, SlideRightLeft = 2, SlideBottomBottom = 3, Fade = 4 };
    static constexpr int kDurationMSecs = 350;
    static constexpr qreal kBackdropAlpha = 0.5;

    // Fade: the card and the backdrop fade in; a tap on the backdrop then fades both out.
    static void presentPopupViewController(ViewController *popup, ViewController *presenter, int type);
    // SlideBottomBottom: the card slides down out of the view while the backdrop fades;
    // anything else fades. Both are removed afterwards.
    static void dismissPopupViewController(ViewController *presenter, int type);
    // What presenter shows now (nullptr when nothing, or once a dismissal has begun).
    static PopupPresenter *presented(ViewController *presenter);

    ViewController *popup() const { return m_popup; }
    QWidget *backdrop() const { return m_backdrop; }
    QAbstractButton *dismissButton() const { return m_dismissButton; }
    qreal backdropAlpha() const { return m_dim; }
    qreal popupAlpha() const;
    bool isDismissing() const { return m_dismissing; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    PopupPresenter(ViewController *popup, QWidget *host);
    void fadeIn();
    void dismiss(int type);
    void remove();

    QPointer<ViewController> m_popup;
    QPointer<QWidget> m_popupView;
    QWidget *m_backdrop = nullptr;
    QAbstractButton *m_dismissButton = nullptr;
    qreal m_dim = 0;
    bool m_dismissing = false;
    int m_fadeType = 0;
};
