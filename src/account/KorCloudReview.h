#pragma once

#include <QString>
#include <QtGlobal>

class Alert;

// Asks the user to rate the application in the App Store: "下次吧" postpones, "现在去评分"
// opens the application's page there. Every request shows the prompt again, whatever was
// answered before.
class KorCloudReview
{
public:
    static inline const QString kNeverRateKey = QStringLiteral("neverRate");
    enum Button { kLaterButton = 0, kRateButton = 1 };

    static KorCloudReview &sharedInstance();

    // Keeps the id and shows the prompt.
    Alert *reviewFor(qint64 appleId);
    void alertViewClickedButtonAtIndex(int buttonIndex);
    qint64 appleID() const { return m_appleID; }

private:
    KorCloudReview() = default;
    qint64 m_appleID = 0;
};
