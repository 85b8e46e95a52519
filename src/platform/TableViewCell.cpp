/*
 * Draws one table row and lays out its parts. The standard labels and the image are made on first
 * use inside the content view. layoutParts places them by style and runs whenever a part is made,
 * the cell is resized or the accessory changes. paintEvent fills the background, strokes the
 * accessory mark along markPath inside accessoryRect, and draws the separator the owning table
 * asks for. A left press highlights the cell, and a release inside it reports the tap to the table
 * through the friend method cellTapped.
 */
#include "platform/TableViewCell.h"

#include "platform/Font.h"
#include "platform/TableView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Width kept free at the right for the accessory when the cell has one.
constexpr int kAccessoryWidth = 33;
constexpr int kSeparatorInset = 15;
constexpr qreal kMarkStroke = 2;
// Where the marks' strokes run: the chevron's ink ends 15 points from the cell's right edge, as
// the phone's does, clear of a value label that ends at 295 points.
constexpr qreal kMarkRightMargin = 16;
constexpr QSizeF kChevron(6, 12);
constexpr QSizeF kCheck(14, 11);

// The mark's path, on its rectangle less the stroke.
QPolygonF markPath(TableViewCell::AccessoryType type, const QRectF &rect)
{
    // Shrinking by half the stroke on each side undoes the widening in accessoryRect, so the path
    // runs on the mark's nominal size. For the chevron in a 320×44 cell, the path is (298,16) to
    // (304,22) to (298,28).
    const QRectF r = rect.adjusted(kMarkStroke / 2, kMarkStroke / 2, -kMarkStroke / 2, -kMarkStroke / 2);
    if (type == TableViewCell::AccessoryType::DisclosureIndicator)
        return QPolygonF({r.topLeft(), QPointF(r.right(), r.center().y()), r.bottomLeft()});
    // On the 14×11 check this gives (0,6) down to (5,11) and up to (14,0), relative to the path's
    // top left.
    return QPolygonF({QPointF(r.left(), r.top() + r.height() * 6 / 11),
                      QPointF(r.left() + r.width() * 5 / 14, r.bottom()), r.topRight()});
}
} // namespace

TableViewCell::TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_reuseIdentifier(reuseIdentifier)
{
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    // With this size, parts made before the cell is shown or placed are already laid out against a
    // 320×44 frame.
    resize(320, 44);
}

QLabel *TableViewCell::textLabel()
{
    // Made once and kept; later calls return the same label, so text set on it survives until the
    // cell is destroyed.
    if (!m_textLabel) {
        m_textLabel = new QLabel(m_contentView);
        m_textLabel->setObjectName(QStringLiteral("textLabel"));
        m_textLabel->setTextFormat(Qt::PlainText);
        m_textLabel->setFont(Font::boldSystem(m_style == Style::Subtitle ? 16 : 18));
        m_textLabel->show();
        layoutParts();
    }
    return m_textLabel;
}

QLabel *TableViewCell::detailTextLabel()
{
    if (!m_detailLabel) {
        m_detailLabel = new QLabel(m_contentView);
        m_detailLabel->setObjectName(QStringLiteral("detailTextLabel"));
        m_detailLabel->setTextFormat(Qt::PlainText);
        m_detailLabel->setFont(Font::system(m_style == Style::Subtitle ? 12 : 16));
        QPalette p = m_detailLabel->palette();
        p.setColor(QPalette::WindowText, QColor(128, 128, 128));
        m_detailLabel->setPalette(p);
        // In Value1 the detail text sits against the right end of its half, next to the accessory.
        if (m_style == Style::Value1)
            m_detailLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_detailLabel->show();
        layoutParts();
    }
    return m_detailLabel;
}

QLabel *TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new QLabel(m_contentView);
        m_imageView->setObjectName(QStringLiteral("imageView"));
        m_imageView->setAlignment(Qt::AlignCenter);
        m_imageView->show();
        layoutParts();
    }
    return m_imageView;
}

