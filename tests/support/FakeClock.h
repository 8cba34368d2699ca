#pragma once

#include "platform/Clock.h"
#include "platform/Errors.h"

// A clock that stands still until the test moves it.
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
    // Makes the next read throw, to see what a failing handler leaves behind.
    mutable bool failNextRead = false;
    void set(DateTimeValue v) { m_now = v; }
    void advanceMs(double ms) { m_now += ms / DateTimeUtil::MsPerDay; }
    void advanceSeconds(double s) { advanceMs(s * 1000.0); }

private:
    DateTimeValue m_now;
};
