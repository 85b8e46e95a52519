#include "ui/KorEarnPublicCell.h"

#include "platform/Frame.h"
#include "ui/AppColors.h"
#include "ui/CellLabel.h"

#include <QLabel>

using namespace Qt::StringLiterals;

KorEarnPublicCell::KorEarnPublicCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    m_headImg = new QLabel(contentView());
    m_headImg->setObjectName(u"headImg"_s);
    m_headImg->setScaledContents(true);
    Frame::set(m_headImg, QRectF(10, 9, 30, 30));
    m_titleLabel = makeCellLabel(contentView(), u"titleLabel"_s, QRectF(55, 8, 200, 16), 15, Qt::AlignLeft);
    m_deltailLabel = makeCellLabel(contentView(), u"deltailLabel"_s, QRectF(55, 24, 200, 20), 12, Qt::AlignLeft,
                                   AppColors::systemGray());
    m_valueLabel =
        makeCellLabel(contentView(), u"valueLabel"_s, QRectF(245, 14, 50, 20), 15, Qt::AlignRight, AppColors::accent());
}
