// Draws the earning screens' artwork (task icons, the share button and the rule line) as PNG
// files at 1x and @2x, in the style of the application's other flat icons.
//
//   cmake --build <build dir> --target lumeno_make_earn_art
//   QT_QPA_PLATFORM=offscreen <build dir>/src/earn/lumeno_make_earn_art assets/images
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
using Glyph = std::function<void(QPainter &)>;

// A 40-point rounded tile with a soft top highlight; glyphs draw in white on a 40 x 40 grid.
void tile(QPainter &p, const QColor &colour, const Glyph &glyph)
{
    ArtKit::roundedTile(p, QRectF(1, 1, 38, 38), 9, colour, 118);
    // Outline glyphs draw with this white 2.6-point pen and no brush; those needing solid parts
    // call whiteFill, and the tile beneath is already painted so glyphs only add to it.
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    glyph(p);
}

// Switches to a white fill with no outline for the rest of the glyph, so glyphs stroke their
// outlines first and fill their solid parts after, as phone does with its home dot.
void whiteFill(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
}

void invite(QPainter &p)
{
    whiteFill(p);
    p.drawEllipse(QRectF(10, 8, 11, 11));
    QPainterPath body;
    body.moveTo(5, 31);
    body.cubicTo(5, 23, 10, 21, 15.5, 21);
    body.cubicTo(21, 21, 26, 23, 26, 31);
    body.closeSubpath();
    p.drawPath(body);
    // whiteFill cleared the pen, so the plus sign, centred on (31, 18) with 5-point arms, needs
    // its own stroke.
    p.setPen(QPen(Qt::white, 2.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(31, 13), QPointF(31, 23));
    p.drawLine(QPointF(26, 18), QPointF(36, 18));
}

void phone(QPainter &p)
{
    p.drawRoundedRect(QRectF(13, 7, 14, 26), 3, 3);
    whiteFill(p);
    p.drawEllipse(QPointF(20, 29), 1.5, 1.5);
}

void star(QPainter &p)
{
    whiteFill(p);
    // Tips lie on radius 13 around (20, 21), so the top tip sits at y 8.
    p.drawPath(ArtKit::star(QPointF(20, 21), 13, 5.5));
}

void gamepad(QPainter &p)
{
    p.drawRoundedRect(QRectF(6, 13, 28, 15), 7, 7);
    p.drawLine(QPointF(12, 20.5), QPointF(17, 20.5));
    p.drawLine(QPointF(14.5, 18), QPointF(14.5, 23));
    whiteFill(p);
    p.drawEllipse(QPointF(25, 19), 1.8, 1.8);
    p.drawEllipse(QPointF(28.5, 22.5), 1.8, 1.8);
}

void download(QPainter &p)
{
    p.drawLine(QPointF(20, 8), QPointF(20, 24));
    QPainterPath head;
    head.moveTo(13, 18);
    head.lineTo(20, 25);
    head.lineTo(27, 18);
    p.drawPath(head);
    p.drawLine(QPointF(10, 31), QPointF(30, 31));
}

void bolt(QPainter &p)
{
    whiteFill(p);
    QPainterPath b;
    b.moveTo(23, 6);
    b.lineTo(11, 22);
    b.lineTo(19, 22);
    b.lineTo(16, 34);
    b.lineTo(29, 17);
    b.lineTo(21, 17);
    b.closeSubpath();
    p.drawPath(b);
}

void book(QPainter &p)
{
    // One path draws the whole book: the left page from the spine top round to the bottom, the
    // right page back up to the spine top, then the final lineTo strokes the spine; with no brush
    // it is only outlined.
    QPainterPath b;
    b.moveTo(20, 12);
    b.cubicTo(16, 9, 11, 9, 8, 10);
    b.lineTo(8, 30);
    b.cubicTo(11, 29, 16, 29, 20, 32);
    b.cubicTo(24, 29, 29, 29, 32, 30);
    b.lineTo(32, 10);
    b.cubicTo(29, 9, 24, 9, 20, 12);
    b.lineTo(20, 32);
    p.drawPath(b);
}

void chart(QPainter &p)
{
    whiteFill(p);
    // All three bars end at y 32 (22 + 10, 15 + 17, 9 + 23), rising in height from left to right.
    p.drawRoundedRect(QRectF(9, 22, 5, 10), 1, 1);
    p.drawRoundedRect(QRectF(17.5, 15, 5, 17), 1, 1);
    p.drawRoundedRect(QRectF(26, 9, 5, 23), 1, 1);
}

void heart(QPainter &p)
{
    whiteFill(p);
    QPainterPath h;
    // The path starts at the bottom tip, traces the left lobe to the dip at (20, 15), then the
    // right lobe back to the tip.
    h.moveTo(20, 32);
    h.cubicTo(6, 23, 7, 11, 14, 11);
    h.cubicTo(17, 11, 19, 13, 20, 15);
    h.cubicTo(21, 13, 23, 11, 26, 11);
    h.cubicTo(33, 11, 34, 23, 20, 32);
    p.drawPath(h);
}

void rocket(QPainter &p)
{
    QPainterPath r;
    r.moveTo(20, 6);
    r.cubicTo(26, 11, 26, 20, 24, 27);
    r.lineTo(16, 27);
    r.cubicTo(14, 20, 14, 11, 20, 6);
    p.drawPath(r);
    p.drawLine(QPointF(16, 24), QPointF(11, 30));
    p.drawLine(QPointF(24, 24), QPointF(29, 30));
    whiteFill(p);
    p.drawEllipse(QPointF(20, 16), 2.5, 2.5);
}

void music(QPainter &p)
{
    p.drawLine(QPointF(16, 27), QPointF(16, 10));
    p.drawLine(QPointF(16, 10), QPointF(29, 7));
    p.drawLine(QPointF(29, 7), QPointF(29, 24));
    whiteFill(p);
    p.drawEllipse(QPointF(12.5, 28), 4, 3.3);
    p.drawEllipse(QPointF(25.5, 25), 4, 3.3);
}

void camera(QPainter &p)
{
    p.drawRoundedRect(QRectF(7, 13, 26, 18), 3, 3);
    p.drawEllipse(QPointF(20, 22), 5, 5);
    p.drawLine(QPointF(15, 13), QPointF(17, 9.5));
    p.drawLine(QPointF(17, 9.5), QPointF(23, 9.5));
    p.drawLine(QPointF(23, 9.5), QPointF(25, 13));
}

void shake(QPainter &p)
{
    // The phone is drawn centred on the origin after moving it to the tile's centre, so
    // rotate(-15) tilts it anticlockwise about (20, 20); restore stops the turn reaching the arcs.
    p.save();
    p.translate(20, 20);
    p.rotate(-15);
    p.drawRoundedRect(QRectF(-6, -12, 12, 24), 2.5, 2.5);
    p.restore();
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    // Arc angles are sixteenths of a degree, counter-clockwise from three o'clock: 100 to 260
    // degrees covers the left side, -80 to 80 the right.
    p.drawArc(QRectF(4, 10, 10, 20), 100 * 16, 160 * 16);
    p.drawArc(QRectF(26, 10, 10, 20), -80 * 16, 160 * 16);
}

void slot(QPainter &p)
{
    p.drawRoundedRect(QRectF(6, 9, 25, 24), 3, 3);
    p.drawLine(QPointF(34, 12), QPointF(34, 22));
    whiteFill(p);
    p.drawEllipse(QPointF(34, 11), 2.3, 2.3);
    // Text is drawn with the pen, which whiteFill cleared.
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(9, true));
    // Three 7.6-point cells from x 7.5 to 30.3 fit inside the body's 6 to 31.
    for (int i = 0; i < 3; ++i)
        p.drawText(QRectF(7.5 + i * 7.6, 14, 7.6, 14), Qt::AlignCenter, u"7"_s);
}
} // namespace

