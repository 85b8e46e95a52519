#include "sandbox/FinishReport.h"

#include "protocol/Crypto.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Sandbox {

namespace {

QByteArray desKey(const QByteArray &reportKey) { return reportKey.left(8); }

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
    if (data.isEmpty() || data.size() % 2 != 0 || !isHex(data))
        return std::nullopt;
    const auto plain =
        Crypto::des(QByteArray::fromHex(data.toLatin1()), desKey(reportKey), Crypto::DesOperation::Decrypt);
    if (!plain)
        return std::nullopt;
    const QString text = QString::fromUtf8(*plain).trimmed();
    if (!text.startsWith(u'{') || !text.endsWith(u'}'))
        return std::nullopt;

    // single-quoted pseudo-JSON without escapes: 'name':'value' pairs
    static const QRegularExpression pair(u"'([^']*)'\\s*:\\s*'([^']*)'"_s);
    QHash<QString, QString> fields;
    for (auto it = pair.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        fields.insert(m.captured(1), m.captured(2));
    }
    const QStringList required{u"imei"_s, u"task_id"_s, u"reward_point"_s, u"time"_s};
    for (const QString &name : required)
        if (!fields.contains(name))
            return std::nullopt;
    FinishReport r;
    r.imei = fields.value(u"imei"_s);
    r.imsi = fields.value(u"imsi"_s);
    r.phoneModel = fields.value(u"phone_model"_s);
    r.taskId = fields.value(u"task_id"_s);
    r.rewardPoint = fields.value(u"reward_point"_s);
    r.time = fields.value(u"time"_s);
    return r;
}

QString FinishReport::encipher(const QByteArray &reportKey) const
{
    const QString record = u"{'imei':'%1','imsi':'%2','android_id':'','phone_model':'%3','task_id':'%4',"
                           u"'reward_point':'%5','time':'%6'}"_s.arg(imei, imsi, phoneModel, taskId, rewardPoint, time);
    const auto cipher = Crypto::des(record.toUtf8(), desKey(reportKey), Crypto::DesOperation::Encrypt);
    return cipher ? QString::fromLatin1(cipher->toHex()) : QString();
}

} // namespace Sandbox
