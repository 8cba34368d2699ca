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

// Whole seconds from now to a target later than now (by one millisecond or more); none otherwise.
// A count beyond the 32-bit range stops at its top instead of wrapping to a short countdown.
std::optional<uint32_t> secondsToGo(DateTimeValue target, DateTimeValue now);

// Hours, minutes and seconds of a second count, and back.
RemainingTime splitSeconds(uint32_t secs);
uint32_t totalSeconds(const RemainingTime& t);

// Whole seconds from a moment to a deadline, both in milliseconds of one steady clock: rounded to the
// nearest, so that ticks a little early or late on their one-second grid still count one by one; none
// once the deadline is less than half a second ahead.
uint32_t secondsUntil(int64_t deadlineMs, int64_t nowMs);
// The same rounded up: at a moment between two ticks on the deadline's one-second grid, what the earlier
// tick showed; none once the deadline has passed.
uint32_t secondsUntilRoundedUp(int64_t deadlineMs, int64_t nowMs);

// "H h : M m : S s"
QString remainingText(const RemainingTime& t);
