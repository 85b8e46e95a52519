#include "platform/Font.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Font {
QString systemFamily() { return u"Noto Sans CJK SC"_s; }
QString fixedFamily() { return u"Noto Sans Mono CJK SC"_s; }

QFont system(qreal size)
{
    QFont font = QGuiApplication::font();
    // Latin, digits and Han all come from the one face, so every line has the same metrics.
    font.setFamilies({systemFamily()});
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setBold(false);
    return font;
}

QFont boldSystem(qreal size)
{
    QFont font = system(size);
    font.setBold(true);
    return font;
}

void openFaces()
{
    // A character outside Latin, so that the Chinese face itself is loaded.
    for (const QFont &font : {system(14), boldSystem(14)})
        QFontMetricsF(font).horizontalAdvance(u"中"_s);
}

void useSystemFamilyEverywhere()
{
    QFont font = QGuiApplication::font();
    font.setFamilies({systemFamily()});
    // QApplication also drops the fonts it keeps per widget class from the desktop's theme.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setFont(font);
    else
        QGuiApplication::setFont(font);
}
} // namespace Font
