#pragma once

#include "platform/DateTime.h"

// Local time to the millisecond. Tests hand the windows a fake that they move forward themselves.
class IClock {
public:
    virtual ~IClock() = default;
    virtual DateTimeValue now() const = 0;
    DateTimeValue today() const { return DateTimeUtil::datePart(now()); }
    DateTimeValue timeOfDay() const { return DateTimeUtil::timePart(now()); }
};

class SystemClock final : public IClock {
public:
    DateTimeValue now() const override;
};
