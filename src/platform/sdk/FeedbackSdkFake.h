#pragma once

#include "platform/sdk/FeedbackSdk.h"

// The recording fake for tests: it records the showing and shows nothing.
class RecordingFeedbackSdk : public FeedbackSdk
{
public:
    // Installs a fresh fake as the SDK (undone by the test's reset) and returns it.
    static RecordingFeedbackSdk &install();

protected:
    void present(const Showing &showing) override { Q_UNUSED(showing); }
};
