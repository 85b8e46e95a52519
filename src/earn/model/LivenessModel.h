#pragma once

#include "net/ActionKey.h"
#include "net/FeatureModel.h"

// Today's liveness: the four daily tasks' shares as the server measures them, and the claim of
// the reward for a full 100 %, sent as a finish report of its own.
class LivenessModel : public FeatureModel
{
    Q_OBJECT
public:
    static inline const QString kTaskId = QStringLiteral("100");
    static inline const QString kPoints = QStringLiteral("100000");

    struct Figures {
        qint64 sign = 0;
        qint64 yaoyiyao = 0;
        qint64 task = 0;
        qint64 referer = 0;
        qint64 total = 0; // their sum, held at the ends of the 64-bit range
    };

    LivenessModel();

    // Asks for today's figures; none count until they come.
    void loadFigures();
    const Figures &figures() const { return m_figures; }
    // The bar's fill, 0 to 1, as the total shows it.
    double progress() const;

    // The reward is claimed at a full 100 %; else the user is told.
    void claim();
    // The finish report of the claim; sent again while unanswered, it is the same report.
    void sendClaim(const QString &points, const QString &taskId);

signals:
    void figuresChanged(const LivenessModel::Figures &figures);
    // The server paid the day's reward.
    void claimed();

protected:
    void reply(const HttpResult &result, const Reply::Parsed &parsed) override;

private:
    void figuresReply(const HttpResult &result, const Reply::Parsed &parsed);
    void claimReply(const Reply::Parsed &parsed);

    Figures m_figures;
    ActionKey m_claimKey;
};
