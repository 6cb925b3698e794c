#pragma once

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <climits>
#include <cmath>

namespace pondra {

// Dates are day numbers counted from 30 December 1899, the fraction being the time of day.
// Scale clocks count whole seconds since 1 January 1970.
namespace DayNumber {

constexpr int UnixEpochDay = 25569;     // 1 January 1970 as a day number
constexpr int SecondsPerDay = 86400;

inline QDate epoch() { return QDate(1899, 12, 30); }

inline double fromDate(QDate date) { return double(epoch().daysTo(date)); }
inline double fromDateTime(const QDateTime &dt)
{
    const QTime t = dt.time();
    return fromDate(dt.date()) + (t.msecsSinceStartOfDay() / 1000.0) / SecondsPerDay;
}
// The whole day of a day number (truncated toward zero, as the stored dates are never negative).
// A value no int holds saturates (NaN gives 0) instead of being undefined.
inline int wholeDay(double day)
{
    if (std::isnan(day))
        return 0;
    return int(std::clamp(day, double(INT_MIN), double(INT_MAX)));
}

// The calendar the program shows: 1 January 1900 to 31 December 2099. A record dated outside it
// is a damaged value, left out of analyses rather than spanning millions of days.
inline bool isInCalendar(double day)
{
    return day >= fromDate(QDate(1900, 1, 1)) && day < fromDate(QDate(2100, 1, 1));
}
inline QDate toDate(double day) { return epoch().addDays(wholeDay(day)); }
inline QDateTime toDateTime(double day)
{
    const int whole = wholeDay(day);
    const qint64 ms = qint64((day - whole) * SecondsPerDay * 1000.0 + 0.5);
    return QDateTime(toDate(day), QTime(0, 0)).addMSecs(ms);
}
inline double today() { return fromDate(QDate::currentDate()); }

inline double fromScaleSeconds(qint64 seconds) { return double(seconds) / SecondsPerDay + UnixEpochDay; }
inline qint64 toScaleSeconds(double day) { return qint64((day - UnixEpochDay) * SecondsPerDay + 0.5); }

} // namespace DayNumber
} // namespace pondra
