#pragma once

#include <QString>

namespace Sandbox {

// Times in the lists the service sends: China time, short enough for a list column
// ("05-06 14:30"); the empty text for a time the service never knew (0).
QString listTime(qint64 msecs);

} // namespace Sandbox
