/*
 * Builds the row's four subviews at fixed frames inside the cell's content view and keeps pointers
 * to them for the getters. The cell itself holds no data: callers fill the labels after they get
 * the cell.
 */
#include "ui/KorEarnPublicCell.h"

#include "platform/Frame.h"
#include "ui/AppColors.h"
#include "ui/CellLabel.h"
#include "ui/KorUILabel.h"

#include <QLabel>

using namespace Qt::StringLiterals;

KorEarnPublicCell::KorEarnPublicCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    m_headImg = new QLabel(contentView());
    m_headImg->setObjectName(u"headImg"_s);
    m_headImg->setScaledContents(true);
    Frame::set(m_headImg, QRectF(10, 9, 30, 30));
    auto *title = KorUILabel::make(contentView(), u"titleLabel"_s, QRectF(55, 8, 200, 16), 15);
    auto *detail = KorUILabel::make(contentView(), u"deltailLabel"_s, QRectF(55, 24, 200, 20), 12);
    detail->setTextColor(AppColors::systemGray());
    // The value's frame runs from 245 to 295, right-aligned. The title's and detail's frames run
    // from 55 to 255, so the last ten points overlap.
    m_valueLabel =
        makeCellLabel(contentView(), u"valueLabel"_s, QRectF(245, 14, 50, 20), 15, Qt::AlignRight, AppColors::accent());
    // The title's and the detail's frames reach under the value's: their texts end, elided,
    // where the value's begins.
    title->setEndsBefore(m_valueLabel);
    detail->setEndsBefore(m_valueLabel);
    m_titleLabel = title;
    m_deltailLabel = detail;
}
