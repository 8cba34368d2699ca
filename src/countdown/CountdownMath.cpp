#include "countdown/CountdownMath.h"

#include <cmath>
#include <limits>

std::optional<uint32_t> secondsToGo(DateTimeValue target, DateTimeValue now)
{
    if (DateTimeUtil::sameMoment(target, now) || target < now)
        return std::nullopt;
    const double s = std::fabs(target - now) * 86400.0;
    constexpr double top = std::numeric_limits<uint32_t>::max();
    return s >= top ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(s);
}

RemainingTime splitSeconds(uint32_t secs)
{
    const uint32_t hours = secs / 3600;
    const uint32_t minutes = secs / 60 - 60 * hours;
    return {static_cast<int32_t>(hours), static_cast<int32_t>(minutes),
            static_cast<int32_t>(secs - 3600 * hours - 60 * minutes)};
}

bool decrement(RemainingTime& t)
{
    if (t.seconds != 0) {
        --t.seconds;
    } else if (t.minutes != 0) {
        --t.minutes;
        t.seconds = 59;
    } else if (t.hours != 0) {
        --t.hours;
        t.minutes = 59;
        t.seconds = 59;
    } else {
        return false;
    }
    return true;
}

QString remainingText(const RemainingTime& t)
{
    return QStringLiteral("%1 h : %2 m : %3 s").arg(t.hours).arg(t.minutes).arg(t.seconds);
}
