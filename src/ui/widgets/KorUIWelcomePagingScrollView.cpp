/*
 * Pages a list of widgets horizontally in a ScrollView, one frame width per page, and keeps a
 * PageControl's current page and dot images in step with the offset. setPages replaces and lays
 * out the pages and resets to the first. A swipe updates the control only when it settles, and a
 * change made on the control scrolls to its page through setCurrentPage. The control is owned
 * through a unique_ptr and has no parent widget, so it is never placed inside this view.
 */
#include "ui/widgets/KorUIWelcomePagingScrollView.h"

#include "platform/Device.h"
#include "platform/Frame.h"
#include "platform/Images.h"

#include <QLabel>

using namespace Qt::StringLiterals;

KorUIWelcomePagingScrollView::KorUIWelcomePagingScrollView(const QRectF &frame, QWidget *parent)
    : QWidget(parent)
    , m_pageRect(frame)
{
    Frame::set(this, frame);
    const Device &device = Device::instance();
    const int screenHeight = device.screenBounds().height();
    // The top of the dot row is lifted 60 points from the screen bottom in the 640 x 1136 mode and
    // 40 otherwise; the row has zero height.
    const int lift = device.currentMode() == QSize(640, 1136) ? 60 : 40;
    m_pageControlRect = QRectF(0, screenHeight - lift, frame.width(), 0);

    m_scrollView = new ScrollView(this);
    m_scrollView->setObjectName(u"welcomeScrollView"_s);
    Frame::set(m_scrollView, QRectF(0, 0, frame.width(), frame.height()));
    m_scrollView->setBounces(false);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    connect(m_scrollView, &ScrollView::didEndDecelerating, this,
            &KorUIWelcomePagingScrollView::scrollViewDidEndDecelerating);

    // Without a parent widget the control is deleted by the unique_ptr when this view is
    // destroyed.
    m_pageControl = std::make_unique<PageControl>();
    m_pageControl->setObjectName(u"welcomePageControl"_s);
    Frame::set(m_pageControl.get(), m_pageControlRect);
    connect(m_pageControl.get(), &PageControl::valueChanged, this,
            [this] { pageControlDidChange(m_pageControl.get()); });
}

KorUIWelcomePagingScrollView::~KorUIWelcomePagingScrollView() = default;

void KorUIWelcomePagingScrollView::setPages(const QList<QWidget *> &pages)
{
    // Old pages missing from the new list are deleted later; pages passed in again are kept.
    // Destroyed ones read as null and are skipped.
    for (const auto &old : std::as_const(m_pages))
        if (old && !pages.contains(old.data()))
            old->deleteLater();
    m_pages.clear();
    for (QWidget *page : pages)
        m_pages.append(page);
    // The offset returns to the first page before the content size changes.
    m_scrollView->setContentOffset(QPointF(0, 0));
    const qreal w = m_pageRect.width();
    // Four pages of width 320 give a content width of 1280.
    m_scrollView->setContentSize(QSizeF(w * pages.size(), m_pageRect.height()));
    m_pageControl->setNumberOfPages(static_cast<int>(pages.size()));
    m_pageControl->setCurrentPage(0);
    reskinDots();
    layoutViews();
}

void KorUIWelcomePagingScrollView::reskinDots()
{
    // Dots drawn by image views of the control get the welcome dot images.
    const auto dots = m_pageControl->children();
    // Child i of the control is taken as dot i, and only up to the smaller of the page count and
    // the number of children.
    for (int i = 0; i < m_pageControl->numberOfPages() && i < dots.size(); ++i) {
        if (auto *dot = qobject_cast<QLabel *>(dots.at(i)))
            dot->setPixmap(
                Images::image(i == m_pageControl->currentPage() ? u"feature_point_cur.png"_s : u"feature_point.png"_s));
    }
}

void KorUIWelcomePagingScrollView::layoutViews()
{
    const qreal w = m_pageRect.width();
    for (int i = 0; i < m_pages.size(); ++i) {
        QWidget *page = m_pages.at(i);
        // A destroyed page leaves its slot empty; later pages keep their x = width * i.
        if (!page)
            continue;
        // Moving the page into the scroll content is what lets it scroll with the other pages.
        page->setParent(m_scrollView->contentView());
        Frame::set(page, QRectF(w * i, 0, w, m_pageRect.height()));
        page->show();
    }
}

void KorUIWelcomePagingScrollView::setCurrentPage(int page)
{
    // The page number is not range-checked; the vertical offset is kept and the move is animated.
    m_scrollView->setContentOffset(QPointF(m_pageRect.width() * page, m_scrollView->contentOffset().y()), true);
    m_pageControl->setCurrentPage(page);
    reskinDots();
}

int KorUIWelcomePagingScrollView::getCurrentPage() const
{
    const qreal w = m_pageRect.width();
    // Truncating division: an offset of 700 with a width of 320 is page 2. A zero width gives 0.
    return w > 0 ? static_cast<int>(m_scrollView->contentOffset().x() / w) : 0;
}

QList<QWidget *> KorUIWelcomePagingScrollView::getPages() const
{
    QList<QWidget *> out;
    for (const auto &page : m_pages)
        out.append(page);
    return out;
}

void KorUIWelcomePagingScrollView::scrollViewDidEndDecelerating()
{
    // After a swipe settles, the control and its dot images follow the page in view.
    m_pageControl->setCurrentPage(getCurrentPage());
    reskinDots();
}

void KorUIWelcomePagingScrollView::pageControlDidChange(QObject *sender)
{
    // Only this view's own control causes a scroll.
    if (sender == m_pageControl.get())
        setCurrentPage(m_pageControl->currentPage());
}
