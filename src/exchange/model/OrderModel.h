#pragma once

#include "net/FeatureModel.h"
#include "net/KeyedAction.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// A reward's order and the share reward that may follow it, from the user's confirmation to
// what the server settled, booked once. The model lives for the process: an answer that comes
// after the order form has gone is still booked.
//
// Each moves points, so each goes under its key (KeyedAction). A reply lost on the way (a
// time-out, a cut connection) may hide what the server did: the model asks again by itself
// under the same key and books the server's answer once. Meanwhile the user's next try of the
// same order is that order again. An answer that comes after a re-login brought the server's
// record books nothing, since that record may hold the order already; the record is fetched
// again instead.
class OrderModel : public FeatureModel
{
    Q_OBJECT
public:
    // What the user confirmed: the receiving account, the reward's id and the price in points.
    struct Order {
        QString account;
        QString withdrawType;
        qint64 price = 0;
    };

    OrderModel();
    ~OrderModel() override;

    // Sends the order. While the last order's outcome is unknown, the same order goes again
    // under its key; a different one is an order of its own, with a key of its own.
    KeyedAction::Sent placeOrder(const Order &order);
    // Claims the share reward of the last accepted order.
    void claimShareReward();

    bool orderOutcomeUnknown() const { return m_order.action && m_order.action->outcomeUnknown(); }
    // The keys of the actions under way or of unknown outcome; empty once settled.
    QByteArray orderKey() const { return m_order.action ? m_order.action->key() : QByteArray(); }
    QByteArray shareKey() const { return m_share.action ? m_share.action->key() : QByteArray(); }

signals:
    // The server accepted an order, booked already unless the server's record held it: the
    // success pop-up, with the icon of the reward type.
    void orderAccepted(int rewardTypeCode);

protected:
    void reply(const HttpResult &result, const Reply::Parsed &parsed) override;

private:
    // One kind of action and what it is about (the order's account and reward, the order a
    // share is claimed for): the same subject goes again under the kept key; another subject
    // leaves the one in doubt to the server's record and starts afresh, as a new key did.
    struct Keyed {
        std::unique_ptr<KeyedAction> action;
        QStringList subject;
    };
    KeyedAction &actionFor(Keyed &keyed, const QStringList &subject,
                           void (OrderModel::*ended)(const KeyedAction::Answer &));
    void orderEnded(const KeyedAction::Answer &answer);
    void shareEnded(const KeyedAction::Answer &answer);

    Keyed m_order;
    Keyed m_share;
    // The order under way or of unknown outcome, as first sent, and its key.
    Order m_pending;
    QByteArray m_pendingKey;
    QByteArray m_acceptedOrderKey;
};
