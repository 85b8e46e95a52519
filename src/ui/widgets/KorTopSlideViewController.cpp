/*
 * Builds a strip of tab labels above a horizontally paging scroll view that holds one child
 * screen's view per 320-point page, and keeps the label colours, the current child and the page
 * offset in step. initWithAttribute lays out both and adopts every child, then selects page 0.
 * Tapping a label and the end of a swipe both lead to selectTabWithIndex. While a swipe runs,
 * scrollViewDidScroll only records the index under the offset. Labels are found again by their tag
 * (index + 1), and dividers carry kDividerTag so the recolouring passes skip them.
 */
#include "ui/widgets/KorTopSlideViewController.h"

#include "platform/Background.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScrollView.h"
#include "platform/TextNumber.h"
#include "platform/ViewTag.h"
#include "ui/AppColors.h"
#include "ui/KorUILabel.h"
#include "ui/widgets/WidgetTap.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Height of the label strip; the pages start directly below it.
constexpr int kStripHeight = 40;

// Only these three style strings get labels, placed pages and dividers.
bool knownStyle(const QString &style)
{
    return style == KorTopSlideViewController::kTopSlideStyle0 || style == KorTopSlideViewController::kTopSlideStyle1
           || style == KorTopSlideViewController::kTopSlideStyle2;
}
} // namespace

KorTopSlideViewController::KorTopSlideViewController(QObject *parent)
    : ViewController(parent)
{
}

int KorTopSlideViewController::stripTop()
{
    // Takes the leading number of the system version string: a version read as 6.x puts the strip
    // at 40, one of 7 or more puts it at 60.
    return TextNumber::leadingDouble(Device::instance().systemVersion()) < 7 ? 40 : 60;
}

QList<ViewController *> KorTopSlideViewController::viewControllers() const
{
    // A child screen that has been destroyed comes out as nullptr here; it is not dropped from the
    // list.
    QList<ViewController *> out;
    for (const auto &c : m_viewControllers)
        out.append(c);
    return out;
}

void KorTopSlideViewController::initWithAttribute(const Attribute &attribute)
{
    const int h = stripTop();
    const int screenHeight = Device::instance().screenBounds().height();
    QWidget *root = view();

    auto *strip = new QWidget(root);
    strip->setObjectName(u"tabView"_s);
    Frame::set(strip, QRectF(0, h, kPageWidth, kStripHeight));
    strip->show();
    m_tabView = strip;

    // A second call replaces the list of children instead of appending to it.
    m_viewControllers.clear();
    for (ViewController *child : attribute.kTabViewControllers)
        m_viewControllers.append(child);
    m_labels = attribute.kTabLabels;
    m_style = attribute.kTopSlideStyle;
    // Each child is adopted and loses its navigation bar before its view is moved into the pages
    // below.
    for (ViewController *child : attribute.kTabViewControllers) {
        if (auto *nav = qobject_cast<NavigationController *>(child))
            nav->setNavigationBarHidden(true);
        addChildViewController(child);
    }
    // Stays null until the selectTabWithIndex(0) call at the end.
    m_current = nullptr;

    auto *pages = new ScrollView(root);
    pages->setObjectName(u"mainView"_s);
    // The pages fill the screen below the strip except for 50 points: a 568-point screen with the
    // strip top at 60 gives 568 - 60 - 50 = 458.
    const qreal pageHeight = screenHeight - h - 50;
    Frame::set(pages, QRectF(0, h + kStripHeight, kPageWidth, pageHeight));
    const int count = static_cast<int>(attribute.kTabViewControllers.size());
    // One page width per child: three children give a content width of 960.
    pages->setContentSize(QSizeF(count * kPageWidth, pageHeight));
    pages->setPagingEnabled(true);
    pages->setBounces(false);
    pages->setShowsHorizontalScrollIndicator(false);
    pages->setShowsVerticalScrollIndicator(false);
    // didScroll only records the index; the selection waits for didEndDecelerating.
    connect(pages, &ScrollView::didScroll, this, &KorTopSlideViewController::scrollViewDidScroll);
    connect(pages, &ScrollView::didEndDecelerating, this, &KorTopSlideViewController::scrollViewDidEndDecelerating);
    pages->show();
    m_mainView = pages;

    // With an unknown style the children are still adopted, but their views are never placed in
    // the pages.
    if (knownStyle(m_style)) {
        // Labels are 64 wide and 80 apart, starting at 90 for style 2 and at 8 otherwise; the
        // third label in style 0 starts at 8 + 160 = 168.
        const int x0 = m_style == kTopSlideStyle2 ? 90 : 8;
        for (int i = 0; i < count; ++i) {
            auto *label = new KorUILabel(QRectF(x0 + 80 * i, 11, 64, 18), Font::system(16), strip);
            // Tags start at 1, so tapGestureAction subtracts 1 to get back the page index.
            ViewTag::set(label, i + 1);
            label->setText(m_labels.value(i));
            label->show();
            QWidget *page = attribute.kTabViewControllers.at(i)->view();
            // Page i sits at x = 320 * i inside the scroll content.
            page->setParent(pages->contentView());
            Frame::set(page, QRectF(kPageWidth * i, 0, kPageWidth, pageHeight));
            page->show();
            WidgetTap::attach(label, [this](QWidget *tapped) { tapGestureAction(tapped); });
        }
        addDividers(count);
    }
    selectTabWithIndex(0);
}

