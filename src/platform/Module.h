#pragma once

#include <QString>
#include <QtGlobal>

// Modules of our own that hold a heavy Qt library (the web engine, multimedia, OpenGL), loaded
// when first needed. Found next to the executable first, then where the build put it.
namespace Module {
struct Place {
    const char *fileName; // the module's file name, looked for beside the executable
    QString builtPath;    // where the build wrote it
    const char *entry;    // the one function it exports
    QString cannotLoad;   // logged with the loader's error, "sound: cannot load the player"
    QString missing;      // logged when no place has it, "sound: no player, sounds stay silent"
};
// The entry point, which stays loaded for the process, or nullptr after logging why.
QFunctionPointer entry(const Place &place);
} // namespace Module
