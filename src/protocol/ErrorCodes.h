#pragma once

#include <QString>

// The codes of the service's error replies, {"error": code}, spelled once for the client and
// the sandbox. Named after their text as the endpoints are ("session_error" -> sessionError).
namespace ErrorCode {
// The member of an error reply that holds its code.
inline const QString member = QStringLiteral("error");

// Codes the client tells apart.
inline const QString sessionError = QStringLiteral("session_error");    // no live session: sign in again
inline const QString tokenError = QStringLiteral("token_error");        // the client token is refused
inline const QString userTaskError = QStringLiteral("user_task_error"); // a task's report or claim is refused
inline const QString lockedAccount = QStringLiteral("帐号被封");        // the account is banned

// Codes only the service sends; the client shows them as any other error.
inline const QString serverError = QStringLiteral("server_error");
inline const QString notFound = QStringLiteral("not_found");
inline const QString methodNotAllowed = QStringLiteral("method_not_allowed");
inline const QString idempotencyKeyInvalid = QStringLiteral("idempotency_key_invalid");
inline const QString idempotencyKeyReused = QStringLiteral("idempotency_key_reused");
inline const QString idempotencyKeyLimit = QStringLiteral("idempotency_key_limit");
inline const QString payloadTooLarge = QStringLiteral("payload_too_large");           // a body above the cap
inline const QString unsupportedMediaType = QStringLiteral("unsupported_media_type"); // a compressed body

// Codes of the game pages' rounds, read by the pages' own scripts.
inline const QString ssoError = QStringLiteral("sso_error"); // the sign-on string is refused
inline const QString pointsNotEnough = QStringLiteral("points_not_enough");
inline const QString badRequest = QStringLiteral("bad_request");
inline const QString alreadyLiked = QStringLiteral("already_liked");
inline const QString roundOver = QStringLiteral("round_over"); // the page load's round was played, or there is none
} // namespace ErrorCode
