/*
 * Keeps observers in one shared list of entries whose observers are held by QPointer, so destroyed
 * ones are pruned on add, post and count. Posting delivers to a snapshot of matching ids. The
 * application state moves one step per loop turn, posting one notification per step.
 */
#include "platform/NotificationCenter.h"

#include "platform/Singletons.h"

#include <QPointer>
#include <vector>

namespace {
struct Entry {
    QPointer<QObject> observer;
    QString name;
    NotificationCenter::Handler handler;
    // A rising number that lets post find an entry again after handlers have changed the list.
    quint64 id;
};

std::vector<Entry> &entries() { return Singletons::resettable<Entry, std::vector<Entry>>(); }

struct StateTag;
NotificationCenter::ApplicationState &state()
{
    return Singletons::resettable<StateTag, NotificationCenter::ApplicationState>();
}

void prune()
{
    auto &list = entries();
    std::erase_if(list, [](const Entry &e) { return e.observer.isNull(); });
}
} // namespace

void NotificationCenter::addObserver(QObject *observer, const QString &name, Handler handler)
{
    static quint64 nextId = 0;
    prune();
    // Adding the same observer and name twice gives two entries, and both are called.
    entries().push_back({observer, name, std::move(handler), ++nextId});
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name)
{
    // An empty name removes all of the observer's entries.
    std::erase_if(entries(),
                  [&](const Entry &e) { return e.observer == observer && (name.isEmpty() || e.name == name); });
}

void NotificationCenter::post(const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    prune();
    // Handlers may add or remove observers; deliver to a snapshot, skipping the removed.
    std::vector<quint64> ids;
    for (const Entry &e : entries())
        if (e.name == name)
            ids.push_back(e.id);
    const Notification n{name, object, userInfo};
    for (const quint64 id : ids) {
        auto &list = entries();
        auto it = std::find_if(list.begin(), list.end(), [id](const Entry &e) { return e.id == id; });
        // Entries removed during delivery, or whose observer died, are skipped.
        if (it == list.end() || it->observer.isNull())
            continue;
        // The handler is copied before the call, since it may remove its own entry and erase would
        // destroy it while running.
        const Handler h = it->handler;
        h(n);
    }
}

int NotificationCenter::observerCount(const QString &name)
{
    prune();
    return static_cast<int>(
        std::count_if(entries().begin(), entries().end(), [&](const Entry &e) { return e.name == name; }));
}

NotificationCenter::ApplicationState NotificationCenter::applicationState() { return state(); }

void NotificationCenter::setApplicationState(ApplicationState wanted)
{
    // One step at a time, so that an observer that changes the state again sees it consistent.
    while (state() != wanted) {
        // Example: Background to Active posts WillEnterForeground then DidBecomeActive; Active to
        // Background posts WillResignActive then DidEnterBackground.
        switch (state()) {
        case ApplicationState::Active:
            state() = ApplicationState::Inactive;
            post(WillResignActive);
            break;
        case ApplicationState::Inactive:
            if (wanted == ApplicationState::Active) {
                state() = ApplicationState::Active;
                post(DidBecomeActive);
            } else {
                state() = ApplicationState::Background;
                post(DidEnterBackground);
            }
            break;
        case ApplicationState::Background:
            state() = ApplicationState::Inactive;
            post(WillEnterForeground);
            break;
        }
    }
}
