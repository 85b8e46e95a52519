#pragma once

#include "platform/WebView.h"

#include <QList>
#include <QPointer>

// The web view of screen tests: it shows nothing and fetches nothing. It keeps a history as a
// browser would, finishes every accepted load on the next turn of the event loop, and lets a
// test play the page's side: a link followed, a script's navigation.
class RecordingWebView : public WebView
{
    Q_OBJECT
public:
    explicit RecordingWebView(QWidget *parent = nullptr);

    // Installs a factory of recording views (undone by the test's reset).
    static void install();
    // Every view created since install(), oldest first (destroyed ones are skipped).
    static QList<RecordingWebView *> all();
    static RecordingWebView *last();

    // The page, or one of its frames, navigates; false when the navigation was refused. A
    // frame's navigation leaves the page where it is. The document that starts it is the
    // page's own unless another origin is given (a frame's, say).
    bool follow(const QUrl &url, NavigationType type = NavigationType::LinkClicked, bool mainFrame = true,
                const QUrl &initiator = {});

    // Every address that started loading, in order, and every one refused.
    const QList<QUrl> &loads() const { return m_loads; }
    const QList<QUrl> &refused() const { return m_refused; }
    QColor pageBackground() const { return m_background; }

    bool canGoBack() const override { return m_current > 0; }
    void goBack() override;
    QUrl url() const override { return m_current < 0 ? QUrl() : m_entries.at(m_current); }
    QString title() const override { return {}; }
    QList<QUrl> history() const override { return m_entries.mid(0, m_current + 1); }
    void setPageBackground(const QColor &colour) override { m_background = colour; }
    // The cookies set so far, in order, with their scope and the number of loads before them.
    struct SetCookies {
        QUrl scope;
        Cookies cookies;
        qsizetype loadsBefore = 0;
    };
    const QList<SetCookies> &cookies() const { return m_cookies; }
    void setCookies(const QUrl &scope, const Cookies &cookies) override
    {
        m_cookies.append({scope, cookies, m_loads.size()});
    }

protected:
    void startLoad(const QUrl &url) override;

private:
    void finishSoon();

    QList<QUrl> m_entries;
    qsizetype m_current = -1;
    QList<QUrl> m_loads;
    QList<QUrl> m_refused;
    QColor m_background = Qt::white;
    QList<SetCookies> m_cookies;
};
