// Draws the pop-ups' artwork (the custom pop-up's close and share buttons, the reward icons)
// and the welcome pages' dots as PNG files at 1x and @2x, in the application's flat style.
//
//   cmake --build <build dir> --target lumeno_make_popup_art
//   QT_QPA_PLATFORM=offscreen <build dir>/src/ui/art-tools/lumeno_make_popup_art assets/images
//
// The PNGs are committed; run this again after changing a drawing here.

#include "ArtKit.h"
#include <QDir>
#include <QGuiApplication>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
const QColor kAccent(50, 200, 100);

using Glyph = std::function<void(QPainter &)>;

// The reward icons: a 65-point rounded tile with a soft highlight; glyphs on a 65 x 65 grid.
void tile(QPainter &p, const QColor &colour, const Glyph &glyph)
{
    // The tile is inset two points on each side of the 65-point canvas, and the glyph is painted
    // after it so that it lands on top; every glyph below works on the same 65 x 65 grid and
    // centres itself on x = 32.5.
    ArtKit::roundedTile(p, QRectF(2, 2, 61, 61), 14, colour, 120);
    glyph(p);
}

// The text is centred across the full 65-point width in a box size + 6 points tall; with y = 45
// and size 12 that box runs from 45 to 63, which is where the tile's bottom edge lies (2 + 61).
void caption(QPainter &p, const QString &text, qreal y, int size, const QColor &colour = Qt::white)
{
    p.setPen(colour);
    p.setFont(ArtKit::font(size, true));
    p.drawText(QRectF(0, y, 65, size + 6), Qt::AlignCenter, text);
}

void coin(QPainter &p)
{
    // The coin's circle is centred on (32.5, 26.5), so putting the gradient's centre at (28, 22)
    // places the pale highlight up and to the left of it.
    QRadialGradient g(QPointF(28, 22), 26);
    g.setColorAt(0, QColor(255, 236, 150));
    g.setColorAt(1, QColor(240, 170, 30));
    p.setPen(QPen(QColor(200, 130, 20), 2));
    p.setBrush(g);
    p.drawEllipse(QRectF(12, 6, 41, 41));
    // drawText takes its colour from the pen, so this darker pen colours the letter on the coin.
    p.setPen(QColor(170, 100, 10));
    p.setFont(ArtKit::font(24, true));
    p.drawText(QRectF(12, 6, 41, 41), Qt::AlignCenter, u"Q"_s);
    caption(p, u"Q币"_s, 45, 12);
}

// A cut gem in the tile's colour family: a crown of facets over a pointed base.
Glyph gem(const QColor &light, const QString &text)
{
    // light and text are captured by value because the returned glyph is called later, after the
    // arguments passed to gem have gone.
    return [light, text](QPainter &p) {
        // The outline is the whole gem in white: a flat top from x 20 to 45, shoulders at y 22 and
        // a point at (32.5, 45).
        QPainterPath outline;
        outline.moveTo(20, 12);
        outline.lineTo(45, 12);
        outline.lineTo(53, 22);
        outline.lineTo(32.5, 45);
        outline.lineTo(12, 22);
        outline.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(outline);
        p.setBrush(light);
        // Three triangles fill in the lighter colour: the left and right top corners and the
        // middle wedge down to the point. The white gaps between them read as the remaining
        // facets.
        QPainterPath crown;
        crown.moveTo(20, 12);
        crown.lineTo(26, 22);
        crown.lineTo(12, 22);
        crown.closeSubpath();
        crown.moveTo(45, 12);
        crown.lineTo(53, 22);
        crown.lineTo(39, 22);
        crown.closeSubpath();
        crown.moveTo(26, 22);
        crown.lineTo(39, 22);
        crown.lineTo(32.5, 45);
        crown.closeSubpath();
        p.drawPath(crown);
        caption(p, text, 45, 12);
    };
}

void vip(QPainter &p)
{
    QPainterPath crown;
    crown.moveTo(14, 34);
    crown.lineTo(11, 14);
    crown.lineTo(22, 24);
    crown.lineTo(32.5, 10);
    crown.lineTo(43, 24);
    crown.lineTo(54, 14);
    crown.lineTo(51, 34);
    crown.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 90));
    p.drawPath(crown);
    // The band is drawn with the crown's brush, two points below the crown's base at y 34.
    p.drawRoundedRect(QRectF(14, 36, 37, 4), 1.5, 1.5);
    caption(p, u"VIP"_s, 44, 13);
}

