/*
 * Keeps the chosen channel task in the store. choose writes the key, the task's key, title and
 * wall id, and optionally the row, then reads everything back through stored, so the caller gets
 * what a later launch will read.
 */
#include "earn/WallChannel.h"

#include "store/DataUtil.h"
#include "store/JsonValue.h"

using namespace Qt::StringLiterals;

namespace {
const QString kIndexIdKey = u"indexId"_s;
const QString kTaskKeyKey = u"taskKey"_s;
const QString kNameKey = u"taskName"_s;
const QString kWallIdKey = u"taskId"_s;
const QString kIndexKey = u"currentIndex"_s;
} // namespace

int WallChannel::wallNumber() const { return static_cast<int>(JsonValue::intValue(wallId)); }

WallChannel WallChannel::stored()
{
    return {DataUtil::readString(kWallIdKey).value_or(QString()), DataUtil::readString(kNameKey).value_or(QString()),
            static_cast<int>(DataUtil::readInteger(kIndexKey))};
}

WallChannel WallChannel::choose(const QString &key, const std::optional<Task> &task, std::optional<int> row)
{
    DataUtil::wrtiteString(key, kIndexIdKey);
    // With no task, each of these three keys is written as nullopt rather than left as it was;
    // stored reads a missing string as empty.
    DataUtil::wrtiteString(task ? std::optional(task->key) : std::nullopt, kTaskKeyKey);
    DataUtil::wrtiteString(task ? std::optional(task->title) : std::nullopt, kNameKey);
    DataUtil::wrtiteString(task ? std::optional(task->taskId) : std::nullopt, kWallIdKey);
    if (row)
        DataUtil::wrtiteInteger(*row, kIndexKey);
    return stored();
}
