/*
 * Builds the title-bar frame each screen draws for itself. build sizes the root view to the screen
 * width, adds a white spacer of spacerHeight, a bar of kBarHeight with a centred title and an
 * optional back button, and an empty content view below, which it returns. The three public
 * builders differ only in the heights they pass and in whether a back button is wired.
 */
#include "ui/UiViewTop.h"

#include "platform/Background.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Images.h"
#include "ui/AppColors.h"
#include "ui/KorUILabel.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
QWidget *build(QWidget *view, const QString &title, BackActionTarget *controller, int viewHeight, int contentHeight)
{
    const int w = Device::instance().screenBounds().width();
    const int t = UiViewTop::spacerHeight();

    view->setGeometry(0, 0, w, viewHeight);
    Background::set(view, AppColors::background());

    // The 250-wide title is centred by x = (w - 250) / 2; on a 320-wide screen it starts at 35.
    auto *titleLabel = new KorUILabel(QRectF((w - 250) / 2.0, 6, 250, 30), Font::system(20), KorUILabel::AlignCenter);
    titleLabel->setObjectName(u"topBarTitle"_s);
    titleLabel->setTextColor(Qt::white);
    titleLabel->setText(title);

    Button *back = nullptr;
    if (controller) {
        back = new Button;
        back->setObjectName(u"backButton"_s);
        back->setGeometry(10, 5, 35, 30);
        const QPixmap arrow = Images::image(u"back_selected.png"_s);
        back->setImages(arrow, arrow);
        // The screen may be gone by the time a late click arrives.
        QPointer<QObject> guard = dynamic_cast<QObject *>(controller);
        const bool guarded = !guard.isNull();
        QObject::connect(back, &Button::clicked, back, [controller, guard, guarded] {
            if (!guarded || guard)
                controller->backAction();
        });
    }

    if (t > 0) {
        auto *spacer = new QWidget(view);
        spacer->setObjectName(u"topSpacer"_s);
        spacer->setGeometry(0, 0, w, t);
        Background::set(spacer, Qt::white);
        spacer->show();
    }

    auto *bar = new QWidget;
    bar->setObjectName(u"topBar"_s);
    bar->setGeometry(0, t, w, UiViewTop::kBarHeight);
    Background::set(bar, AppColors::bar());
    // The label is created unparented and only now placed in the bar, so it moves with the bar at
    // offset (w - 250) / 2, 6.
    titleLabel->setParent(bar);
    titleLabel->show();
    if (back) {
        back->setParent(bar);
        back->show();
    }

    auto *content = new QWidget;
    content->setObjectName(u"topContentView"_s);
    content->setGeometry(0, t + UiViewTop::kBarHeight, w, contentHeight);

    bar->setParent(view);
    bar->show();
    content->setParent(view);
    content->show();
    return content;
}
} // namespace

int UiViewTop::spacerHeight() { return Device::instance().systemMajorVersion() >= 7 ? kSpacerHeight : 0; }

QWidget *UiViewTop::initTopView(QWidget *view, const QString &title)
{
    const int h = Device::instance().screenBounds().height();
    // The content stays h - 110 whatever the spacer; on a 568-high screen the view is 478 and the
    // content 458.
    return build(view, title, nullptr, h - 90, h - 110);
}

QWidget *UiViewTop::initTopView2(QWidget *view, const QString &title, BackActionTarget *controller)
{
    const int h = Device::instance().screenBounds().height();
    // With h = 568 and a 20 spacer the content is 568 - 50 - 20 - 40 = 458.
    return build(view, title, controller, h, h - 50 - spacerHeight() - kBarHeight);
}

QWidget *UiViewTop::initTopView3(QWidget *view, const QString &title, BackActionTarget *controller)
{
    const int h = Device::instance().screenBounds().height();
    // The same case gives 568 - 20 - 40 = 508, so the content reaches the bottom of the screen.
    return build(view, title, controller, h, h - spacerHeight() - kBarHeight);
}
