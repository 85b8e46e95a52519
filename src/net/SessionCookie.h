#pragma once

#include <QByteArray>
#include <QUrl>
#include <optional>

// The stored session cookie: "cookieObj", "cookiePath", "session_id" and "kCookie.json".
namespace SessionCookie {
// The "name=value" pairs to send to the URL, or nullopt before the first login (or when
// the stored cookie lacks a name, value, path or the URL a host).
std::optional<QByteArray> headerFor(const QUrl &url);
// Reads the Set-Cookie header of a login reply. Each header line is read on its own: split
// at ";", then each part at "="; a part named exactly "JSESSIONID" stores the session, a
// part named "Path" (trimmed) stores the path. Returns whether a session id was stored.
bool captureFromLoginReply(const QByteArray &setCookieHeader);
} // namespace SessionCookie
