#pragma once

#include <QString>
#include <QStringList>

// The general pasteboard: text other applications can paste. It is the desktop's clipboard;
// what this run copied is also kept, so that tests can read it whatever the clipboard does.
namespace Pasteboard {
void setString(const QString &text);
// The clipboard's text, or the last text copied when there is no clipboard.
QString string();
// What was copied in this run, oldest first (tests).
QStringList copiedStrings();
} // namespace Pasteboard
