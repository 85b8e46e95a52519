// Draws the artwork of the invitation page, the weibo show pages, the task centre and the
// treasure chests (the share SDK stand-in's platform icons, the page's header, the tile icons,
// the chests, the weibo banners) as PNG files at 1x and @2x, in the application's flat style.
//
//   cmake --build <build dir> --target lumeno_make_share_art
//   QT_QPA_PLATFORM=offscreen <build dir>/assets/tools/lumeno_make_share_art assets/images
//
// The PNGs are committed; run this again after changing a drawing here.

#include "ArtKit.h"
#include <QDir>
#include <QGuiApplication>

#include <QPainter>
#include <QPainterPath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
using Glyph = std::function<void(QPainter &)>;

void whiteFill(QPainter &p)
{
    // Fill-only glyphs call this first. It replaces the stroking pen that platformIcon sets with
    // no pen at all.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
}

// A platform icon of the share SDK: a 39-point rounded tile with a white glyph.
void platformIcon(QPainter &p, const QColor &colour, const Glyph &glyph)
{
    // A 37-point tile is inset one point inside the 39-point canvas; its centre is (19.5, 19.5),
    // which the glyphs below use.
    ArtKit::roundedTile(p, QRectF(1, 1, 37, 37), 9, colour, 118);
    // Glyphs that only stroke inherit this white round-capped pen and empty brush. Glyphs that
    // fill change them themselves.
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    glyph(p);
}

// The default box is the platform tile's own rectangle, so a text mark is centred on the tile.
void mark(QPainter &p, const QString &text, int size, const QRectF &box = QRectF(1, 1, 37, 37))
{
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(size, true));
    p.drawText(box, Qt::AlignCenter, text);
}

// Two speech bubbles, as the chat application draws its mark.
void chatBubbles(QPainter &p)
{
    whiteFill(p);
    p.drawEllipse(QRectF(7, 9, 17, 14));
    p.drawEllipse(QRectF(16, 16, 16, 13));
    // The eyes use the same green as the tile this glyph is drawn on, so they read as holes in the
    // bubbles.
    p.setBrush(QColor(60, 180, 70));
    p.drawEllipse(QPointF(12.5, 15), 1.5, 1.5);
    p.drawEllipse(QPointF(18.5, 15), 1.5, 1.5);
}

// A ring of six petals: the moments mark.
void moments(QPainter &p)
{
    p.setPen(Qt::NoPen);
    const QColor petals[] = {QColor(255, 210, 60),  QColor(120, 200, 80), QColor(70, 170, 230),
                             QColor(150, 110, 220), QColor(240, 90, 90),  QColor(255, 150, 50)};
    for (int i = 0; i < 6; ++i) {
        // save and restore keep each rotation from adding to the last one. Each petal is drawn in
        // the rotated frame, from 14 to 3 points above the centre; i = 1, for example, turns the
        // frame by 60 degrees.
        p.save();
        p.translate(19.5, 19.5);
        p.rotate(60 * i);
        p.setBrush(petals[i]);
        p.drawEllipse(QRectF(-4, -14, 8, 11));
        p.restore();
    }
    // The white centre disc is drawn last, so it covers the petals' inner ends.
    whiteFill(p);
    p.drawEllipse(QPointF(19.5, 19.5), 4, 4);
}

void smsBubble(QPainter &p)
{
    whiteFill(p);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(7, 9, 25, 17), 4, 4);
    bubble.moveTo(12, 25);
    bubble.lineTo(10, 31);
    bubble.lineTo(18, 25);
    // simplified() joins the tail to the rounded rectangle so their overlap stays filled, and it
    // closes the open tail triangle.
    p.drawPath(bubble.simplified());
    p.setBrush(QColor(80, 190, 90));
    // The dots at x 13.5, 19.5 and 25.5 are spaced six points apart, and the middle one sits on
    // the bubble's centre, 7 + 25 / 2.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(13.5 + 6 * i, 17.5), 1.6, 1.6);
}

void qzoneStar(QPainter &p)
{
    whiteFill(p);
    p.drawPath(ArtKit::star(QPointF(19.5, 20.5), 13, 5.5));
}

