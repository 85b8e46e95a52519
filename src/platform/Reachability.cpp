#include "platform/Reachability.h"

#include "platform/NotificationCenter.h"
#include "platform/Singletons.h"

#include <QNetworkInformation>
#include <QTimer>
#include <memory>

Reachability &Reachability::internet()
{
    static std::unique_ptr<Reachability> r;
    if (!r) {
        r.reset(new Reachability);
        Singletons::onReset([] { r.reset(); });
    }
    return *r;
}

namespace {
// Past the launch: the loading screen's slide to the tabs ends some 450 ms in, and a backend
// loaded during it costs the slide a frame.
constexpr int kBackendDelayMs = 1000;
} // namespace

Reachability::Reachability()
{
    // Loading the system's backend blocks on the system bus for several milliseconds; it is
    // done once the launch is over, and until then the status is unknown, which counts as
    // reachable.
    QTimer::singleShot(kBackendDelayMs, this, [this] {
        if (!QNetworkInformation::instance())
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
        if (auto *info = QNetworkInformation::instance()) {
            connect(info, &QNetworkInformation::reachabilityChanged, this, &Reachability::changed);
            connect(info, &QNetworkInformation::transportMediumChanged, this, &Reachability::changed);
            if (currentReachabilityStatus() != Status::ViaWiFi)
                changed();
        }
    });
}

Reachability::Status Reachability::currentReachabilityStatus() const
{
    if (m_forced)
        return *m_forced;
    const auto *info = QNetworkInformation::instance();
    if (!info)
        return Status::ViaWiFi;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return Status::NotReachable;
    case QNetworkInformation::Reachability::Unknown:
        return Status::ViaWiFi;
    default:
        break;
    }
    return info->transportMedium() == QNetworkInformation::TransportMedium::Cellular ? Status::ViaWWAN
                                                                                     : Status::ViaWiFi;
}

void Reachability::startNotifier() { m_notifying = true; }

void Reachability::forceStatus(std::optional<Status> status)
{
    m_forced = status;
    changed();
}

void Reachability::changed()
{
    if (m_notifying)
        NotificationCenter::post(ChangedNotification, QVariant::fromValue<QObject *>(this));
}
