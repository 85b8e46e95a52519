#include "platform/QrCodeImage.h"

#include "platform/Log.h"

#include <QPainter>
#include <memory>

#include <qrencode.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int kQuietZone = 4; // modules of white around the code, as the standard asks

// One pixel per module, quiet zone included; a null image when nothing can be encoded.
QImage modules(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_L),
        &QRcode_free);
    if (!code) {
        Log::write(u"QR code: the text cannot be encoded"_s);
        return {};
    }
    const int width = code->width;
    const int total = width + 2 * kQuietZone;
    QImage image(total, total, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < width; ++y) {
        const unsigned char *row = code->data + static_cast<qsizetype>(y) * width;
        for (int x = 0; x < width; ++x)
            if (row[x] & 1)
                image.setPixel(x + kQuietZone, y + kQuietZone, qRgb(0, 0, 0));
    }
    return image;
}
} // namespace

namespace QrCodeImage {
QImage image(const QString &text, int side, qreal devicePixelRatio)
{
    const int pixels = std::max(1, qRound(side * devicePixelRatio));
    QImage out(pixels, pixels, QImage::Format_RGB32);
    out.fill(Qt::white);
    const QImage code = modules(text.toUtf8());
    if (!code.isNull()) {
        // Whole pixels per module; what is left over widens the white border evenly.
        const int scale = pixels / code.width();
        const int drawn = scale > 0 ? code.width() * scale : pixels;
        const QImage scaled = code.scaled(drawn, drawn, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QPainter painter(&out);
        painter.drawImage((pixels - drawn) / 2, (pixels - drawn) / 2, scaled);
    }
    out.setDevicePixelRatio(devicePixelRatio);
    return out;
}
} // namespace QrCodeImage
