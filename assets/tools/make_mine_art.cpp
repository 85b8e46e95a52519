// Draws the mine tab's artwork (the header picture, the default head picture, the header's
// arrow, the two figure icons) and my data's refresh button as PNG files at 1x and @2x, in
// the application's flat style.
//
//   cmake --build <build dir> --target lumeno_make_mine_art
//   QT_QPA_PLATFORM=offscreen <build dir>/assets/tools/lumeno_make_mine_art assets/images
//
// The PNGs are committed; run this again after changing a drawing here.

#include "ArtKit.h"
#include <QDir>
#include <QGuiApplication>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {
const QColor kGreen(50, 200, 100);
const QColor kBand(90, 200, 150);

// 320 x 142: a green gradient with a few soft circles, dark enough for white text.
void header(QPainter &p)
{
    QLinearGradient g(0, 0, 320, 142);
    g.setColorAt(0, QColor(40, 170, 110));
    g.setColorAt(1, QColor(30, 120, 100));
    p.fillRect(QRectF(0, 0, 320, 142), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawEllipse(QPointF(280, 20), 70, 70);
    p.drawEllipse(QPointF(40, 150), 60, 60);
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawEllipse(QPointF(200, 130), 45, 45);
}

// 80 x 80: a round portrait outline on white.
void headPicture(QPainter &p)
{
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(QColor(230, 240, 235));
    p.drawEllipse(QRectF(2, 2, 76, 76));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 190, 160));
    p.drawEllipse(QPointF(40, 32), 14, 14);
    QPainterPath body;
    body.moveTo(16, 68);
    body.cubicTo(18, 50, 62, 50, 64, 68);
    body.cubicTo(56, 76, 24, 76, 16, 68);
    p.drawPath(body);
}

// 20 x 30: a white chevron pointing right.
void arrow(QPainter &p)
{
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(6, 5);
    path.lineTo(15, 15);
    path.lineTo(6, 25);
    p.drawPath(path);
}

// 20 x 20: a coin with a plus (earned).
void gain(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 170, 40));
    p.drawEllipse(QRectF(1, 1, 18, 18));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 5.5), QPointF(10, 14.5));
    p.drawLine(QPointF(5.5, 10), QPointF(14.5, 10));
}

// 20 x 20: a wallet (what is left to spend).
void remain(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawRoundedRect(QRectF(1, 4, 18, 14), 3, 3);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(11, 8.5, 8, 5), 2, 2);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(14, 11), 1.3, 1.3);
    p.setPen(QPen(kGreen.darker(130), 1.5));
    p.drawLine(QPointF(3, 4), QPointF(15, 1.5));
}

// 25 x 25: a circular arrow in white on the band's green.
void refresh(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kBand.darker(115));
    p.drawEllipse(QRectF(0.5, 0.5, 24, 24));
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(6, 6, 13, 13), 60 * 16, 280 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath head;
    head.moveTo(14.5, 3.5);
    head.lineTo(19.5, 7);
    head.lineTo(14, 10);
    head.closeSubpath();
    p.drawPath(head);
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"assets/images"_s;
    QDir().mkpath(dir);
    bool ok = true;
    ok &= ArtKit::save(dir, u"bg"_s, {320, 142}, header);
    ok &= ArtKit::save(dir, u"headpic"_s, {80, 80}, headPicture);
    ok &= ArtKit::save(dir, u"arrow"_s, {20, 30}, arrow);
    ok &= ArtKit::save(dir, u"icon_gain"_s, {20, 20}, gain);
    ok &= ArtKit::save(dir, u"icon_remain"_s, {20, 20}, remain);
    ok &= ArtKit::save(dir, u"reflash"_s, {25, 25}, refresh);
    return ok ? 0 : 1;
}
