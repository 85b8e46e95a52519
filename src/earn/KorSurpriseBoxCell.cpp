/*
 * Builds one row of the chest list: a 37-point picture on the left, and beside it a title above a
 * gray detail line. A 50 by 20 button sits on the right, with a centered white 开启 label. The
 * controller fills the picture and texts through the accessors.
 */
#include "earn/KorSurpriseBoxCell.h"

#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "ui/AppColors.h"
#include "ui/CellLabel.h"
#include "ui/KorUILabel.h"

#include <QLabel>

using namespace Qt::StringLiterals;

KorSurpriseBoxCell::KorSurpriseBoxCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    m_headImg = new QLabel(contentView());
    m_headImg->setObjectName(u"headImg"_s);
    m_headImg->setScaledContents(true);
    Frame::set(m_headImg, QRectF(10, 3, 37, 37));
    m_titleLabel = makeCellLabel(contentView(), u"titleLabel"_s, QRectF(55, 3, 200, 22), 15, Qt::AlignLeft);
    // The detail line starts at y 22, so it overlaps the bottom 3 points of the title's 22-point
    // frame.
    m_deltailLabel = makeCellLabel(contentView(), u"deltailLabel"_s, QRectF(55, 22, 200, 22), 12, Qt::AlignLeft,
                                   AppColors::systemGray());

    // No action is connected to the button here. Pressing it does nothing unless the owner
    // connects its clicked signal.
    m_runButton = new Button(contentView());
    m_runButton->setObjectName(u"runButton"_s);
    Frame::set(m_runButton, QRectF(260, 12, 50, 20));
    m_runButton->setBackgroundImage(Images::image(u"iround0.9.png"_s), Button::Normal);
    auto *title = new KorUILabel(QRectF(0, 0, 50, 20), Font::system(12), KorUILabel::AlignCenter, m_runButton);
    title->setObjectName(u"runButtonLabel"_s);
    title->setTextColor(Qt::white);
    // Taps on the label fall through to the button beneath it.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    title->setText(u"开启"_s);
    // A selected row is tinted with the accent colour.
    setSelectedBackgroundColor(AppColors::accent());
}
