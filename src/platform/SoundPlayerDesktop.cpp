#include "platform/SoundPlayerDesktop.h"

#include "platform/Log.h"
#include "platform/SoundModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

using namespace Qt::StringLiterals;

namespace {
// Next to the executable first, then where the build put it.
SoundModule::Play loadModule()
{
    const QStringList places = {QCoreApplication::applicationDirPath() + u'/' + QLatin1String(SoundModule::kFileName),
                                QStringLiteral(LUMENO_SOUND_MODULE)};
    for (const QString &path : places) {
        if (!QFileInfo::exists(path))
            continue;
        QLibrary library(path);
        if (auto entry = reinterpret_cast<SoundModule::Play>(library.resolve(SoundModule::kEntry)))
            return entry; // the library stays loaded for the process
        Log::write(u"sound: cannot load the player: "_s + library.errorString());
    }
    Log::write(u"sound: no player, sounds stay silent"_s);
    return nullptr;
}
} // namespace

void DesktopSoundPlayer::start(const QString &resourcePath)
{
    static const SoundModule::Play play = loadModule();
    if (play && !play(resourcePath))
        Log::write(u"sound: cannot play "_s + resourcePath);
}
