#include "store/KorDateUtil.h"

#include <QLocale>

using namespace Qt::StringLiterals;

// Parses with a fixed English locale, so the device language does not change how the text is read;
// text that does not match the format gives nullopt.
std::optional<QDateTime> KorDateUtil::strToDate(const QString &text)
{
    const QDateTime d = QLocale(u"en_US"_s).toDateTime(text, u"yyyy-MM-dd HH:mm:ss"_s);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

bool KorDateUtil::dateCheck1(const QDateTime &first, const QDateTime &check2) { return first > check2; }
