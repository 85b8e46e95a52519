/*
 * Formats a list time as month-day hour:minute at a fixed UTC+8 offset, or empty text when the
 * time is unknown.
 */
#include "sandbox/ListTime.h"

#include <QDateTime>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace Sandbox {

QString listTime(qint64 msecs)
{
    if (msecs <= 0)
        return {};
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone(8 * 3600)).toString(u"MM-dd HH:mm"_s);
}

} // namespace Sandbox