// A 28-point QR code sketch: three finder squares and a few modules.
void qrIcon(QPainter &p)
{
    const QColor ink(60, 60, 60);
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    // The three finder squares are outlined at three corners of the 28-point canvas; no tile is
    // drawn behind them, so the background stays transparent.
    for (const QPointF &at : {QPointF(3, 3), QPointF(17, 3), QPointF(3, 17)}) {
        p.drawRect(QRectF(at, QSizeF(8, 8)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Each solid centre is offset two points into its 8-point square, which centres the 4-point
    // block.
    for (const QPointF &at : {QPointF(5, 5), QPointF(19, 5), QPointF(5, 19)})
        p.drawRect(QRectF(at, QSizeF(4, 4)));
    // Five modules fill the fourth corner, and one more sits at (13, 13) between the finders.
    for (const QPointF &at :
         {QPointF(17, 17), QPointF(22, 17), QPointF(19.5, 20.5), QPointF(17, 23), QPointF(23, 23), QPointF(13, 13)})
        p.drawRect(QRectF(at, QSizeF(3, 3)));
}

void clipboardIcon(QPainter &p)
{
    const QColor ink(60, 60, 60);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(5, 5, 18, 21), 2.5, 2.5);
    p.setBrush(QColor(50, 200, 100));
    p.setPen(Qt::NoPen);
    // The clip is drawn after the board's outline and overlaps its top edge, so it covers that
    // part of the line.
    p.drawRoundedRect(QRectF(9.5, 2, 9, 6), 2, 2);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(9, 13 + 4 * i), QPointF(i == 2 ? 15 : 19, 13 + 4 * i));
}

// The invitation page's header: a banner in its top 58 points; below it the picture is
// see-through, so that the rule lines under it show.
void inviteHeader(QPainter &p)
{
    QLinearGradient g(0, 0, 320, 0);
    g.setColorAt(0, QColor(50, 200, 100));
    g.setColorAt(1, QColor(90, 200, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The banner spans y 2 to 56. Nothing is drawn below that, so the rest of the 320 x 200 canvas
    // stays transparent.
    p.drawRoundedRect(QRectF(8, 2, 304, 54), 8, 8);
    p.setBrush(QColor(255, 210, 60));
    for (const QPointF &at : {QPointF(36, 29), QPointF(284, 29)}) {
        p.drawEllipse(at, 14, 14);
    }
    // The pen's colour tints the letters; the width does not affect drawText.
    p.setPen(QPen(QColor(220, 160, 20), 1.5));
    p.setFont(ArtKit::font(14, true));
    for (const QPointF &at : {QPointF(36, 29), QPointF(284, 29)})
        p.drawText(QRectF(at.x() - 14, at.y() - 14, 28, 28), Qt::AlignCenter, u"L"_s);
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(20, true));
    // The title box runs from x 56 to 264, clear of the two coins, which span 22 to 50 and 270 to
    // 298.
    p.drawText(QRectF(56, 6, 208, 28), Qt::AlignCenter, u"邀请好友 一起赚"_s);
    p.setFont(ArtKit::font(12, false));
    p.drawText(QRectF(56, 32, 208, 20), Qt::AlignCenter, u"好友做任务，您拿分成"_s);
}

// A treasure chest of a level: the colour deepens and the number rises with the level.
void chest(QPainter &p, int level)
{
    const QColor colours[] = {QColor(160, 110, 60), QColor(170, 170, 180), QColor(230, 180, 40), QColor(80, 170, 220),
                              QColor(150, 90, 220), QColor(230, 90, 90),   QColor(40, 180, 120)};
    // level must be from 1 to 7; there is no range check on the index into colours.
    const QColor body = colours[level - 1];
    p.setPen(Qt::NoPen);
    p.setBrush(body.lighter(115));
    // The lid is a lighter shade of the body. The body, drawn next from y 15, covers the lid's
    // lower rounded corners.
    p.drawRoundedRect(QRectF(3, 7, 31, 11), 5, 5);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(3, 15, 31, 18), 2, 2);
    p.setBrush(QColor(255, 215, 70));
    p.drawRect(QRectF(3, 16, 31, 3));
    p.drawRoundedRect(QRectF(15, 14, 7, 9), 1.5, 1.5);
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(10, true));
    // The level number is drawn across the body's lower half, from y 22 to 33.
    p.drawText(QRectF(3, 22, 31, 11), Qt::AlignCenter, QString::number(level));
}

