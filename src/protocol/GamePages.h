#pragma once

#include <QString>

// The game pages of the program's own site, spelled once for the client and the sandbox.
namespace GamePages {
// Below the server root.
inline const QString quiz = QStringLiteral("/api/sso/quiz/list");
inline const QString quizAnswer = QStringLiteral("/api/sso/quiz/answer");
inline const QString scratch = QStringLiteral("/api/sso/userScratch/index");
inline const QString scratchPlay = QStringLiteral("/api/sso/userScratch/scratch");
inline const QString plaza = QStringLiteral("/api/article/index");
inline const QString plazaLike = QStringLiteral("/api/article/like");
inline const QString jspPage = QStringLiteral("/viewJsp/to"); // ?jsp=<page>
inline const QString rockPaperScissorsJsp = QStringLiteral("api/ios_cq");
inline const QString rockPaperScissorsPlay = QStringLiteral("/viewJsp/cq/play");
inline const QString script = QStringLiteral("/webgames/game.js");
// Below the web site's root.
inline const QString chatBot = QStringLiteral("/WebLumenoApp/");
inline const QString chatBotReply = QStringLiteral("/WebLumenoApp/reply");

// What a round costs on the pages that take a stake.
inline constexpr qint64 stake = 10;
} // namespace GamePages
