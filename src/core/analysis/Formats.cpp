#include "analysis/Formats.h"

#include "common/DateFormat.h"
#include "common/DayNumber.h"

#include <QTime>

#include <cmath>

namespace pondra::formats {

namespace {
// Days far outside the calendar (an extrapolated line, a damaged record) have no date text.
constexpr double LastShownDay = 2958465.0;  // 31 December 9999

bool showable(double day) { return std::isfinite(day) && day > -LastShownDay && day <= LastShownDay; }

// The whole day and the time of a day number, rounded to the second; the clock time is taken
// from the fraction itself, so a change to or from summer time never shifts it.
struct Moment {
    double day;
    QTime time;
};
Moment moment(double day)
{
    double whole = std::floor(day);
    qint64 seconds = std::llround((day - whole) * DayNumber::SecondsPerDay);
    if (seconds >= DayNumber::SecondsPerDay) {
        whole += 1.0;
        seconds -= DayNumber::SecondsPerDay;
    }
    return {whole, QTime::fromMSecsSinceStartOfDay(int(seconds * 1000))};
}
} // namespace

QString date(double day)
{
    return showable(day) ? shortDate(day) : QString();
}

QString time(double day)
{
    return showable(day) ? moment(day).time.toString(QStringLiteral("hh:mm")) : QString();
}

QString dateTime(double day)
{
    if (!showable(day))
        return {};
    const Moment m = moment(day);
    return shortDate(m.day) + QLatin1Char(' ') + m.time.toString(QStringLiteral("hh:mm"));
}

QString dateHour(double day)
{
    if (!showable(day))
        return {};
    const Moment m = moment(day);
    return shortDate(m.day) + QLatin1Char(' ') + m.time.toString(QStringLiteral("hh")) + QStringLiteral(":00");
}

} // namespace pondra::formats
