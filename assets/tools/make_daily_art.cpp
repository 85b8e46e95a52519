// Draws the daily activities' artwork (the activity centre's icons, the sign-in and gift
// buttons, the boards' header strip, the inviter page's icon and its back button) as PNG files
// at 1x and @2x, in the application's flat style.
//
//   cmake --build <build dir> --target lumeno_make_daily_art
//   QT_QPA_PLATFORM=offscreen <build dir>/assets/tools/lumeno_make_daily_art assets/images
//
// The PNGs are committed; run this again after changing a drawing here.

#include "ArtKit.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {
using Glyph = std::function<void(QPainter &)>;
const QColor kAccent(50, 200, 100);

// A 40-point rounded tile; glyphs draw in white on a 40 x 40 grid.
void tile(QPainter &p, const QColor &colour, const Glyph &glyph)
{
    ArtKit::roundedTile(p, QRectF(1, 1, 38, 38), 9, colour, 118);
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    glyph(p);
}

// A word in white, centred on the tile.
Glyph word(const QString &text, int size)
{
    return [text, size](QPainter &p) {
        p.setFont(ArtKit::font(size, true));
        p.drawText(QRectF(1, 1, 38, 38), Qt::AlignCenter, text);
    };
}

void pulse(QPainter &p) { p.drawPolyline(QList<QPointF>{{7, 21}, {14, 21}, {17, 13}, {22, 28}, {26, 18}, {33, 18}}); }

void crown(QPainter &p)
{
    QPainterPath path;
    path.moveTo(9, 28);
    path.lineTo(8, 14);
    path.lineTo(15, 20);
    path.lineTo(20, 10);
    path.lineTo(25, 20);
    path.lineTo(32, 14);
    path.lineTo(31, 28);
    path.closeSubpath();
    p.drawPath(path);
}

void megaphone(QPainter &p)
{
    QPainterPath path;
    path.moveTo(9, 17);
    path.lineTo(15, 17);
    path.lineTo(28, 10);
    path.lineTo(28, 30);
    path.lineTo(15, 23);
    path.lineTo(9, 23);
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(QPointF(14, 23), QPointF(16, 30));
}

// A rounded button face with a word on it, normal or pressed.
void faceButton(QPainter &p, const QSizeF &size, const QString &text, int fontSize, bool pressed)
{
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, pressed ? QColor(40, 170, 85) : QColor(80, 215, 130));
    g.setColorAt(1, pressed ? QColor(30, 140, 70) : kAccent);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(QPointF(0, 0), size), size.height() / 5, size.height() / 5);
    if (text.isEmpty())
        return;
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(fontSize, true));
    p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, text);
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"assets/images"_s;
    QDir().mkpath(dir);
    bool ok = true;
    // the sign-in icon, the application icon and the back button come from make_share_art
    const auto icon = [&](const QString &name, const QColor &colour, const Glyph &glyph) {
        ok &= ArtKit::save(dir, name, {40, 40}, [&](QPainter &p) { tile(p, colour, glyph); });
    };
    icon(u"icon_meirihuoyuedu"_s, QColor(235, 80, 80), pulse);
    icon(u"icon_renwuwang"_s, QColor(240, 180, 30), crown);
    icon(u"icon_tuiguangwang"_s, QColor(70, 150, 240), megaphone);
    icon(u"icon_sina"_s, QColor(225, 60, 50), word(u"微"_s, 20));
    icon(u"icon_tengxunweibo"_s, QColor(40, 140, 210), word(u"微"_s, 20));

    for (const bool pressed : {false, true}) {
        ok &= ArtKit::save(dir, pressed ? u"signin_selected"_s : u"signin_unselected"_s, {60, 30},
                           [pressed](QPainter &p) {
                               faceButton(p, {60, 30}, u"签到"_s, 15, pressed);
                           });
        // the gift buttons carry their own label
        ok &= ArtKit::save(dir, pressed ? u"150_80_B"_s : u"150_80_A"_s, {75, 40}, [pressed](QPainter &p) {
            faceButton(p, {75, 40}, {}, 0, pressed);
        });
    }
    // the boards' header strip, drawn as a repeated pattern
    ok &= ArtKit::save(dir, u"a"_s, {10, 30}, [](QPainter &p) {
        QLinearGradient g(0, 0, 0, 30);
        g.setColorAt(0, QColor(110, 210, 165));
        g.setColorAt(1, QColor(90, 200, 150));
        p.fillRect(QRectF(0, 0, 10, 30), g);
    });
    return ok ? 0 : 1;
}
