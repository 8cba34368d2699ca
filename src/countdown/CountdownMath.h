#pragma once

#include "platform/DateTime.h"

#include <QString>

#include <cstdint>
#include <optional>

struct RemainingTime {
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
    bool operator==(const RemainingTime&) const = default;
};

// Whole milliseconds of real time from now to a target later than now (by one millisecond or more), also
// across a change of daylight saving time; none otherwise.
std::optional<int64_t> msToGo(DateTimeValue target, DateTimeValue now);
// The same in whole seconds. A count beyond the 32-bit range stops at its top instead of wrapping to a short
// countdown.
std::optional<uint32_t> secondsToGo(DateTimeValue target, DateTimeValue now);

// Hours, minutes and seconds of a second count, and back.
RemainingTime splitSeconds(uint32_t secs);
uint32_t totalSeconds(const RemainingTime& t);

// Moments in milliseconds of one steady clock. The tick runs on a one-second grid, given by any one moment of
// it.
constexpr int64_t TickMs = 1000;
// The latest moment of the grid that is not after `nowMs`.
int64_t gridTickAtOrBefore(int64_t gridMs, int64_t nowMs);
// The tick that shows zero for a target: the first moment of the grid at which less than a whole second is
// left (every tick before shows the whole seconds left).
int64_t zeroTickFor(int64_t targetMs, int64_t gridMs);

// Whole seconds from a moment to a deadline: rounded to the nearest, so that ticks a little early or late on
// their one-second grid still count one by one; none once the deadline is less than half a second ahead.
uint32_t secondsUntil(int64_t deadlineMs, int64_t nowMs);

// "H h : M m : S s"
QString remainingText(const RemainingTime& t);
