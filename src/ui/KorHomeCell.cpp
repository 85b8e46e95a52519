/*
 * Places a row's two labels from half of step(), a figure taken from the screen height rather than
 * the cell's own height.
 */
#include "ui/KorHomeCell.h"

#include "platform/Device.h"
#include "ui/AppColors.h"
#include "ui/CellLabel.h"

#include <QLabel>

using namespace Qt::StringLiterals;

// For a 568-point screen: (568 - 342) / 3 = 226 / 3 = 75, since integer division drops the
// remainder.
int KorHomeCell::step()
{
    // 342 = 50 + 20 + 40 + 80 + 147 + 5: bars, header and figures above the rows.
    return (Device::instance().screenBounds().height() - 342) / 3;
}

KorHomeCell::KorHomeCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    // With a step of 75, half is 37.5: the left label's frame starts at 21 and the right label's
    // at 13.5.
    const qreal half = step() / 2.0;
    m_leftLabel = makeCellLabel(contentView(), u"leftLabel"_s, QRectF(-20, half - 16.5, 100, 30), 16, Qt::AlignRight);
    m_rightLabel = makeCellLabel(contentView(), u"rightLabel"_s, QRectF(180, half - 24, 100, 44), 16, Qt::AlignRight,
                                 AppColors::accent());
}
