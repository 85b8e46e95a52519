#include "platform/sdk/FeedbackSdk.h"

#include "platform/Singletons.h"
#include "platform/ViewController.h"
#include "platform/sdk/FeedbackSdkDesktop.h"

namespace {
std::unique_ptr<FeedbackSdk> &current()
{
    static std::unique_ptr<FeedbackSdk> s;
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

FeedbackSdk &FeedbackSdk::instance()
{
    if (!current()) {
        current() = std::make_unique<DesktopFeedbackSdk>();
        registerReset();
    }
    return *current();
}

void FeedbackSdk::setInstance(std::unique_ptr<FeedbackSdk> sdk)
{
    current() = std::move(sdk);
    registerReset();
}

void FeedbackSdk::showFeedback(ViewController *host, const QString &appKey, const QVariantMap &dictionary)
{
    m_showings.append({host, appKey, dictionary});
    present(m_showings.last());
}
