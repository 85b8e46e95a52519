// Draws the shake lotteries' artwork (the picture behind the logo and the logo's two halves)
// as PNG files at 1x and @2x, and synthesises their two short sounds as 16-bit mono WAV files.
//
//   cmake --build <build dir> --target lumeno_make_shake_art
//   QT_QPA_PLATFORM=offscreen <build dir>/assets/tools/lumeno_make_shake_art assets/images assets/sounds
//
// The files are committed; run this again after changing a drawing or a sound here.

#include "ArtKit.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
const QColor kGreen(50, 200, 100);
const QColor kOrange(248, 141, 39);

// A gift box with a bow among coins: what the parted logo uncovers. 320 x 240 points.
void picture(QPainter &p)
{
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(255, 247, 225));
    sky.setColorAt(1, QColor(255, 226, 170));
    p.fillRect(QRectF(0, 0, 320, 240), sky);
    p.setPen(Qt::NoPen);
    for (const auto &[x, y, r] : {std::tuple{60.0, 170.0, 16.0},
                                  {258.0, 160.0, 20.0},
                                  {96.0, 70.0, 11.0},
                                  {232.0, 66.0, 13.0},
                                  {44.0, 110.0, 9.0},
                                  {282.0, 108.0, 10.0}}) {
        p.setBrush(QColor(250, 200, 40));
        p.drawEllipse(QPointF(x, y), r, r);
        p.setBrush(QColor(255, 225, 110));
        p.drawEllipse(QPointF(x, y), r * 0.65, r * 0.65);
    }
    ArtKit::roundedTile(p, QRectF(110, 100, 100, 84), 8, QColor(230, 60, 60), 120);
    p.setBrush(QColor(200, 40, 40));
    p.drawRoundedRect(QRectF(102, 86, 116, 24), 6, 6);
    p.setBrush(kGreen);
    p.drawRect(QRectF(152, 86, 16, 98));
    QPainterPath bow;
    bow.moveTo(160, 86);
    bow.cubicTo(130, 50, 112, 78, 160, 86);
    bow.moveTo(160, 86);
    bow.cubicTo(190, 50, 208, 78, 160, 86);
    p.drawPath(bow);
    p.setBrush(Qt::white);
    p.drawPath(ArtKit::star(QPointF(160, 140), 16, 7));
}

// One half of the round logo: a green disc with a phone in motion, cut across the middle.
void logoHalf(QPainter &p, bool upper)
{
    p.setClipRect(QRectF(0, 0, 200, 120));
    p.translate(0, upper ? 0 : -120);
    const QPointF centre(100, 120);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(centre, 92, 92);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(centre, 74, 74);
    p.save();
    p.translate(centre);
    p.rotate(-15);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(-26, -46, 52, 92), 8, 8);
    p.setBrush(kOrange);
    p.drawRect(QRectF(-21, -36, 42, 70));
    p.restore();
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (const qreal r : {58.0, 70.0}) {
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 140 * 16, 40 * 16);
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), -40 * 16, 40 * 16);
    }
}

// 16-bit mono PCM at 22.05 kHz.
constexpr int kRate = 22050;

bool writeWav(const QString &file, const std::vector<double> &samples)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QDataStream s(&out);
    s.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataBytes = static_cast<quint32>(samples.size() * 2);
    out.write("RIFF");
    s << quint32(36 + dataBytes);
    out.write("WAVEfmt ");
    s << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2) << quint16(2) << quint16(16);
    out.write("data");
    s << dataBytes;
    for (const double v : samples)
        s << qint16(std::lround(std::clamp(v, -1.0, 1.0) * 32000));
    return s.status() == QDataStream::Ok;
}

// A rattle: three bursts of filtered noise under a falling tone, about 0.6 s.
std::vector<double> shakeSound()
{
    QRandomGenerator noise(20131101);
    std::vector<double> out(static_cast<size_t>(kRate * 0.6));
    double smooth = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double burst = std::fmod(t, 0.2);
        const double envelope = std::exp(-burst * 25);
        smooth = 0.7 * smooth + 0.3 * (noise.generateDouble() * 2 - 1);
        const double tone = std::sin(2 * M_PI * (420 - 300 * t) * t) * 0.3;
        out[i] = (smooth * 0.8 + tone) * envelope * 0.8;
    }
    return out;
}

// A bright rising chime of three notes, about 0.7 s.
std::vector<double> matchSound()
{
    const double notes[] = {784, 988, 1319};
    std::vector<double> out(static_cast<size_t>(kRate * 0.7), 0.0);
    for (int n = 0; n < 3; ++n) {
        const size_t start = static_cast<size_t>(kRate * 0.12 * n);
        for (size_t i = start; i < out.size(); ++i) {
            const double t = double(i - start) / kRate;
            const double envelope = std::exp(-t * 6) * std::min(1.0, t * 200);
            out[i] += 0.3 * envelope * (std::sin(2 * M_PI * notes[n] * t) + 0.3 * std::sin(4 * M_PI * notes[n] * t));
        }
    }
    return out;
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString images = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"assets/images"_s;
    const QString sounds = argc > 2 ? QString::fromLocal8Bit(argv[2]) : u"assets/sounds"_s;
    QDir().mkpath(images);
    QDir().mkpath(sounds);
    bool ok = ArtKit::save(images, u"shakehideimg_man2"_s, {320, 240}, picture);
    ok &= ArtKit::save(images, u"shake_logo_up"_s, {200, 120}, [](QPainter &p) { logoHalf(p, true); });
    ok &= ArtKit::save(images, u"shake_logo_down"_s, {200, 120}, [](QPainter &p) { logoHalf(p, false); });
    ok &= writeWav(sounds + u"/shake_sound_male.wav"_s, shakeSound());
    ok &= writeWav(sounds + u"/shake_match.wav"_s, matchSound());
    return ok ? 0 : 1;
}
