#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

namespace Sandbox {

// One offer wall of the "tasks/ios" list.
struct WallTask {
    QString id; // wall id, 211 to 230
    QString key;
    QString title;
    QString state;

    static QList<WallTask> defaults();
    static QJsonArray toJson(const QList<WallTask> &tasks);
};

} // namespace Sandbox
