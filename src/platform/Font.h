#pragma once

#include <QFont>
#include <QString>

// The system font at a size in points (1 point is one logical pixel of the window).
//
// Chinese text is drawn in the Simplified Chinese face whatever the desktop's locale:
// fontconfig would otherwise pick the Japanese forms of the shared Han characters.
namespace Font {
// The face of the system font.
QString systemFamily();
// Its monospaced form, for web pages that ask for a fixed-width face.
QString fixedFamily();
QFont system(qreal size);
QFont boldSystem(qreal size);
// Makes the system face the application's default font, so that widgets that never set a
// font (text fields, alerts) draw Chinese in it too. Call once the application exists.
void useSystemFamilyEverywhere();
// Opens the system face's regular and bold files now, a few milliseconds each that the first
// text drawn in them would otherwise wait for: for when the application waits anyway.
void openFaces();
} // namespace Font
