#pragma once

#include "platform/SoundPlayer.h"

// The recording fake for tests: it records the sound and plays nothing.
class RecordingSoundPlayer : public SoundPlayer
{
public:
    // Installs a fresh fake as the player (undone by the test's reset) and returns it.
    static RecordingSoundPlayer &install()
    {
        auto player = std::make_unique<RecordingSoundPlayer>();
        RecordingSoundPlayer &installed = *player;
        setInstance(std::move(player));
        return installed;
    }

protected:
    void start(const QString &resourcePath) override { Q_UNUSED(resourcePath); }
};
