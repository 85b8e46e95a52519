/*
 * Provides the MD5 hex digest, Base64 in both directions and single DES in ECB mode with PKCS#7
 * padding, using Qt and Nettle. Each function stands on its own and shares no state with the
 * others. Decoding and decryption return nullopt rather than partial data when the input cannot be
 * read.
 */
#include "protocol/Crypto.h"

#include <QCryptographicHash>

#include <nettle/des.h>

#include <cstring>

namespace Crypto {

QString md5Hex(const QString &text)
{
    // The digest is taken over the UTF-8 bytes and the hex is upper-cased, so the same text always
    // gives the same 32 digits whatever its script.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

QString base64Encode(const QByteArray &bytes) { return QString::fromLatin1(bytes.toBase64()); }

std::optional<QByteArray> base64Decode(const QString &text)
{
    QByteArray clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // '=' is dropped together with white space, so an '=' in the middle of the text is skipped
        // rather than refused.
        if (u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == u'=')
            continue;
        const bool ok =
            (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+' || u == u'/';
        if (!ok)
            return std::nullopt;
        clean.append(static_cast<char>(u));
    }
    // After stripping, a length of 4n+1 leaves six bits that cannot make a byte. Lengths of 4n+2
    // and 4n+3 decode as unpadded tails.
    if (clean.size() % 4 == 1)
        return std::nullopt;
    auto result = QByteArray::fromBase64Encoding(clean, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

std::optional<QByteArray> des(const QByteArray &data, const QByteArray &keyBytes, DesOperation op)
{
    // The buffer is zero-filled before the copy, so a 5-byte key gets three zero bytes. Bytes past
    // the eighth are never read.
    uint8_t k[DES_KEY_SIZE] = {};
    std::memcpy(k, keyBytes.constData(), std::min<qsizetype>(keyBytes.size(), DES_KEY_SIZE));
    des_ctx ctx;
    des_set_key(&ctx, k); // parity bits are ignored; weak keys are accepted as the service accepts them

    if (op == DesOperation::Encrypt) {
        // Padding is always 1 to 8 bytes: 5 bytes of data get three bytes of value 3, and 8 bytes
        // get a whole extra block of 8s. That is why decryption can always read the pad length
        // from the last byte.
        const qsizetype pad = DES_BLOCK_SIZE - data.size() % DES_BLOCK_SIZE;
        QByteArray in = data;
        in.append(pad, static_cast<char>(pad));
        QByteArray out(in.size(), '\0');
        des_encrypt(&ctx, static_cast<size_t>(in.size()), reinterpret_cast<uint8_t *>(out.data()),
                    reinterpret_cast<const uint8_t *>(in.constData()));
        return out;
    }
    // Ciphertext must be whole blocks, and empty input has no final byte to read a pad length
    // from.
    if (data.isEmpty() || data.size() % DES_BLOCK_SIZE != 0)
        return std::nullopt;
    QByteArray out(data.size(), '\0');
    des_decrypt(&ctx, static_cast<size_t>(data.size()), reinterpret_cast<uint8_t *>(out.data()),
                reinterpret_cast<const uint8_t *>(data.constData()));
    // The last byte gives the pad length, and every pad byte must equal it. A wrong key or damaged
    // data that breaks this pattern gives nullopt instead of output.
    const int pad = static_cast<unsigned char>(out.back());
    if (pad < 1 || pad > DES_BLOCK_SIZE)
        return std::nullopt;
    for (qsizetype i = out.size() - pad; i < out.size(); ++i)
        if (static_cast<unsigned char>(out[i]) != pad)
            return std::nullopt;
    out.chop(pad);
    return out;
}

} // namespace Crypto
