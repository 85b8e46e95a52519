#pragma once

#include <QString>

// Members of the service's smaller replies, spelled once for the client and the sandbox, named
// as the record fields are ("create_at" -> createAt).
namespace ReplyField {
// A reward granted: the points and, for walls and the daily login, whether they were doubled.
inline const QString point = QStringLiteral("point");
inline const QString isDouble = QStringLiteral("isDouble"); // 1 when doubled

// The announcement of the home tab, kept as it came.
inline const QString title = QStringLiteral("title");
inline const QString body = QStringLiteral("body");
inline const QString createAt = QStringLiteral("create_at");

// A banner of the home tab; "url" is also a version offer's download address.
inline const QString picture = QStringLiteral("picture");
inline const QString url = QStringLiteral("url");

// A version offer
inline const QString versionName = QStringLiteral("versionName");
inline const QString content = QStringLiteral("content");

// Today's figures of the more menu: points earned and tasks done.
inline const QString sum = QStringLiteral("sum");
inline const QString count = QStringLiteral("count");

// A level gift already claimed: its task id.
inline const QString level = QStringLiteral("level");

// The paid shake: the plays used today; a play's prize text is its "title".
inline const QString taskCount = QStringLiteral("taskCount");

// A slot spin: the reels as text; its prize text is its "title".
inline const QString data = QStringLiteral("data");

// A retrieved password
inline const QString newPassword = QStringLiteral("newPassword");

// Today's liveness, one share per activity.
inline const QString signActive = QStringLiteral("signActive");
inline const QString yaoyiyaoActive = QStringLiteral("yaoyiyaoActive");
inline const QString taskActive = QStringLiteral("taskActive");
inline const QString refererActive = QStringLiteral("refererActive");
} // namespace ReplyField
