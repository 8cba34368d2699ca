#pragma once

#include "DateTime.h"

// Local time to the millisecond. Tests hand the windows a fake that they move forward themselves.
class IClock {
public:
    virtual ~IClock() = default;
    virtual TDateTime now() const = 0;
    TDateTime today() const { return DateTimeUtil::datePart(now()); }
    TDateTime timeOfDay() const { return DateTimeUtil::timePart(now()); }
};

class SystemClock final : public IClock {
public:
    TDateTime now() const override;
};
