#pragma once

#include <QString>

namespace Sandbox {

// One exchange order: points spent on a reward, sent to an account the user gave.
struct Order {
    qint64 id = 0;
    QString userId;
    QString nickname; // the user's, when the order was listed
    QString itemId;   // "11" to "66"
    QString itemName;
    QString account; // exactly as the user typed it
    QString imei;
    qint64 price = 0;
    QString status; // "8": waiting for review
    qint64 createdMSecs = 0;
    bool shareRewarded = false;
};

} // namespace Sandbox
