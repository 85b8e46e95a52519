// The sound module: one QSoundEffect at a time, as the phone's screens keep one player.
#include "platform/SoundModule.h"

#include <QFile>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace {
QPointer<QSoundEffect> &effect()
{
    static QPointer<QSoundEffect> current;
    return current;
}
} // namespace

extern "C" Q_DECL_EXPORT bool lumenoPlaySound(const QString &resourcePath)
{
    if (!QFile::exists(resourcePath))
        return false;
    if (effect())
        effect()->deleteLater();
    effect() = new QSoundEffect();
    effect()->setSource(QUrl(QStringLiteral("qrc") + resourcePath));
    effect()->play();
    return true;
}
