#pragma once

#include <QtGlobal>

// Random numbers; tests set the seed so draws repeat.
namespace Random {
// Uniform in [0, bound).
quint32 bounded(quint32 bound);
void setSeed(quint32 seed);
// Back to a seed from the system.
void reseedFromSystem();
} // namespace Random
