/*
 * Keeps the latest requests in memory under a count cap and a byte cap, guarded by one mutex;
 * readers get copies of the list.
 */
#include "sandbox/RequestLog.h"

namespace Sandbox {

QString escapedForLog(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // Backslash is doubled and C0 controls, DEL and C1 controls become \xNN, so a newline
        // becomes "\x0a" and a logged request stays on one line.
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
    m_bytes += request.bytes();
    qsizetype dropped = 0;
    // The oldest entries go first until both caps hold; a newest entry larger than the byte cap is
    // dropped too, leaving the log empty.
    while (dropped < m_requests.size() && (m_requests.size() - dropped > kMaxEntries || m_bytes > m_maxBytes))
        m_bytes -= m_requests.at(dropped++).bytes();
    // Removed in one call once the count of entries to drop is known.
    m_requests.remove(0, dropped);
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
    m_bytes = 0;
}

} // namespace Sandbox
