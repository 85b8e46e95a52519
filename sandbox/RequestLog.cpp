#include "sandbox/RequestLog.h"

namespace Sandbox {

QString escapedForLog(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\\')
            out += QLatin1String("\\\\");
        else if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            out += QLatin1String("\\x") + QString::number(u, 16).rightJustified(2, u'0');
        else
            out += ch;
    }
    return out;
}

void RequestLog::append(const RecordedRequest &request)
{
    std::lock_guard lock(m_mutex);
    m_requests.append(request);
    // A long ./run session must not grow without bound; tests stay far below this.
    constexpr qsizetype kKept = 20000;
    if (m_requests.size() > kKept)
        m_requests.remove(0, m_requests.size() - kKept);
}

QList<RecordedRequest> RequestLog::all() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

QList<RecordedRequest> RequestLog::to(const QString &endpoint) const
{
    std::lock_guard lock(m_mutex);
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : m_requests)
        if (r.endpoint == endpoint)
            out.append(r);
    return out;
}

void RequestLog::clear()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

} // namespace Sandbox
