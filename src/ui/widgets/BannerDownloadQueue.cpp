#include "ui/widgets/BannerDownloadQueue.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
constexpr int kTimeoutMs = 60000;
}

BannerDownloadQueue::BannerDownloadQueue(int width, QObject *parent)
    : QObject(parent)
    , m_width(std::max(1, width))
    , m_manager(new QNetworkAccessManager(this))
{
}

BannerDownloadQueue::~BannerDownloadQueue()
{
    // Downloads of a carousel that is gone are of no use to anyone.
    for (const auto &reply : std::as_const(m_running))
        if (reply) {
            reply->disconnect(this);
            reply->abort();
        }
}

void BannerDownloadQueue::get(const QUrl &url, Done done)
{
    m_waiting.append({url, std::move(done)});
    startWaiting();
}

void BannerDownloadQueue::startWaiting()
{
    m_running.removeAll(nullptr);
    while (!m_waiting.isEmpty() && m_running.size() < m_width) {
        Job job = m_waiting.takeFirst();
        QNetworkRequest request(job.url);
        request.setTransferTimeout(kTimeoutMs);
        QNetworkReply *reply = m_manager->get(request);
        m_running.append(reply);
        connect(reply, &QNetworkReply::finished, this,
                [this, reply, done = std::move(job.done)] { finished(reply, done); });
    }
}

void BannerDownloadQueue::finished(QNetworkReply *reply, const Done &done)
{
    m_running.removeAll(reply);
    reply->deleteLater();
    Result result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.answered = status.isValid();
    result.status = status.toInt();
    result.error = reply->errorString();
    result.body = reply->readAll();
    // A reply cut off half-way is a transport failure, whatever its status said.
    if (result.answered && result.status == 200 && reply->error() != QNetworkReply::NoError)
        result.answered = false;
    startWaiting();
    if (done)
        done(result);
}
