/*
 * Builds a grid row's widgets once per cell and refills them on each reuse. setColumns adds a
 * 1-point line across the top, a vertical line at each column's left edge and at the right edge,
 * and one centred label per column. show then writes the texts in column order and hides the top
 * line on the first row, and texts reads the labels back.
 */
#include "ui/widgets/RecordGridCell.h"

#include "platform/Background.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "ui/AppColors.h"
#include "ui/KorUILabel.h"

using namespace Qt::StringLiterals;

namespace {
QWidget *line(QWidget *parent, const QString &name, const QRectF &frame)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    Background::set(widget, RecordGridCell::lineColor());
    Frame::set(widget, frame);
    return widget;
}
} // namespace

RecordGridCell::RecordGridCell(Style style, const QString &reuseIdentifier)
    : TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(AppColors::background());
}

QColor RecordGridCell::lineColor() { return AppColors::accent(); }

QList<qreal> RecordGridCell::lineXs(const QList<Column> &columns)
{
    QList<qreal> xs;
    for (const Column &column : columns)
        xs.append(column.x);
    // The right edge line sits at kWidth - 1 so that its 1-point width stays inside the 320-point
    // row, covering point 319.
    xs.append(kWidth - 1);
    return xs;
}

void RecordGridCell::setColumns(const QList<Column> &columns)
{
    // A reused cell keeps the widgets of its first call, so calling again never stacks a second
    // set of lines and labels.
    if (hasColumns())
        return;
    QWidget *content = contentView();
    m_lineAbove = line(content, u"rowLine"_s, QRectF(0, 0, kWidth, 1));
    for (const qreal x : lineXs(columns))
        line(content, u"columnLine"_s, QRectF(x, 0, 1, kHeight));
    for (const Column &column : columns) {
        auto *label =
            new KorUILabel(QRectF(column.x, 5, column.width, 20), Font::system(12), KorUILabel::AlignCenter, content);
        label->setObjectName(column.name);
        m_labels.append(label);
    }
}

void RecordGridCell::show(const QStringList &texts, bool firstRow)
{
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        if (m_labels.at(i))
            m_labels.at(i)->setText(texts.value(i));
    }
    if (m_lineAbove)
        m_lineAbove->setVisible(!firstRow);
}

QStringList RecordGridCell::texts() const
{
    QStringList out;
    for (const auto &label : m_labels)
        out.append(label ? label->text() : QString());
    return out;
}
