// Draws the exchange tab's artwork (the six reward buttons, normal and selected, the
// list's speaker icon and the picture of an order's share) as PNG files at 1x and @2x, in the application's flat style.
//
//   cmake --build <build dir> --target lumeno_make_exchange_art
//   QT_QPA_PLATFORM=offscreen <build dir>/assets/tools/lumeno_make_exchange_art assets/images
//
// The PNGs are committed; run this again after changing a drawing here.

#include "ArtKit.h"
#include <QDir>
#include <QGuiApplication>

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {
// A 100 x 90 button: a rounded tile with a short mark and the reward's name below it.
void rewardButton(QPainter &p, const QColor &colour, const QString &mark, const QString &name, bool selected)
{
    const QColor base = selected ? colour.darker(125) : colour;
    ArtKit::roundedTile(p, QRectF(4, 4, 92, 82), 12, base, selected ? 105 : 120);
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(mark.size() > 2 ? 20 : 26, true));
    p.drawText(QRectF(4, 10, 92, 42), Qt::AlignCenter, mark);
    p.setFont(ArtKit::font(14, true));
    p.drawText(QRectF(4, 54, 92, 24), Qt::AlignCenter, name);
}

void speaker(QPainter &p)
{
    const QColor colour(248, 141, 39);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPainterPath body;
    body.moveTo(2, 7);
    body.lineTo(6, 7);
    body.lineTo(10, 3);
    body.lineTo(10, 15);
    body.lineTo(6, 11);
    body.lineTo(2, 11);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(8, 5, 6, 8), -60 * 16, 120 * 16);
    p.drawArc(QRectF(7, 2, 10, 14), -60 * 16, 120 * 16);
}
// The picture that goes with an order's share to WeChat moments: the application's mark.
void shareImage(QPainter &p)
{
    ArtKit::roundedTile(p, QRectF(0, 0, 120, 120), 24, QColor(50, 200, 100), 120);
    p.setPen(Qt::white);
    p.setFont(ArtKit::font(26, true));
    p.drawText(QRectF(0, 20, 120, 50), Qt::AlignCenter, u"Lumeno"_s);
    p.setFont(ArtKit::font(15, true));
    p.drawText(QRectF(0, 66, 120, 30), Qt::AlignCenter, u"免费赚Lumbi"_s);
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"assets/images"_s;
    QDir().mkpath(dir);
    bool ok = true;
    struct Reward {
        QString file;
        QColor colour;
        QString mark;
        QString name;
    };
    const QList<Reward> rewards = {
        {u"icon_qb"_s, QColor(240, 170, 30), u"Q"_s, u"Q币"_s},
        {u"icon_qq"_s, QColor(60, 140, 230), u"QQ"_s, u"QQ会员"_s},
        {u"icon_zfb"_s, QColor(20, 150, 220), u"支"_s, u"支付宝"_s},
        {u"icon_fee"_s, QColor(50, 190, 110), u"话"_s, u"话费"_s},
        {u"icon_cft"_s, QColor(240, 120, 50), u"财"_s, u"财付通"_s},
        {u"icon_apple"_s, QColor(120, 120, 130), u"苹果"_s, u"苹果产品"_s},
    };
    for (const Reward &r : rewards) {
        for (bool selected : {false, true})
            ok &= ArtKit::save(dir, selected ? r.file + u"_selected"_s : r.file, {100, 90},
                               [&](QPainter &p) { rewardButton(p, r.colour, r.mark, r.name, selected); });
    }
    ok &= ArtKit::save(dir, u"icon_voice"_s, {18, 18}, speaker);
    ok &= ArtKit::save(dir, u"shareimage"_s, {120, 120}, shareImage);
    return ok ? 0 : 1;
}
