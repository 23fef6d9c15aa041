/*
 * Gives the content clock the system's current time in UTC.
 */
#include "app/backend/content/system_content_clock.h"

namespace quillon {

QDateTime SystemContentClock::nowUtc() const { return QDateTime::currentDateTimeUtc(); }

}  // namespace quillon
