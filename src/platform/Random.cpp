/*
 * One process-wide generator, seeded from the system on first use, serves every draw; setSeed
 * replaces its state so that later draws repeat.
 */
#include "platform/Random.h"

#include <QRandomGenerator>

namespace {
QRandomGenerator &generator()
{
    static QRandomGenerator g(QRandomGenerator::system()->generate());
    return g;
}
} // namespace

namespace Random {
quint32 bounded(quint32 bound) { return generator().bounded(bound); }
void setSeed(quint32 seed) { generator().seed(seed); }
void reseedFromSystem() { generator().seed(QRandomGenerator::system()->generate()); }
} // namespace Random
