#pragma once

#include "platform/ViewController.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class OfferWallDelegate;

// The shapes of the advertising networks' wall SDKs.
enum class OfferWallKind {
    ClassOperations,       // a wall driven by class operations
    ManagerAndWallClasses, // a manager class holds the account, a wall class shows the offers
    ConfiguredController,  // configuration singleton, initialisation service and wall controller
    Manager,               // a manager object that presents its wall
    PlainFunctions,        // C functions: set keywords, show
    DelegateConfigured,    // class operations that ask a delegate for the account
    WallController,        // a wall view controller the host presents
    SelfPushingController, // a wall view controller that pushes itself
    WallObject,            // a wall object that shows its offers
    PointsController,      // configuration class and a points controller that reports points
    ReportedController,    // advertiser install report and a wall controller class
};

QString offerWallKindName(OfferWallKind kind);

using OfferWallValues = QList<QPair<QString, QString>>;

// What an application gives a wall SDK when it initialises it.
struct OfferWallSetup {
    int wallId = 0;
    OfferWallKind kind = OfferWallKind::WallObject;
    QString network;             // the network's name, as its wall shows it
    OfferWallValues identifiers; // publisher identifiers and keys, by role, in the order given
    QString userId;              // the user the network credits
    OfferWallValues options;     // the other settings (channel, flags), by name
    QStringList steps;           // the SDK calls the initialisation makes, in order
    // The screen the SDK shows over, for SDKs that are given it at initialisation.
    QPointer<ViewController> host;
    // Where the network's server reports credits for server-to-server walls (desktop only).
    QUrl creditUrl;

    // Held weakly; a destroyed delegate is never called.
    template<typename T>
    void setDelegate(T *d)
    {
        delegateObject = d;
        delegate = d;
    }
    OfferWallDelegate *liveDelegate() const { return delegateObject ? delegate : nullptr; }
    QPointer<QObject> delegateObject;
    OfferWallDelegate *delegate = nullptr;

    QString identifier(const QString &role) const;
    QString option(const QString &name) const;
};

// What an application gives a wall SDK when it opens the wall, beyond the host.
struct OfferWallShow {
    OfferWallValues options; // flags of the show call ("animated", "type", ...)
    std::function<void()> onShown;
    std::function<void()> onClosed;
    std::function<void(int errorCode)> onResult; // 0 = shown
};
