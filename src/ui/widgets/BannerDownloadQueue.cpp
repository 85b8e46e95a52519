/*
 * Runs GET downloads with at most m_width replies in flight. get queues a job, startWaiting starts
 * queued jobs in order while slots are free, and finished turns each reply into a Result, frees
 * its slot, starts the next job and only then calls the caller's callback. Replies are limited in
 * time and size through ReplyLimits and may redirect only to the same scheme, host and port.
 */
#include "ui/widgets/BannerDownloadQueue.h"

#include "net/ReplyLimits.h"
#include "store/AppConfig.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
constexpr int kTimeoutMs = 60000;
constexpr const char *kRefusedRedirect = "refusedRedirect";
} // namespace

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
            // Disconnecting first keeps the finished signal that abort emits from reaching a queue
            // that is being destroyed.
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
    // Replies already deleted leave null pointers that would otherwise keep holding slots.
    m_running.removeAll(nullptr);
    while (!m_waiting.isEmpty() && m_running.size() < m_width) {
        Job job = m_waiting.takeFirst();
        QNetworkRequest request(job.url);
        request.setTransferTimeout(kTimeoutMs);
        // Qt follows every redirect by default; a banner address stays on its own host.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        QNetworkReply *reply = m_manager->get(request);
        ReplyLimits::watch(reply, kTimeoutMs, AppConfig::instance().maxBannerImageBytes);
        m_running.append(reply);
        connect(reply, &QNetworkReply::redirected, this, [reply](const QUrl &target) {
            const QUrl from = reply->request().url();
            // An absent port and an explicit 80 compare equal here; any other target marks the
            // reply and aborts it.
            if (target.scheme() == from.scheme() && target.host() == from.host() && target.port(80) == from.port(80)) {
                emit reply->redirectAllowed();
                return;
            }
            reply->setProperty(kRefusedRedirect, true);
            reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this,
                [this, reply, done = std::move(job.done)] { finished(reply, done); });
    }
}

void BannerDownloadQueue::finished(QNetworkReply *reply, const Done &done)
{
    m_running.removeAll(reply);
    // deleteLater keeps the reply readable for the rest of this call.
    reply->deleteLater();
    Result result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.body = ReplyLimits::body(reply);
    // A reply that passed its time or size limit counts as unanswered even when a status came
    // back.
    result.answered = status.isValid() && ReplyLimits::limitPassed(reply) == ReplyLimits::Limit::None;
    result.status = status.toInt();
    result.error = ReplyLimits::reason(reply);
    // A reply cut off half-way is a transport failure, whatever its status said.
    if (result.answered && result.status == 200 && reply->error() != QNetworkReply::NoError)
        result.answered = false;
    // So is a redirect to another host: it stopped at the 3xx.
    if (reply->property(kRefusedRedirect).toBool()) {
        result.answered = false;
        result.error = QStringLiteral("redirect to another host refused");
    }
    // The freed slot is refilled before the callback runs, so a job queued from inside the
    // callback waits behind earlier ones.
    startWaiting();
    if (done)
        done(result);
}
