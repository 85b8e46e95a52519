// Draws the start-up screens' artwork (splash, first-run guide, login form) as PNG files at
// 1x and @2x, in the application's colours.
//
//   cmake --build <build dir> --target lumeno_make_startup_art
//   QT_QPA_PLATFORM=offscreen <build dir>/src/account/lumeno_make_startup_art assets/images
//
// The PNGs are committed; run this again after changing a drawing here.

#include "ArtKit.h"
#include <QDir>
#include <QFont>
#include <QGuiApplication>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
// kBar and kDeep are the two ends of the splash gradient; kAccent fills the ticked task circles,
// the checked box and the login button; kGold is shared by the coin, the point badges, the gift
// ribbon and the slot's star.
const QColor kBar(90, 200, 150);
const QColor kAccent(50, 200, 100);
const QColor kDeep(30, 150, 90);
const QColor kInk(60, 70, 66);
const QColor kSoftInk(120, 130, 126);
const QColor kGold(255, 190, 50);

// Leaves the pen set to c, so any later filled shape needs the pen reset to Qt::NoPen first; tasks
// and slot do this at the top of each loop turn or right after the call.
void text(QPainter &p, const QRectF &r, const QString &s, int size, bool bold, const QColor &c)
{
    p.setPen(c);
    p.setFont(ArtKit::font(size, bold));
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, s);
}

// The coin mark: a gold disc with a leaf-shaped "L".
void coin(QPainter &p, const QPointF &centre, qreal radius)
{
    // The shadow is the same disc moved down by 8% of the radius: 3.04 points for the splash coin
    // of radius 38.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 30));
    p.drawEllipse(centre + QPointF(0, radius * 0.08), radius, radius);
    // The focal point sits 0.3 radius up and to the left, and the gradient reaches 1.4 radius. The
    // disc therefore runs from pale at the upper left to nearly kGold at the far lower right.
    QRadialGradient shine(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.4);
    shine.setColorAt(0, QColor(255, 225, 120));
    shine.setColorAt(1, kGold);
    p.setBrush(shine);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 200), radius * 0.07));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius * 0.8, radius * 0.8);
    // All sizes scale with the radius. At radius 38 the stroke is 6.08 wide, and the L's upright
    // runs from 15.2 above the centre to 12.16 below it, at 8.36 left of centre.
    p.setPen(QPen(Qt::white, radius * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath l;
    l.moveTo(centre + QPointF(-radius * 0.22, -radius * 0.4));
    l.lineTo(centre + QPointF(-radius * 0.22, radius * 0.32));
    l.lineTo(centre + QPointF(radius * 0.3, radius * 0.32));
    p.drawPath(l);
}

// The white tile is 110 square at (105, 150), so its centre (160, 205) is the coin's centre. A
// coin of radius 38 leaves 17 points of white all round.
void splash(QPainter &p)
{
    QLinearGradient g(0, 0, 0, 568);
    g.setColorAt(0, kBar);
    g.setColorAt(1, kDeep);
    p.fillRect(QRectF(0, 0, 320, 568), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawEllipse(QPointF(290, 60), 120, 120);
    p.drawEllipse(QPointF(20, 520), 150, 150);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(105, 150, 110, 110), 26, 26);
    coin(p, QPointF(160, 205), 38);
    text(p, QRectF(0, 280, 320, 44), u"Lumeno"_s, 34, true, Qt::white);
    text(p, QRectF(0, 324, 320, 24), u"做任务 · 赚积分 · 换好礼"_s, 16, false, QColor(255, 255, 255, 230));
    text(p, QRectF(0, 500, 320, 20), u"正在为您准备精彩内容…"_s, 12, false, QColor(255, 255, 255, 200));
    text(p, QRectF(0, 525, 320, 18), u"© Lumeno"_s, 11, false, QColor(255, 255, 255, 150));
}

// There are three rows 40 apart, starting 22 below the card's top. The first two get a green
// ticked circle, and the third gets a grey circle with no tick. Their badges read +50, +100 and
// +150. For the guide's card at y 83, the circles start at 105, 145 and 185, and the last ends at
// 207, inside the card's bottom at 218.
void tasks(QPainter &p, const QRectF &r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 14, 14);
    for (int i = 0; i < 3; ++i) {
        const qreal y = r.top() + 22 + i * 40;
        p.setPen(Qt::NoPen);
        p.setBrush(i == 2 ? QColor(220, 220, 220) : kAccent);
        p.drawEllipse(QRectF(r.left() + 18, y, 22, 22));
        if (i < 2) {
            p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            tick.moveTo(r.left() + 23, y + 11);
            tick.lineTo(r.left() + 28, y + 16);
            tick.lineTo(r.left() + 35, y + 7);
            p.drawPath(tick);
            p.setPen(Qt::NoPen);
        }
        p.setBrush(QColor(225, 232, 228));
        // The two grey bars stand in for a row's text. On a card 200 wide they are 90 and 60 long.
        p.drawRoundedRect(QRectF(r.left() + 52, y + 3, r.width() - 110, 7), 3.5, 3.5);
        p.drawRoundedRect(QRectF(r.left() + 52, y + 14, r.width() - 140, 5), 2.5, 2.5);
        p.setBrush(kGold);
        // The badge is 32 wide and ends 16 points in from the card's right edge.
        p.drawRoundedRect(QRectF(r.right() - 48, y + 2, 32, 18), 9, 9);
        text(p, QRectF(r.right() - 48, y + 2, 32, 18), u"+%1"_s.arg(50 * (i + 1)), 10, true, Qt::white);
    }
}

