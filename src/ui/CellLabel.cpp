/*
 * Makes a QLabel for a table cell with a given name, frame, font size and text colour, always
 * vertically centred whatever horizontal alignment is passed.
 */
#include "ui/CellLabel.h"

#include "platform/Font.h"
#include "platform/Frame.h"

#include <QLabel>

QLabel *makeCellLabel(QWidget *parent, const QString &objectName, const QRectF &frame, qreal fontSize,
                      Qt::Alignment alignment, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    // Plain text keeps a server's text from being read as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    label->setAutoFillBackground(false);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFont(Font::system(fontSize));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    Frame::set(label, frame);
    return label;
}
