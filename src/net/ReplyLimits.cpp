#include "net/ReplyLimits.h"

#include <QNetworkReply>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Qt's network thread reads no further until this much has been taken from the reply.
// Large enough that a reply near the cap is not read in many small stalls.
constexpr qint64 kReadBufferBytes = 256 * 1024;
} // namespace

void ReplyLimits::watch(QNetworkReply *reply, int deadlineMs, qint64 maxBytes)
{
    auto *limits = new ReplyLimits(reply, maxBytes);
    auto *deadline = new QTimer(limits);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, limits, [limits] { limits->stop(Limit::Deadline); });
    deadline->start(deadlineMs);
    connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
}

ReplyLimits::ReplyLimits(QNetworkReply *reply, qint64 maxBytes)
    : QObject(reply)
    , m_reply(reply)
    , m_maxBytes(maxBytes)
{
    reply->setReadBufferSize(kReadBufferBytes);
    // A request with a body starts in a queued call, after this one, and Qt's network side
    // learns the size only once started (Qt 6.4): tell it again then.
    QMetaObject::invokeMethod(
        reply, [reply] { reply->setReadBufferSize(kReadBufferBytes); }, Qt::QueuedConnection);
    connect(reply, &QNetworkReply::readyRead, this, &ReplyLimits::take);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (!announced.isValid())
            return;
        checkSize(announced.toLongLong());
        // A plain reply no longer than it announced (Qt reads no further) within the cap need
        // not stall every 256 KB on the way in. One that Qt inflates may grow past the cap.
        const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (m_passed == Limit::None && (encoding.isEmpty() || encoding == "identity"))
            m_reply->setReadBufferSize(0);
    });
}

ReplyLimits *ReplyLimits::of(const QNetworkReply *reply)
{
    return reply ? reply->findChild<ReplyLimits *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

ReplyLimits::Limit ReplyLimits::limitPassed(const QNetworkReply *reply)
{
    const ReplyLimits *limits = of(reply);
    return limits ? limits->m_passed : Limit::None;
}

QString ReplyLimits::reason(const QNetworkReply *reply)
{
    switch (limitPassed(reply)) {
    case Limit::Deadline:
        return u"no complete reply before the deadline"_s;
    case Limit::Size:
        return u"reply larger than the cap"_s;
    case Limit::None:
        break;
    }
    return reply ? reply->errorString() : QString();
}

QByteArray ReplyLimits::body(QNetworkReply *reply)
{
    ReplyLimits *limits = of(reply);
    if (!limits)
        return reply && reply->isOpen() ? reply->readAll() : QByteArray();
    limits->take();
    return limits->m_body;
}

void ReplyLimits::take()
{
    if (m_passed != Limit::None || !m_reply->isOpen())
        return;
    m_body += m_reply->readAll();
    checkSize(m_body.size());
}

void ReplyLimits::checkSize(qint64 bytes)
{
    if (bytes > m_maxBytes)
        stop(Limit::Size);
}

void ReplyLimits::stop(Limit limit)
{
    if (m_passed != Limit::None || (limit == Limit::Deadline && m_reply->isFinished()))
        return;
    m_passed = limit;
    m_body.clear();
    m_body.squeeze();
    if (!m_reply->isFinished())
        m_reply->abort();
}
