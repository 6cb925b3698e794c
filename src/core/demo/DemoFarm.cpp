/*
 * Generates a demo farm that is fully repeatable for a seed. demoPens lays out pens with seeded
 * inventories, start weights and staggered fill days; demoDayRecord builds one pen's record for
 * one day from a generator seeded by seed, pen number and day, so any record can be rebuilt on its
 * own. Each pen repeats a cycle of growing days and then empty cleaning days, and batchOn works
 * out which cycle and which day of it a date falls on, with a per-cycle stream so each group
 * differs. Housed days get weighings and a profile, every day gets room curves, and writeDemoFarm
 * builds all days up to yesterday and writes the scale list and the records.
 */
#include "demo/DemoFarm.h"

#include "common/DayNumber.h"
#include "common/Error.h"
#include "common/Texts.h"
#include "common/Units.h"
#include "model/Scale.h"
#include "model/ScaleList.h"
#include "model/ScaleRecords.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pondra::demo {

namespace {

constexpr int PensPerRoom = 4;
constexpr int RoomsPerBarn = 2;
constexpr int GrowingDays = 119;        // weaner (about 25 kg) to market (about 120 kg)
constexpr int CleaningDays = 7;         // the pen stands empty between two groups
// 126 days: animals are housed on cycle days 0 to 118 and the pen is empty on days 119 to 125.
constexpr int CycleDays = GrowingDays + CleaningDays;
// median() turns this into tenths by dividing by 10: 80 gives 8 tenths a day, so a 24.0 kg start
// reaches 24.0 + 118 × 0.8 = 118.4 kg on the last housed day.
constexpr int DailyGainHundredths = 80; // hundredths of a kg a day
constexpr double WeightSpread = 0.11;   // standard deviation of a pen's weights, relative to its median
constexpr int Slots = Units::DaySlots;

QRandomGenerator generator(quint32 seed, quint32 a, quint32 b)
{
    // The three words seed the generator's sequence, so each (seed, a, b) gives its own
    // reproducible stream.
    return QRandomGenerator({seed, a, b});
}

double gaussian(QRandomGenerator &rng)
{
    // Box–Muller transform; u1 is 1 minus a value in [0, 1), so it lies in (0, 1] and the
    // logarithm never sees zero.
    const double u1 = 1.0 - rng.generateDouble();
    const double u2 = rng.generateDouble();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

// Rounds up with the probability of the fraction, so that small daily amounts keep their mean.
int randomRound(double value, QRandomGenerator &rng)
{
    const double whole = std::floor(value);
    // For 2.3 this gives 3 with probability 0.3 and 2 otherwise.
    return int(whole) + (rng.generateDouble() < value - whole ? 1 : 0);
}

// How busy the pen is in a ten-minute slot: low at night, high from morning to evening.
double activity(int slot)
{
    // Six ten-minute slots make an hour. The sine is positive from hour 5 to hour 20 and peaks at
    // 12.5: slot 75 gives 1.15, and every slot outside that span gives the floor of 0.15.
    const double hour = slot / 6.0;
    return 0.15 + std::max(0.0, std::sin(std::numbers::pi * (hour - 5.0) / 15.0));
}

// One group of animals in a pen, from filling to emptying.
struct Batch {
    // Days since the batch was filled; from GrowingDays on, the pen is empty.
    int dayInCycle = 0;
    int inventory = 0;
    // Tenths of a kg, like DemoPen::startWeight.
    int startWeight = 0;
    int gainHundredths = DailyGainHundredths;

    bool housed() const { return dayInCycle < GrowingDays; }
    // Median weight in tenths of a kg `daysAgo` days before the batch's day.
    int median(int daysAgo = 0) const
    {
        // Days before the batch was filled count as its first day; with 80 hundredths, 10 days of
        // age add 80 tenths.
        const int age = std::max(dayInCycle - daysAgo, 0);
        return startWeight + age * gainHundredths / 10;
    }
};

Batch batchOn(const DemoPen &pen, int day, quint32 seed)
{
    const int age = day - DayNumber::wholeDay(pen.firstDay);
    // Floor division, so days before the pen's first day fall in negative cycles: age −1 gives
    // cycle −1 and day 125, a cleaning day; age 130 gives cycle 1, day 4.
    const int cycle = age >= 0 ? age / CycleDays : -((-age + CycleDays - 1) / CycleDays);
    // The stream depends only on seed, pen and cycle, so every day of one batch draws the same
    // start weight, gain and inventory.
    QRandomGenerator rng = generator(seed, quint32(pen.number), 0x80000000u ^ quint32(cycle));
    Batch batch;
    batch.dayInCycle = age - cycle * CycleDays;
    // Start within ±1.5 kg of the pen's, gain between 74 and 86 hundredths.
    batch.startWeight = pen.startWeight + rng.bounded(-15, 16);
    batch.gainHundredths = DailyGainHundredths + rng.bounded(-6, 7);
    // A few animals leave the pen over the weeks.
    batch.inventory = pen.inventory + rng.bounded(-8, 9) - batch.dayInCycle / 30;
    return batch;
}

void fillSettings(TScaleRecord &r, const DemoPen &pen)
{
    TScaleConfig &c = r.ScaleConfig;
    c = newScaleConfig(quint8(pen.number));
    c.Mode = 1;
    c.FilterMode = 1;
    c.TaggedAnimals = pen.tagReading ? 1 : 0;
    c.LogNoTagAnimals = pen.tagReading ? 1 : 0;
    c.AutoMaxIdleTime = 30;
    c.LowerMaxIdleTime = 10;
    c.UpperMaxIdleTime = 150;
    c.DynamicIdleTimeFlag = 1;
    c.AutoIdleTimePeriods = 6;
    r.ScaleCal = newScaleCal();
    r.ScaleCal.Channel = 1;
    // fillWeighings compares these limits with weights in tenths of a kg, so they split 72.7 to
    // 136.4 kg into three groups.
    r.ScaleFixSetup.fixWeight = {727, 909, 1136, 1364};
    r.ScaleFixSetup.fixSortGroup = 3;
    r.WWWeightSetup.WWWeight = {0, 1100, 1100, 0};
    r.WWWeightSetup.OffsetWeight = {20, -20};
    r.WWWeightSetup.SortPercentile = {25, 50, 75};
    r.WWWeightSetup.WWTrendWindow = 3;
}

// The day's weighings as a histogram, with the group counts the scale keeps beside it.
void fillWeighings(TScaleRecord &r, const Batch &batch, QRandomGenerator &rng)
{
    // Between 1.2 and 1.7 weighings per animal: 200 animals give 240 to 339.
    const int weighings = int(batch.inventory * (1.2 + 0.5 * rng.generateDouble()));
    const int median = batch.median();
    const auto &limits = r.ScaleFixSetup.fixWeight;
    std::array<qint32, SlotArray::Size> bins{};
    std::array<CountTriple *, 3> groups{&r.ScaleCountInfo.Group1Info, &r.ScaleCountInfo.Group2Info,
                                        &r.ScaleCountInfo.Group3Info};
    for (int i = 0; i < weighings; ++i) {
        // Normal around the median with an 11 % deviation, clamped to the histogram's range so the
        // bin index below stays within the array.
        const int weight = std::clamp(int(std::lround(median * (1.0 + WeightSpread * gaussian(rng)))),
                                      Units::binWeight(0), Units::binWeight(SlotArray::Size - 1));
        // Bins are taken as two tenths wide, counted from binWeight(0).
        ++bins[(weight - Units::binWeight(0)) / 2];
        for (int g = 0; g < 3; ++g) {
            // Group g takes weights from limits[g] up to but not including limits[g + 1]; lighter
            // or heavier weights count in the histogram only.
            if (weight >= limits[g] && weight < limits[g + 1]) {
                ++groups[g]->Count;
                groups[g]->Total += weight;
            }
        }
    }
    r.DailyHitCount = weighings;
    r.DailyHits.assign(bins.data(), SlotArray::Size);
    for (CountTriple *g : groups)
        g->Average = g->Count > 0 ? qint16(g->Total / g->Count) : 0;
    // The sorted counts are those of the heaviest group.
    r.ScaleCountInfo.SortedInfo = r.ScaleCountInfo.Group3Info;
}

// Quartiles, gains and trends of the last seven days, newest first.
void fillProfile(TScaleRecord &r, const Batch &batch)
{
    TScaleProfileInfo &p = r.ScaleProfileInfo;
    for (int row = 0; row < TScaleProfileInfo::Rows; ++row) {
        // Rows stop at the batch's first day, so a young batch leaves its older rows untouched.
        if (batch.dayInCycle - row < 0)
            break;
        const int median = batch.median(row);
        // 0.674 deviations separate a normal distribution's quartiles from its median: a median of
        // 800 gives a gap of 59, so 741, 800 and 859.
        const int quartileGap = int(median * WeightSpread * 0.674);
        p.PenQuartile0[row] = quint16(median - quartileGap);
        p.PenQuartile1[row] = quint16(median);
        p.PenQuartile2[row] = quint16(median + quartileGap);
        p.PenADG0[row] = qint16(batch.gainHundredths * 9 / 10);
        p.PenADG1[row] = qint16(batch.gainHundredths);
        p.PenADG2[row] = qint16(batch.gainHundredths * 11 / 10);
        // Half the gain over the trend window, in tenths: a gain of 80 and a window of 5 give 20.
        const int trendLag = batch.gainHundredths * r.ScaleConfig.TrendWindow / 20;
        p.PenTrend0[row] = qint16(p.PenQuartile0[row] - trendLag);
        p.PenTrend1[row] = qint16(p.PenQuartile1[row] - trendLag);
        p.PenTrend2[row] = qint16(p.PenQuartile2[row] - trendLag);
    }
}

// Room temperature (Fahrenheit) with the season and the hour, water (gallons) and visits.
void fillRoomCurves(TScaleRecord &r, const Batch &batch, int day, QRandomGenerator &rng)
{
    // ±4 °F over the year, zero at day 110 and warmest about a quarter year later.
    const double season = 4.0 * std::sin(2.0 * std::numbers::pi * (DayNumber::toDate(day).dayOfYear() - 110) / 365.0);
    double activitySum = 0.0;
    for (int slot = 0; slot < Slots; ++slot)
        activitySum += activity(slot);
    const int animals = batch.housed() ? batch.inventory : 0;
    // An empty pen still draws 4 gallons; 200 animals at a median of 1000 tenths draw 200 × (0.5 +
    // 1.33) + 4 ≈ 371 gallons.
    const double waterPerDay = animals * (0.5 + 1.6 * batch.median() / 1200.0) + 4.0;  // cleaning and leaks
    const double visitsPerDay = r.DailyHitCount * 1.15;
    std::array<qint32, Slots> temperature{}, water{}, visits{};
    for (int slot = 0; slot < Slots; ++slot) {
        const double hour = slot / 6.0;
        // ±5 °F over the day, warmest at hour 15 and coolest at hour 3.
        const double daily = 5.0 * std::sin(2.0 * std::numbers::pi * (hour - 9.0) / 24.0);
        temperature[slot] = int(std::lround(68.0 + season + daily + 0.7 * gaussian(rng)));
        const double share = activity(slot) / activitySum;
        water[slot] = randomRound(waterPerDay * share, rng);
        visits[slot] = randomRound(visitsPerDay * share, rng);
    }
    r.Temperature.assign(temperature.data(), Slots);
    r.Water.assign(water.data(), Slots);
    r.Visits.assign(visits.data(), Slots);
}

} // namespace

QList<DemoPen> demoPens(int scales, quint32 seed, double firstDay)
{
    QList<DemoPen> pens;
    for (int i = 0; i < scales; ++i) {
        QRandomGenerator rng = generator(seed, quint32(i + 1), 0);
        DemoPen pen;
        pen.number = i + 1;
        // Every fifth pen (numbers 5, 10, …) reads tags.
        pen.tagReading = i % 5 == 4;
        pen.description = (pen.tagReading ? QStringLiteral("Tag Pen %1") : QStringLiteral("Finisher %1")).arg(pen.number);
        pen.site = QStringLiteral("Home Farm");
        // Four pens to a room and two rooms to a barn: index 9 is Barn 2, Room 1, Pen 2.
        pen.barn = QStringLiteral("Barn %1").arg(i / (PensPerRoom * RoomsPerBarn) + 1);
        pen.room = QStringLiteral("Room %1").arg(i / PensPerRoom % RoomsPerBarn + 1);
        pen.pen = QStringLiteral("Pen %1").arg(i % PensPerRoom + 1);
        pen.inventory = 180 + rng.bounded(60);
        pen.startWeight = 235 + rng.bounded(30);
        // Pens were filled at different times, so that the farm holds every stage of growth.
        pen.firstDay = DayNumber::wholeDay(firstDay) - (i * 37 + rng.bounded(10)) % CycleDays;
        pens.append(pen);
    }
    return pens;
}

TScaleRecord demoDayRecord(const DemoPen &pen, double day, quint32 seed)
{
    const int whole = DayNumber::wholeDay(day);
    // Seeded by the day as well, so each day's weighings differ yet repeat when regenerated.
    QRandomGenerator rng = generator(seed, quint32(pen.number), quint32(whole));
    const Batch batch = batchOn(pen, whole, seed);
    TScaleRecord r;
    r.Version = TScaleRecord::CurrentVersion;
    r.Date = whole;
    r.setDescription(pen.description);
    r.setLocation(pen.site, pen.barn, pen.room, pen.pen);
    r.Number = pen.number;
    fillSettings(r, pen);
    // An empty pen keeps no inventory, weighings or profile, but still gets room curves.
    if (batch.housed()) {
        r.Inventory = batch.inventory;
        fillWeighings(r, batch, rng);
        fillProfile(r, batch);
    }
    fillRoomCurves(r, batch, whole, rng);
    r.updateDerived();
    return r;
}

void writeDemoFarm(const QString &folder, int scales, int days, quint32 seed)
{
    // The range ends yesterday: 30 days run from lastDay − 29 to lastDay.
    const int lastDay = DayNumber::wholeDay(DayNumber::today()) - 1;
    const int firstDay = lastDay - days + 1;
    const QList<DemoPen> pens = demoPens(scales, seed, firstDay);

    TScaleRecords records;
    records.reserve(scales * days);
    for (int day = firstDay; day <= lastDay; ++day)
        for (const DemoPen &pen : pens)
            records.append(demoDayRecord(pen, day, seed));

    TScaleList list;
    for (const DemoPen &pen : pens) {
        TScale &scale = list[list.AddScale(false)];
        scale.Description = pen.description;
        scale.setLocation({pen.site, pen.barn, pen.room, pen.pen});
        // The configuration counts what the pen holds on the last day: none once it was emptied.
        scale.Inventory = demoDayRecord(pen, lastDay, seed).Inventory;
    }
    list.LoadFromRecords(records);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw Error(tr("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(folder)));
    const QDir dir(folder);
    list.SaveToIni(dir.filePath(QStringLiteral("SorvikConfig.ini")));
    records.SaveToFile(dir.filePath(QStringLiteral("SorvikData.pnd")));
}

} // namespace pondra::demo
