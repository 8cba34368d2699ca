#include "platform/DateTime.h"

#include <QLocale>
#include <cmath>

namespace DateTimeUtil {

namespace {
// 30 December 1899, as a constant: values made by other files' static objects need it before any code runs.
constexpr QDate Epoch = QDate::fromJulianDay(2415019);

struct CalendarMoment {
    QDate date;
    QTime time;
};

// The date and the time of day apart, with no QDateTime: making one in local time looks up the time zone,
// which showing the clock every second has no need of.
CalendarMoment toCalendarMoment(DateTimeValue v)
{
    const auto days = static_cast<qint64>(datePart(v));
    auto ms = static_cast<int>(std::llround(timePart(v) * MsPerDay));
    QDate date = Epoch.addDays(days);
    if (ms >= 86'400'000) { // rounding up past midnight
        ms = 0;
        date = date.addDays(1);
    }
    return {date, QTime::fromMSecsSinceStartOfDay(ms)};
}
} // namespace

double datePart(DateTimeValue v) { return std::trunc(v); }

double timePart(DateTimeValue v) { return std::fabs(v - std::trunc(v)); }

DateTimeValue fromDate(const QDate& d) { return static_cast<double>(Epoch.daysTo(d)); }

DateTimeValue fromTime(const QTime& t) { return t.msecsSinceStartOfDay() / MsPerDay; }

DateTimeValue fromQDateTime(const QDateTime& dt)
{
    const QDateTime local = dt.toLocalTime();
    return fromDate(local.date()) + fromTime(local.time());
}

QDateTime toQDateTime(DateTimeValue v)
{
    const CalendarMoment moment = toCalendarMoment(v);
    return QDateTime(moment.date, moment.time);
}

qint64 toEpochMs(DateTimeValue v) { return toQDateTime(v).toMSecsSinceEpoch(); }

DateTimeValue fromEpochMs(qint64 ms) { return fromQDateTime(QDateTime::fromMSecsSinceEpoch(ms)); }

bool sameMoment(DateTimeValue a, DateTimeValue b) { return std::fabs(a - b) < 1.0 / MsPerDay; }

QString longTimeFormat()
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

QString timeToStr(DateTimeValue v) { return QLocale().toString(toCalendarMoment(v).time, longTimeFormat()); }

QString dateToStr(DateTimeValue v) { return QLocale().toString(toCalendarMoment(v).date, QLocale::ShortFormat); }

} // namespace DateTimeUtil
