#pragma once

#include "store/Task.h"

#include <QString>
#include <optional>

// The task a channel screen is opened for, as the earn tab and the home tab hand it over.
// The choice is also written to the store under the keys the screen of a later launch reads.
struct WallChannel {
    QString wallId; // the task's wall id, as text
    QString name;   // the task's title
    int index = 0;  // the earn list's row: the screen's icon and value text

    int wallNumber() const;

    // The channel the store names: the one chosen last.
    static WallChannel stored();
    // Chooses the task stored under `key`. A row of the earn list is written as the index;
    // without one the last stored index stays.
    static WallChannel choose(const QString &key, const std::optional<Task> &task, std::optional<int> row);
};
