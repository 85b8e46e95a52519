// Draws the game centre's and the slot machine's artwork (the game icons, the four reel
// symbols, the machine's frame and glass, the header, the bet radio buttons, the start
// button and the reward card with its crying face) as PNG files at 1x and @2x.
//
//   cmake --build <build dir> --target lumeno_make_slot_art
//   QT_QPA_PLATFORM=offscreen <build dir>/assets/tools/lumeno_make_slot_art assets/images
//
// The PNGs are committed; run this again after changing a drawing here.

#include "ArtKit.h"
#include <QDir>
#include <QGuiApplication>

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {
// A 40-point game icon: a rounded tile with a short white mark.
void gameIcon(QPainter &p, const QColor &colour, const QString &mark)
{
    ArtKit::roundedTile(p, QRectF(1, 1, 38, 38), 9, colour, 118);
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(mark.size() > 1 ? 14 : 20, true));
    p.drawText(QRectF(1, 1, 38, 38), Qt::AlignCenter, mark);
}

// A closed fist for rock-paper-scissors.
void fist(QPainter &p)
{
    ArtKit::roundedTile(p, QRectF(1, 1, 38, 38), 9, QColor(120, 130, 150), 118);
    p.setPen(QPen(QColor(90, 60, 40), 1.4));
    p.setBrush(QColor(250, 205, 160));
    p.drawRoundedRect(QRectF(9, 14, 22, 17), 6, 6);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QRectF(9 + i * 5.5, 9, 6, 9));
}

// The reel symbols on a 65-point square: cherry, bell, seven, star.
void symbol(QPainter &p, int index)
{
    const QRectF box(0, 0, 65, 65);
    p.fillRect(box, QColor(255, 253, 245));
    p.setPen(Qt::NoPen);
    switch (index) {
    case 0: {
        p.setPen(QPen(QColor(60, 140, 60), 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath stems;
        stems.moveTo(22, 42);
        stems.quadTo(28, 22, 40, 12);
        stems.moveTo(44, 40);
        stems.quadTo(42, 24, 40, 12);
        p.drawPath(stems);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(215, 30, 50));
        p.drawEllipse(QPointF(21, 45), 10, 10);
        p.drawEllipse(QPointF(44, 43), 10, 10);
        break;
    }
    case 1: {
        p.setBrush(QColor(245, 185, 30));
        QPainterPath bell;
        bell.moveTo(14, 46);
        bell.cubicTo(18, 40, 16, 14, 32.5, 12);
        bell.cubicTo(49, 14, 47, 40, 51, 46);
        bell.closeSubpath();
        p.drawPath(bell);
        p.drawRect(QRectF(12, 45, 41, 4));
        p.setBrush(QColor(190, 130, 20));
        p.drawEllipse(QPointF(32.5, 53), 4.5, 4.5);
        break;
    }
    case 2:
        p.setPen(QColor(200, 30, 40));
        p.setFont(ArtKit::font(50, true));
        p.drawText(box, Qt::AlignCenter, u"7"_s);
        break;
    default:
        p.setBrush(QColor(60, 120, 220));
        p.drawPath(ArtKit::star(QPointF(32.5, 34), 24, 10));
        break;
    }
}

// The machine behind the reels: a red cabinet with dark reel windows.
void machineBackground(QPainter &p)
{
    ArtKit::roundedTile(p, QRectF(0, 0, 291, 193), 14, QColor(200, 40, 40), 130);
    p.setBrush(QColor(60, 20, 20));
    p.drawRoundedRect(QRectF(6, 3, 279, 187), 8, 8);
}

// The glass in front of the reels: shading at the top and bottom and a gold rim; clear in
// the middle, where the symbols show.
void machineCover(QPainter &p)
{
    QLinearGradient shade(0, 0, 0, 193);
    shade.setColorAt(0, QColor(0, 0, 0, 150));
    shade.setColorAt(0.3, QColor(0, 0, 0, 0));
    shade.setColorAt(0.7, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRect(QRectF(8, 5, 275, 183));
    p.setPen(QPen(QColor(255, 200, 60), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2, 2, 287, 189), 12, 12);
    p.setPen(QPen(QColor(255, 230, 120, 200), 2, Qt::DashLine));
    p.drawLine(QPointF(8, 96.5), QPointF(283, 96.5));
}

void header(QPainter &p)
{
    QLinearGradient g(0, 0, 0, 200);
    g.setColorAt(0, QColor(250, 170, 40));
    g.setColorAt(1, QColor(230, 90, 40));
    p.fillRect(QRectF(0, 0, 320, 200), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    for (int i = 0; i < 6; ++i)
        p.drawPath(ArtKit::star(QPointF(30 + i * 55, 40 + (i % 2) * 50), 14, 6));
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(30, true));
    p.drawText(QRectF(0, 40, 320, 80), Qt::AlignCenter, u"Lumeno 摇杆机"_s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRect(QRectF(0, 160, 320, 40));
}

void radio(QPainter &p, bool selected)
{
    p.setPen(QPen(QColor(120, 120, 120), 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(2, 2, 16, 16));
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 80, 40));
        p.drawEllipse(QRectF(6, 6, 8, 8));
    }
}

void startButton(QPainter &p, bool pressed)
{
    ArtKit::roundedTile(p, QRectF(1, 1, 288, 48), 10, pressed ? QColor(200, 60, 30) : QColor(240, 100, 40),
                        pressed ? 105 : 125);
}

void card(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0, 0, 280, 250), 14, 14);
    // The orange head: rounded at the top only.
    p.setBrush(QColor(240, 100, 40));
    p.drawRoundedRect(QRectF(0, 0, 280, 90), 14, 14);
    p.drawRect(QRectF(0, 40, 280, 50));
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(24, true));
    p.drawText(QRectF(0, 20, 280, 50), Qt::AlignCenter, u"开奖结果"_s);
    p.setPen(QPen(QColor(220, 220, 220), 1));
    p.drawLine(QPointF(0, 209.5), QPointF(280, 209.5));
}

