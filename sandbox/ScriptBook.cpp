/*
 * Keeps all scripted replies in one list, in the order they were added, under one mutex. take
 * hands out the first entry for an endpoint and counts it down, so a later entry for that endpoint
 * answers only once the earlier ones are used up.
 */
#include "sandbox/ScriptBook.h"

namespace Sandbox {

void ScriptBook::add(const QString &endpoint, const ScriptedReply &reply)
{
    if (reply.times == 0)
        return;
    std::lock_guard lock(m_mutex);
    m_entries.append({endpoint, reply});
}

std::optional<ScriptedReply> ScriptBook::take(const QString &endpoint)
{
    std::lock_guard lock(m_mutex);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        Entry &e = m_entries[i];
        if (e.endpoint != endpoint)
            continue;
        const ScriptedReply reply = e.reply;
        // A kAlways entry is never removed; one made with repeated(2) answers twice and is then
        // dropped.
        if (e.reply.times != ScriptedReply::kAlways && --e.reply.times <= 0)
            m_entries.removeAt(i);
        return reply;
    }
    return std::nullopt;
}

void ScriptBook::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

} // namespace Sandbox
