#pragma once

#include <array>

// Values the client and the server must agree on. They are settings: these are the
// built-in defaults, and AppConfig (client) / SandboxConfig (server) may override them.
namespace Protocol {

// Added to the character codes of the 13 time digits, position i mod 7. Every entry is
// either <= 4 or >= 16 so that no scrambled digit is '>' or '?' (whose Base64 would
// bring '+' or '/' into a token), and at most 68 so that all stay printable ASCII.
inline constexpr std::array<int, 7> kCommonTimeTable{17, 29, 3, 41, 22, 35, 19};
inline constexpr std::array<int, 7> kLoginTimeTable{24, 2, 38, 16, 31, 45, 27};

// DES key of the enciphered score reports; only its first 8 bytes take effect.
inline constexpr char kReportKey[] = "Lm7kQ2vX";

inline constexpr char kTokenAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

inline constexpr char kApiPath[] = "/KorvexLumeno/api/v1/";
inline constexpr char kServerRootPath[] = "/KorvexLumeno";
inline constexpr char kSessionCookieName[] = "JSESSIONID";
// One value per user action, the same on any resend of it: the server acts once per key and
// account and answers a repeat with the reply it gave the first time.
inline constexpr char kIdempotencyKeyHeader[] = "Idempotency-Key";
inline constexpr char kDefaultServerRoot[] = "http://127.0.0.1:8642/KorvexLumeno";
inline constexpr int kDefaultSandboxPort = 8642;

} // namespace Protocol
