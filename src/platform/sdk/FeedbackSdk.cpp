/*
 * Keeps one process-wide FeedbackSdk, made lazily as the desktop implementation unless one was
 * installed. It records each showing before handing it to the subclass's present.
 */
#include "platform/sdk/FeedbackSdk.h"

#include "platform/Singletons.h"
#include "platform/ViewController.h"
#include "platform/sdk/FeedbackSdkDesktop.h"

namespace {
struct CurrentSdk;
std::unique_ptr<FeedbackSdk> &current() { return Singletons::resettable<CurrentSdk, std::unique_ptr<FeedbackSdk>>(); }
} // namespace

FeedbackSdk &FeedbackSdk::instance()
{
    // After setInstance(nullptr) clears it, the next call here makes the desktop version again.
    if (!current())
        current() = std::make_unique<DesktopFeedbackSdk>();
    return *current();
}

void FeedbackSdk::setInstance(std::unique_ptr<FeedbackSdk> sdk) { current() = std::move(sdk); }

void FeedbackSdk::showFeedback(ViewController *host, const QString &appKey, const QVariantMap &dictionary)
{
    m_showings.append({host, appKey, dictionary});
    present(m_showings.last());
}
