#include "launcher/WindowScale.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <vector>

namespace WindowScale {

double fitting(QSize points, QSize available)
{
    if (points.isEmpty() || available.isEmpty())
        return kLargest;
    const double across = double(available.width() - kDecorations.width()) / points.width();
    const double down = double(available.height() - kDecorations.height()) / points.height();
    // Rounded down to twentieths, a scale as a user would give it with --scale; the epsilon
    // keeps an exact twentieth from flooring to the one below through rounding.
    const double steps = std::floor(std::min(across, down) * 20 + 1e-9) / 20;
    return std::clamp(steps, kSmallest, kLargest);
}

QSize availableArea(int argc, char **argv)
{
    // The application takes out the options it reads: it gets copies of the pointers.
    std::vector<char *> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    int count = argc;
    // Measured at scale 1, whatever the environment asks for.
    const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCALE_FACTOR");
    QSize area;
    {
        QGuiApplication probe(count, arguments.data());
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry().size();
    }
    if (!asked.isNull())
        qputenv("QT_SCALE_FACTOR", asked);
    return area;
}

double choose(std::optional<double> given, QSize points, const std::function<QSize()> &available)
{
    return given ? *given : fitting(points, available());
}

double apply(std::optional<double> given, QSize points, int argc, char **argv)
{
    const double scale = choose(given, points, [&] { return availableArea(argc, argv); });
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    return scale;
}

} // namespace WindowScale
