#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace pondra {

// Dates as the user sees them: the short date format of the display locale (the chosen
// language's once one is selected, the system's before).
QString shortDateFormat();

// The whole day of a day number in the user's short date format.
QString shortDate(double day);

// The same in the system locale's short date format, for files whose form does not change with
// the program's language (exports, the transfer log).
QString fileDate(double day);

// A text in the user's short date format as a day number at midnight; nothing when it is not
// a date. A two-digit year is taken within 50 years of this year.
std::optional<double> parseShortDate(const QString &text);
// The same for a given locale and date format.
std::optional<double> parseDate(const QString &text, const QLocale &locale, const QString &format);

} // namespace pondra
