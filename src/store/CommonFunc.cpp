/*
 * Adapts Crypto for the store. Texts become UTF-8 before Base64 and are read back from it. The DES
 * helpers cut the key text's UTF-8 form to eight bytes and then call Crypto::des.
 */
#include "store/CommonFunc.h"

QString CommonFunc::base64StringFromText(const std::optional<QString> &text)
{
    // An absent text and an empty text both give the empty string rather than any Base64.
    if (!text || text->isEmpty())
        return {};
    return Crypto::base64Encode(text->toUtf8());
}

std::optional<QString> CommonFunc::textFromBase64String(const std::optional<QString> &base64)
{
    // Absent or empty input decodes to an empty text, not nullopt. Only Base64 that cannot be
    // decoded gives nullopt.
    if (!base64 || base64->isEmpty())
        return QString();
    const auto bytes = Crypto::base64Decode(*base64);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

std::optional<QByteArray> CommonFunc::des(const QByteArray &data, const QString &key, Crypto::DesOperation op)
{
    // Only the first 8 bytes are a DES key; the rest never mattered.
    return Crypto::des(data, key.toUtf8().left(8), op);
}

std::optional<QByteArray> CommonFunc::DESEncrypt(const QByteArray &data, const QString &key)
{
    return des(data, key, Crypto::DesOperation::Encrypt);
}

std::optional<QByteArray> CommonFunc::DESDecrypt(const QByteArray &data, const QString &key)
{
    return des(data, key, Crypto::DesOperation::Decrypt);
}
