#pragma once

#include <QString>
#include <optional>

namespace Sandbox {

class SqliteDb;

// What the web games keep: each sign-on string a page accepted, with the session it was
// first used in, and the plaza's likes (one per user and post).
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

    enum class LikeResult { Rewarded, AlreadyLiked, Failed };
    // The user likes the post: the reward is booked with the first like only. available gets
    // the balance after it.
    LikeResult like(const QString &userId, int postId, qint64 reward, qint64 nowMSecs, qint64 *available);

private:
    SqliteDb &m_db;
};

} // namespace Sandbox
