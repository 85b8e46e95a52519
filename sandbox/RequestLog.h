#pragma once

#include "sandbox/RecordedRequest.h"

#include <QList>
#include <QString>
#include <mutex>

namespace Sandbox {

// The text with control characters (C0, DEL, C1) written as \xNN and backslashes doubled, so
// that a request cannot forge log lines or drive the terminal the log is shown in.
QString escapedForLog(QStringView text);

// The API requests the server received, in arrival order: the newest that fit in its bounds,
// in entries and in bytes (RecordedRequest::bytes). Thread-safe; reads are copies.
class RequestLog
{
public:
    // A long ./run session, or a client sending large bodies, must not make it grow without
    // bound; tests stay far below both.
    static constexpr qsizetype kMaxEntries = 20000;
    static constexpr qsizetype kMaxBytes = 16 * 1024 * 1024;

    explicit RequestLog(qsizetype maxBytes = kMaxBytes)
        : m_maxBytes(maxBytes)
    {
    }

    void append(const RecordedRequest &request);
    QList<RecordedRequest> all() const;
    QList<RecordedRequest> to(const QString &endpoint) const;
    void clear();

private:
    const qsizetype m_maxBytes;
    mutable std::mutex m_mutex;
    QList<RecordedRequest> m_requests;
    qsizetype m_bytes = 0; // of m_requests
};

} // namespace Sandbox
