#pragma once

#include "platform/sdk/OfferWall.h"

#include <QList>
#include <QString>

class QNetworkAccessManager;

// The desktop stand-in of every wall SDK: opening shows a wall screen over the host that
// names the network and the user and lists a few demo offers. Completing an offer does what
// the network would: a points controller adds to its balance and reports it to its delegate;
// the other walls' networks report the credit to the service's server (loopback only).
// Balances are kept per wall and user in the device folder, beside the keychain.
class DesktopOfferWall : public OfferWall
{
    Q_OBJECT
public:
    struct Offer {
        QString name;
        int points = 0;
    };
    static QList<Offer> demoOffers();

    DesktopOfferWall(const OfferWallSetup &setup, QObject *parent);
    // Makes it what OfferWall::create() gives.
    static void install();

    void completeOffer(int index);
    int balance() const { return m_balance; }
    bool reportsPointsToApp() const { return setup().kind == OfferWallKind::PointsController; }

signals:
    void statusChanged(const QString &text);

protected:
    void showWall(ViewController *host, const OfferWallShow &show) override;
    void consume(int points) override;
    void queryBalance() override;

private:
    void postCredit(int points);
    // The balance outlives the app, as a network keeps it on its own servers.
    void setBalance(int balance);
    QString balanceKey() const;

    QNetworkAccessManager *m_network = nullptr;
    int m_balance = 0;
};
