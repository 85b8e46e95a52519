/*
 * Keeps a table from names to creators that the registration macro fills before main runs. create
 * looks a name up and calls its creator. It falls back to a logged placeholder when the name is
 * missing, its creator is empty, or the creator returns null.
 */
#include "platform/ScreenFactory.h"

#include "platform/Log.h"
#include "platform/PlaceholderViewController.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {
// Filled by static initialisers, so it is built on first use and never reset between tests.
QHash<QString, ScreenFactory::Creator> &registry()
{
    static QHash<QString, ScreenFactory::Creator> creators;
    return creators;
}
} // namespace

bool ScreenFactory::add(const QString &className, Creator creator)
{
    registry().insert(className, std::move(creator));
    return true;
}

bool ScreenFactory::contains(const QString &className) { return registry().contains(className); }

QStringList ScreenFactory::classNames()
{
    QStringList names = registry().keys();
    names.sort();
    return names;
}

ViewController *ScreenFactory::create(const QString &className)
{
    const auto it = registry().constFind(className);
    // An empty std::function would throw if called, so it is tested before the call.
    if (it != registry().constEnd() && *it) {
        if (ViewController *screen = (*it)())
            return screen;
    }
    Log::write(u"screen not built yet: "_s + className);
    return new PlaceholderViewController(className);
}
