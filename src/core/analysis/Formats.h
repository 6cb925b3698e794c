#pragma once

#include <QString>

// The number and date texts the analyses show. The user's short date itself comes from
// common/DateFormat.h; these helpers build everything else on it.
namespace pondra::formats {

// A number rounded to `decimals` places, halves away from zero, padded on the left to `width`:
// the picture formats ("0", "##0", "#0.0", "##0.0", "0.00") and the printf-like ones ("%f" with
// two decimals, "%3.1f", "%0.0f", "%0.1f"). Never shows "-0.0".
QString number(double value, int decimals, int width = 0);

// A whole number as text; the small ones common in tables are shared, not built anew.
QString integer(qint64 value);

// "%f": two decimals.
inline QString twoDecimals(double value) { return number(value, 2); }
// "%3.1f".
inline QString oneDecimal(double value) { return number(value, 1, 3); }

// "ddddd": the short date of a day number ("" for a day outside the calendar).
QString date(double day);
// "t" (and "hh:nn"): the time of the day number's fraction, "hh:mm".
QString time(double day);
// "ddddd t": short date and short time.
QString dateTime(double day);
// "ddddd hh:00".
QString dateHour(double day);

} // namespace pondra::formats