// The box is laid out around c. The body spans c.y−20 to c.y+60, and the wider lid sits above it.
// The ribbon is 104 tall, running from the lid's top (c.y−44) to the body's bottom. The bow is two
// stroked ellipses above the lid.
void giftBox(QPainter &p, const QPointF &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 95, 80));
    p.drawRoundedRect(QRectF(c.x() - 60, c.y() - 20, 120, 80), 8, 8);
    p.setBrush(QColor(235, 70, 60));
    p.drawRoundedRect(QRectF(c.x() - 68, c.y() - 44, 136, 28), 6, 6);
    p.setBrush(kGold);
    p.drawRect(QRectF(c.x() - 10, c.y() - 44, 20, 104));
    p.setPen(QPen(kGold, 8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(c.x() - 40, c.y() - 74, 36, 28));
    p.drawEllipse(QRectF(c.x() + 4, c.y() - 74, 36, 28));
}

void friends(QPainter &p, const QPointF &c)
{
    // A figure of size s has a round head of radius 0.32·s, centred 0.55·s above `at`. Its body is
    // a dome from 0.55·s left to 0.55·s right, with its base 0.5·s below `at`.
    auto person = [&p](const QPointF &at, qreal s, const QColor &col) {
        p.setPen(Qt::NoPen);
        p.setBrush(col);
        p.drawEllipse(at + QPointF(0, -s * 0.55), s * 0.32, s * 0.32);
        QPainterPath body;
        body.moveTo(at + QPointF(-s * 0.55, s * 0.5));
        body.cubicTo(at + QPointF(-s * 0.55, -s * 0.1), at + QPointF(s * 0.55, -s * 0.1),
                     at + QPointF(s * 0.55, s * 0.5));
        body.closeSubpath();
        p.drawPath(body);
    };
    person(c + QPointF(-55, 10), 70, QColor(255, 255, 255, 180));
    person(c + QPointF(55, 10), 70, QColor(255, 255, 255, 180));
    // The centre figure is drawn last, so the larger opaque one covers the edges of the two
    // translucent ones.
    person(c, 95, Qt::white);
    p.setBrush(kGold);
    p.drawEllipse(c + QPointF(48, -60), 18, 18);
    // The 36-point square is centred on the gold disc at c + (48, −60).
    text(p, QRectF(c.x() + 30, c.y() - 78, 36, 36), u"×2"_s, 14, true, Qt::white);
}

void slot(QPainter &p, const QPointF &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(c.x() - 85, c.y() - 55, 170, 110), 16, 16);
    const QStringList marks{u"7"_s, u"★"_s, u"7"_s};
    // The cells are 44 wide at a 50-point pitch. They span c.x−72 to c.x+72, inside the card's
    // ±85.
    for (int i = 0; i < 3; ++i) {
        const QRectF cell(c.x() - 72 + i * 50, c.y() - 40, 44, 60);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(245, 248, 246));
        p.drawRoundedRect(cell, 8, 8);
        text(p, cell, marks.at(i), 30, true, i == 1 ? kGold : QColor(235, 70, 60));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawRoundedRect(QRectF(c.x() - 40, c.y() + 28, 80, 18), 9, 9);
    text(p, QRectF(c.x() - 40, c.y() + 28, 80, 18), u"摇一摇"_s, 11, true, Qt::white);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() + 98, c.y() - 10), QPointF(c.x() + 98, c.y() - 62));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 70, 60));
    p.drawEllipse(QPointF(c.x() + 98, c.y() - 66), 10, 10);
}

