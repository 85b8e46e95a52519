/*
 * Reads the number at the start of a text: the integer and decimal readers skip white space and
 * one sign, take the digits that follow, and give 0 when there are none, while hasLeadingNumber
 * tells that 0 apart from a real one.
 */
#include "platform/TextNumber.h"

#include <limits>

namespace {
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

qsizetype skipSpaceAndSign(QStringView t, qsizetype i)
{
    while (i < t.size() && t.at(i).isSpace())
        ++i;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        ++i;
    return i;
}
} // namespace

namespace TextNumber {
qint64 leadingInteger(QStringView t)
{
    qsizetype i = 0;
    while (i < t.size() && t.at(i).isSpace())
        ++i;
    // The sign is noted here because skipSpaceAndSign only returns the index where the digits
    // begin.
    const bool negative = i < t.size() && t.at(i) == u'-';
    i = skipSpaceAndSign(t, i);
    qint64 v = 0;
    for (; i < t.size() && isDigit(t.at(i)); ++i) {
        const int d = t.at(i).unicode() - u'0';
        // Checked before multiplying, so v itself never overflows: twenty nines read as the qint64
        // maximum, or as the minimum after a '-'.
        if (v > (std::numeric_limits<qint64>::max() - d) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        v = v * 10 + d;
    }
    return negative ? -v : v;
}

double leadingDouble(QStringView t)
{
    qsizetype start = 0;
    while (start < t.size() && t.at(start).isSpace())
        ++start;
    qsizetype i = skipSpaceAndSign(t, start);
    const qsizetype digitsStart = i;
    while (i < t.size() && isDigit(t.at(i)))
        ++i;
    qsizetype mantissaDigits = i - digitsStart;
    if (i < t.size() && t.at(i) == u'.') {
        ++i;
        const qsizetype frac = i;
        while (i < t.size() && isDigit(t.at(i)))
            ++i;
        mantissaDigits += i - frac;
    }
    // A sign or a point with no digit, such as "-" or "+.", reads as 0.
    if (mantissaDigits == 0)
        return 0.0;
    if (i < t.size() && (t.at(i) == u'e' || t.at(i) == u'E')) {
        qsizetype j = i + 1;
        if (j < t.size() && (t.at(j) == u'-' || t.at(j) == u'+'))
            ++j;
        const qsizetype expDigits = j;
        while (j < t.size() && isDigit(t.at(j)))
            ++j;
        if (j > expDigits)
            i = j;
    }
    bool ok = false;
    const double v = t.mid(start, i - start).toString().toDouble(&ok);
    return ok ? v : 0.0;
}

bool hasLeadingNumber(QStringView t)
{
    qsizetype i = skipSpaceAndSign(t, 0);
    if (i < t.size() && t.at(i) == u'.')
        ++i;
    return i < t.size() && isDigit(t.at(i));
}
} // namespace TextNumber
