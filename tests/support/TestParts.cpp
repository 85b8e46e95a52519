/*
 * Reads LUMENO_TEST_PART once and keeps only the data rows that fall to the running part.
 */
#include "TestParts.h"

#include <QByteArray>
#include <QtGlobal>

namespace TestParts {
namespace {
struct Part {
    int index = 0; // from 0
    int count = 1;
};

Part runningPart()
{
    const QByteArray value = qgetenv("LUMENO_TEST_PART");
    if (value.isEmpty())
        return {};
    const QList<QByteArray> fields = value.split('/');
    bool indexOk = false;
    bool countOk = false;
    const int k = fields.value(0).toInt(&indexOk);
    const int n = fields.value(1).toInt(&countOk);
    // Bad input aborts: "3/2", "0/2" and "2" all fail. "2/3" becomes index 1 of 3, which takes
    // rows 1, 4, 7 and so on.
    if (fields.size() != 2 || !indexOk || !countOk || n < 1 || k < 1 || k > n)
        qFatal("LUMENO_TEST_PART=%s: expected k/n with 1 <= k <= n", value.constData());
    return {k - 1, n};
}
} // namespace

bool takes(int row)
{
    static const Part part = runningPart();
    return row % part.count == part.index;
}
} // namespace TestParts
