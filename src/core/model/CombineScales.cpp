/*
 * Builds the combined day records of the scale list. For each whole day from the earliest to the
 * latest record of any scale, the first record a scale holds under its own number on that day is
 * added into one record numbered −1. Counts, totals, inventory and slot arrays are summed,
 * temperatures are averaged per slot over the scales that report one, with 0 taken as no reading,
 * and the sorted average is recomputed from the summed count and total. Days without hits,
 * temperature or water are left out.
 */
#include "model/ScaleList.h"

#include "common/DayNumber.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>

namespace pondra {

namespace {

// From this on a scale's day count is a counter fault: its own weight classes count instead, so
// the combined count agrees with the combined classes and the fault never inflates it.
constexpr qint32 DailyHitCountLimit = 10000;

qint32 dayCount(const TScaleRecord &r)
{
    // Below the limit the count is taken as it stands.
    if (r.DailyHitCount < DailyHitCountLimit)
        return r.DailyHitCount;
    qint32 sum = 0;
    for (int i = 0; i < r.DailyHits.storedSize(); ++i)
        sum += r.DailyHits.at(i);
    // A count of 65535 whose bins add up to 300 counts as 300; the bin sum is never allowed above
    // the reported count.
    return std::min(sum, r.DailyHitCount);
}

using Slots = std::array<qint32, SlotArray::Size>;

void addSlots(Slots &sum, const SlotArray &values)
{
    // Only stored entries are added; the rest of the sum is left as it is.
    for (int i = 0; i < values.storedSize(); ++i)
        sum[i] += values.at(i);
}

// Sums of one day over the scales.
struct DayTotals {
    TScaleRecord combined;
    Slots dailyHits{}, groupHits{}, visits{}, water{};
    Slots temperatureSum{}, temperatureCount{};

    void add(const TScaleRecord &r)
    {
        CountTriple &sorted = combined.ScaleCountInfo.SortedInfo;
        sorted.Count += r.ScaleCountInfo.SortedInfo.Count;
        sorted.Total += r.ScaleCountInfo.SortedInfo.Total;
        combined.Inventory += r.Inventory;
        combined.GroupHitCount += r.GroupHitCount;
        combined.WaterTotal += r.WaterTotal;
        combined.DailyHitCount += dayCount(r);
        combined.TempMax = std::max(combined.TempMax, r.TempMax);
        // A minimum of 0 is no reading, so the lowest positive one is kept: 0, 61 and 58 give 58.
        if (r.TempMin > 0 && (combined.TempMin == 0 || r.TempMin < combined.TempMin))
            combined.TempMin = r.TempMin;
        addSlots(dailyHits, r.DailyHits);
        addSlots(groupHits, r.GroupHits);
        addSlots(visits, r.Visits);
        addSlots(water, r.Water);
        for (int i = 0; i < r.Temperature.storedSize(); ++i) {
            // Each slot is averaged over the scales with a reading there: 60, 0 and 70 give 65.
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
        combined.Temperature.assign(temperature.data(), SlotArray::Size);
        combined.DailyHits.assign(dailyHits.data(), SlotArray::Size);
        combined.GroupHits.assign(groupHits.data(), SlotArray::Size);
        combined.Visits.assign(visits.data(), SlotArray::Size);
        combined.Water.assign(water.data(), SlotArray::Size);
        CountTriple &sorted = combined.ScaleCountInfo.SortedInfo;
        // With no sorted count the average stays as the default record has it.
        if (sorted.Count > 0)
            sorted.Average = qint16(sorted.Total / sorted.Count);
        return combined;
    }

    bool worthKeeping() const
    {
        // Inventory alone does not keep a day.
        return combined.DailyHitCount > 0 || combined.GroupHitCount > 0 || combined.TempMax > 0
            || combined.WaterTotal > 0;
    }
};

// The first record of the scale's own number on each whole day.
QHash<int, int> firstRecordByDay(const TScale &scale)
{
    QHash<int, int> byDay;
    // Walking backwards lets an earlier index overwrite a later one, so the first record of each
    // day remains; records under another number are skipped.
    for (int i = scale.Records.count() - 1; i >= 0; --i)
        if (scale.Records.at(i).Number == scale.Number)
            byDay.insert(DayNumber::wholeDay(scale.Records.at(i).Date), i);
    return byDay;
}

} // namespace

void TScaleList::CombineScales()
{
    m_combined.clear();
    double first = 0.0, last = 0.0;
    bool any = false;
    QList<QHash<int, int>> index;
    for (const TScale &scale : m_scales) {
        // Appended for every scale, even one without records, so index positions match m_scales.
        index.append(firstRecordByDay(scale));
        if (scale.Records.isEmpty())
            continue;
        first = any ? std::min(first, scale.Records.FirstDate()) : scale.Records.FirstDate();
        last = any ? std::max(last, scale.Records.LastDate()) : scale.Records.LastDate();
        any = true;
    }
    if (!any)
        return;
    for (int day = DayNumber::wholeDay(first); day <= DayNumber::wholeDay(last); ++day) {
        // A fresh DayTotals for each day, so no sum carries over.
        auto totals = std::make_unique<DayTotals>();
        totals->combined.Date = day;
        // −1 is not any scale's own number.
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
