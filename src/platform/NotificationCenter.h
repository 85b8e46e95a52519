#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

// Named notifications with an object and user info. Observers are dropped when they are
// destroyed.
class NotificationCenter
{
public:
    struct Notification {
        QString name;
        QVariant object;
        QVariantMap userInfo;
    };
    using Handler = std::function<void(const Notification &)>;

    static inline const QString DidEnterBackground = QStringLiteral("UIApplicationDidEnterBackgroundNotification");
    static inline const QString WillEnterForeground = QStringLiteral("UIApplicationWillEnterForegroundNotification");
    static inline const QString DidBecomeActive = QStringLiteral("UIApplicationDidBecomeActiveNotification");
    static inline const QString WillResignActive = QStringLiteral("UIApplicationWillResignActiveNotification");

    // The application's state as the phone keeps it: inactive while launching, active in
    // front, in the background when its window is out of sight.
    enum class ApplicationState { Inactive, Active, Background };
    static ApplicationState applicationState();
    // Moves to the state, posting the notifications of every step on the way in the phone's
    // order (resign active, enter background; enter foreground, become active).
    static void setApplicationState(ApplicationState state);

    static void addObserver(QObject *observer, const QString &name, Handler handler);
    static void removeObserver(QObject *observer, const QString &name = {});
    static void post(const QString &name, const QVariant &object = {}, const QVariantMap &userInfo = {});
    static int observerCount(const QString &name);
};
