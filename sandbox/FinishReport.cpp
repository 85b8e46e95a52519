/*
 * Turns the hex "data" of a finish report into its fields and back. decipher checks the hex shape,
 * DES-decrypts with a slice of the report key, then reads the 'name':'value' pairs found between
 * the braces. encipher writes the record text through FinishRecord::text and enciphers it with the
 * same key slice, giving lower-case hex.
 */
#include "sandbox/FinishReport.h"

#include "protocol/Crypto.h"
#include "protocol/FinishRecord.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

// DES takes an eight-byte key, so only the first eight bytes of the report key are used; a shorter
// key is passed on whole.
QByteArray desKey(const QByteArray &reportKey) { return reportKey.left(8); }

// Accepts hex digits in either case; decipher rules out the empty text itself.
bool isHex(const QString &text)
{
    for (const QChar c : text)
        if (!c.isDigit() && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F'))
            return false;
    return true;
}

} // namespace

std::optional<FinishReport> FinishReport::decipher(const QString &data, const QByteArray &reportKey)
{
    // An odd length would leave a half byte that fromHex cannot pair.
    if (data.isEmpty() || data.size() % 2 != 0 || !isHex(data))
        return std::nullopt;
    const auto plain =
        Crypto::des(QByteArray::fromHex(data.toLatin1()), desKey(reportKey), Crypto::DesOperation::Decrypt);
    if (!plain)
        return std::nullopt;
    const QString text = QString::fromUtf8(*plain).trimmed();
    // Only the two ends are checked; the pairs are then matched anywhere inside.
    if (!text.startsWith(u'{') || !text.endsWith(u'}'))
        return std::nullopt;

    // single-quoted pseudo-JSON without escapes: 'name':'value' pairs
    static const QRegularExpression pair(u"'([^']*)'\\s*:\\s*'([^']*)'"_s);
    QHash<QString, QString> fields;
    // A name that appears twice keeps its last value, since insert replaces; values can hold no
    // quote.
    for (auto it = pair.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        fields.insert(m.captured(1), m.captured(2));
    }
    // imsi and phoneModel may be absent; value() then gives them empty strings.
    const QStringList required{FinishRecord::imei, FinishRecord::taskId, FinishRecord::rewardPoint, FinishRecord::time};
    for (const QString &name : required)
        if (!fields.contains(name))
            return std::nullopt;
    FinishReport r;
    r.imei = fields.value(FinishRecord::imei);
    r.imsi = fields.value(FinishRecord::imsi);
    r.phoneModel = fields.value(FinishRecord::phoneModel);
    r.taskId = fields.value(FinishRecord::taskId);
    r.rewardPoint = fields.value(FinishRecord::rewardPoint);
    r.time = fields.value(FinishRecord::time);
    return r;
}

QString FinishReport::encipher(const QByteArray &reportKey) const
{
    const QString record = FinishRecord::text(*this);
    const auto cipher = Crypto::des(record.toUtf8(), desKey(reportKey), Crypto::DesOperation::Encrypt);
    // A failed encryption gives an empty string, which decipher refuses.
    return cipher ? QString::fromLatin1(cipher->toHex()) : QString();
}

} // namespace Sandbox
