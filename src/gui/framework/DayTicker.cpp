#include "gui/framework/DayTicker.h"

#include "analysis/Formats.h"

#include <array>
#include <cmath>

namespace pondra::gui {

namespace {

constexpr double Minute = 1.0 / 1440.0;
// The steps a date axis may take, in days: minutes and hours within a few days, then days,
// weeks, months (four weeks) and years.
constexpr std::array<double, 22> Steps{Minute,       5 * Minute,  10 * Minute,  20 * Minute, 30 * Minute,
                                       60 * Minute,  120 * Minute, 180 * Minute, 240 * Minute, 360 * Minute,
                                       720 * Minute, 1.0,          2.0,          7.0,         14.0,
                                       28.0,         56.0,         91.0,         182.0,       364.0,
                                       728.0,        1456.0};

bool atMidnight(double day)
{
    return std::abs(day - std::round(day)) < Minute / 2.0;
}

} // namespace

QString DayTicker::label(double day, double step)
{
    if (step >= 1.0 || atMidnight(day))
        return formats::date(std::round(day));
    return formats::time(day);
}

double DayTicker::getTickStep(const QCPRange &range)
{
    const double wanted = range.size() / std::max(1, tickCount());
    m_step = Steps.back();
    for (double step : Steps) {
        if (step >= wanted) {
            m_step = step;
            break;
        }
    }
    return m_step;
}

int DayTicker::getSubTickCount(double tickStep)
{
    // A subtick per day between weekly ticks; finer or coarser steps would crowd them.
    return tickStep > 1.0 && tickStep <= 14.0 ? int(tickStep) - 1 : 0;
}

QString DayTicker::getTickLabel(double tick, const QLocale &, QChar, int)
{
    return label(tick, m_step);
}

} // namespace pondra::gui
