#pragma once

#include <QDateTime>
#include <QString>

// A date-time value: days since 30 December 1899, the fraction being the time of day (local time).
using TDateTime = double;

namespace DateTimeUtil {

inline constexpr double MsPerDay = 86'400'000.0;

// Whole days (the date at midnight) and the time-of-day fraction of a value.
double datePart(TDateTime v);
double timePart(TDateTime v);

TDateTime fromQDateTime(const QDateTime& dt);
QDateTime toQDateTime(TDateTime v);
TDateTime fromDate(const QDate& d);
TDateTime fromTime(const QTime& t);

// Equal when less than one millisecond apart.
bool sameMoment(TDateTime a, TDateTime b);

// The locale's long time format without the time zone.
QString longTimeFormat();

// The locale's long time and short date formats.
QString timeToStr(TDateTime v);
QString dateToStr(TDateTime v);

} // namespace DateTimeUtil
