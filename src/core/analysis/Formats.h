#pragma once

#include "common/NumberFormat.h"

#include <QString>

// The number and date texts the analyses show. The numbers are common/NumberFormat.h's; the user's
// short date itself comes from common/DateFormat.h, and these helpers build everything else on it.
namespace pondra::formats {

// "ddddd": the short date of a day number ("" for a day outside the calendar).
QString date(double day);
// "t" (and "hh:nn"): the time of the day number's fraction, "hh:mm".
QString time(double day);
// "ddddd t": short date and short time.
QString dateTime(double day);
// "ddddd hh:00".
QString dateHour(double day);

} // namespace pondra::formats
