#pragma once

#include <QString>

// Number texts. What the windows and printed reports show follows the display locale (the chosen
// language's, the system's before one is chosen), as the dates do; files whose form does not
// change with the language (CSV and grid text exports, "VisitData.txt", logs, pondra-cli's
// output) take the fixed form with '.'.
namespace pondra::formats {

// A number rounded to `decimals` places, halves away from zero, padded on the left to `width`:
// the picture formats ("0", "##0", "#0.0", "##0.0", "0.00") and the printf-like ones ("%f" with
// two decimals, "%3.1f", "%0.0f", "%0.1f"), with the display locale's decimal mark and minus sign
// and no digit grouping. Never shows "-0.0".
QString number(double value, int decimals, int width = 0);

// The same with '.' and '-' whatever the locale, for files of fixed form.
QString fixedNumber(double value, int decimals, int width = 0);

// A whole number as text; the small ones common in tables are shared, not built anew.
QString integer(qint64 value);

// A text as number() wrote it in the display locale, in the fixed form; any other text as it is.
QString fixedForm(const QString &shown);

// "%f": two decimals.
inline QString twoDecimals(double value) { return number(value, 2); }
// "%3.1f".
inline QString oneDecimal(double value) { return number(value, 1, 3); }

} // namespace pondra::formats
