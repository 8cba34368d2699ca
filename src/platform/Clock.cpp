/*
 * Reads the wall clock as a day-count value and the boot clock as whole milliseconds.
 */
#include "platform/Clock.h"

#include <ctime>

DateTimeValue SystemClock::now() const { return DateTimeUtil::fromQDateTime(QDateTime::currentDateTime()); }

int64_t SystemClock::sinceBootMs() const
{
    // Nanoseconds are cut, not rounded: 5 s and 1,999,999 ns give 5001.
    timespec ts {};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}
