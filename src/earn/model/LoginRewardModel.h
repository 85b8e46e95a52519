#pragma once

#include "net/FeatureModel.h"

// The login reward: claimed once after a sign-in marked it due, booked when the server grants
// points for it.
class LoginRewardModel : public FeatureModel
{
    Q_OBJECT
public:
    LoginRewardModel();

    // A sign-in marked the reward due and it has not been asked for since.
    static bool isDue();
    // Asks for it (once per sign-in: the mark is taken first).
    void selectPoint();

protected:
    void reply(const HttpResult &result, const Reply::Parsed &parsed) override;
};
