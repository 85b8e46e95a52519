#pragma once

#include <QObject>
#include <QPointer>

class Reachability;

// Watches the internet connection for the whole process: keeps "current_network_type" at
// "wifi", "gprs" or "" and alerts, at most once every 5 s, when the connection is lost.
class KorNetworkCheck : public QObject
{
    Q_OBJECT
public:
    static KorNetworkCheck &sharedInstance();

    void listening();
    void updateInterfaceWithReachability(Reachability *reach);
    static bool isExistenceNetwork();

    Reachability *internetReach = nullptr;
    QPointer<QObject> netBroken;

private:
    KorNetworkCheck();
    void observeChanges();
};
