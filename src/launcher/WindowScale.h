#pragma once

#include <QSize>
#include <functional>
#include <optional>

// How large the desktop draws the phone. Qt takes its scale factor once, as the application
// starts, so the scale is chosen and set before the application exists.
namespace WindowScale {
// The magnification when the screen is larger than the phone needs, and when no screen is known.
inline constexpr double kLargest = 2.0;
inline constexpr double kSmallest = 0.5;
// What a window manager adds around a window at any scale (title bar, borders), in pixels.
inline constexpr QSize kDecorations{16, 48};

// The largest scale, a multiple of 0.05 between kSmallest and kLargest, at which a window of
// `points` with its decorations fits the available area (in pixels at scale 1).
double fitting(QSize points, QSize available);

// The primary screen's available area (without panels and docks) in pixels at scale 1; empty
// when there is no screen. Reads it through a short-lived application made with the same
// arguments (-platform and the like): create the real one afterwards.
QSize availableArea(int argc, char **argv);

// `given` when there is one; else the fitting scale for the area `available` reads, asked
// only then.
double choose(std::optional<double> given, QSize points, const std::function<QSize()> &available);

// Sets the scale of the application about to be made (made with these arguments) to the one
// chosen for the primary screen. Returns it.
double apply(std::optional<double> given, QSize points, int argc, char **argv);
} // namespace WindowScale
