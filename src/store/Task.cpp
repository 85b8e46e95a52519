/*
 * Stores the task list from a JSON reply as two stored objects: a map from each task's key to its
 * fields under "taskList", and the keys in reply order under "taskkeys". Reading converts the
 * stored map back into Task values. A task's fields travel as a variant map of four texts.
 */
#include "store/Task.h"

#include "protocol/ApiNames.h"
#include "store/DataUtil.h"
#include "store/JsonValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

QVariant Task::toVariant() const
{
    return QVariantMap{{u"title"_s, title}, {u"key"_s, key}, {u"state"_s, state}, {u"taskId"_s, taskId}};
}

Task Task::fromVariant(const QVariant &v)
{
    const QVariantMap m = v.toMap();
    return Task(m.value(u"title"_s).toString(), m.value(u"key"_s).toString(), m.value(u"state"_s).toString(),
                m.value(u"taskId"_s).toString());
}

// Gives nullopt only when nothing is stored; a stored empty map gives an empty list.
std::optional<QMap<QString, Task>> Task::getTaskList()
{
    const auto stored = DataUtil::readObject(u"taskList"_s);
    if (!stored)
        return std::nullopt;
    QMap<QString, Task> out;
    const QVariantMap m = stored->toMap();
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        out.insert(it.key(), fromVariant(it.value()));
    return out;
}

std::optional<Task> Task::getTaskByKey(const QString &key)
{
    const auto list = getTaskList();
    if (!list || !list->contains(key))
        return std::nullopt;
    // The whole list is read afresh from storage on every lookup.
    return list->value(key);
}

QStringList Task::getTaskKeys()
{
    const auto stored = DataUtil::readObject(u"taskkeys"_s);
    return stored ? stored->toStringList() : QStringList();
}

bool Task::storeReply(const std::optional<QString> &body)
{
    if (!body)
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(body->toUtf8());
    if (!doc.isArray())
        return false;
    QVariantMap dict;
    QStringList keys;
    const QJsonArray array = doc.array();
    for (const QJsonValue &element : array) {
        const QJsonObject o = element.toObject();
        const auto key = JsonValue::text(o.value(TaskField::key));
        const auto title = JsonValue::text(o.value(TaskField::title));
        // Elements without a key or a title are skipped, including non-objects, which read as
        // empty objects; state and id default to empty texts.
        if (!key || !title)
            continue;
        const Task task(*title, *key, JsonValue::textOr(o.value(TaskField::state)),
                        JsonValue::textOr(o.value(TaskField::id)));
        // A repeated key keeps the later task in the map but appears twice in the key list.
        dict.insert(*key, task.toVariant());
        keys.append(*key);
    }
    // Both stores are overwritten, so an array with no usable element empties the list; a body
    // that is missing or not an array leaves both as they were.
    DataUtil::wrtiteObject(dict, u"taskList"_s);
    DataUtil::wrtiteObject(keys, u"taskkeys"_s);
    return true;
}
