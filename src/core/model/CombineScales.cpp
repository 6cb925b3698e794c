#include "model/ScaleList.h"

#include "common/DayNumber.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>

namespace pondra {

namespace {

// From this on a scale's day count is a counter fault: its own weight classes count instead, so
// the combined count agrees with the combined classes and the fault never inflates it.
constexpr qint32 DailyHitCountLimit = 10000;

qint64 dayCount(const TScaleRecord &r)
{
    if (r.DailyHitCount < DailyHitCountLimit)
        return r.DailyHitCount;
    qint64 sum = 0;
    for (int i = 0; i < r.DailyHits.storedSize(); ++i)
        sum += r.DailyHits.at(i);
    return std::min<qint64>(sum, r.DailyHitCount);
}

// Sums are taken wide: twenty scales of large counts overflow 32 bits. The combined record holds
// them saturated to its 32-bit fields.
using Slots = std::array<qint64, SlotArray::Size>;

void addSlots(Slots &sum, const SlotArray &values)
{
    for (int i = 0; i < values.storedSize(); ++i)
        sum[i] += values.at(i);
}

qint32 saturated(qint64 value)
{
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

void assignSaturated(SlotArray &field, const Slots &sums)
{
    std::array<qint32, SlotArray::Size> values;
    std::transform(sums.begin(), sums.end(), values.begin(), saturated);
    field.assign(values.data(), SlotArray::Size);
}

// Counts and totals of one day: the combined record's 32-bit fields, summed in 64 bits.
struct Totals {
    qint64 sortedCount = 0, sortedTotal = 0, inventory = 0, groupHitCount = 0, waterTotal = 0, dailyHitCount = 0;
};

// Sums of one day over the scales.
struct DayTotals {
    TScaleRecord combined;
    Totals totals;
    Slots dailyHits{}, groupHits{}, visits{}, water{};
    Slots temperatureSum{}, temperatureCount{};

    void add(const TScaleRecord &r)
    {
        totals.sortedCount += r.ScaleCountInfo.SortedInfo.Count;
        totals.sortedTotal += r.ScaleCountInfo.SortedInfo.Total;
        totals.inventory += r.Inventory;
        totals.groupHitCount += r.GroupHitCount;
        totals.waterTotal += r.WaterTotal;
        totals.dailyHitCount += dayCount(r);
        combined.TempMax = std::max(combined.TempMax, r.TempMax);
        if (r.TempMin > 0 && (combined.TempMin == 0 || r.TempMin < combined.TempMin))
            combined.TempMin = r.TempMin;
        addSlots(dailyHits, r.DailyHits);
        addSlots(groupHits, r.GroupHits);
        addSlots(visits, r.Visits);
        addSlots(water, r.Water);
        for (int i = 0; i < r.Temperature.storedSize(); ++i) {
            if (r.Temperature.at(i) > 0) {
                temperatureSum[i] += r.Temperature.at(i);
                ++temperatureCount[i];
            }
        }
    }

    TScaleRecord finish()
    {
        Slots temperature{};
        for (int i = 0; i < SlotArray::Size; ++i)
            temperature[i] = temperatureCount[i] > 0 ? temperatureSum[i] / temperatureCount[i] : 0;
        assignSaturated(combined.Temperature, temperature);
        assignSaturated(combined.DailyHits, dailyHits);
        assignSaturated(combined.GroupHits, groupHits);
        assignSaturated(combined.Visits, visits);
        assignSaturated(combined.Water, water);
        combined.Inventory = saturated(totals.inventory);
        combined.GroupHitCount = saturated(totals.groupHitCount);
        combined.WaterTotal = saturated(totals.waterTotal);
        combined.DailyHitCount = saturated(totals.dailyHitCount);
        CountTriple &sorted = combined.ScaleCountInfo.SortedInfo;
        sorted.Count = saturated(totals.sortedCount);
        sorted.Total = saturated(totals.sortedTotal);
        if (totals.sortedCount > 0)
            sorted.Average = qint16(std::clamp<qint64>(totals.sortedTotal / totals.sortedCount, -32768, 32767));
        return combined;
    }

    bool worthKeeping() const
    {
        return totals.dailyHitCount > 0 || totals.groupHitCount > 0 || combined.TempMax > 0 || totals.waterTotal > 0;
    }
};

// The first record of the scale's own number on each whole day of the calendar.
QHash<int, int> firstRecordByDay(const TScale &scale)
{
    QHash<int, int> byDay;
    for (int i = scale.Records.count() - 1; i >= 0; --i) {
        const TScaleRecord &r = scale.Records.at(i);
        if (r.Number == scale.Number && DayNumber::isInCalendar(r.Date))
            byDay.insert(DayNumber::wholeDay(r.Date), i);
    }
    return byDay;
}

} // namespace

void TScaleList::CombineScales()
{
    m_combined.clear();
    QList<QHash<int, int>> index;
    std::set<int> days;  // only days that have a record: a gap of years costs nothing
    for (const TScale &scale : m_scales) {
        index.append(firstRecordByDay(scale));
        for (auto it = index.last().cbegin(); it != index.last().cend(); ++it)
            days.insert(it.key());
    }
    for (int day : days) {
        auto totals = std::make_unique<DayTotals>();
        totals->combined.Date = day;
        totals->combined.Number = -1;
        for (int s = 0; s < m_scales.count(); ++s) {
            const auto found = index.at(s).constFind(day);
            if (found != index.at(s).cend())
                totals->add(m_scales.at(s).Records.at(*found));
        }
        if (totals->worthKeeping())
            m_combined.append(totals->finish());
    }
}

} // namespace pondra