void superStar(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(ArtKit::star(QPointF(32.5, 26), 17, 7.5));
    caption(p, u"超Q"_s, 45, 12);
}

void phoneCredit(QPainter &p)
{
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(22, 8, 21, 35), 4, 4);
    // A short line near the bottom of the phone's outline stands for its button.
    p.drawLine(QPointF(29, 37), QPointF(36, 37));
    p.setFont(ArtKit::font(13, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(22, 10, 21, 24), Qt::AlignCenter, u"¥"_s);
    caption(p, u"话费"_s, 45, 12);
}

void wallet(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath body;
    body.addRoundedRect(QRectF(12, 14, 41, 28), 5, 5);
    QPainterPath clasp;
    clasp.addRoundedRect(QRectF(38, 23, 15, 10), 3, 3);
    // The clasp reaches the body's right edge (38 + 15 = 53), so subtracting it cuts an open notch
    // into the wallet's side. The dot drawn next sits inside that notch.
    p.drawPath(body.subtracted(clasp));
    p.drawEllipse(QPointF(44, 28), 2.2, 2.2);
    caption(p, u"支付宝"_s, 45, 11);
}

void coins(QPainter &p)
{
    p.setPen(QPen(QColor(210, 120, 20), 1.5));
    p.setBrush(QColor(255, 225, 120));
    // The coins are drawn from the top of the stack down. i = 2 puts a coin at (26, 14), and i = 0
    // puts one at (14, 30). Each lower coin is painted later, so it overlaps the one above it.
    for (int i = 2; i >= 0; --i)
        p.drawEllipse(QRectF(14 + i * 6, 30 - i * 8, 26, 12));
    p.setPen(QColor(190, 100, 10));
    p.setFont(ArtKit::font(10, true));
    // This box is the topmost coin's own rectangle, so the sign sits on that coin.
    p.drawText(QRectF(26, 14, 26, 12), Qt::AlignCenter, u"¥"_s);
    caption(p, u"财付通"_s, 45, 11);
}

void computer(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath monitor;
    monitor.addRoundedRect(QRectF(10, 8, 45, 30), 3, 3);
    QPainterPath screen;
    screen.addRect(QRectF(13, 11, 39, 22));
    // Subtracting the screen leaves only the frame. The translucent fill that follows then tints
    // the screen without covering the frame.
    p.drawPath(monitor.subtracted(screen));
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawRect(QRectF(13, 11, 39, 22));
    p.setBrush(Qt::white);
    QPainterPath stand;
    stand.moveTo(28, 38);
    stand.lineTo(37, 38);
    stand.lineTo(39, 44);
    stand.lineTo(26, 44);
    stand.closeSubpath();
    p.drawPath(stand);
    caption(p, u"电脑"_s, 45, 12);
}

// The pop-up's close button: a round grey mark with a cross in the box's top-right corner.
void close(QPainter &p, bool pressed)
{
    p.setPen(Qt::NoPen);
    p.setBrush(pressed ? QColor(120, 120, 120) : QColor(190, 190, 190));
    p.drawEllipse(QRectF(7, 7, 18, 18));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12.5, 12.5), QPointF(19.5, 19.5));
    p.drawLine(QPointF(19.5, 12.5), QPointF(12.5, 19.5));
}

