#include "platform/SoundPlayer.h"

#include "platform/Singletons.h"
#include "platform/SoundPlayerDesktop.h"

using namespace Qt::StringLiterals;

namespace {
std::unique_ptr<SoundPlayer> &current()
{
    static std::unique_ptr<SoundPlayer> s;
    return s;
}
bool &resetRegistered()
{
    static bool registered = false;
    return registered;
}
void registerReset()
{
    if (resetRegistered())
        return;
    resetRegistered() = true;
    Singletons::onReset([] {
        current().reset();
        resetRegistered() = false;
    });
}
} // namespace

SoundPlayer &SoundPlayer::instance()
{
    if (!current()) {
        current() = std::make_unique<DesktopSoundPlayer>();
        registerReset();
    }
    return *current();
}

void SoundPlayer::setInstance(std::unique_ptr<SoundPlayer> player)
{
    current() = std::move(player);
    registerReset();
}

QString SoundPlayer::resourcePath(const QString &name, const QString &type)
{
    return u":/sounds/"_s + name + u'.' + type;
}

void SoundPlayer::play(const QString &name, const QString &type)
{
    m_played.append(name + u'.' + type);
    start(resourcePath(name, type));
}
