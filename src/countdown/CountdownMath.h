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

// m_hours, minutes and seconds of a second count.
RemainingTime splitSeconds(uint32_t secs);

// One second less: seconds first, then a minute, then an hour; false when all three are already 0.
bool decrement(RemainingTime& t);

// "H h : M m : S s"
QString remainingText(const RemainingTime& t);
