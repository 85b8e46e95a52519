#pragma once

#include <QStringView>
#include <array>
#include <optional>

// The daily activities' figures that the client shows and checks and the server grants.
namespace Protocol {

// One level gift: its row (the claim button's tag), the level it needs and what it pays.
// A gift needs level × 200000 points earned in total; it is claimed as task tag + 30, and
// "users/level" names a claimed gift by that task id.
struct LevelGift {
    int tag;
    int level;
    qint64 reward;
};

inline constexpr qint64 kGiftPointsPerLevel = 200000;
inline constexpr int kGiftTaskIdBase = 30;

inline constexpr std::array<LevelGift, 11> kLevelGifts{{
    {0, 2, 5000},
    {1, 5, 50000},
    {2, 10, 100000},
    {3, 15, 100000},
    {4, 20, 100000},
    {5, 25, 100000},
    {6, 30, 150000},
    {7, 35, 150000},
    {8, 40, 150000},
    {9, 45, 150000},
    {10, 50, 200000},
}};

inline const LevelGift *levelGiftOfTag(int tag)
{
    for (const LevelGift &gift : kLevelGifts)
        if (gift.tag == tag)
            return &gift;
    return nullptr;
}

inline const LevelGift *levelGiftOfTask(int taskId) { return levelGiftOfTag(taskId - kGiftTaskIdBase); }

inline constexpr qint64 giftPointsNeeded(const LevelGift &gift) { return gift.level * kGiftPointsPerLevel; }

// The level that a number of sign-in days gives.
inline constexpr qint64 levelForSignDays(qint64 days) { return days / 3 + 1; }

// Sign-in rewards: plain, or after sharing to Qzone ("type" 1).
inline constexpr qint64 kSignInPoints = 2000;
inline constexpr qint64 kSignInSharedPoints = 3000;

// Daily liveness: the four shares in percent, and its reward, claimed as a finish report of
// task "100".
inline constexpr int kSignShare = 10;
inline constexpr int kShakeShare = 10;
inline constexpr int kTaskShare = 50;
inline constexpr int kTasksForFullShare = 5;
inline constexpr int kRefererShare = 30;
inline constexpr int kFullLiveness = 100;
inline constexpr qint64 kLivenessPoints = 100000;
inline constexpr std::u16string_view kLivenessTaskId = u"100";

// Inviter-code rewards: for naming an inviter (each side gets it), and for "0" (none).
inline constexpr qint64 kRefererPoints = 10000;
inline constexpr qint64 kNoRefererPoints = 5000;
inline constexpr std::u16string_view kNoRefererCode = u"0";
// An invitee counts as a valid invitation once it has earned this much.
inline constexpr qint64 kValidInviteePoints = 100000;

} // namespace Protocol
