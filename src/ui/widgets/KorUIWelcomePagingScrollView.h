#pragma once

#include "platform/PageControl.h"
#include "platform/ScrollView.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <memory>

// The paging view of the welcome pages: one page per screen width, with a page control that
// follows the page in view (the control itself is kept off screen, as the original keeps it).
class KorUIWelcomePagingScrollView : public QWidget
{
    Q_OBJECT
public:
    explicit KorUIWelcomePagingScrollView(const QRectF &frame, QWidget *parent = nullptr);
    ~KorUIWelcomePagingScrollView() override;

    // Takes the pages (owned from then on; earlier ones are removed) and shows the first.
    void setPages(const QList<QWidget *> &pages);
    void layoutViews();
    // Scrolls to page p (animated) and makes its dot current.
    void setCurrentPage(int page);
    int getCurrentPage() const;
    QList<QWidget *> getPages() const;
    QObject *getDelegate() const { return m_delegate; }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }

    void scrollViewDidEndDecelerating();
    void pageControlDidChange(QObject *sender);

    QRectF pageCGRect() const { return m_pageRect; }
    QRectF pageControlCGRect() const { return m_pageControlRect; }
    ScrollView *scrollView() const { return m_scrollView; }
    PageControl *pageControl() const { return m_pageControl.get(); }

private:
    void reskinDots();

    QRectF m_pageRect;
    QRectF m_pageControlRect;
    ScrollView *m_scrollView = nullptr;
    std::unique_ptr<PageControl> m_pageControl;
    QList<QPointer<QWidget>> m_pages;
    QPointer<QObject> m_delegate;
};
