/*
 * Plays each sound through the entry that the sound module exports, looked up on the first start.
 */
#include "platform/SoundPlayerDesktop.h"

#include "platform/Log.h"
#include "platform/Module.h"
#include "platform/SoundModule.h"

using namespace Qt::StringLiterals;

namespace {
SoundModule::Play loadModule()
{
    return reinterpret_cast<SoundModule::Play>(
        Module::entry({SoundModule::kFileName, QStringLiteral(LUMENO_SOUND_MODULE), SoundModule::kEntry,
                       u"sound: cannot load the player"_s, u"sound: no player, sounds stay silent"_s}));
}
} // namespace

void DesktopSoundPlayer::start(const QString &resourcePath)
{
    // A function-local static, so the lookup happens once even when it fails. A null entry then
    // leaves every later sound silent.
    static const SoundModule::Play play = loadModule();
    if (play && !play(resourcePath))
        Log::write(u"sound: cannot play "_s + resourcePath);
}
