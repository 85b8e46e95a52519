#pragma once

#include "protocol/Crypto.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Base64 of texts and the DES data helpers.
class CommonFunc
{
public:
    static QString base64StringFromText(const std::optional<QString> &text);
    // nullopt for a character outside the alphabet or a dangling final character.
    static std::optional<QString> textFromBase64String(const std::optional<QString> &base64);
    static std::optional<QByteArray> DESEncrypt(const QByteArray &data, const QString &key);
    static std::optional<QByteArray> DESDecrypt(const QByteArray &data, const QString &key);

    // The key is the first 8 bytes of the key text's UTF-8 form.
    static std::optional<QByteArray> des(const QByteArray &data, const QString &key, Crypto::DesOperation op);
};
