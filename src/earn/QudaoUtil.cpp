/*
 * Stores per-wall flags through DataUtil under the wall id plus a suffix, so wall "215" uses
 * "215_select" and "215_qudao".
 */
#include "earn/QudaoUtil.h"

#include "store/DataUtil.h"

using namespace Qt::StringLiterals;

namespace {
QString markerKey(const QString &wallId) { return wallId + u"_select"_s; }
QString channelKey(const QString &wallId) { return wallId + u"_qudao"_s; }
} // namespace

void QudaoUtil::setSelectPoint(const QString &wallId) { DataUtil::wrtiteString(u"true"_s, markerKey(wallId)); }

std::optional<QString> QudaoUtil::getSelectPoint(const QString &wallId)
{
    return DataUtil::readString(markerKey(wallId));
}

// Clearing writes "false" instead of removing the key, so getSelectPoint still returns a value
// afterwards and callers must compare its text.
void QudaoUtil::clearSelectPoint(const QString &wallId) { DataUtil::wrtiteString(u"false"_s, markerKey(wallId)); }

void QudaoUtil::putQuDao(const QString &wallId) { DataUtil::wrtiteString(wallId, channelKey(wallId)); }

// True once any value is stored under the key, whatever its content.
bool QudaoUtil::checkIsQuDao(const QString &wallId) { return DataUtil::readString(channelKey(wallId)).has_value(); }
