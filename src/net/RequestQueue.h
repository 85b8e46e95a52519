#pragma once

#include <QList>
#include <QPointer>

class HttpUtil;

// The shared queue of requests flagged isQueue: at most `width` run at once.
class RequestQueue
{
public:
    static RequestQueue &instance();

    void setWidth(int width);
    int width() const { return m_width; }
    void add(HttpUtil *request);
    void finished(HttpUtil *request);
    void cancelAll();
    int pendingCount() const { return static_cast<int>(m_waiting.size() + m_running.size()); }

private:
    RequestQueue() = default;
    void startWaiting();
    int m_width = 3;
    QList<QPointer<HttpUtil>> m_waiting;
    QList<QPointer<HttpUtil>> m_running;
};