void launcher(QPainter &p)
{
    ArtKit::roundedTile(p, QRectF(0, 0, 40, 40), 9, QColor(50, 200, 100), 120);
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(24, true));
    p.drawText(QRectF(0, 0, 40, 40), Qt::AlignCenter, u"L"_s);
}

void roundButton(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 150, 40));
    // A corner radius of 10, half the height of 20, turns both ends into full semicircles.
    p.drawRoundedRect(QRectF(0, 0, 50, 20), 10, 10);
}

void backButton(QPainter &p, bool pressed)
{
    p.setPen(QPen(pressed ? QColor(220, 240, 230) : Qt::white, 1.2));
    p.setBrush(pressed ? QColor(255, 255, 255, 70) : Qt::transparent);
    QPainterPath shape;
    // The outline's point at (1, 11) is at mid-height of the 22-point canvas. The right-hand
    // corners are rounded with quadratic curves of three points.
    shape.moveTo(1, 11);
    shape.lineTo(9, 1);
    shape.lineTo(46, 1);
    shape.quadTo(49, 1, 49, 4);
    shape.lineTo(49, 18);
    shape.quadTo(49, 21, 46, 21);
    shape.lineTo(9, 21);
    shape.closeSubpath();
    p.drawPath(shape);
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(12, false));
    // The text box starts at x 9, where the point ends, so the text is centred on the rectangular
    // part.
    p.drawText(QRectF(9, 1, 40, 20), Qt::AlignCenter, u"返回"_s);
}

