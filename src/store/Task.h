#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// One offer wall the service offers, as the task list of "tasks/ios" gives it.
class Task
{
public:
    QString key;
    QString title;
    QString state;
    QString taskId; // the wall id in decimal

    Task() = default;
    Task(const QString &title, const QString &key, const QString &state, const QString &taskId)
        : key(key)
        , title(title)
        , state(state)
        , taskId(taskId)
    {
    }
    bool operator==(const Task &) const = default;

    QVariant toVariant() const;
    static Task fromVariant(const QVariant &v);

    // The stored "taskList" (key -> task); nullopt when none was ever stored.
    static std::optional<QMap<QString, Task>> getTaskList();
    static std::optional<Task> getTaskByKey(const QString &key);
    // The stored "taskkeys", in reply order (duplicates kept).
    static QStringList getTaskKeys();
    // Stores a "tasks/ios" reply: an array of {"id","state","title","key"}; elements without
    // a key or a title are skipped. Anything but an array leaves the stored list alone.
    static bool storeReply(const std::optional<QString> &body);
};
