#pragma once

#include <QFont>

// The system font at a size in points (1 point is one logical pixel of the window).
namespace Font {
QFont system(qreal size);
QFont boldSystem(qreal size);
} // namespace Font
