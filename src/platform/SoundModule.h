#pragma once

#include <QString>

// Qt Multimedia lives in a module of its own, loaded by the first sound: linked in, it would
// load its back end on every launch. The module and the platform meet only through this entry.
namespace SoundModule {
// Plays the resource once, replacing the sound before; false when it cannot be played.
using Play = bool (*)(const QString &resourcePath);
inline constexpr char kEntry[] = "lumenoPlaySound";
inline constexpr char kFileName[] = "liblumeno_sound.so";
} // namespace SoundModule
