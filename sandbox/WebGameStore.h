#pragma once

#include <QString>
#include <optional>

namespace Sandbox {

class SqliteDb;

// What the web games keep: each sign-on string a page accepted, with the session it was
// first used in, the quiz's rounds (one per page load) and the plaza's likes (one per user
// and post).
class WebGameStore
{
public:
    explicit WebGameStore(SqliteDb &db)
        : m_db(db)
    {
    }

    bool createSchema();

    struct SignOn {
        QString userId;
        QString sessionId;
        qint64 firstUsedMSecs = 0;
    };
    // The sign-on string's first use; nullopt when it was never used.
    std::optional<SignOn> signOn(const QString &sso);
    // Notes its first use; false when it was used before (the first one stays).
    bool noteSignOn(const QString &sso, const SignOn &first);

    // A quiz page load's round for the user, with its answer; false when it cannot be kept.
    bool openQuizRound(const QString &round, const QString &userId, const QString &answer, qint64 nowMSecs);
    enum class QuizResult { Right, Wrong, NoRound, PointsNotEnough, Failed };
    struct QuizOutcome {
        QuizResult result = QuizResult::Failed;
        qint64 points = 0;
        qint64 available = 0; // the balance after it
    };
    // Plays the user's round opened since `openedAfterMSecs`, once: the win or the stake (the
    // stake is needed either way) on the account with the round's end, or nothing.
    QuizOutcome playQuizRound(const QString &round, const QString &userId, const QString &choice,
                              qint64 openedAfterMSecs, qint64 win, qint64 stake, qint64 nowMSecs);

    enum class LikeResult { Rewarded, AlreadyLiked, Failed };
    // The user likes the post: the reward is booked with the first like only. available gets
    // the balance after it.
    LikeResult like(const QString &userId, int postId, qint64 reward, qint64 nowMSecs, qint64 *available);

private:
    static constexpr qint64 kKeepRoundsMSecs = 24LL * 3600 * 1000;
    SqliteDb &m_db;
};

} // namespace Sandbox
