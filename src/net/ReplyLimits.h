#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkReply;

// Reads a reply's body under an overall deadline and a size cap. Qt's transfer time-out
// restarts at every byte, and Qt's network thread would read a fast endless body into memory
// without a signal in between; so the reply gets a small read buffer and its body is taken in
// here as it comes, and counted. Past either limit the reply is aborted: it finishes with
// OperationCanceledError, and limitPassed() says which limit it was.
class ReplyLimits : public QObject
{
    Q_OBJECT
public:
    enum class Limit { None, Deadline, Size };

    // Right after the request went out, before a byte of the reply has arrived. maxBytes
    // counts the body as it comes and as a Content-Length announces it.
    static void watch(QNetworkReply *reply, int deadlineMs, qint64 maxBytes);
    static Limit limitPassed(const QNetworkReply *reply);
    // For a log line: what ended the reply, its own error text when no limit did.
    static QString reason(const QNetworkReply *reply);
    // The body received, all of it once the reply has finished (nothing past a limit).
    static QByteArray body(QNetworkReply *reply);

private:
    ReplyLimits(QNetworkReply *reply, qint64 maxBytes);
    static ReplyLimits *of(const QNetworkReply *reply);
    void take();
    void checkSize(qint64 bytes);
    void stop(Limit limit);

    QNetworkReply *m_reply;
    qint64 m_maxBytes;
    QByteArray m_body;
    Limit m_passed = Limit::None;
};
