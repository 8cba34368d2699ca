#pragma once

#include "platform/Clock.h"
#include "platform/Errors.h"

#include <cmath>

// A clock that stands still until the test moves it. Moving it on moves both the wall clock and the count
// since boot, as time passing (or a suspend) does; set() moves the wall clock alone, as the user would.
class FakeClock final : public IClock {
public:
    explicit FakeClock(DateTimeValue start = 0) : m_now(start) { }
    DateTimeValue now() const override
    {
        if (failNextRead) {
            failNextRead = false;
            throw Exception(QStringLiteral("Clock failed"));
        }
        return m_now;
    }
    int64_t sinceBootMs() const override { return m_sinceBootMs; }
    // Makes the next read throw, to see what a failing handler leaves behind.
    mutable bool failNextRead = false;

    void set(DateTimeValue v) { m_now = v; }
    void advanceMs(double ms)
    {
        m_now += ms / DateTimeUtil::MsPerDay;
        m_sinceBootMs += std::llround(ms);
    }
    void advanceSeconds(double s) { advanceMs(s * 1000.0); }

private:
    DateTimeValue m_now;
    int64_t m_sinceBootMs = 3'600'000;
};
