// Draws the "more" tab's artwork (the rows' icons and the application icon of the about page)
// as PNG files at 1x and @2x, in the application's flat style.
//
//   cmake --build <build dir> --target lumeno_make_account_art
//   QT_QPA_PLATFORM=offscreen <build dir>/src/ui/art-tools/lumeno_make_account_art assets/images
//
// The PNGs are committed; run this again after changing a drawing here.

#include "ArtKit.h"
#include <QDir>
#include <QGuiApplication>

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {
constexpr qreal kSide = 28; // a list row's icon, in points

// Every row icon: a rounded tile of its colour with a white glyph drawn over it.
void rowIcon(QPainter &p, const QColor &colour, const std::function<void(QPainter &)> &glyph)
{
    ArtKit::roundedTile(p, QRectF(1, 1, kSide - 2, kSide - 2), 6, colour, 120);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    glyph(p);
}

void trophy(QPainter &p)
{
    QPainterPath cup;
    cup.moveTo(8, 7);
    cup.lineTo(20, 7);
    cup.cubicTo(20, 14, 17, 16, 14, 16);
    cup.cubicTo(11, 16, 8, 14, 8, 7);
    p.drawPath(cup);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1.6));
    p.drawArc(QRectF(5, 8, 5, 5), 90 * 16, 180 * 16);
    p.drawArc(QRectF(18, 8, 5, 5), -90 * 16, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(13, 16, 2, 4));
    p.drawRoundedRect(QRectF(9.5, 20, 9, 2.5), 1, 1);
}

void person(QPainter &p)
{
    p.drawEllipse(QPointF(14, 10), 4, 4);
    QPainterPath body;
    body.moveTo(6.5, 22);
    body.cubicTo(6.5, 16, 10, 15, 14, 15);
    body.cubicTo(18, 15, 21.5, 16, 21.5, 22);
    body.closeSubpath();
    p.drawPath(body);
}

void coin(QPainter &p, const QColor &colour)
{
    p.drawEllipse(QPointF(14, 14), 8, 8);
    p.setPen(colour);
    p.setFont(ArtKit::font(11, true));
    p.drawText(QRectF(6, 6, 16, 16), Qt::AlignCenter, u"¥"_s);
}

void mark(QPainter &p, const QString &text)
{
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(17, true));
    p.drawText(QRectF(1, 1, kSide - 2, kSide - 2), Qt::AlignCenter, text);
}

void share(QPainter &p)
{
    const QPointF a(19, 8), b(9, 14), c(19, 20);
    p.setPen(QPen(Qt::white, 1.8));
    p.drawLine(a, b);
    p.drawLine(b, c);
    p.setPen(Qt::NoPen);
    for (const QPointF &pt : {a, b, c})
        p.drawEllipse(pt, 3, 3);
}

void speaker(QPainter &p)
{
    QPainterPath horn;
    horn.moveTo(7, 11);
    horn.lineTo(11, 11);
    horn.lineTo(17, 6);
    horn.lineTo(17, 22);
    horn.lineTo(11, 17);
    horn.lineTo(7, 17);
    horn.closeSubpath();
    p.drawPath(horn);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(15, 10, 6, 8), -60 * 16, 120 * 16);
}

void bubble(QPainter &p)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(6, 7, 16, 11), 3, 3);
    QPainterPath tail;
    tail.moveTo(9, 17);
    tail.lineTo(9, 22);
    tail.lineTo(14, 17);
    tail.closeSubpath();
    p.drawPath(path.united(tail));
    p.setBrush(QColor(90, 170, 230));
    for (qreal x : {10.0, 14.0, 18.0})
        p.drawEllipse(QPointF(x, 12.5), 1.2, 1.2);
}

// The application's icon as the about page shows it: the share picture's mark, smaller.
void appIcon(QPainter &p)
{
    ArtKit::roundedTile(p, QRectF(0, 0, 57, 57), 12, QColor(50, 200, 100), 120);
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(30, true));
    p.drawText(QRectF(0, 2, 57, 40), Qt::AlignCenter, u"L"_s);
    p.setFont(ArtKit::font(10, true));
    p.drawText(QRectF(0, 38, 57, 14), Qt::AlignCenter, u"Lumeno"_s);
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"assets/images"_s;
    QDir().mkpath(dir);
    bool ok = true;
    const auto icon = [&](const QString &name, const QColor &colour, const std::function<void(QPainter &)> &glyph) {
        ok &= ArtKit::save(dir, name, {kSide, kSide}, [&](QPainter &p) { rowIcon(p, colour, glyph); });
    };
    const QColor gold(240, 170, 30);
    icon(u"icon_darenbangdan"_s, QColor(240, 120, 50), trophy);
    icon(u"icon_zhanghushezhi"_s, QColor(60, 140, 230), person);
    icon(u"icon_jinriyizuan"_s, gold, [&](QPainter &p) { coin(p, gold); });
    icon(u"icon_xinshoubangzhu"_s, QColor(50, 190, 110), [](QPainter &p) { mark(p, u"?"_s); });
    icon(u"fk3"_s, QColor(250, 190, 40), [](QPainter &p) { p.drawPath(ArtKit::star(QPointF(14, 14.5), 9, 4)); });
    icon(u"fenxiangyingyong"_s, QColor(230, 80, 90), share);
    icon(u"icon_xitongxiaoxi"_s, QColor(150, 110, 220), speaker);
    icon(u"icon_guanyuwomen"_s, QColor(90, 170, 230), bubble);
    ok &= ArtKit::save(dir, u"icon_57x57"_s, {57, 57}, appIcon);
    return ok ? 0 : 1;
}
