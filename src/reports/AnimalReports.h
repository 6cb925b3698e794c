#pragma once

#include "reports/Report.h"

#include <QImage>
#include <QPair>

namespace pondra::reports {

// The printed reports of the animal windows. Each prints what its window shows, as the window
// formatted it; none computes anything.

// Which sections the animal performance report holds (the print options).
struct PerformanceSections {
    bool summary = true;
    bool daily = true;
    bool consumptionChart = true;
    bool weightChart = true;
    bool flagOffTest = false;  // off-test daily rows on a silver background
};

// One animal's page as the window shows it.
struct PerformanceSheet {
    QString animal, tag, feeder;
    QList<QPair<QString, QString>> summary;  // caption and value, in order
    QImage consumptionChart, weightChart;
    QStringList dailyHeads;
    QList<QStringList> dailyRows;
    QList<bool> offTest;  // per daily row
};
Report animalPerformanceReport(const PerformanceSheet &sheet, const PerformanceSections &sections);

// A listed table of an animal window: `title`, the lines under it ("Scale: 3"), then the rows.
Report animalListReport(const QString &title, const QStringList &lines, const QStringList &heads,
                        const QList<QStringList> &rows);

} // namespace pondra::reports
