#pragma once

#include <QObject>
#include <optional>

// The internet connection's reachability. Without any information the network counts as
// reachable (Wi-Fi), so a machine without a network manager is not taken as offline.
class Reachability : public QObject
{
    Q_OBJECT
public:
    enum class Status { NotReachable, ViaWiFi, ViaWWAN };
    static inline const QString ChangedNotification = QStringLiteral("NetworkReachabilityChangedNotification");

    static Reachability &internet();

    Status currentReachabilityStatus() const;
    // Posts ChangedNotification (object: this monitor) on every change from now on.
    void startNotifier();

    // The desktop's "network off" switch and tests force a status; nullopt follows the system.
    void forceStatus(std::optional<Status> status);

private:
    Reachability();
    void changed();
    std::optional<Status> m_forced;
    bool m_notifying = false;
};
