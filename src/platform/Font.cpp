#include "platform/Font.h"

#include <QGuiApplication>
#include <cmath>

namespace Font {
QFont system(qreal size)
{
    QFont font = QGuiApplication::font();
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
} // namespace Font
