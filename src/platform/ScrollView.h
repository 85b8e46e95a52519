#pragma once

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

class QTimer;
class QVariantAnimation;

// The phone's scroll view. Content goes into contentView(), in content coordinates; the
// offset moves it. A drag with the mouse (or the wheel) is the user's swipe: only that emits
// willBeginDragging / didEndDragging / didEndDecelerating. Setting the offset from code emits
// didScroll only (and didEndScrollingAnimation when animated), never the swipe signals.
class ScrollView : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollView(QWidget *parent = nullptr);
    ~ScrollView() override;

    QWidget *contentView() const { return m_content; }
    // Deletes everything placed in the content view (a list about to be drawn again).
    void removeContentViews();

    void setContentSize(const QSizeF &size);
    QSizeF contentSize() const { return m_contentSize; }
    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(const QPointF &offset, bool animated = false);
    // Scrolls the least distance that shows the rectangle (content coordinates).
    void scrollRectToVisible(const QRectF &rect, bool animated);
    QPointF maximumOffset() const;

    void setPagingEnabled(bool enabled) { m_paging = enabled; }
    bool isPagingEnabled() const { return m_paging; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool bounces() const { return m_bounces; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontal = shows; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVertical = shows; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    bool canScroll(Qt::Orientation orientation) const;

signals:
    void didScroll();
    void willBeginDragging();
    void didEndDragging(bool willDecelerate);
    void didEndDecelerating();
    void didEndScrollingAnimation();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    friend class DragTracker;
    void beginDrag();
    void dragTo(const QPointF &offset);
    void endDrag(const QPointF &velocity);
    void applyOffset(const QPointF &offset);
    void animateTo(const QPointF &target, bool byUser);
    void stopAnimation();
    QPointF clamped(const QPointF &offset) const;
    QPointF restingOffset(const QPointF &velocity) const;
    void updateContentGeometry();

    QWidget *m_content = nullptr;
    QSizeF m_contentSize;
    QPointF m_offset;
    bool m_paging = false;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_showsHorizontal = true;
    bool m_showsVertical = true;
    bool m_dragging = false;
    bool m_decelerating = false;
    QPointer<QVariantAnimation> m_animation;
    QTimer *m_wheelEnd = nullptr;
};
