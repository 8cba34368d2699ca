#pragma once

#include "platform/DateTime.h"

#include <cstdint>

// Local time to the millisecond, and a steady count that goes on while the computer sleeps. Tests hand
// the windows a fake that they move forward themselves.
class IClock {
public:
    virtual ~IClock() = default;
    virtual DateTimeValue now() const = 0;
    // Milliseconds since the computer started, time spent suspended included; unmoved by changes of the
    // wall clock.
    virtual int64_t sinceBootMs() const = 0;
    DateTimeValue today() const { return DateTimeUtil::datePart(now()); }
    DateTimeValue timeOfDay() const { return DateTimeUtil::timePart(now()); }
};

class SystemClock final : public IClock {
public:
    DateTimeValue now() const override;
    int64_t sinceBootMs() const override;
};