// The title bar's share button, 30 x 25: three joined dots in white, for the green bar.
void shareMark(QPainter &p)
{
    const QPointF a(9, 12.5), b(21, 6), c(21, 19);
    p.setPen(QPen(Qt::white, 1.6));
    p.drawLine(a, b);
    p.drawLine(a, c);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (const QPointF &dot : {a, b, c})
        p.drawEllipse(dot, 3.2, 3.2);
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"assets/images"_s;
    QDir().mkpath(dir);
    bool ok = true;
    // Each call saves a 40 x 40 tile at 1x and @2x and folds the result into ok.
    const auto icon = [&](const QString &name, const QColor &colour, const Glyph &glyph) {
        ok &= ArtKit::save(dir, name, {40, 40}, [&](QPainter &p) { tile(p, colour, glyph); });
    };
    icon(u"icon_zhaopin"_s, QColor(250, 150, 40), invite);
    // The position in this list names the file: entry i becomes icon_renwu(i + 1), so the first is
    // icon_renwu1 and the last icon_renwu12; star appears twice, in two colours.
    const QList<QPair<QColor, Glyph>> tasks = {
        {QColor(70, 150, 240), phone},    {QColor(245, 185, 40), star},   {QColor(140, 100, 230), gamepad},
        {QColor(40, 190, 160), download}, {QColor(240, 110, 80), bolt},   {QColor(90, 170, 90), book},
        {QColor(60, 120, 200), chart},    {QColor(235, 90, 130), heart},  {QColor(250, 130, 50), rocket},
        {QColor(120, 130, 240), music},   {QColor(50, 170, 200), camera}, {QColor(200, 160, 60), star},
    };
    for (int i = 0; i < tasks.size(); ++i)
        icon(u"icon_renwu%1"_s.arg(i + 1), tasks.at(i).first, tasks.at(i).second);
    icon(u"icon_yaoyiyao"_s, QColor(235, 80, 80), shake);
    icon(u"icon_laohuji"_s, QColor(150, 80, 200), slot);

    ok &= ArtKit::save(dir, u"share"_s, {30, 25}, shareMark);
    // A 400 x 1 grey rule, the same grey as make_art's kHairline.
    ok &= ArtKit::save(dir, u"horizontal_line"_s, {400, 1},
                       [](QPainter &p) { p.fillRect(QRectF(0, 0, 400, 1), QColor(214, 214, 214)); });
    return ok ? 0 : 1;
}
