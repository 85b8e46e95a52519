#pragma once

#include <QColor>

// The application's colours.
namespace AppColors {
inline QColor bar() { return QColor(90, 200, 150); }         // title bars
inline QColor accent() { return QColor(50, 200, 100); }      // figures, accents, grid lines
inline QColor background() { return QColor(236, 236, 236); } // screen backgrounds
inline QColor selectedRow() { return QColor(255, 190, 50); } // selected table rows
inline QColor systemGray() { return QColor(128, 128, 128); } // the platform's grey
} // namespace AppColors
