#pragma once

// Shared by the programs that draw the committed artwork.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSizeF>
#include <QString>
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

} // namespace ArtKit
