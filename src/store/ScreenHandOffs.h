#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// What a screen hands the screen it opens, through KorBusinessContext's parameter dictionary:
// one type per hand-off, its keys spelled only here.
namespace HandOff {

// The records container's page (0 my data, 1 tasks, 2 exchanges, 3 invitations), from the
// mine tab and the home tab's record buttons; the container and its pages read it.
struct RecordsPage {
    static inline const QString kKey = QStringLiteral("indexFromMineHomePage");
    static inline const QString kExchangeKey = QStringLiteral("FromHomePageToMineExchangeRcd");

    static void give(int page);
    // Whatever was given, as text; nullopt when nothing was.
    static std::optional<QString> given();
    // The container was left: nothing is handed to its next opening.
    static void clear();
};

// The order form's item, from a row of a reward catalogue.
struct ExchangeOrder {
    QString itemName;   // the item as the price table names it
    QString lumbiValue; // the catalogue's price text
    QString catalogue;  // the class name of the catalogue screen

    // Replaces whatever the dictionary held.
    void give() const;
    static ExchangeOrder taken();
};

// The task centre's row chosen, counted from its first task.
struct TaskCentreRow {
    static void give(int row);
};

// The reward card's message: the title of the slot machine's draw; none clears it.
struct RewardMessage {
    static inline const QString kKey = QStringLiteral("getRewardMsg");

    static void give(const std::optional<QString> &message);
    static QString taken();
};

// A row of the game centre to open as it appears.
struct GameCentreRow {
    static std::optional<qint64> taken();
};

// Where the "more" menu was sent from and what it sends on: a row to open as it appears, and
// the promotion guide's way back.
struct MoreMenuRoute {
    enum class Flag {
        FromExchange,   // complete the account: opened from the exchange tab
        FromGameCenter, // ...or from the game centre
        FromSpreadMan,  // back from the promotion page: open today's earnings
        FromMoreMenu,   // the account settings were opened from the menu
    };
    // The value as given; the readers decide what counts as set.
    static QVariant value(Flag flag);
    static void set(Flag flag, const QString &value);
};
} // namespace HandOff
