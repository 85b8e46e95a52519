/*
 * Builds four full-screen image pages, the last of which has a start button, and hands them to a
 * KorUIWelcomePagingScrollView that pages through them. The start button calls back to the guide
 * object by method name through Qt's meta-object system. The guide is held by a guarded pointer,
 * so if it has been destroyed before the tap, the tap is logged instead of calling it.
 */
#include "ui/widgets/KorUIWelcomePaging.h"

#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "ui/widgets/KorUIWelcomePagingScrollView.h"

#include <QLabel>
#include <QMetaObject>

using namespace Qt::StringLiterals;

KorUIWelcomePaging::KorUIWelcomePaging(QObject *guideViewController, QWidget *parent)
    : QWidget(parent)
    , m_guide(guideViewController)
{
    setObjectName(u"KorUIWelcomePaging"_s);
    const Device &device = Device::instance();
    const QSize screen = device.screenBounds();
    const qreal w = screen.width();
    const qreal h = screen.height();
    // The phone leaves this view without a size and draws its pages beyond it; ours must
    // hold them to show them (and to take taps).
    Frame::set(this, QRectF(0, 0, w, h));
    // With a translucent background, only the page images paint.
    setAttribute(Qt::WA_TranslucentBackground);

    QList<QWidget *> pages;
    // Pages 1 to 4 show guide1.png to guide4.png.
    for (int i = 1; i <= 4; ++i) {
        // The pages are created without a parent; the paging view moves them into its scroll
        // content when they are set.
        auto *page = new QWidget;
        page->setObjectName(u"welcomePage"_s);
        Frame::set(page, QRectF(0, 0, w, h));
        auto *image = new QLabel(page);
        image->setObjectName(u"guideImage"_s);
        image->setScaledContents(true);
        image->setPixmap(Images::image(u"guide%1.png"_s.arg(i)));
        Frame::set(image, QRectF(0, 0, w, h));
        if (i == 4) {
            auto *start = new Button(page);
            start->setObjectName(u"startButton"_s);
            // The 640 x 1136 mode lifts the button 220 points from the bottom, other modes 190; on
            // a 568-point screen that puts its top at 348.
            const qreal lift = device.currentMode() == QSize(640, 1136) ? 220 : 190;
            Frame::set(start, QRectF(110, h - lift, 100, 40));
            // decoded in this order, the resting picture first
            const QPixmap resting = Images::image(u"startBtn_on.png"_s);
            start->setImages(resting, Images::image(u"startBtn_off.png"_s));
            connect(start, &Button::clicked, this, &KorUIWelcomePaging::startPressed);
        }
        pages.append(page);
        m_pages.append(page);
    }

    m_pagingView = new KorUIWelcomePagingScrollView(QRectF(0, 0, w, h), this);
    m_pagingView->setPages(pages);
    // The paging view reports to this widget.
    m_pagingView->setDelegate(this);
}

QList<QWidget *> KorUIWelcomePaging::pages() const
{
    QList<QWidget *> out;
    // A page that has been destroyed comes out as nullptr.
    for (const auto &page : m_pages)
        out.append(page);
    return out;
}

void KorUIWelcomePaging::startPressed()
{
    QObject *guide = m_guide;
    if (!guide) {
        Log::write(u"welcome pages: the guide is gone"_s);
        return;
    }
    // The no-argument closePage is tried first. Either form is found only if the guide declares it
    // invokable, and it runs at once on this thread.
    if (guide->metaObject()->indexOfMethod("closePage()") >= 0) {
        QMetaObject::invokeMethod(guide, "closePage", Qt::DirectConnection);
        return;
    }
    // The one-argument form receives this view.
    if (guide->metaObject()->indexOfMethod("closePage(QObject*)") >= 0) {
        QMetaObject::invokeMethod(guide, "closePage", Qt::DirectConnection, Q_ARG(QObject *, this));
        return;
    }
    // With neither form present, nothing closes the pages.
    Log::write(u"welcome pages: the guide has no invokable closePage"_s);
}
