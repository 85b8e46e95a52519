#pragma once

#include "sandbox/RecordedRequest.h"

#include <QList>
#include <QString>
#include <mutex>

namespace Sandbox {

// The text with control characters (C0, DEL, C1) written as \xNN and backslashes doubled, so
// that a request cannot forge log lines or drive the terminal the log is shown in.
QString escapedForLog(QStringView text);

// Every API request the server received, in arrival order. Thread-safe; reads are copies.
class RequestLog
{
public:
    void append(const RecordedRequest &request);
    QList<RecordedRequest> all() const;
    QList<RecordedRequest> to(const QString &endpoint) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    QList<RecordedRequest> m_requests;
};

} // namespace Sandbox