// Beside the share button's title: two speech bubbles, white on the button's blue.
void share(QPainter &p, bool pressed)
{
    // When pressed, the bubbles turn translucent white instead of going darker.
    const QColor ink = pressed ? QColor(255, 255, 255, 170) : Qt::white;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    QPainterPath big;
    big.addEllipse(QRectF(1, 3, 15, 12));
    big.moveTo(4, 13);
    big.lineTo(2.5, 17.5);
    big.lineTo(8, 14.5);
    big.closeSubpath();
    // Each bubble is an ellipse plus a tail triangle as separate subpaths. simplified() merges
    // them into one outline, so the overlap is filled instead of being cut out by the odd-even
    // fill rule.
    p.drawPath(big.simplified());
    QPainterPath small;
    small.addEllipse(QRectF(9, 9, 13, 10.5));
    small.moveTo(19, 18);
    small.lineTo(20.5, 21.5);
    small.lineTo(16, 19);
    small.closeSubpath();
    // The blue outline draws the small bubble's edge where it lies over the big one; the same blue
    // is used for the eyes that follow.
    p.setPen(QPen(QColor(87, 135, 173), 1.2));
    p.drawPath(small.simplified());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(87, 135, 173));
    for (const QPointF &eye : {QPointF(5.5, 8.5), QPointF(11, 8.5)})
        p.drawEllipse(eye, 1.1, 1.1);
    for (const QPointF &eye : {QPointF(13.5, 13.5), QPointF(17.5, 13.5)})
        p.drawEllipse(eye, 0.9, 0.9);
}

// The welcome pages' dots.
void dot(QPainter &p, bool current)
{
    // The current page's dot is solid accent green with no rim. Every other dot is translucent
    // black with a white rim, so it stays visible on both light and dark pages.
    p.setPen(current ? Qt::NoPen : QPen(QColor(255, 255, 255, 200), 1));
    p.setBrush(current ? kAccent : QColor(0, 0, 0, 70));
    p.drawEllipse(QRectF(1, 1, 8, 8));
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"assets/images"_s;
    // mkpath creates any missing parent directories and does nothing if the directory already
    // exists.
    QDir().mkpath(dir);
    // Results are combined with &= rather than &&, so a failed save does not stop the ones after
    // it; the process exits with 1 if any save failed.
    bool ok = true;

    // The one-argument lambdas adapt the two-argument drawers to the single QPainter parameter
    // that ArtKit::save calls.
    ok &= ArtKit::save(dir, u"btn_close_normal"_s, {32, 32}, [](QPainter &p) { close(p, false); });
    ok &= ArtKit::save(dir, u"btn_close_selected"_s, {32, 32}, [](QPainter &p) { close(p, true); });
    ok &= ArtKit::save(dir, u"wx_anq"_s, {23, 23}, [](QPainter &p) { share(p, false); });
    ok &= ArtKit::save(dir, u"wx_an"_s, {23, 23}, [](QPainter &p) { share(p, true); });

    // The inner lambda holds references to colour and glyph, so it must only be called while icon
    // is running. This lets a temporary such as the result of gem(...) be passed directly.
    const auto icon = [&](const QString &name, const QColor &colour, const Glyph &glyph) {
        ok &= ArtKit::save(dir, name, {65, 65}, [&](QPainter &p) { tile(p, colour, glyph); });
    };
    icon(u"qb"_s, QColor(250, 150, 40), coin);
    icon(u"qqvip"_s, QColor(225, 70, 70), vip);
    // The four gem icons share one drawing; each call passes a tile colour and a paler shade of it
    // for the facets.
    icon(u"qqhuang"_s, QColor(240, 180, 30), gem(QColor(250, 215, 110), u"黄钻"_s));
    icon(u"qqhong"_s, QColor(230, 80, 100), gem(QColor(245, 160, 170), u"红钻"_s));
    icon(u"qqlan"_s, QColor(60, 130, 230), gem(QColor(150, 195, 245), u"蓝钻"_s));
    icon(u"qqlv"_s, QColor(60, 180, 100), gem(QColor(150, 220, 170), u"绿钻"_s));
    icon(u"chaoqq"_s, QColor(140, 90, 220), superStar);
    icon(u"huafei"_s, QColor(40, 180, 170), phoneCredit);
    icon(u"zfb"_s, QColor(30, 150, 230), wallet);
    icon(u"caifutong"_s, QColor(245, 130, 40), coins);
    icon(u"imac"_s, QColor(120, 130, 145), computer);

    ok &= ArtKit::save(dir, u"feature_point"_s, {10, 10}, [](QPainter &p) { dot(p, false); });
    ok &= ArtKit::save(dir, u"feature_point_cur"_s, {10, 10}, [](QPainter &p) { dot(p, true); });
    return ok ? 0 : 1;
}