// The sign-in icon of the task centre: a calendar page with a tick.
void signIn(QPainter &p)
{
    ArtKit::roundedTile(p, QRectF(1, 1, 38, 38), 9, QColor(60, 180, 110), 118);
    whiteFill(p);
    p.drawRoundedRect(QRectF(9, 10, 22, 20), 3, 3);
    p.setBrush(QColor(60, 180, 110));
    // The strip two points high, in the tile's green, marks the calendar page's header.
    p.drawRect(QRectF(9, 14, 22, 2));
    p.setPen(QPen(QColor(60, 180, 110), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(14, 22);
    tick.lineTo(18, 26);
    tick.lineTo(26, 18);
    p.drawPath(tick);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    // The two rings are drawn last and run from y 7 to 11, crossing the page's top edge at y 10.
    p.drawLine(QPointF(14, 7), QPointF(14, 11));
    p.drawLine(QPointF(26, 7), QPointF(26, 11));
}

// The weibo show page's banner: the platform's colour, its name and the promised reward.
void weiboBanner(QPainter &p, const QColor &colour, const QString &platform)
{
    QLinearGradient g(0, 0, 0, 160);
    // The gradient runs top to bottom, from a lighter shade of the platform colour to the colour
    // itself.
    g.setColorAt(0, colour.lighter(125));
    g.setColorAt(1, colour);
    p.fillRect(QRectF(0, 0, 320, 160), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    // Both circles run partly off the 320 x 160 canvas and are clipped to it.
    p.drawEllipse(QPointF(270, 30), 70, 70);
    p.drawEllipse(QPointF(40, 150), 50, 50);
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(26, true));
    p.drawText(QRectF(0, 30, 320, 40), Qt::AlignCenter, platform + u"晒收入"_s);
    p.setFont(ArtKit::font(18, true));
    p.setPen(QColor(255, 230, 120));
    p.drawText(QRectF(0, 80, 320, 30), Qt::AlignCenter, u"发一条微博 送2万Lumbi"_s);
}

// What a good post looks like: an avatar, a few lines of text and a screenshot of the income.
void samplePost(QPainter &p)
{
    p.setPen(QPen(QColor(214, 214, 214), 1));
    p.setBrush(QColor(250, 250, 250));
    // The half-point offset lets the one-point border fall on whole pixels, and the 279 x 169 size
    // keeps it inside the 280 x 170 canvas.
    p.drawRoundedRect(QRectF(0.5, 0.5, 279, 169), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 200, 150));
    p.drawEllipse(QRectF(12, 12, 30, 30));
    p.setPen(QColor(60, 60, 60));
    p.setFont(ArtKit::font(13, true));
    p.drawText(QRectF(50, 12, 200, 16), Qt::AlignLeft | Qt::AlignVCenter, u"我的微博"_s);
    p.setFont(ArtKit::font(12, false));
    p.drawText(QRectF(50, 30, 220, 16), Qt::AlignLeft | Qt::AlignVCenter, u"用Lumeno赚了20元，晒一下！"_s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 236, 236));
    p.drawRoundedRect(QRectF(50, 54, 120, 104), 4, 4);
    p.setBrush(QColor(50, 200, 100));
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(62 + 26 * i, 140 - 18 * (i + 1), 16, 18 * (i + 1)));
    p.setPen(QColor(130, 130, 130));
    p.setFont(ArtKit::font(11, false));
    p.drawText(QRectF(180, 120, 90, 16), Qt::AlignLeft | Qt::AlignVCenter, u"收入截图"_s);
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"assets/images"_s;
    QDir().mkpath(dir);
    bool ok = true;
    // This is the same pattern as in the pop-up tool. The inner lambda refers to colour and glyph,
    // so it is only valid while icon is running, and each save's result is added to ok.
    const auto icon = [&](const QString &name, const QColor &colour, const Glyph &glyph) {
        ok &= ArtKit::save(dir, name, {39, 39}, [&](QPainter &p) { platformIcon(p, colour, glyph); });
    };
    icon(u"share_icon_wxtimeline"_s, QColor(245, 245, 245), moments);
    icon(u"share_icon_wxsession"_s, QColor(60, 180, 70), chatBubbles);
    icon(u"share_icon_qq"_s, QColor(30, 150, 230), [](QPainter &p) { mark(p, u"QQ"_s, 15); });
    icon(u"share_icon_qzone"_s, QColor(250, 190, 30), qzoneStar);
    icon(u"share_icon_sina"_s, QColor(230, 60, 60), [](QPainter &p) { mark(p, u"微博"_s, 13); });
    icon(u"share_icon_sms"_s, QColor(80, 190, 90), smsBubble);

    ok &= ArtKit::save(dir, u"tg_top"_s, {320, 200}, inviteHeader);
    ok &= ArtKit::save(dir, u"barcode-2d"_s, {28, 28}, qrIcon);
    ok &= ArtKit::save(dir, u"clipboard-copy"_s, {28, 28}, clipboardIcon);
    for (int level = 1; level <= 7; ++level)
        ok &= ArtKit::save(dir, u"box%1"_s.arg(level), {37, 37}, [level](QPainter &p) { chest(p, level); });
    ok &= ArtKit::save(dir, u"ic_launcher"_s, {40, 40}, launcher);
    ok &= ArtKit::save(dir, u"iround0.9"_s, {50, 20}, roundButton);
    ok &= ArtKit::save(dir, u"back_on"_s, {50, 22}, [](QPainter &p) { backButton(p, false); });
    ok &= ArtKit::save(dir, u"back_over"_s, {50, 22}, [](QPainter &p) { backButton(p, true); });
    ok &= ArtKit::save(dir, u"icon_qiandao"_s, {40, 40}, signIn);
    ok &= ArtKit::save(dir, u"weibo_show_sina"_s, {320, 160},
                       [](QPainter &p) { weiboBanner(p, QColor(230, 70, 60), u"新浪微博"_s); });
    ok &= ArtKit::save(dir, u"weibo_show_tencent"_s, {320, 160},
                       [](QPainter &p) { weiboBanner(p, QColor(40, 140, 210), u"腾讯微博"_s); });
    ok &= ArtKit::save(dir, u"weibo_show_sample"_s, {280, 170}, samplePost);
    return ok ? 0 : 1;
}
