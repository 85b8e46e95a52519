/*
 * Keeps one progress overlay for the whole application, and a count of the shows still waiting on
 * it. The overlay is built on the first show or on an explicit addToShowView. When the target lies
 * in the window, it is set in the window's overlay layer, so it covers modal screens as well. Each
 * show raises the count and each hidden() lowers it; the overlay hides only when the count reaches
 * zero. close() and the cancel button drop the count to zero at once, and the button also cancels
 * the request queue through HttpUtil::closeHttp.
 */
#include "ui/AlertUtil.h"

#include "net/HttpUtil.h"
#include "platform/Device.h"
#include "platform/Images.h"
#include "platform/ProgressHud.h"
#include "platform/Singletons.h"
#include "platform/Window.h"

#include <memory>

using namespace Qt::StringLiterals;

AlertUtil &AlertUtil::sharedInstance()
{
    static std::unique_ptr<AlertUtil> a;
    if (!a) {
        a.reset(new AlertUtil);
        // On a singletons reset the overlay widget is deleted together with the instance, so the
        // next sharedInstance() builds both anew.
        Singletons::onReset([] {
            if (a && a->activityIndicator)
                delete a->activityIndicator.data();
            a.reset();
        });
    }
    return *a;
}

void AlertUtil::addToShowView(QWidget *view)
{
    // A second call never builds another overlay; it only places one that was built without a
    // view.
    if (activityIndicator) {
        // One made before there was anything to cover now covers the view.
        if (!activityIndicator->parentWidget() && view)
            attach(activityIndicator, view);
        return;
    }
    auto *hud = new ProgressHud(nullptr);
    attach(hud, view);
    hud->hide();
    hud->setLabelText(kDefaultLabel);
    activityIndicator = hud;

    auto *button = new Button(hud);
    button->setObjectName(u"cancelButton"_s);
    button->setToolTip(u"取消"_s);
    button->setImage(Images::image(kCancelImage), Button::Normal);
    const QPoint c = hud->rect().center();
    button->setGeometry(c.x() + 30, c.y() - 60, 30, 30);
    button->hide();
    connect(button, &Button::clicked, this, &AlertUtil::cancelButtonAction);
    cancelButton = button;
}

void AlertUtil::attach(ProgressHud *hud, QWidget *view)
{
    // Inside the window, the overlay goes to the overlay layer rather than into the view, so it
    // stays above every screen. With no view it gets no parent and an empty frame.
    if (Window *w = Window::instance(); w && (view == w || (view && w->isAncestorOf(view))))
        w->addToLayer(hud, Window::Layer::Overlay);
    else if (view)
        hud->setParent(view);
    hud->setGeometry(view ? view->rect() : QRect());
    hud->hide();
}

void AlertUtil::ensureOverlay()
{
    if (!activityIndicator)
        addToShowView(Window::instance());
}

void AlertUtil::show(bool canCancel, const QString &labelText)
{
    ensureOverlay();
    // The cancel button is never shown on a pad, even when the caller allows cancelling; without
    // cancelling it is hidden again.
    if (!canCancel)
        cancelButton->hide();
    else if (!Device::instance().isPad())
        cancelButton->show();
    activityIndicator->setLabelText(labelText.isEmpty() ? kDefaultLabel : labelText);
    // Each show adds one waiter, and the overlay stays up until as many hidden() calls arrive, or
    // one close().
    ++activityIndicatorCount;
    activityIndicator->showHud();
    const QPoint c = activityIndicator->rect().center();
    // Keeps the button 30 points right of and 60 points above the overlay's centre, whatever size
    // the overlay has now.
    cancelButton->move(c.x() + 30, c.y() - 60);
}

void AlertUtil::close()
{
    // Zeroing the count means that hidden() calls still to come from requests in flight change
    // nothing further.
    activityIndicatorCount = 0;
    if (activityIndicator)
        activityIndicator->hideHud();
}

void AlertUtil::cancelButtonAction()
{
    close();
    HttpUtil::closeHttp();
}

void AlertUtil::hidden()
{
    // Clamped at zero so that extra hidden() calls after close() cannot make the count negative; a
    // negative count would let a later show's hidden() leave the overlay up.
    activityIndicatorCount = std::max(0, activityIndicatorCount - 1);
    if (activityIndicatorCount == 0 && activityIndicator)
        activityIndicator->hideHud();
}

void AlertUtil::show() { show(false, u"请稍后"_s); }
void AlertUtil::showWithLabelText(const QString &text) { show(false, text); }
void AlertUtil::showWithCanCancel(bool canCancel) { show(canCancel, QString()); }

bool AlertUtil::isShowing() const { return activityIndicator && activityIndicator->isShowing(); }
QString AlertUtil::labelText() const { return activityIndicator ? activityIndicator->labelText() : QString(); }
bool AlertUtil::isCancelButtonShown() const { return cancelButton && !cancelButton->isHidden(); }
