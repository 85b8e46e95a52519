#pragma once

#include <QColor>
#include <QWidget>

// A row of dots, one per page, the current one drawn in its own colour. A tap left or right
// of the current dot moves one page that way and emits valueChanged().
class PageControl : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDotSize = 7;
    static constexpr int kDotPitch = 16;

    explicit PageControl(QWidget *parent = nullptr);

    void setNumberOfPages(int pages);
    int numberOfPages() const { return m_pages; }
    void setCurrentPage(int page);
    int currentPage() const { return m_current; }
    void setHidesForSinglePage(bool hides);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setPageIndicatorTintColor(const QColor &color);
    void setCurrentPageIndicatorTintColor(const QColor &color);
    QColor pageIndicatorTintColor() const { return m_dotColor; }
    QColor currentPageIndicatorTintColor() const { return m_currentColor; }
    // Where dot i is drawn.
    QRectF dotRect(int index) const;

signals:
    void valueChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSinglePage = false;
    QColor m_dotColor = QColor(255, 255, 255, 128);
    QColor m_currentColor = Qt::white;
};
