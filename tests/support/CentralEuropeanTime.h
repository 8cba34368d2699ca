#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// While it lives, local time is Central European time with its summer time, given as a rule, so that no time
// zone files are needed: in 2027 summer time begins on 28 March at 02:00 (the clock jumps to 03:00) and ends on
// 31 October at 03:00 (back to 02:00).
class CentralEuropeanTime {
public:
    CentralEuropeanTime() : m_before(qgetenv("TZ")), m_wasSet(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
    }
    ~CentralEuropeanTime()
    {
        if (m_wasSet)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }
    CentralEuropeanTime(const CentralEuropeanTime&) = delete;
    CentralEuropeanTime& operator=(const CentralEuropeanTime&) = delete;

private:
    QByteArray m_before;
    bool m_wasSet;
};
