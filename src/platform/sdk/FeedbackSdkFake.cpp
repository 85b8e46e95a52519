/*
 * Installs a new recording fake as the SDK; the reference is taken before ownership moves.
 */
#include "platform/sdk/FeedbackSdkFake.h"

RecordingFeedbackSdk &RecordingFeedbackSdk::install()
{
    auto fake = std::make_unique<RecordingFeedbackSdk>();
    RecordingFeedbackSdk &installed = *fake;
    FeedbackSdk::setInstance(std::move(fake));
    return installed;
}
