#pragma once

#include "platform/DateTime.h"

// Local time to the millisecond. Tests hand the windows a fake that they move forward themselves.
class IClock {
public:
    virtual ~IClock() = default;
    virtual DateTimeValue now() const = 0;
    DateTimeValue today() const { return DateTimeUtil::datePart(now()); }
    DateTimeValue timeOfDay() const { return DateTimeUtil::timePart(now()); }
    // Holds the calling thread for that long (the pauses of the end-of-countdown flashing).
    virtual void sleep(int milliseconds) = 0;
};

class SystemClock final : public IClock {
public:
    DateTimeValue now() const override;
    void sleep(int milliseconds) override;
};
