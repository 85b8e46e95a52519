/*
 * Finds one of its own plugin libraries beside the executable or at its build path, and returns
 * the named export from the first file that has it.
 */
#include "platform/Module.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

using namespace Qt::StringLiterals;

namespace Module {
QFunctionPointer entry(const Place &place)
{
    const QStringList places = {QCoreApplication::applicationDirPath() + u'/' + QLatin1String(place.fileName),
                                place.builtPath};
    for (const QString &path : places) {
        if (!QFileInfo::exists(path))
            continue;
        QLibrary library(path);
        if (QFunctionPointer function = library.resolve(place.entry))
            return function;
        // A file that exists but will not load or lacks the entry is logged, and the next place is
        // tried.
        Log::write(place.cannotLoad + u": "_s + library.errorString());
    }
    Log::write(place.missing);
    return nullptr;
}
} // namespace Module
