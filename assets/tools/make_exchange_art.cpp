// Draws the exchange's artwork (the tab's six reward buttons, normal and selected, the list's
// speaker icon, the Apple catalogue's product icons and the picture of an order's share) as PNG
// files at 1x and @2x, in the application's flat style.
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
// A device seen from the front: a rounded body with its screen, and a home button when it
// has one. 40 x 40 points.
void handheld(QPainter &p, const QSizeF &body, const QColor &colour, bool homeButton)
{
    const QRectF outer((40 - body.width()) / 2, (40 - body.height()) / 2, body.width(), body.height());
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(outer, 4, 4);
    const qreal side = outer.width() * 0.1;
    const QRectF screen = outer.adjusted(side, outer.height() * 0.12, -side, -outer.height() * 0.14);
    p.setBrush(QColor(70, 150, 220));
    p.drawRect(screen);
    if (homeButton) {
        p.setBrush(Qt::white);
        const qreal r = outer.height() * 0.045;
        p.drawEllipse(QPointF(outer.center().x(), outer.bottom() - outer.height() * 0.07), r, r);
    }
}

// An open laptop: screen and a wider base. 40 x 26 points.
void laptop(QPainter &p, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(6, 1, 28, 20), 2, 2);
    p.setBrush(QColor(70, 150, 220));
    p.drawRect(QRectF(8, 3, 24, 16));
    p.setBrush(colour.darker(115));
    QPainterPath base;
    base.moveTo(2, 22);
    base.lineTo(38, 22);
    base.lineTo(36, 25);
    base.lineTo(4, 25);
    base.closeSubpath();
    p.drawPath(base);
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

    const QColor silver(150, 155, 165);
    ok &= ArtKit::save(dir, u"icon_ipad_mini"_s, {40, 40}, [&](QPainter &p) { handheld(p, {28, 38}, silver, true); });
    ok &= ArtKit::save(dir, u"icon_iphone5c"_s, {40, 40}, [](QPainter &p) {
        handheld(p, {18, 38}, QColor(240, 90, 120), true);
    });
    ok &= ArtKit::save(dir, u"icon_iphone5s"_s, {40, 40}, [](QPainter &p) {
        handheld(p, {18, 38}, QColor(60, 60, 70), true);
    });
    ok &= ArtKit::save(dir, u"icon_mac_air"_s, {40, 26}, [&](QPainter &p) { laptop(p, silver); });
    ok &= ArtKit::save(dir, u"icon_mac_pro"_s, {40, 26}, [](QPainter &p) { laptop(p, QColor(110, 115, 125)); });
    ok &= ArtKit::save(dir, u"shareimage"_s, {120, 120}, shareImage);
    return ok ? 0 : 1;
}
