#pragma once

#include "protocol/FinishRecord.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace Sandbox {

// The record inside a finish report's "data": lower-case hex of the DES-enciphered
// one-line record of protocol/FinishRecord.h.
struct FinishReport : FinishRecord::Fields {
    // nullopt when the data is not hex, does not decipher with the key, or lacks a field.
    static std::optional<FinishReport> decipher(const QString &data, const QByteArray &reportKey);
    // The client's side, for tests and the demo: the enciphered "data" text.
    QString encipher(const QByteArray &reportKey) const;
};

} // namespace Sandbox
