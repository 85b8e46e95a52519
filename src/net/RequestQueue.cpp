/*
 * Starts queued requests in arrival order, up to the width at once, and starts the next waiting
 * one whenever a slot frees up or the width changes. Entries are QPointers, so a request destroyed
 * while listed drops out at the next start pass. The queue itself is destroyed when the
 * process-wide objects reset and rebuilt on the next instance() call.
 */
#include "net/RequestQueue.h"

#include "net/HttpUtil.h"
#include "platform/Singletons.h"

#include <memory>

RequestQueue &RequestQueue::instance()
{
    static std::unique_ptr<RequestQueue> q;
    if (!q) {
        q.reset(new RequestQueue);
        Singletons::onReset([] { q.reset(); });
    }
    return *q;
}

void RequestQueue::setWidth(int width)
{
    // A width below 1 is raised to 1, so at least one request can always run.
    m_width = std::max(1, width);
    startWaiting();
}

void RequestQueue::add(HttpUtil *request)
{
    m_waiting.append(request);
    startWaiting();
}

void RequestQueue::finished(HttpUtil *request)
{
    m_running.removeAll(request);
    m_waiting.removeAll(request);
    startWaiting();
}

void RequestQueue::cancelAll()
{
    // Both lists are copied and cleared before any request is cancelled, so anything
    // cancelSilently() does to the queue sees empty lists.
    const auto all = m_running + m_waiting;
    m_running.clear();
    m_waiting.clear();
    for (const auto &r : all)
        if (r)
            r->cancelSilently();
}

void RequestQueue::startWaiting()
{
    // Destroyed requests are pruned first so they hold no running slot.
    m_running.removeAll(nullptr);
    m_waiting.removeAll(nullptr);
    while (!m_waiting.isEmpty() && m_running.size() < m_width) {
        QPointer<HttpUtil> next = m_waiting.takeFirst();
        m_running.append(next);
        next->start();
    }
}
