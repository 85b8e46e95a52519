#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// Plays a bundled sound once. Each sound replaces the one before, as a screen keeps a single
// player. The desktop build plays through Qt Multimedia in a module loaded by the first sound
// (SoundPlayerDesktop.h); tests install the recording fake (SoundPlayerFake.h).
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    static SoundPlayer &instance();
    // Tests install a recording fake; nullptr brings back the desktop player.
    static void setInstance(std::unique_ptr<SoundPlayer> player);

    // A sound of the bundle by name and type: play("shake_match", "wav").
    void play(const QString &name, const QString &type);
    // "name.type" of every sound played, oldest first.
    const QStringList &played() const { return m_played; }

    // Where the bundle keeps a sound.
    static QString resourcePath(const QString &name, const QString &type);

protected:
    virtual void start(const QString &resourcePath) = 0;

private:
    QStringList m_played;
};
