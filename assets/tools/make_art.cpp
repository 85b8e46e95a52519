// Draws the application's own artwork (flat icons in its colours) as PNG files at 1x and @2x.
//
//   cmake --build <build dir> --target lumeno_make_art
//   QT_QPA_PLATFORM=offscreen <build dir>/src/ui/art-tools/lumeno_make_art assets/images
//
// The PNGs are committed; run this again after changing a drawing here.

#include "ArtKit.h"
#include <QDir>
#include <QFont>
#include <QGuiApplication>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
const QColor kBar(90, 200, 150);
const QColor kAccent(50, 200, 100);
const QColor kIdle(150, 150, 150);
const QColor kTabBackground(250, 250, 250);
const QColor kHairline(214, 214, 214);

using Drawing = std::function<void(QPainter &, const QColor &)>;

// The icons sit in a 24-point square whose top left is the origin.
void home(QPainter &p, const QColor &c)
{
    // The roof is an open path, so the brush is cleared before stroking it; round caps and joins
    // soften its two ends and the apex at (12, 1.5).
    QPainterPath roof;
    roof.moveTo(1, 11);
    roof.lineTo(12, 1.5);
    roof.lineTo(23, 11);
    p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(roof);
    QPainterPath body;
    body.addRoundedRect(QRectF(4.5, 10, 15, 12.5), 1.5, 1.5);
    QPainterPath door;
    door.addRoundedRect(QRectF(9.5, 14.5, 5, 8), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Subtracting the door cuts it out of the body so the background shows through; both end at y
    // 22.5, so the door opens onto the bottom edge.
    p.drawPath(body.subtracted(door));
}

void gift(QPainter &p, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath box;
    box.addRoundedRect(QRectF(3, 11, 18, 12), 1.5, 1.5);
    box.addRoundedRect(QRectF(1.5, 7, 21, 4.5), 1.2, 1.2);
    // Subtracting the ribbon leaves gaps instead of painting it: a 2.8-point vertical gap centred
    // on x 12, and a horizontal one from y 11.2 to 12.5 that separates the lid from the box where
    // they overlap.
    QPainterPath ribbon;
    ribbon.addRect(QRectF(10.6, 6, 2.8, 18));
    ribbon.addRect(QRectF(0, 11.2, 24, 1.3));
    p.drawPath(box.subtracted(ribbon));
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(6, 1.5, 6, 5));
    p.drawEllipse(QRectF(12, 1.5, 6, 5));
}

void coin(QPainter &p, const QColor &c)
{
    // The 2.2 pen straddles the 21-point circle, so the ring's outer edge runs from 0.4 to 23.6
    // and stays inside the 24-point square.
    p.setPen(QPen(c, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Each moveTo starts a new stroke: the two arms meeting at (12, 12), the stem down to 18.5,
    // then two crossbars.
    QPainterPath yen;
    yen.moveTo(7.5, 6.5);
    yen.lineTo(12, 12);
    yen.lineTo(16.5, 6.5);
    yen.moveTo(12, 12);
    yen.lineTo(12, 18.5);
    yen.moveTo(8.5, 12.5);
    yen.lineTo(15.5, 12.5);
    yen.moveTo(8.5, 15.5);
    yen.lineTo(15.5, 15.5);
    p.drawPath(yen);
}

void person(QPainter &p, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(7, 1, 10, 10));
    QPainterPath shoulders;
    shoulders.moveTo(1.5, 23);
    shoulders.cubicTo(1.5, 15, 6, 12.5, 12, 12.5);
    shoulders.cubicTo(18, 12.5, 22.5, 15, 22.5, 23);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
}

void more(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Dots fall at x 6.5, 12 and 17.5, so the middle one sits on the square's centre.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(6.5 + 5.5 * i, 12), 1.8, 1.8);
}

// A 64 x 50 tab cell: icon above its caption. The chosen look is a green cell, white marks.
void tab(QPainter &p, const Drawing &icon, const QString &caption, bool chosen)
{
    const QColor mark = chosen ? QColor(Qt::white) : kIdle;
    p.fillRect(QRectF(0, 0, 64, 50), chosen ? kBar : kTabBackground);
    if (!chosen)
        p.fillRect(QRectF(0, 0, 64, 0.5), kHairline);
    // Translating by (20, 6) places the 24-point icon at x 20 to 44, centred in the 64-point cell,
    // and y 6 to 30, above the caption at 32; restore undoes the offset and the icon's pen and
    // brush before the caption is drawn.
    p.save();
    p.translate(20, 6);
    icon(p, mark);
    p.restore();
    p.setPen(mark);
    // The caption is bold only in the chosen look.
    p.setFont(ArtKit::font(11, chosen));
    p.drawText(QRectF(0, 32, 64, 15), Qt::AlignCenter, caption);
}

void back(QPainter &p)
{
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath chevron;
    chevron.moveTo(20, 6.5);
    chevron.lineTo(11.5, 15);
    chevron.lineTo(20, 23.5);
    p.drawPath(chevron);
}

void done(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(2, 3, 70, 32), 6, 6);
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(16, true));
    p.drawText(QRectF(2, 3, 70, 32), Qt::AlignCenter, u"完成"_s);
}
// The progress overlay's cancel button: a light disc with a dark cross.
void cancel(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawEllipse(QRectF(1, 1, 28, 28));
    p.setPen(QPen(QColor(70, 70, 70), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(20, 20));
    p.drawLine(QPointF(20, 10), QPointF(10, 20));
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"assets/images"_s;
    QDir().mkpath(dir);

    struct Tab {
        QString name;
        QString caption;
        Drawing icon;
    };
    const QList<Tab> tabs = {
        {u"icon_home"_s, u"首页"_s, home}, {u"icon_exchange"_s, u"兑换"_s, gift},
        {u"icon_role"_s, u"赚钱"_s, coin}, {u"icon_aboutme"_s, u"我的"_s, person},
        {u"icon_more"_s, u"更多"_s, more},
    };
    // Failures accumulate with &= so every file is still attempted, and any failure makes the exit
    // status 1.
    bool ok = true;
    for (const Tab &t : tabs) {
        // The _on file is the unchosen look and _over the chosen one; each save writes a 1x and an
        // @2x file.
        ok &= ArtKit::save(dir, t.name + u"_on"_s, {64, 50}, [&](QPainter &p) { tab(p, t.icon, t.caption, false); });
        ok &= ArtKit::save(dir, t.name + u"_over"_s, {64, 50}, [&](QPainter &p) { tab(p, t.icon, t.caption, true); });
    }
    ok &= ArtKit::save(dir, u"back_selected"_s, {35, 30}, back);
    ok &= ArtKit::save(dir, u"done"_s, {74, 38}, done);
    ok &= ArtKit::save(dir, u"cancel"_s, {30, 30}, cancel);
    return ok ? 0 : 1;
}
