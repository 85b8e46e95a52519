#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Digests, Base64 and single DES as the service speaks them.
namespace Crypto {

// MD5 of the UTF-8 bytes, 32 upper-case hex digits.
QString md5Hex(const QString &text);

QString base64Encode(const QByteArray &bytes);
// Strict standard Base64: white space skipped, '=' ignored; any other foreign character
// or a dangling single character gives nullopt.
std::optional<QByteArray> base64Decode(const QString &text);

enum class DesOperation { Encrypt, Decrypt };
// Single DES, ECB, PKCS#7 padding; the key is its first 8 bytes (shorter keys are
// zero-filled) and parity bits are ignored. nullopt on bad padding.
std::optional<QByteArray> des(const QByteArray &data, const QByteArray &key, DesOperation op);

} // namespace Crypto
