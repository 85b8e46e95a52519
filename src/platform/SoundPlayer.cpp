/*
 * Keeps the process's one SoundPlayer in a slot that Singletons::resetAll empties, making a
 * desktop player when none is installed. play records "name.type" in m_played, then hands the
 * bundle path to the subclass's start.
 */
#include "platform/SoundPlayer.h"

#include "platform/Singletons.h"
#include "platform/SoundPlayerDesktop.h"

using namespace Qt::StringLiterals;

namespace {
struct CurrentPlayer;
std::unique_ptr<SoundPlayer> &current()
{
    return Singletons::resettable<CurrentPlayer, std::unique_ptr<SoundPlayer>>();
}
} // namespace

SoundPlayer &SoundPlayer::instance()
{
    if (!current())
        current() = std::make_unique<DesktopSoundPlayer>();
    return *current();
}

void SoundPlayer::setInstance(std::unique_ptr<SoundPlayer> player) { current() = std::move(player); }

QString SoundPlayer::resourcePath(const QString &name, const QString &type)
{
    // play("shake_match", "wav") resolves to ":/sounds/shake_match.wav".
    return u":/sounds/"_s + name + u'.' + type;
}

void SoundPlayer::play(const QString &name, const QString &type)
{
    m_played.append(name + u'.' + type);
    start(resourcePath(name, type));
}
