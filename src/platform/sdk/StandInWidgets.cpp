#include "platform/sdk/StandInWidgets.h"

#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/Images.h"

#include <QLabel>

QLabel *StandIn::label(QWidget *parent, const QString &name, const QRect &frame, const QString &text, qreal size,
                       const QColor &color, Qt::Alignment align, bool bold)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    // Plain text, so a title that contains markup characters is shown as written, not as rich
    // text.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(bold ? Font::boldSystem(size) : Font::system(size));
    l->setAlignment(align);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->setGeometry(frame);
    return l;
}

Button *StandIn::button(QWidget *parent, const QString &name, const QRect &frame, const QString &title,
                        const QColor &color)
{
    auto *b = new Button(parent);
    b->setObjectName(name);
    b->setGeometry(frame);
    b->setBackgroundImage(Images::imageWithColor(color), Button::Normal);
    // Pressed, the button shows the same colour through darker(130), which divides its brightness
    // by 1.3 (about 77%).
    b->setBackgroundImage(Images::imageWithColor(color.darker(130)), Button::Highlighted);
    b->setTitle(title, Button::Normal);
    b->setFont(Font::boldSystem(14));
    return b;
}
