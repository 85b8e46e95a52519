#pragma once

#include <QImage>
#include <QString>

// A QR code of a text (UTF-8 bytes in 8-bit mode, error correction level L, case kept), drawn
// black on white as a square of `side` points at the given pixel ratio. Modules are whole
// pixels (scaled without smoothing) inside a quiet zone, so scanners read it at any size.
// An empty text, or one too long for any version, gives a plain white square.
namespace QrCodeImage {
QImage image(const QString &text, int side, qreal devicePixelRatio = 2.0);
} // namespace QrCodeImage