void cry(QPainter &p)
{
    p.setPen(QPen(QColor(180, 120, 20), 2));
    p.setBrush(QColor(255, 210, 60));
    p.drawEllipse(QRectF(3, 3, 54, 54));
    p.setBrush(QColor(80, 50, 20));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(21, 25), 3.5, 3.5);
    p.drawEllipse(QPointF(39, 25), 3.5, 3.5);
    p.setBrush(QColor(90, 170, 240));
    p.drawEllipse(QRectF(17, 30, 6, 12));
    p.drawEllipse(QRectF(37, 30, 6, 12));
    p.setPen(QPen(QColor(80, 50, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(20, 40, 20, 12), 20 * 16, 140 * 16);
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"assets/images"_s;
    QDir().mkpath(dir);
    bool ok = true;
    const QList<std::tuple<QString, QColor, QString>> games = {
        {u"icon_xiaohuangji"_s, QColor(245, 190, 30), u"聊"_s},
        {u"icon_jingcai"_s, QColor(60, 150, 230), u"猜"_s},
        {u"icon_hudong"_s, QColor(50, 180, 130), u"互"_s},
        {u"icon_guaguale"_s, QColor(230, 90, 120), u"刮"_s},
    };
    for (const auto &[name, colour, mark] : games)
        ok &= ArtKit::save(dir, name, {40, 40}, [&](QPainter &p) { gameIcon(p, colour, mark); });
    ok &= ArtKit::save(dir, u"shitou"_s, {40, 40}, fist);
    for (int i = 0; i < 4; ++i)
        ok &= ArtKit::save(dir, u"s00%1"_s.arg(i), {65, 65}, [i](QPainter &p) { symbol(p, i); });
    ok &= ArtKit::save(dir, u"SlotMachineBackground"_s, {291, 193}, machineBackground);
    ok &= ArtKit::save(dir, u"SlotMachineCover"_s, {291, 193}, machineCover);
    ok &= ArtKit::save(dir, u"topbackground"_s, {320, 200}, header);
    ok &= ArtKit::save(dir, u"RadioButton-Selected"_s, {20, 20}, [](QPainter &p) { radio(p, true); });
    ok &= ArtKit::save(dir, u"RadioButton-Unselected"_s, {20, 20}, [](QPainter &p) { radio(p, false); });
    ok &= ArtKit::save(dir, u"simpleBtn"_s, {290, 50}, [](QPainter &p) { startButton(p, false); });
    ok &= ArtKit::save(dir, u"simpleBtnSel"_s, {290, 50}, [](QPainter &p) { startButton(p, true); });
    ok &= ArtKit::save(dir, u"winAlert"_s, {280, 250}, card);
    ok &= ArtKit::save(dir, u"cry"_s, {60, 60}, cry);
    return ok ? 0 : 1;
}
