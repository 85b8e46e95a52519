#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// GET downloads, at most `width` at a time, the rest waiting in order. Each completion gets
// the outcome: answered (an HTTP status came back) or a transport error.
class BannerDownloadQueue : public QObject
{
    Q_OBJECT
public:
    struct Result {
        bool answered = false; // false: a transport error
        int status = 0;
        QString error;
        QByteArray body;
    };
    using Done = std::function<void(const Result &)>;

    explicit BannerDownloadQueue(int width, QObject *parent = nullptr);
    ~BannerDownloadQueue() override;

    void get(const QUrl &url, Done done);
    int width() const { return m_width; }
    int runningCount() const { return static_cast<int>(m_running.size()); }
    int waitingCount() const { return static_cast<int>(m_waiting.size()); }

private:
    struct Job {
        QUrl url;
        Done done;
    };
    void startWaiting();
    void finished(QNetworkReply *reply, const Done &done);

    int m_width;
    QNetworkAccessManager *m_manager;
    QList<Job> m_waiting;
    QList<QPointer<QNetworkReply>> m_running;
};
