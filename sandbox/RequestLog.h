#pragma once

#include "sandbox/RecordedRequest.h"

#include <QList>
#include <mutex>

namespace Sandbox {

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