void TableViewCell::layoutParts()
{
    // The content view spans the accessory too: Qt would cut whatever reaches past its edge,
    // and the phone does not. The standard parts keep to the width left of the accessory.
    m_contentView->setGeometry(0, 0, width(), height());
    // The standard parts stop short of the accessory, but the content view itself still spans the
    // whole cell.
    const int accessory = m_accessory == AccessoryType::None ? 0 : kAccessoryWidth;
    const int w = std::max(0, width() - accessory);
    const int h = height();
    int x = 15;
    if (m_imageView) {
        m_imageView->setGeometry(x, (h - 30) / 2, 30, 30);
        x += 30 + 15;
    }
    // Worked example for a 320×44 Value1 cell with an image and a chevron. w is 287, the image
    // sits at (15,7,30,30) and x becomes 60. textWidth is 287−60−10 = 217, so the text label gets
    // (60,0,108,44) and the detail label gets (168,0,109,44). The odd pixel goes to the detail
    // label.
    const int textWidth = std::max(0, w - x - 10);
    switch (m_style) {
    // In a 44-high cell the title spans y 2–24 and the detail spans y 24–42.
    case Style::Subtitle:
        if (m_textLabel)
            m_textLabel->setGeometry(x, h / 2 - 20, textWidth, 22);
        if (m_detailLabel)
            m_detailLabel->setGeometry(x, h / 2 + 2, textWidth, 18);
        break;
    case Style::Value1:
    case Style::Value2:
        if (m_textLabel)
            m_textLabel->setGeometry(x, 0, textWidth / 2, h);
        if (m_detailLabel)
            m_detailLabel->setGeometry(x + textWidth / 2, 0, textWidth - textWidth / 2, h);
        break;
    case Style::Default:
        if (m_textLabel)
            m_textLabel->setGeometry(x, 0, textWidth, h);
        break;
    }
}

void TableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    Q_UNUSED(animated);
    // An unchanged state is skipped, so setting the same state again causes no repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    Q_UNUSED(animated);
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void TableViewCell::setSelectedBackgroundColor(const QColor &color)
{
    m_selectedBackground = color;
    update();
}

QColor TableViewCell::selectedBackgroundColor() const
{
    // A colour set on the cell wins. Without a table, the fallback is the same colour TableView
    // starts with.
    if (m_selectedBackground.isValid())
        return m_selectedBackground;
    return m_table ? m_table->selectedBackgroundColor() : QColor(217, 217, 217);
}

void TableViewCell::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void TableViewCell::setAccessoryType(AccessoryType type)
{
    m_accessory = type;
    layoutParts();
    update();
}

QRectF TableViewCell::accessoryRect() const
{
    if (m_accessory == AccessoryType::None)
        return {};
    const QSizeF path = m_accessory == AccessoryType::DisclosureIndicator ? kChevron : kCheck;
    // Example for a 320×44 cell with a chevron: the path box is (298,16,6,12) and the returned
    // rect is (297,15,8,14). The ink therefore ends at x 305, which is 15 points from the right
    // edge.
    const QRectF stroked(width() - kMarkRightMargin - path.width(), (height() - path.height()) / 2.0, path.width(),
                         path.height());
    // The stroke reaches half its width past its path.
    return stroked.adjusted(-kMarkStroke / 2, -kMarkStroke / 2, kMarkStroke / 2, kMarkStroke / 2);
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A highlight from a press shows the same background as selection. SelectionStyle::None
    // suppresses both, but the flags still change.
    const bool marked = (m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::None;
    painter.fillRect(rect(), marked ? selectedBackgroundColor() : m_background);

    if (m_accessory != AccessoryType::None) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour =
            m_accessory == AccessoryType::DisclosureIndicator ? QColor(199, 199, 204) : QColor(0, 122, 255);
        painter.setPen(QPen(colour, kMarkStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(markPath(m_accessory, accessoryRect()));
    }
    if (m_table && m_table->separatorStyle() == TableView::SeparatorStyle::SingleLine) {
        // Antialiasing was turned on for the mark. A one-pixel line at integer coordinates would
        // otherwise blur across two pixel rows.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(m_table->separatorColor());
        // The line lies on the cell's last pixel row and is inset from the left only.
        painter.drawLine(kSeparatorInset, height() - 1, width(), height() - 1);
    }
}

void TableViewCell::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are ignored so that the event travels on to the parent, for example the scroll
    // view.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setHighlighted(true, false);
    event->accept();
}

void TableViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The tap counts only if the release lands inside the cell. Dragging off and releasing cancels
    // it, though the highlight is cleared either way.
    const bool inside = rect().contains(event->position().toPoint());
    setHighlighted(false, false);
    event->accept();
    if (inside && m_table)
        m_table->cellTapped(this);
}

TableView *TableViewCell::tableView() const { return m_table; }
