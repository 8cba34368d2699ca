/*
 * Stateless arithmetic for the countdown: milliseconds become capped second counts, counts split
 * into hours, minutes and seconds, and ticks are placed on a one-second grid.
 */
#include "countdown/CountdownMath.h"

#include <algorithm>
#include <limits>

namespace {
constexpr int64_t SecondsTop = std::numeric_limits<uint32_t>::max();

// Division that rounds towards minus infinity, for moments on either side of the grid's.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
} // namespace

std::optional<int64_t> msToGo(DateTimeValue target, DateTimeValue now)
{
    const int64_t ms = DateTimeUtil::toEpochMs(target) - DateTimeUtil::toEpochMs(now);
    if (ms < 1)
        return std::nullopt;
    return ms;
}

std::optional<uint32_t> secondsToGo(DateTimeValue target, DateTimeValue now)
{
    const std::optional<int64_t> ms = msToGo(target, now);
    if (!ms)
        return std::nullopt;
    // A target 999 ms ahead gives 0, not none.
    return uint32_t(std::min(*ms / 1000, SecondsTop));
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

// Grid 5000 and now 4300 give 4000; plain division would truncate -700 / 1000 to 0 and return
// 5000, which is after now.
int64_t gridTickAtOrBefore(int64_t gridMs, int64_t nowMs) { return gridMs + floorDiv(nowMs - gridMs, TickMs) * TickMs; }

// On grid 0 a target at 5300 gives 5000, with 300 ms left; a target at 5000 gives 5000 itself.
int64_t zeroTickFor(int64_t targetMs, int64_t gridMs) { return gridTickAtOrBefore(gridMs, targetMs - TickMs) + TickMs; }

uint32_t secondsUntil(int64_t deadlineMs, int64_t nowMs)
{
    const int64_t left = std::max<int64_t>(deadlineMs - nowMs, 0);
    // Half a tick is added to round: 1499 ms left gives 1, 1500 gives 2.
    return uint32_t(std::min<int64_t>((left + TickMs / 2) / 1000, SecondsTop));
}

QString remainingText(const RemainingTime& t)
{
    return QStringLiteral("%1 h : %2 m : %3 s").arg(t.hours).arg(t.minutes).arg(t.seconds);
}