void KorTopSlideViewController::addDividers(int count)
{
    auto divider = [this](const QRectF &frame) {
        auto *line = new QWidget(m_tabView);
        line->setObjectName(u"divider"_s);
        Background::set(line, Qt::black);
        ViewTag::set(line, kDividerTag);
        Frame::set(line, frame);
        line->show();
    };
    // Style 2 gets a single half-point divider at x = 160, whatever the number of pages.
    if (m_style == kTopSlideStyle2) {
        divider(QRectF(160, 11, 0.5, 18));
        return;
    }
    if (count == 1)
        return;
    // The dividers sit on equal fractions of the width, centred on each boundary: four pages give
    // x = 79.75, 159.75 and 239.75.
    for (int k = 1; k < count; ++k)
        divider(QRectF((kPageWidth / count) * k - 0.25, 11, 1, 18));
}

void KorTopSlideViewController::selectTabWithIndex(int index)
{
    if (!m_tabView)
        return;
    // First every label gets the unselected look (underline on, accent colour); the chosen label
    // is restyled after that.
    const auto strip = m_tabView->children();
    for (QObject *child : strip) {
        auto *label = qobject_cast<KorUILabel *>(child);
        if (!label || ViewTag::of(label) == kDividerTag)
            continue;
        label->setIsWithLine(true);
        label->setTextColor(AppColors::accent());
    }
    // An out-of-range index gives a null current child, so nothing is posted, but the offset still
    // moves and currentChanged is still emitted.
    m_current = m_viewControllers.value(index);
    if (m_current) {
        // The notification's name is the tag in decimal, so a page view tagged 12 hears "12". A
        // tag of 0 posts nothing.
        if (const int tag = ViewTag::of(m_current->view()); tag != 0)
            NotificationCenter::post(QString::number(tag));
    }
    for (QObject *child : strip) {
        auto *label = qobject_cast<KorUILabel *>(child);
        if (label && ViewTag::of(label) == index + 1) {
            label->setIsWithLine(false);
            label->setTextColor(Qt::black);
        }
    }
    if (m_mainView)
        m_mainView->setContentOffset(QPointF(kPageWidth * index, 0), true);
    emit currentChanged(index);
}

void KorTopSlideViewController::tapGestureAction(QWidget *label)
{
    // A null label is ignored.
    if (label)
        selectTabWithIndex(ViewTag::of(label) - 1);
}

void KorTopSlideViewController::scrollViewDidScroll()
{
    // The index is truncated, not rounded: an offset of 500 with a width of 320 gives 1. A zero
    // width leaves the last recorded index unchanged.
    if (m_mainView && m_mainView->width() > 0)
        m_currentIndex = static_cast<int>(m_mainView->contentOffset().x() / m_mainView->width());
}

// When a swipe settles, the index recorded during the scroll is selected.
void KorTopSlideViewController::scrollViewDidEndDecelerating() { selectTabWithIndex(m_currentIndex); }
