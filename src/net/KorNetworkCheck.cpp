/*
 * A process-wide singleton that follows reachability changes, stores the current network type in
 * user defaults and, when the network is unreachable, shows a notice whose button ends the
 * process. The notice is rate-limited through a timestamp shared with the business context.
 * listening() saves a flag, subscribes to reachability changes, starts the internet notifier and
 * applies the current status at once. From then on the flag decides whether the observer is
 * dropped on entering the background and added again on becoming active.
 */
#include "net/KorNetworkCheck.h"

#include "net/Reply.h"
#include "net/RequestFeedback.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "platform/Singletons.h"
#include "platform/Terminator.h"
#include "platform/UserDefaults.h"
#include "store/KorBusinessContext.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {
const QString kListening = u"isListeningNetwork"_s;
}

KorNetworkCheck &KorNetworkCheck::sharedInstance()
{
    // Singletons::onReset destroys the instance, so the next call builds a fresh one and registers
    // the reset again.
    static std::unique_ptr<KorNetworkCheck> c;
    if (!c) {
        c.reset(new KorNetworkCheck);
        Singletons::onReset([] { c.reset(); });
    }
    return *c;
}

KorNetworkCheck::KorNetworkCheck()
{
    NotificationCenter::addObserver(this, NotificationCenter::DidEnterBackground, [this](const auto &) {
        // Nothing happens until listening() has set the flag. Because the flag is persisted, it
        // also holds for a later launch.
        if (UserDefaults::flag(kListening))
            NotificationCenter::removeObserver(this, Reachability::ChangedNotification);
    });
    NotificationCenter::addObserver(this, NotificationCenter::DidBecomeActive, [this](const auto &) {
        if (UserDefaults::flag(kListening))
            observeChanges();
    });
}

void KorNetworkCheck::observeChanges()
{
    NotificationCenter::addObserver(this, Reachability::ChangedNotification, [this](const auto &n) {
        // The notification's object should be the Reachability. Anything else casts to null, and
        // updateInterfaceWithReachability ignores null.
        updateInterfaceWithReachability(qobject_cast<Reachability *>(n.object.template value<QObject *>()));
    });
}

void KorNetworkCheck::listening()
{
    UserDefaults::setFlag(kListening, true);
    observeChanges();
    internetReach = &Reachability::internet();
    internetReach->startNotifier();
    // Applies the status right away instead of waiting for the first change.
    updateInterfaceWithReachability(internetReach);
}

void KorNetworkCheck::updateInterfaceWithReachability(Reachability *reach)
{
    if (!reach)
        return;
    switch (reach->currentReachabilityStatus()) {
    case Reachability::Status::ViaWiFi:
        UserDefaults::setString(u"current_network_type"_s, u"wifi"_s);
        return;
    case Reachability::Status::ViaWWAN:
        UserDefaults::setString(u"current_network_type"_s, u"gprs"_s);
        return;
    case Reachability::Status::NotReachable:
        break;
    }
    // The type is cleared before the rate check, so it stays accurate even when no alert is shown.
    UserDefaults::setString(u"current_network_type"_s, QString());
    auto &context = KorBusinessContext::sharedInstance();
    const qint64 now = Clock::currentSecsSinceEpoch();
    // Within 5 s of the last recorded time no alert is raised. For example, with currentTime 100,
    // a loss at 105 returns here; one at 106 alerts and stores 106.
    if (now - context.currentTime <= 5)
        return;
    context.currentTime = now;
    netBroken =
        RequestFeedback::current().tell(u"提示信息"_s, u"网络连接失败,请联网后重试。"_s, {Reply::kOk}, [](int index) {
            // OK is the only button, at index 0, so pressing it ends the process with status 0.
            if (index == 0)
                Terminator::terminate(0);
        });
}

bool KorNetworkCheck::isExistenceNetwork()
{
    return Reachability::internet().currentReachabilityStatus() != Reachability::Status::NotReachable;
}
