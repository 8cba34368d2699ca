#include "countdown/CountdownMath.h"

#include <algorithm>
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

uint32_t totalSeconds(const RemainingTime& t)
{
    return uint32_t(t.hours) * 3600 + uint32_t(t.minutes) * 60 + uint32_t(t.seconds);
}

namespace {
// Whole seconds to the deadline, `roundingMs` added to what is left before the fraction is dropped.
uint32_t secondsLeft(int64_t deadlineMs, int64_t nowMs, int64_t roundingMs)
{
    const int64_t left = std::max<int64_t>(deadlineMs - nowMs, 0);
    return uint32_t(std::min<int64_t>((left + roundingMs) / 1000, std::numeric_limits<uint32_t>::max()));
}
} // namespace

uint32_t secondsUntil(int64_t deadlineMs, int64_t nowMs) { return secondsLeft(deadlineMs, nowMs, 500); }

uint32_t secondsUntilRoundedUp(int64_t deadlineMs, int64_t nowMs) { return secondsLeft(deadlineMs, nowMs, 999); }

QString remainingText(const RemainingTime& t)
{
    return QStringLiteral("%1 h : %2 m : %3 s").arg(t.hours).arg(t.minutes).arg(t.seconds);
}
