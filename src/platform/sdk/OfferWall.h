#pragma once

#include "platform/sdk/OfferWallDelegate.h"
#include "platform/sdk/OfferWallSetup.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class ViewController;

// Stand-in for an advertising network's offer-wall SDK. An object is the SDK initialised
// for one wall: it records what it was given (identifiers, user id, delegate, every opening
// with its host), and the implementation decides what opening looks like. The platform's
// set-up installs the desktop one (a wall screen of its own over the host); tests may install
// a recording fake over it.
class OfferWall : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<OfferWall *(const OfferWallSetup &setup, QObject *parent)>;

    struct Opening {
        QPointer<ViewController> host;
        OfferWallShow show;
    };

    // Initialises the SDK with the setup. Delegate-configured SDKs ask the delegate for the
    // application key, the user id and the log mode here; the answers join the setup.
    static OfferWall *create(const OfferWallSetup &setup, QObject *parent = nullptr);
    // What create() makes, installed once by the platform's set-up; without one a wall opens
    // nothing. Kept across the tests' resets.
    static void setDefaultFactory(Factory factory);
    // Tests install a factory of fakes over it; an empty one brings back the default.
    static void setFactory(Factory factory);

    const OfferWallSetup &setup() const { return m_setup; }
    QString userId() const { return m_setup.userId; }
    OfferWallDelegate *delegate() const { return m_setup.liveDelegate(); }

    // Opens the wall over the host; every call opens it again.
    void open(ViewController *host, const OfferWallShow &show = {});
    const QList<Opening> &openings() const { return m_openings; }

    // Points controllers: the application spends points of the SDK's balance.
    void consumePoints(int points);
    const QList<int> &consumed() const { return m_consumed; }
    // Asks the SDK for the balance it holds; a points controller answers through its delegate.
    void checkPoints();
    int checks() const { return m_checks; }

protected:
    OfferWall(const OfferWallSetup &setup, QObject *parent);
    virtual void showWall(ViewController *host, const OfferWallShow &show) = 0;
    virtual void consume(int points) = 0;
    virtual void queryBalance() {}

private:
    OfferWallSetup m_setup;
    QList<Opening> m_openings;
    QList<int> m_consumed;
    int m_checks = 0;
};
