#include "ui/KorUILabel.h"

#include "platform/Font.h"
#include "platform/Frame.h"

#include <QPainter>

KorUILabel::KorUILabel(QWidget *parent) : KorUILabel(QRectF(), parent) {}

KorUILabel::KorUILabel(const QRectF &frame, QWidget *parent) : QLabel(parent)
{
    setUp();
    Frame::set(this, frame);
}

KorUILabel::KorUILabel(const QRectF &frame, const QFont &font, QWidget *parent) : KorUILabel(frame, parent)
{
    setFont(font);
}

KorUILabel::KorUILabel(const QRectF &frame, Size size, QWidget *parent) : KorUILabel(frame, Font::system(size.points), parent) {}

KorUILabel::KorUILabel(const QRectF &frame, const QColor &color, QWidget *parent) : KorUILabel(frame, parent)
{
    setTextColor(color);
}

KorUILabel::KorUILabel(const QRectF &frame, Alignment align, QWidget *parent) : KorUILabel(frame, parent)
{
    setTextAlignment(align);
}

KorUILabel::KorUILabel(const QRectF &frame, const QFont &font, Alignment align, QWidget *parent)
    : KorUILabel(frame, font, parent)
{
    setTextAlignment(align);
}

KorUILabel::KorUILabel(const QRectF &frame, const QFont &font, const QColor &color, QWidget *parent)
    : KorUILabel(frame, font, parent)
{
    setTextColor(color);
}

KorUILabel::KorUILabel(const QRectF &frame, Size size, Alignment align, QWidget *parent) : KorUILabel(frame, size, parent)
{
    setTextAlignment(align);
}

KorUILabel::KorUILabel(const QRectF &frame, Size size, const QColor &color, QWidget *parent)
    : KorUILabel(frame, size, parent)
{
    setTextColor(color);
}

KorUILabel::KorUILabel(const QRectF &frame, const QColor &color, Alignment align, QWidget *parent)
    : KorUILabel(frame, color, parent)
{
    setTextAlignment(align);
}

KorUILabel::KorUILabel(const QRectF &frame, const QColor &color, Size size, QWidget *parent)
    : KorUILabel(frame, color, parent)
{
    setFont(Font::system(size.points));
}

KorUILabel::KorUILabel(const QRectF &frame, const QColor &color, const QFont &font, QWidget *parent)
    : KorUILabel(frame, color, parent)
{
    setFont(font);
}

KorUILabel::KorUILabel(const QRectF &frame, Size size, Alignment align, const QColor &color, QWidget *parent)
    : KorUILabel(frame, size, align, parent)
{
    setTextColor(color);
}

KorUILabel::KorUILabel(const QRectF &frame, const QFont &font, Alignment align, const QColor &color, QWidget *parent)
    : KorUILabel(frame, font, align, parent)
{
    setTextColor(color);
}

KorUILabel::KorUILabel(const QFont &font, QWidget *parent) : KorUILabel(parent) { setFont(font); }

KorUILabel::KorUILabel(const QFont &font, Alignment align, QWidget *parent) : KorUILabel(font, parent)
{
    setTextAlignment(align);
}

void KorUILabel::setUp()
{
    // Server and user text must never be read as markup.
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFont(Font::system(17));
    setTextColor(Qt::black);
}

void KorUILabel::setTextColor(const QColor &color)
{
    // Inside a button Qt would draw with the button's text role instead.
    setForegroundRole(QPalette::WindowText);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

QColor KorUILabel::textColor() const { return palette().color(QPalette::WindowText); }

void KorUILabel::setTextAlignment(Alignment align)
{
    switch (align) {
    case AlignCenter: setAlignment(Qt::AlignCenter); break;
    case AlignRight: setAlignment(Qt::AlignRight | Qt::AlignVCenter); break;
    case AlignLeft: setAlignment(Qt::AlignLeft | Qt::AlignVCenter); break;
    }
}

void KorUILabel::paintEvent(QPaintEvent *event)
{
    if (m_isWithLine) {
        QPainter painter(this);
        painter.setPen(QPen(textColor(), 2));
        painter.drawLine(QPointF(0, height()), QPointF(width(), height()));
    }
    QLabel::paintEvent(event);
}
