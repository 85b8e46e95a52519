#pragma once

#include "sandbox/ScriptedReply.h"

#include <QList>
#include <QString>
#include <mutex>
#include <optional>

namespace Sandbox {

// Scripted replies by endpoint. Several for one endpoint are used in the order given;
// each answers as many requests as its count allows. Thread-safe.
class ScriptBook
{
public:
    void add(const QString &endpoint, const ScriptedReply &reply);
    // The reply for this request, counting it as used; nullopt when none is left.
    std::optional<ScriptedReply> take(const QString &endpoint);
    void clear();

private:
    struct Entry {
        QString endpoint;
        ScriptedReply reply;
    };
    std::mutex m_mutex;
    QList<Entry> m_entries;
};

} // namespace Sandbox