// page indexes four-entry arrays, so it must be 0 to 3, which is what main passes. The titles and
// lines are kept as UTF-8 and converted when drawn.
void guide(QPainter &p, int page)
{
    static const QColor tops[] = {QColor(95, 205, 160), QColor(110, 180, 235), QColor(250, 170, 90),
                                  QColor(160, 130, 230)};
    static const QColor bottoms[] = {QColor(40, 170, 105), QColor(60, 130, 210), QColor(240, 120, 70),
                                     QColor(115, 90, 200)};
    static const char *const titles[] = {"海量任务  轻松赚积分", "积分兑换  话费礼品", "邀请好友  奖励翻倍",
                                         "摇一摇  玩游戏赢大奖"};
    static const char *const lines[] = {"下载试玩、签到分享，每天都有新任务", "话费、Q币、支付宝，积分随心换",
                                        "好友完成任务，你也能拿奖励", "每日免费抽奖，好运等你来"};
    QLinearGradient g(0, 0, 0, 568);
    g.setColorAt(0, tops[page]);
    g.setColorAt(1, bottoms[page]);
    p.fillRect(QRectF(0, 0, 320, 568), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    // This translucent halo lies behind every page's picture, and each picture below is centred
    // close to (160, 150).
    p.drawEllipse(QPointF(160, 150), 110, 110);
    switch (page) {
    case 0:
        tasks(p, QRectF(60, 83, 200, 135));
        break;
    case 1:
        giftBox(p, QPointF(160, 163));
        break;
    case 2:
        friends(p, QPointF(160, 158));
        break;
    default:
        // The slot sits 10 left of the others. With the lever at c.x+98 and its knob of radius 10,
        // the whole drawing spans x 65 to 258.
        slot(p, QPointF(150, 155));
        break;
    }
    text(p, QRectF(0, 274, 320, 34), QString::fromUtf8(titles[page]), 24, true, Qt::white);
    text(p, QRectF(20, 310, 280, 22), QString::fromUtf8(lines[page]), 14, false, QColor(255, 255, 255, 225));
    // Four dots at x 136, 152, 168 and 184 are centred on 160. The one for this page is opaque.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i == page ? QColor(Qt::white) : QColor(255, 255, 255, 110));
        p.drawEllipse(QPointF(136 + i * 16, 540), 4, 4);
    }
}

// A corner radius of 19 on a height of 38 makes pill ends. The pressed state swaps to near-opaque
// white with the last guide page's purple text. main saves pressed as startBtn_off and unpressed
// as startBtn_on.
void startButton(QPainter &p, bool pressed)
{
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(pressed ? QColor(255, 255, 255, 235) : QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(1, 1, 98, 38), 19, 19);
    text(p, QRectF(0, 0, 100, 40), u"立即体验"_s, 16, true, pressed ? QColor(115, 90, 200) : QColor(Qt::white));
}

void textField(QPainter &p)
{
    p.setPen(QPen(QColor(205, 210, 208), 1));
    p.setBrush(Qt::white);
    // The half-point offset puts the one-point border on pixel centres at 1x, keeping it inside
    // the 260×30 image.
    p.drawRoundedRect(QRectF(0.5, 0.5, 259, 29), 5, 5);
}

void checkBox(QPainter &p, bool on)
{
    // The 18-point box sits with a 6-point margin in the 30-point image. Both gradients span y 6
    // to 24, exactly the box.
    const QRectF box(6, 6, 18, 18);
    if (on) {
        QLinearGradient g(0, 6, 0, 24);
        g.setColorAt(0, QColor(120, 220, 160));
        g.setColorAt(1, kAccent);
        p.setPen(QPen(kDeep, 1));
        p.setBrush(g);
        p.drawRoundedRect(box, 4, 4);
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(10, 15);
        tick.lineTo(13.5, 18.5);
        tick.lineTo(20, 11);
        p.drawPath(tick);
    } else {
        QLinearGradient g(0, 6, 0, 24);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(232, 232, 232));
        p.setPen(QPen(QColor(170, 170, 170), 1));
        p.setBrush(g);
        p.drawRoundedRect(box, 4, 4);
    }
}

// Stretched across the login button, so the corners stay small.
void wideButton(QPainter &p, bool pressed)
{
    // The gradient covers the full 40-point height, so the top colour is at the very top edge and
    // the bottom colour at the bottom.
    QLinearGradient g(0, 0, 0, 40);
    g.setColorAt(0, pressed ? QColor(40, 170, 85) : QColor(80, 215, 130));
    g.setColorAt(1, pressed ? QColor(30, 140, 70) : kAccent);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, 150, 40), 4, 4);
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The first argument is the output folder. Without one, the folder is assets/images relative
    // to the working directory. mkpath creates any missing parents.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"assets/images"_s;
    QDir().mkpath(dir);
    // Results are combined with &=, so one failed save still lets every later image be drawn, and
    // the program then exits 1.
    bool ok = ArtKit::save(dir, u"loading_1"_s, {320, 568}, splash);
    // The guide images are numbered from 1 (guide1 to guide4), while guide takes the page from 0.
    for (int i = 0; i < 4; ++i)
        ok &= ArtKit::save(dir, u"guide%1"_s.arg(i + 1), {320, 568}, [i](QPainter &p) { guide(p, i); });
    ok &= ArtKit::save(dir, u"startBtn_on"_s, {100, 40}, [](QPainter &p) { startButton(p, false); });
    ok &= ArtKit::save(dir, u"startBtn_off"_s, {100, 40}, [](QPainter &p) { startButton(p, true); });
    ok &= ArtKit::save(dir, u"myTextfield"_s, {260, 30}, textField);
    ok &= ArtKit::save(dir, u"cb_glossy_on"_s, {30, 30}, [](QPainter &p) { checkBox(p, true); });
    ok &= ArtKit::save(dir, u"cb_glossy_off"_s, {30, 30}, [](QPainter &p) { checkBox(p, false); });
    ok &= ArtKit::save(dir, u"300_80_A"_s, {150, 40}, [](QPainter &p) { wideButton(p, false); });
    ok &= ArtKit::save(dir, u"300_80_B"_s, {150, 40}, [](QPainter &p) { wideButton(p, true); });
    return ok ? 0 : 1;
}
