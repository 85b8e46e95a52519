#pragma once

#include <QColor>
#include <QRectF>

class QLabel;
class QWidget;

// A plain label for table cells: clear background, plain text, system font, alignment.
QLabel *makeCellLabel(QWidget *parent, const QString &objectName, const QRectF &frame, qreal fontSize,
                      Qt::Alignment alignment, const QColor &color = Qt::black);
