#pragma once

#include <qcustomplot.h>

namespace pondra::gui {

// Ticks of a date axis whose values are day numbers, so the series keep the core's x values.
// Steps are whole days (1, 2, a week, …) or, within a few days, parts of a day; a tick at
// midnight reads as the user's short date, any other as the time of day.
class DayTicker : public QCPAxisTicker {
public:
    // The label of a tick at `day` on an axis whose ticks are `step` days apart.
    static QString label(double day, double step);

protected:
    double getTickStep(const QCPRange &range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar, int precision) override;

private:
    double m_step = 1.0;
};

} // namespace pondra::gui
