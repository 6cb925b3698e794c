/*
 * Shows day numbers as short dates in the display or system locale and parses short-date text back
 * into day numbers, moving a two-digit year into the century nearest the current year.
 */
#include "common/DateFormat.h"

#include "common/DayNumber.h"

#include <QLocale>

namespace pondra {

namespace {

// Qt reads "yy" as 19yy; the user means the year nearest to now.
QDate withNearestCentury(QDate date)
{
    // Suppose the window starts at 1975. A read year of 26 gives 1975 - 75 + 26 = 1926, which is
    // below 1975, so it becomes 2026. A read year of 80 gives 1980 and stays.
    const int firstYear = QDate::currentDate().year() - 50;
    int year = firstYear - firstYear % 100 + date.year() % 100;
    if (year < firstYear)
        year += 100;
    return QDate(year, date.month(), date.day());
}

} // namespace

QString shortDateFormat()
{
    return QLocale().dateFormat(QLocale::ShortFormat);
}

QString shortDate(double day)
{
    return QLocale().toString(DayNumber::toDate(day), shortDateFormat());
}

QString fileDate(double day)
{
    const QLocale system = QLocale::system();
    return system.toString(DayNumber::toDate(day), system.dateFormat(QLocale::ShortFormat));
}

std::optional<double> parseShortDate(const QString &text)
{
    return parseDate(text, QLocale(), shortDateFormat());
}

std::optional<double> parseDate(const QString &text, const QLocale &locale, const QString &format)
{
    QDate date = locale.toDate(text.trimmed(), format);
    if (!date.isValid())
        return std::nullopt;
    // Only a format with "yy" but no "yyyy" has its century moved; a four-digit year is kept as
    // typed.
    if (!format.contains(QLatin1String("yyyy")) && format.contains(QLatin1String("yy")))
        date = withNearestCentury(date);
    // Moving 29 February into a year that is not a leap year makes the date invalid, so validity
    // is checked a second time.
    if (!date.isValid())
        return std::nullopt;
    return DayNumber::fromDate(date);
}

} // namespace pondra
