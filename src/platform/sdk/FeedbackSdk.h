#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <memory>

class ViewController;

// Stand-in for the feedback SDK: its feedback screen shown over a host screen, for the
// application key the SDK was bought with and the user's details ("user_name"). Every showing
// is recorded; the desktop build shows a small form of its own (FeedbackSdkDesktop.h), tests
// install the recording fake (FeedbackSdkFake.h).
class FeedbackSdk
{
public:
    struct Showing {
        QPointer<ViewController> host;
        QString appKey;
        QVariantMap dictionary;
    };

    virtual ~FeedbackSdk() = default;
    static FeedbackSdk &instance();
    // Tests install a recording fake; nullptr brings back the desktop stand-in.
    static void setInstance(std::unique_ptr<FeedbackSdk> sdk);

    void showFeedback(ViewController *host, const QString &appKey, const QVariantMap &dictionary);
    const QList<Showing> &showings() const { return m_showings; }

protected:
    virtual void present(const Showing &showing) = 0;

private:
    QList<Showing> m_showings;
};
