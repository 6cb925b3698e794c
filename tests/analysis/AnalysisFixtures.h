#pragma once

#include "analysis/AnalysisTypes.h"
#include "common/DayNumber.h"

#include <QDate>

#include <initializer_list>
#include <utility>

namespace pondra::test {

// Day numbers of a fixed stretch of days.
inline double day(int offset) { return DayNumber::fromDate(QDate(2024, 3, 1)) + offset; }

// A day record of scale `number` with hits in the given histogram classes; the hit count is
// their sum.
inline TScaleRecord hitsRecord(int number, double date, std::initializer_list<std::pair<int, int>> hits,
                               int inventory = 0)
{
    TScaleRecord record;
    record.Number = number;
    record.Date = date;
    record.Inventory = inventory;
    record.Description = QStringLiteral("Pen %1").arg(number);
    record.setLocation(QStringLiteral("Site"), QStringLiteral("Barn"), QStringLiteral("Room"),
                       QStringLiteral("Pen %1").arg(number));
    for (const auto &[bin, count] : hits) {
        record.DailyHits.add(bin, count);
        record.DailyHitCount += count;
    }
    return record;
}

// A scale of the given number whose location and description match hitsRecord's.
inline TScale scaleOf(int number, const QList<TScaleRecord> &records)
{
    TScale scale;
    scale.Number = number;
    scale.Description = QStringLiteral("Pen %1").arg(number);
    scale.setLocation({QStringLiteral("Site"), QStringLiteral("Barn"), QStringLiteral("Room"),
                       QStringLiteral("Pen %1").arg(number)});
    for (const TScaleRecord &record : records)
        scale.Records.append(record);
    return scale;
}

// A scale list of the given scales with its combined records built.
inline TScaleList listOf(const QList<TScale> &scales)
{
    TScaleList list;
    for (const TScale &scale : scales)
        list.append(scale);
    list.CombineScales();
    return list;
}

inline analysis::DisplayUnits kilograms() { return analysis::DisplayUnits::fromSettings(QStringLiteral("kgs"), 0, {}); }
inline analysis::DisplayUnits pounds() { return analysis::DisplayUnits::fromSettings(QStringLiteral("lbs"), 0, {}); }

} // namespace pondra::test
