#include "common/clock.h"

namespace tesmara {

// With its milliseconds: the retention cleanup compares the current time with its fraction of
// a second; stamps and identifiers format it to the second themselves.
QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

}  // namespace tesmara
