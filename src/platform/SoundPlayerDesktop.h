#pragma once

#include "platform/SoundPlayer.h"

// The desktop player: Qt Multimedia, loaded with the first sound.
class DesktopSoundPlayer : public SoundPlayer
{
protected:
    void start(const QString &resourcePath) override;
};
