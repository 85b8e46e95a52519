#pragma once

// Shared by the programs that draw the committed artwork.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSizeF>
#include <QString>
#include <cmath>
#include <functional>

namespace ArtKit {

// The face the application's Chinese text renders in.
inline QFont font(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"), QStringLiteral("sans-serif")});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Every drawing works in points; it is written at 1x and, scaled, at @2x.
inline bool save(const QString &dir, const QString &name, const QSizeF &points,
                 const std::function<void(QPainter &)> &draw)
{
    for (int scale : {1, 2}) {
        QImage image((points * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        draw(painter);
        painter.end();
        const QString file = dir + u'/' + name + (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
        if (!image.save(file))
            return false;
    }
    return true;
}

// A rounded tile with a soft top highlight: the icon background of lists and pop-ups.
inline void roundedTile(QPainter &p, const QRectF &rect, qreal radius, const QColor &colour, int lighter)
{
    QLinearGradient g(0, 0, 0, rect.top() + rect.bottom()); // the glyph grid, equal margins
    g.setColorAt(0, colour.lighter(lighter));
    g.setColorAt(1, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(rect, radius, radius);
}

// A five-pointed star, point up, its tips on the outer radius and its notches on the inner.
inline QPainterPath star(const QPointF &centre, qreal outer, qreal inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? inner : outer;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    return path;
}

} // namespace ArtKit
