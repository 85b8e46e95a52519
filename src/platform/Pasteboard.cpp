/*
 * Wraps the application clipboard and records every copied string in a resettable singleton list,
 * so the last text can be read back when there is no clipboard.
 */
#include "platform/Pasteboard.h"

#include "platform/Singletons.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
struct Copied;
QStringList &copied() { return Singletons::resettable<Copied, QStringList>(); }

QClipboard *clipboard()
{
    // Only a QGuiApplication has a clipboard; under a plain QCoreApplication, or with no
    // application at all, this gives nullptr.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}
} // namespace

namespace Pasteboard {
void setString(const QString &text)
{
    copied().append(text);
    if (QClipboard *board = clipboard())
        board->setText(text);
}

QString string()
{
    if (QClipboard *board = clipboard())
        return board->text();
    return copied().isEmpty() ? QString() : copied().constLast();
}

QStringList copiedStrings() { return copied(); }
} // namespace Pasteboard
