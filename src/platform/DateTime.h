#pragma once

#include <QDateTime>
#include <QString>

// A date-time value: days since 30 December 1899, the fraction being the time of day (local time).
using DateTimeValue = double;

namespace DateTimeUtil {

inline constexpr double MsPerDay = 86'400'000.0;

// Whole days (the date at midnight) and the time-of-day fraction of a value.
double datePart(DateTimeValue v);
double timePart(DateTimeValue v);

DateTimeValue fromQDateTime(const QDateTime& dt);
QDateTime toQDateTime(DateTimeValue v);
DateTimeValue fromDate(const QDate& d);
DateTimeValue fromTime(const QTime& t);

// Milliseconds since 1970 (UTC) of a value, and back: differences of these are real time, also across a
// change of daylight saving time, where the values' own difference is off by an hour.
qint64 toEpochMs(DateTimeValue v);
DateTimeValue fromEpochMs(qint64 ms);

// Equal when less than one millisecond apart.
bool sameMoment(DateTimeValue a, DateTimeValue b);

// The locale's long time format without the time zone.
QString longTimeFormat();

// The locale's long time and short date formats.
QString timeToStr(DateTimeValue v);
QString dateToStr(DateTimeValue v);

} // namespace DateTimeUtil
