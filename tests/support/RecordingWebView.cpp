/*
 * Screen tests' web view: install() swaps WebView's factory so each new view is a
 * RecordingWebView, kept in one shared list that install() and the singletons' reset clear.
 * follow() and goBack() put each navigation to allowNavigation first, and accepted loads finish
 * from a zero-delay timer.
 */
#include "RecordingWebView.h"

#include "platform/Singletons.h"

#include <QTimer>

namespace {
// Guarded pointers, so a destroyed view drops out of all() without being removed here.
QList<QPointer<RecordingWebView>> &created()
{
    static QList<QPointer<RecordingWebView>> list;
    return list;
}
} // namespace

RecordingWebView::RecordingWebView(QWidget *parent)
    : WebView(parent)
{
    created().append(this);
    connect(this, &WebView::navigationRefused, this, [this](const QUrl &url) { m_refused.append(url); });
}

void RecordingWebView::install()
{
    created().clear();
    WebView::setFactory([](QWidget *parent) -> WebView * { return new RecordingWebView(parent); });
    Singletons::onReset([] { created().clear(); });
}

QList<RecordingWebView *> RecordingWebView::all()
{
    QList<RecordingWebView *> views;
    for (const auto &view : std::as_const(created()))
        if (view)
            views.append(view);
    return views;
}

RecordingWebView *RecordingWebView::last()
{
    const QList<RecordingWebView *> views = all();
    return views.isEmpty() ? nullptr : views.last();
}

bool RecordingWebView::follow(const QUrl &url, NavigationType type, bool mainFrame, const QUrl &initiator)
{
    const QUrl origin =
        url.scheme() == kBridgeScheme && initiator.isEmpty()
            ? this->url().adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
            : initiator;
    if (!allowNavigation({url, type, mainFrame, origin}))
        return false;
    if (mainFrame)
        startLoad(url);
    return true;
}

void RecordingWebView::startLoad(const QUrl &url)
{
    beginPageLoad();
    m_loads.append(url);
    // Forgets the entries after the current one, as a browser drops forward history on a new load.
    m_entries = m_entries.mid(0, m_current + 1);
    m_entries.append(url);
    m_current = m_entries.size() - 1;
    finishSoon();
}

void RecordingWebView::goBack()
{
    if (!canGoBack() || !allowNavigation({m_entries.at(m_current - 1), NavigationType::BackForward, true, {}}))
        return;
    --m_current;
    beginPageLoad();
    finishSoon();
}

void RecordingWebView::finishSoon()
{
    // Queued, so callers see the load begin before it finishes.
    QTimer::singleShot(0, this, [this] { emit loadFinished(true); });
}
