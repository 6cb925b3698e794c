/*
 * Simulates one scale controller on the simulated line. The constructor builds yesterday's and
 * today's records for the scale's pen from the demo farm, then copies yesterday's settings, counts
 * and profile into the blocks that commands read and write. handle() sends each command to an
 * encoder, to the numbered functions, to the event and error logs, or to a live visit. The
 * numbered functions are bound by reference to those blocks or computed from the counts; the live
 * visit comes from the seed and the scale's clock. The logs advance in two steps: a read remembers
 * where it ended and a pointer command releases up to there, so a lost reply can be read again.
 */
#include "SimScale.h"

#include "comms/Commands.h"
#include "comms/RemoteFunctions.h"
#include "common/DayNumber.h"
#include "common/Units.h"
#include "demo/DemoFarm.h"

#include <algorithm>
#include <random>

namespace pondra::scalesim {

namespace {
// The demo pens begin this many days before today.
constexpr int PensFilledDaysAgo = 200;
constexpr int Slots = Units::DaySlots;
const QString ZeroTag = QStringLiteral("000000000000000");

// Ten-minute slots of the day: 01:25 is minute 85, which is slot 8.
int currentSlot(const QDateTime &now) { return now.time().msecsSinceStartOfDay() / (10 * 60 * 1000); }

// The current day's curves hold only the slots that have begun.
void cutAfter(SlotArray &curve, int lastSlot)
{
    for (int slot = lastSlot + 1; slot < Slots; ++slot)
        curve.set(slot, 0);
}

// A pen's last record carried on to `day`: its weighings move up by the pen's daily gain for
// each day in between; inventory, counts, settings and room curves stay as they were.
TScaleRecord grownRecord(const TScaleRecord &last, double day)
{
    TScaleRecord r = last;
    r.Date = DayNumber::wholeDay(day);
    // Days count from the record's own whole day, and a record dated after `day` gets no shift.
    const int days = std::max(0, int(r.Date) - DayNumber::wholeDay(last.Date));
    // The gain is in hundredths of a kg a day; a histogram bin is two tenths of a kg wide.
    const int shift = days * std::max(0, int(last.ScaleProfileInfo.PenADG1[0])) / 20;
    // For example, 10 days at a gain of 85 move the histogram 850 / 20 = 42 bins up; a negative
    // gain counts as 0.
    if (shift > 0) {
        SlotArray hits;
        // Counts that would pass the last bin are dropped.
        for (int bin = 0; bin + shift < SlotArray::Size; ++bin)
            hits.set(bin + shift, last.DailyHits.at(bin));
        r.DailyHits = hits;
    }
    return r;
}
} // namespace

// Reads the local wall-clock time as if it were UTC, so 08:00 local gives the seconds of 08:00 UTC
// that day; the scale's clock fields hold local time this way.
qint64 scaleSeconds(const QDateTime &localTime)
{
    return QDateTime(localTime.date(), localTime.time(), Qt::UTC).toSecsSinceEpoch();
}

SimScale::SimScale(quint8 address, const QString &version, int pen, int pens, quint32 seed, const QDateTime &now)
    : m_address(address), m_seed(seed), m_version(version), m_versionNum(VersionNumber(version)), m_created(now),
      m_liveSince(scaleSeconds(now))
{
    const double today = DayNumber::fromDate(now.date());
    // Asks for at least `pen` pens so farm[pen - 1] exists; pens are numbered from 1.
    QList<demo::DemoPen> farm = demo::demoPens(std::max(pens, pen), seed, today - PensFilledDaysAgo);
    demo::DemoPen &mine = farm[pen - 1];
    mine.tagReading = isGeneration22x();
    m_previous = demo::demoDayRecord(mine, today - 1, seed);
    m_current = demo::demoDayRecord(mine, today, seed);
    for (SlotArray *curve : {&m_current.Temperature, &m_current.Water, &m_current.Visits})
        cutAfter(*curve, currentSlot(now));

    adoptDay();
    // Settings as the scale holds them; several differ from the defaults an older block implies.
    m_config.Units = 10;
    m_config.MaxIdleTime = 90;
    m_config.IdleSwitchTime = 4;
    m_config.DynamicGateTriggerValue = 8;
    m_config.UpperMaxIdleTime = 140;
    m_config.AutoIdleTimePeriods = 5;
    m_config.HoldMaxTime = 30;

    // Mixing in the address gives each scale of one seed its own clock offset and logs.
    std::mt19937 rng(seed ^ (address * 2654435761u));
    // rng() % 181 is 0 to 180, so the clock runs between 90 s behind and 90 s ahead.
    m_clockOffset = int(rng() % 181) - 90;
    seedLogs(rng());
    // The bindings refer to the members themselves, so later assignments by adoptDay() and
    // continueFrom() are seen through them.
    bindFunctions();
}

// The scale's state follows its previous day: the settings it ran with, its counts and profile,
// and the animal on the platform now.
void SimScale::adoptDay()
{
    m_config = m_previous.ScaleConfig;
    // The record's address is replaced so that the block reports this scale's address.
    m_config.Address = m_address;
    m_fixed = m_previous.ScaleFixSetup;
    m_ww = m_previous.WWWeightSetup;
    m_cal[1] = m_previous.ScaleCal;
    m_cal[1].Channel = 1;
    // Channel 2 gets fixed calibration values, not the record's.
    m_cal[2] = {2, 512, 1200, 100};
    m_counts = m_previous.ScaleCountInfo;
    m_profile = m_previous.ScaleProfileInfo;
    // A narrow histogram around the pen's median.
    m_animalTable.clear();
    const int median = m_current.PercentileWeight(50);
    // Fills seven bins centred on the median's bin, whose index is the median's distance from the
    // first bin's weight halved. They hold 1, 2, 3, 4, 3, 2, 1 animals, 16 in all.
    for (int k = -3; k <= 3; ++k)
        m_animalTable.set((median - Units::binWeight(0)) / 2 + k, 4 - std::abs(k));
}

void SimScale::continueFrom(const TScaleRecord &last)
{
    // Uses the creation date, as the constructor does, so both build the same two days.
    const double today = DayNumber::fromDate(m_created.date());
    m_previous = grownRecord(last, today - 1);
    m_current = grownRecord(last, today);
    for (SlotArray *curve : {&m_current.Temperature, &m_current.Water, &m_current.Visits})
        cutAfter(*curve, currentSlot(m_created));
    adoptDay();
    // Rebuilds the visit log with as many visits as before, now seeded by the address, and with no
    // future visits.
    if (isGeneration22x())
        setVisitLog(int(m_events.size()), 0, m_address);
}

int SimScale::configLength() const
{
    // Older versions send a shorter configuration block: 29 bytes below 220, 38 at 220, 47 at 221,
    // and the full size above.
    if (m_versionNum < 220)
        return 29;
    if (m_versionNum == 220)
        return 38;
    return m_versionNum == 221 ? 47 : Blocks::ConfigSize;
}

void SimScale::seedLogs(quint32 seed)
{
    std::mt19937 rng(seed);
    // Draws 40 to 59 visits, only on the 22x generation, so on older scales the error draws come
    // first.
    if (isGeneration22x())
        logVisits(40 + int(rng() % 20), rng);
    const qint64 dayStart = scaleSeconds(QDateTime(m_created.date().addDays(-1), QTime(0, 0)));
    for (int i = 0; i < 3; ++i)
        m_errors.append({quint32(dayStart + 3600 * (4 + 7 * i) + rng() % 600), quint8(1 + rng() % 12)});
}

// Yesterday's visits of the pen's herd, each starting at a second of its own.
void SimScale::logVisits(int visits, std::mt19937 &rng)
{
    const qint64 dayStart = scaleSeconds(QDateTime(m_created.date().addDays(-1), QTime(0, 0)));
    const int herd = 24;
    // At least 300, so platform weights below stay at 200 or more.
    const int median = std::max(m_previous.PercentileWeight(50), 300);
    QList<qint64> starts;
    // Starts fall within the first 86000 s of yesterday.
    for (int i = 0; i < visits; ++i)
        starts.append(dayStart + rng() % 86000);
    std::sort(starts.begin(), starts.end());
    // Sorted and then spread so no two share a second: 500, 500, 500 become 500, 501, 502.
    for (int i = 1; i < starts.size(); ++i)
        starts[i] = std::max(starts[i], starts[i - 1] + 1);
    // The draws run in a fixed order for each visit; reordering them changes every later visit for
    // a seed.
    for (qint64 start : starts) {
        TEventRecord e;
        e.Feeder = m_address;
        // The tag is "98200" and a ten-digit number from 100000, the animal and the address:
        // address 2, animal 5 gives 982000000120005.
        e.Tag = QStringLiteral("98200%1").arg(100000 + int(rng() % herd) + 10000 * m_address, 10, 10, QLatin1Char('0'));
        e.EntryTime = quint32(start);
        e.ExitTime = quint32(start + 20 + rng() % 180);
        // A trough that was not read gives -1, as the controller logs it.
        e.EntryWt = rng() % 8 == 0 ? -1 : int(rng() % 600);
        // The -1 case skips the value draw; otherwise the entry weight is 0 to 599 and the exit
        // weight is lower by up to 149, not below 0.
        e.ExitWt = e.EntryWt < 0 ? -1 : std::max(0, e.EntryWt - int(rng() % 150));
        e.PlatformWt = quint16(median + int(rng() % 200) - 100);
        // One visit in four gets a top-up of 0 to 59.
        e.TopupAmount = quint16(rng() % 4 == 0 ? rng() % 60 : 0);
        m_events.append(e);
    }
}

void SimScale::setVisitLog(int visits, int future, quint32 seed)
{
    m_events.clear();
    // Both log positions restart, so nothing read before is released.
    m_eventPtr = m_eventSentEnd = 0;
    if (!isGeneration22x())
        return;
    std::mt19937 rng(seed ^ (m_address * 2246822519u));
    logVisits(visits, rng);
    // Future visits start a day ahead of the scale's clock, one minute apart and 45 s long. Each
    // copies the last visit, or a zero-tag blank when there is none.
    const qint64 ahead = scaleSeconds(clock().addDays(1));
    for (int i = 0; i < future; ++i) {
        TEventRecord e = m_events.isEmpty() ? TEventRecord{m_address, ZeroTag, 0, 0, 0, 0, 0, 0} : m_events.last();
        e.EntryTime = quint32(ahead + 60 * i);
        e.ExitTime = e.EntryTime + 45;
        m_events.append(e);
    }
}

template <class M> void SimScale::bind(int function, M &member)
{
    // The getter narrows the member to quint16 and the setter converts back with M(v); both
    // capture the member by reference.
    m_bindings[function] = {[&member] { return quint16(member); }, [&member](quint16 v) { member = M(v); }};
}

void SimScale::bindFunctions()
{
    for (int i = 0; i < 4; ++i)
        bind(1 + i, m_fixed.fixWeight[i]);
    bind(5, m_config.GateTriggerWeight);
    // The pen's count: the program reads it with the day's data and may correct it.
    m_bindings[24] = {[this] { return quint16(m_previous.Inventory); },
                      [this](quint16 v) { m_previous.Inventory = m_current.Inventory = v; }};
    bind(6, m_fixed.fixSortGroup);
    bind(7, m_fixed.fixSortLimitCount);
    bind(19, m_config.fixMarkGroup);
    // Sort, light and heavy percentile points.
    bind(21, m_ww.SortPercentile[1]);
    bind(22, m_ww.SortPercentile[0]);
    bind(23, m_ww.SortPercentile[2]);
    bind(46, m_ww.OffsetWeight[0]);
    bind(47, m_ww.OffsetWeight[1]);
    for (int i = 0; i < 3; ++i)
        bind(49 + i, m_ww.WWWeight[i]);
    bind(130, m_config.Address);
    bind(138, m_config.DynamicGateTrigger);
    bind(139, m_config.DynamicGateTriggerValue);
    bind(140, m_config.DivertGateResetDelay);
    bind(141, m_config.ResortDelay);
    bind(142, m_config.WeighDelay);
    bind(143, m_config.EntranceGateDelay);
    bind(144, m_config.EntranceGateReopenTime);
    bind(152, m_config.MaxVisitLength);
    bind(153, m_config.MaxVisitLengthReset);
    bind(154, m_config.UIDisplay);
    bind(155, m_config.MarkerDuration);
    bind(156, m_config.PigPurgeEnabled);
    bind(157, m_cal[1].ValueCal);
    bind(158, m_cal[1].ValueZero);
    bind(159, m_cal[1].ValueWeight);
    bind(163, m_config.MaxIdleTime);
    bind(164, m_config.IdleSwitchTime);
    bind(165, m_config.TaggedAnimals);
    bind(166, m_config.LogNoTagAnimals);
    bind(168, m_config.Mode);
    bind(169, m_config.SortDirection);
    bind(170, m_config.Units);
    bind(171, m_config.TrendWindow);
    bind(172, m_config.FilterLevel);
    bind(173, m_config.FilterMode);
    bind(174, m_cal[2].ValueCal);
    bind(179, m_config.AutoMaxIdleTime);
    bind(180, m_config.LowerMaxIdleTime);
    bind(181, m_config.UpperMaxIdleTime);
    bind(182, m_config.DynamicIdleTimeFlag);
    bind(183, m_config.IdleKillScaleFlag);
    bind(184, m_config.AutoIdleTimePeriods);
    bind(185, m_config.HoldCommand);
    bind(186, m_config.HoldMaxTime);
    // Values the scale keeps that no settings block carries.
    m_functions[48] = 0;     // third weight-watcher offset
    m_functions[177] = 0;    // temperatures in Fahrenheit
    m_functions[187] = 0;    // no hold command given yet
}

// Values the controller computes from its statistics; writes to them are ignored.
quint16 SimScale::derivedFunction(int number) const
{
    const auto &c = m_counts;
    const auto &today = m_current.ScaleCountInfo;
    // The pen's animals by group, in the proportion of the group counts.
    const auto groupInventory = [&](qint64 count) {
        // Splits yesterday's inventory by group share: an inventory of 100 with counts 10, 30 and
        // 60 gives group 1 an inventory of 10. No counts give 0.
        const qint64 all = c.Group1Info.Count + c.Group2Info.Count + c.Group3Info.Count;
        return quint16(all > 0 ? m_previous.Inventory * count / all : 0);
    };
    const auto curve = [](const SlotArray &s, bool max) {
        int v = max ? 0 : 0xFFFF;
        for (int i = 0; i < Slots; ++i)
            v = max ? std::max(v, s.at(i)) : std::min(v, s.at(i));
        return quint16(v);
    };
    switch (number) {
    case 8: return quint16(c.SortedInfo.Count);
    // Totals are divided by 100 before narrowing to 16 bits.
    case 9: return quint16(c.SortedInfo.Total / 100);
    case 10: return quint16(c.SortedInfo.Average);
    case 11: return quint16(c.Group1Info.Count);
    case 12: return quint16(c.Group1Info.Average);
    case 13: return quint16(c.Group2Info.Count);
    case 14: return quint16(c.Group2Info.Average);
    case 15: return quint16(c.Group3Info.Count);
    case 16: return quint16(c.Group3Info.Average);
    case 24: return quint16(m_previous.Inventory);
    case 25: return groupInventory(c.Group1Info.Count);
    case 26: return groupInventory(c.Group2Info.Count);
    case 27: return groupInventory(c.Group3Info.Count);
    case 28: return quint16(c.Group1Info.Total / 100);
    case 29: return quint16(c.Group2Info.Total / 100);
    case 30: return quint16(c.Group3Info.Total / 100);
    case 31: return quint16(m_previous.DailyHitCount);
    case 33: return quint16(m_previous.PercentileWeight(50));
    case 34: return quint16(m_previous.PercentileWeight(25));
    case 35: return quint16(m_previous.PercentileWeight(75));
    case 36: return quint16(m_profile.PenADG1[0]);
    case 37: return quint16(m_profile.PenADG0[0]);
    case 38: return quint16(m_profile.PenADG2[0]);
    // Reads the last slot already finished on the scale's clock, or slot 0 in the first ten
    // minutes.
    case 39: return quint16(m_current.Temperature.at(std::max(currentSlot(clock()) - 1, 0)));
    case 40: return curve(m_previous.Temperature, false);
    case 41: return curve(m_previous.Temperature, true);
    case 42: return quint16(m_previous.Water.sum());
    case 43: return quint16(m_current.Water.at(std::max(currentSlot(clock()) - 1, 0)));
    case 44: return quint16(m_previous.DailyHitCount * 3 % 10000);  // feeder motor turns
    case 45: return quint16(m_previous.DailyHitCount * 2 % 10000);
    case 131: return quint16(today.Group1Info.Count);
    case 132: return quint16(today.Group1Info.Average);
    case 133: return quint16(today.Group2Info.Count);
    case 134: return quint16(today.Group2Info.Average);
    case 135: return quint16(today.Group3Info.Count);
    case 136: return quint16(today.Group3Info.Average);
    case 145: return groupInventory(today.Group1Info.Count);
    case 146: return groupInventory(today.Group2Info.Count);
    case 147: return groupInventory(today.Group3Info.Count);
    case 148: return quint16(today.Group1Info.Total / 100);
    case 149: return quint16(today.Group2Info.Total / 100);
    case 150: return quint16(today.Group3Info.Total / 100);
    case 178: {  // the last animal's entry as hhmm on the scale clock
        const QTime entry = QDateTime::fromSecsSinceEpoch(liveVisit(clockSeconds()).entry, Qt::UTC).time();
        // For example, an entry at 13:07 gives 1307.
        return quint16(entry.hour() * 100 + entry.minute());
    }
    case 160: return curve(m_current.Temperature, false);
    case 161: return curve(m_current.Temperature, true);
    case 162: return quint16(m_current.Water.sum());
    case 151: return quint16(m_current.Visits.sum());
    // Other numbers read what setFunction() stored, or 0.
    default: return m_functions.value(number, 0);
    }
}

quint16 SimScale::function(int number) const
{
    const auto bound = m_bindings.find(number);
    // Bound functions take precedence, so a number that is both bound and derived reads through
    // its binding.
    return bound != m_bindings.end() ? bound->get() : derivedFunction(number);
}

void SimScale::setFunction(int number, quint16 value)
{
    // Numbers 17 and 18 reset the counts instead of storing a value; 0 and 255 are never stored.
    const auto bound = m_bindings.find(number);
    if (bound != m_bindings.end())
        bound->set(value);
    else if (number == 17)
        m_counts.SortedInfo = {};
    else if (number == 18)
        m_counts.Group1Info = m_counts.Group2Info = m_counts.Group3Info = {};
    else if (number != 0 && number != 255)
        m_functions[number] = value;
}

std::optional<QByteArray> SimScale::functionReply(const QByteArray &payload)
{
    // The payload is the function number and a 16-bit value; ReadOnly as the value makes the
    // request a plain read.
    const ReplyData in(payload);
    const quint8 number = in.u8(0);
    const quint16 value = in.u16(1);
    // A value outside the function's range leaves the function as it was.
    if (value != Function::ReadOnly && RemoteFunctions::range(number).contains(value))
        setFunction(number, value);
    // The reply echoes the number and its value after any write; numbers 0, 17, 18 and 255 answer
    // 0.
    const quint16 shown = number == 0 || number == 17 || number == 18 || number == 255 ? 0 : function(number);
    return BlockWriter().u8(number).u16(shown).data();
}

QDateTime SimScale::clock() const
{
    // Returns the system time shifted by the offset that the constructor or SetClock set.
    return QDateTime::currentDateTime().addSecs(m_clockOffset);
}

const SlotArray &SimScale::rankTable(int type) const
{
    switch (type) {
    case 0: return m_current.DailyHits;
    case 1: return m_previous.DailyHits;
    case 2: return m_animalTable;
    // Types other than 0, 1 and 2 read an empty table.
    default: return m_emptyTable;
    }
}

int SimScale::rankCount(int type) const
{
    switch (type) {
    case 0: return m_current.DailyHitCount;
    case 1: return m_previous.DailyHitCount;
    // For the two days, uses their stored hit counts; for other tables, sums their bins.
    default: return int(rankTable(type).sum());
    }
}

QByteArray SimScale::rankBlock(int type, int block) const
{
    BlockWriter out;
    // Sends the block number and the count (0 under the zeroRankCount quirk), then 100 bins: block
    // 2 sends bins 200 to 299.
    out.u8(block).u16(m_quirks.zeroRankCount ? 0 : rankCount(type));
    for (int k = 0; k < 100; ++k)
        out.u16(rankTable(type).at(block * 100 + k));
    return out.data();
}

int SimScale::roomValue(quint8 command, Day day, int interval) const
{
    const TScaleRecord &r = record(day);
    // Any command other than water or temperature reads the visits curve.
    const SlotArray &curve = command == Command::Water ? r.Water : command == Command::Temperature ? r.Temperature : r.Visits;
    return curve.at(interval);
}

CountTriple SimScale::rangeTriple(const SlotArray &bins, int low, int high) const
{
    CountTriple t;
    for (int k = 0; k < SlotArray::Size; ++k) {
        const int weight = Units::binWeight(k);
        // Both bounds are inclusive, and empty bins are skipped.
        if (weight >= low && weight <= high && bins.at(k) > 0) {
            t.Count += bins.at(k);
            t.Total += bins.at(k) * weight;
        }
    }
    // Integer average, or 0 when no bin counts.
    t.Average = qint16(t.Count > 0 ? t.Total / t.Count : 0);
    return t;
}

qint64 SimScale::clockSeconds() const { return scaleSeconds(clock()); }

// Each cycle of `m_visitSeconds` one animal of the pen's herd steps on a little after the cycle
// starts and leaves before it ends; what it weighs and how long it stays come from the seed.
SimScale::LiveVisit SimScale::visitOfCycle(qint64 cycle) const
{
    quint32 h = m_seed * 2654435761u ^ quint32(m_address) * 2246822519u ^ quint32(cycle) * 3266489917u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    LiveVisit v;
    // Separate bit ranges of the mixed hash pick entry, duration, tag and weight. With a 60 s
    // period the animal steps on 1 to 12 s into the cycle and stays 30 to 44 s, so it has left by
    // second 56.
    const int period = m_visitSeconds;
    v.entry = cycle * period + 1 + int(h % quint32(std::max(period / 5, 1)));
    v.duration = std::max(period / 2 + int((h >> 8) % quint32(std::max(period / 4, 1))), 1);
    v.tag = isGeneration22x()
        ? QStringLiteral("98200%1").arg(100000 + int((h >> 16) % 24) + 10000 * m_address, 10, 10, QLatin1Char('0'))
        : ZeroTag;
    v.weight = std::max(m_current.PercentileWeight(50), 300) + int((h >> 4) % 200) - 100;
    return v;
}

SimScale::LiveVisit SimScale::liveVisit(qint64 now) const
{
    // With a 60 s period, at second 125 cycle 2's animal may enter at 128. In that case cycle 1's
    // animal is reported, off the platform, with its full duration as elapsed.
    const qint64 cycle = now / m_visitSeconds;
    LiveVisit v = visitOfCycle(cycle);
    if (now < v.entry)
        v = visitOfCycle(cycle - 1);  // this cycle's animal is not on yet: the last one has left
    v.onPlatform = now < v.entry + v.duration;
    v.elapsed = int(std::min<qint64>(now, v.entry + v.duration) - v.entry);
    return v;
}

qint64 SimScale::visitsLeftBy(qint64 now) const
{
    // Each cycle's animal has left before the next cycle begins.
    const qint64 cycle = now / m_visitSeconds;
    const LiveVisit last = visitOfCycle(cycle);
    // Every earlier cycle's animal has left, so the count is the cycle number, plus one once the
    // current animal has stepped off.
    return cycle + (now >= last.entry + last.duration ? 1 : 0);
}

// Visits finished since the scale was created, never negative.
int SimScale::finishedVisits(qint64 now) const { return int(std::max<qint64>(visitsLeftBy(now) - visitsLeftBy(m_liveSince), 0)); }

TStatusHead SimScale::statusHead(const LiveVisit &visit) const
{
    TStatusHead head;
    head.Feederstate = m_quirks.statusBits;
    head.IDPresent = visit.onPlatform && isGeneration22x() ? 1 : 0;
    head.Tag = visit.tag;
    // State is 9 in diagnostics; otherwise 0 when empty, 1 while the animal is not yet steady, and
    // 2 once it is.
    head.CurrentState = m_diagnostic ? 9 : !visit.onPlatform ? 0 : visit.steady() ? 2 : 1;
    head.AnimalPresent = visit.onPlatform ? 1 : 0;
    head.AboveTare = visit.onPlatform ? 1 : 0;
    // The entrance closes behind the animal; once weighed, a heavy one is sorted.
    head.EntranceGateState = visit.onPlatform || m_ports[0] ? 1 : 0;
    const bool sorted = visit.weight >= m_fixed.fixWeight[0] || m_vistaSort || m_ports[1];
    // While the animal is steady, the divert gate follows the sort decision; otherwise only port 1
    // holds it.
    head.DivertGateState = visit.onPlatform && visit.steady() ? (sorted ? 1 : 0) : m_ports[1] ? 1 : 0;
    return head;
}

TScaleStatus SimScale::status(qint64 now) const
{
    const LiveVisit visit = liveVisit(now);
    TScaleStatus s;
    s.Head = statusHead(visit);
    s.EntryTime = quint32(visit.entry);
    s.EventDuration = quint16(visit.elapsed);
    s.LoggedWeight = quint16(visit.steady() ? visit.weight : 0);
    // The weights settle while the animal stands still; the reading wanders by a few tenths.
    const int wobble = int((quint32(now) * 2654435761u) >> 28) % 7 - 3;
    const qint16 tare = 15;
    // The load wobbles by eight times the wobble while the animal settles, and by half of it on an
    // empty platform.
    const int load = visit.onPlatform ? visit.weight + (visit.steady() ? wobble : 8 * wobble) : wobble / 2;
    // The trough starts at 140 and falls by 3 for each second of the visit, floored at 0: after 20
    // s it holds 80.
    const int trough = std::max(0, 140 - visit.elapsed * 3) + (m_motor ? 50 : 0);  // the feeder motor tops up
    s.Channels[0] = {qint16(trough + 2), qint16(trough), qint16(trough - 33), qint16(trough - 35), 3, 1, 0, 35, 150, 0, 2};
    s.Channels[1] = {qint16(tare + visit.weight), qint16(tare + load), qint16(visit.weight), qint16(load),
                     quint8(std::min(visit.elapsed, 255)), quint8(visit.steady() ? 1 : 0), 0, tare,
                     qint16(tare + visit.weight + 40), tare, qint16(std::abs(wobble))};
    return s;
}

TVisitRecord SimScale::visitRecord(qint64 now) const
{
    const LiveVisit visit = liveVisit(now);
    const TScaleStatus s = status(now);
    // Status and visit are taken for the same second so their weights agree.
    return {0, visit.tag, quint32(visit.entry), quint32(visit.entry + visit.elapsed), 140,
            s.Channels[0].CurrentWt, s.LoggedWeight, quint16(s.Channels[0].CurrentWt), quint16(s.Channels[0].CalZero),
            quint16(s.Channels[1].CurrentWt), quint16(s.Channels[1].CalZero)};
}

QByteArray SimScale::eventPacket(quint16 recover)
{
    // recover steps back from the pointer to resend records. The header counts every record from
    // the start to the log's end, not only this packet's.
    const int start = std::max(0, m_eventPtr - int(recover));
    const int count = std::min(EventsPerPacket, int(m_events.size()) - start);
    BlockWriter out;
    out.u8(0).u16(m_events.size() - start);
    for (int i = 0; i < count; ++i)
        Blocks::encodeEvent(out, m_events[start + i]);
    // Remembered so that an EventPtr command releases exactly what was sent.
    m_eventSentEnd = start + count;
    return out.data();
}

void SimScale::releaseEvents()
{
    // The pointer only moves forward, up to the end of the last packet sent; a second EventPtr
    // without a new read releases nothing.
    const int released = std::max(m_eventPtr, m_eventSentEnd) - m_eventPtr;
    m_eventPtr += released;
    if (!m_quirks.endlessLog)
        return;
    // The same animals come back a second after the newest visit, one new visit per visit read.
    for (int i = 0; i < released; ++i) {
        TEventRecord e = m_events[m_eventPtr - released + i];
        // For example, three released records append three copies, each starting a second after
        // the record appended before it.
        e.EntryTime = m_events.last().EntryTime + 1;
        e.ExitTime = e.EntryTime + 30;
        m_events.append(e);
    }
}

QByteArray SimScale::errorPacket()
{
    // Errors carry no header, only a time and a number for each error; ErrorPtr later releases up
    // to m_errorSentEnd.
    const int count = std::min(ErrorsPerPacket, int(m_errors.size()) - m_errorPtr);
    BlockWriter out;
    for (int i = 0; i < count; ++i)
        out.u32(m_errors[m_errorPtr + i].ErrorTime).u8(m_errors[m_errorPtr + i].ErrorNumber);
    m_errorSentEnd = m_errorPtr + count;
    return out.data();
}

QByteArray SimScale::markReply(quint8 command, const QByteArray &payload)
{
    const ReplyData in(payload);
    const auto rangeCounts = [](const QString &tag) {
        // Four base-5 digits of the tag's hash, each 0 to 4.
        const size_t h = qHash(tag);
        return std::array<quint8, 4>{quint8(h % 5), quint8(h / 5 % 5), quint8(h / 25 % 5), quint8(h / 125 % 5)};
    };
    if (command == Command::InfoMark) {
        TMarkInfo info;
        info.Count = quint16(m_marks.size());
        // A payload exactly one tag long looks the mark up by tag; anything else reads a 16-bit
        // index.
        const int index = payload.size() == Blocks::TagSize ? int(m_marks.indexOf(Tag::decode(payload))) : in.u16(0);
        // An unknown tag or index sends only the count, with the tag and range counts TMarkInfo
        // starts with.
        if (index >= 0 && index < m_marks.size()) {
            info.Tag = m_marks[index];
            info.RangeCounts = rangeCounts(info.Tag);
        }
        BlockWriter out;
        out.u16(info.Count).tag(info.Tag);
        for (quint8 v : info.RangeCounts)
            out.u8(v);
        return out.data();
    }
    const QString tag = Tag::decode(payload.left(Blocks::TagSize));
    // Adds no duplicates, and no more than MaxMarkAnimals marks.
    if (command == Command::AddMark && !m_marks.contains(tag) && m_marks.size() < MaxMarkAnimals)
        m_marks.append(tag);
    const qsizetype index = m_marks.indexOf(tag);
    if (command == Command::DeleteMark && index >= 0)
        m_marks.removeAt(index);
    // The index is taken before deleting, so a delete reports where the tag was; a tag not found
    // reports 0.
    return BlockWriter().u16(m_marks.size()).u16(std::max<qsizetype>(index, 0)).data();
}

void SimScale::diagnostic(quint8 code)
{
    constexpr quint8 On = 1, Off = 2, Initialize = 11, MotorOn = 14, MotorOff = 15, ResetMarks = 20,
                     ClearMarks = 21, ClearEvents = 22, ClearErrors = 24, Port1 = 26, Port4 = 29, ClearHistory = 30;
    // Only On and Off work outside diagnostic mode; every other code is ignored there.
    if (code == On || code == Off) {
        m_diagnostic = code == On;
        if (!m_diagnostic)
            m_ports = {};  // leaving diagnostics switches the outputs back
    } else if (m_diagnostic && (code == Initialize || code == ResetMarks || code == ClearMarks)) {
        m_marks.clear();
        if (code == Initialize)
            m_ports = {};
    } else if (m_diagnostic && (code == MotorOn || code == MotorOff)) {
        m_motor = code == MotorOn;
    } else if (m_diagnostic && code >= Port1 && code <= Port4) {
        // Port1 to Port4 set m_ports[0] to m_ports[3]; they stay on until Off or Initialize.
        m_ports[code - Port1] = true;
    } else if (m_diagnostic && code == ClearHistory) {
        m_animalTable.clear();
    } else if (m_diagnostic && code == ClearEvents) {
        m_events.clear();
        m_eventPtr = m_eventSentEnd = 0;
    } else if (m_diagnostic && code == ClearErrors) {
        m_errors.clear();
        m_errorPtr = m_errorSentEnd = 0;
    }
}

std::optional<QByteArray> SimScale::handle(quint8 command, const QByteArray &payload)
{
    const ReplyData in(payload);
    const auto day = [&](int offset) { return in.u8(offset) ? Day::Current : Day::Previous; };
    const bool roomData = command == Command::Water || command == Command::Temperature || command == Command::Visits;
    // A quirk silences a command: room-data commands only from the interval in byte 1 upward,
    // other commands entirely.
    if (const auto silent = m_quirks.silentFrom.constFind(command);
        silent != m_quirks.silentFrom.cend() && (!roomData || in.u8(1) >= *silent))
        return std::nullopt;
    switch (command) {
    case Command::FeederStructure: {
        TFeederStructure s;
        const TScaleStatus live = status();
        s.Head = live.Head;
        for (int row = 0; row < TScaleProfileInfo::Rows; ++row) {
            s.Weights[row] = {m_profile.PenQuartile0[row], m_profile.PenQuartile1[row], m_profile.PenQuartile2[row]};
            s.ADGs[row] = {m_profile.PenADG0[row], m_profile.PenADG1[row], m_profile.PenADG2[row]};
            s.ADGTrend[row] = {m_profile.PenTrend0[row], m_profile.PenTrend1[row], m_profile.PenTrend2[row]};
        }
        s.SortedCount = quint16(m_counts.SortedInfo.Count);
        s.SortedWeight = quint16(m_counts.SortedInfo.Average);
        s.Channels = live.Channels;
        return Blocks::encodeFeederStructure(s);
    }
    case Command::ScaleConfiguration:
        return Blocks::encodeConfig(m_config, configLength());
    case Command::SetConfiguration: {
        // The payload replaces the configuration from ConfigWriteOffset on; the bytes before it
        // come from the current block.
        const QByteArray full = Blocks::encodeConfig(m_config).left(Blocks::ConfigWriteOffset) + payload;
        Blocks::decodeConfig(ReplyData(full), m_config);
        return QByteArray();
    }
    case Command::FixedWeight: return Blocks::encodeFixedWeight(m_fixed);
    case Command::SetFixed: m_fixed = Blocks::decodeFixedWeight(in); return QByteArray();
    case Command::SortGroupTotals: return Blocks::encodeCountInfo(m_counts);
    case Command::Status: {
        // What the platform is doing now, and since when: its state and the visit's entry second.
        const TScaleStatus live = status();
        return BlockWriter().u8(live.Head.CurrentState).u32(live.EntryTime).data();
    }
    case Command::WwWeight: return Blocks::encodeWwWeight(m_ww);
    case Command::SetWw: m_ww = Blocks::decodeWwWeight(in); return QByteArray();
    case Command::ResetSort: setFunction(17, 0); return QByteArray();
    case Command::ResetGroup: setFunction(18, 0); return QByteArray();
    case Command::ScaleStatus: return Blocks::encodeStatus(status());
    case Command::ProfileInfo: return Blocks::encodeProfile(m_profile);
    // Byte 0 picks the day (non-zero is today), and byte 1 the percentile.
    case Command::ProfileWeight:
        return BlockWriter().u16(record(day(0)).PercentileWeight(in.u8(1))).data();
    case Command::Record: return Blocks::encodeVisitRecord(visitRecord(clockSeconds()));
    case Command::CustomGroup:
    case Command::CustomPen: {
        // CustomGroup always counts today, while CustomPen takes the day from byte 4. Bytes 0 and
        // 2 hold the inclusive weight bounds.
        const SlotArray &bins = command == Command::CustomGroup ? m_current.DailyHits : record(day(4)).DailyHits;
        BlockWriter out;
        Blocks::encodeCountTriple(out, rangeTriple(bins, in.u16(0), in.u16(2)));
        return out.data();
    }
    case Command::RankInfo: return rankBlock(in.u8(0), in.u8(1));
    case Command::Diag:
        diagnostic(in.u8(0));
        return QByteArray();
    case Command::EventPtr: releaseEvents(); return QByteArray();
    case Command::SetClock:
        // The offset is the seconds from the system time to the time sent, so clock() follows it
        // from then on.
        m_clockOffset = QDateTime::currentDateTime().secsTo(Blocks::decodeSetClock(in));
        return QByteArray();
    case Command::ReadClock: return Blocks::encodeClock(clock());
    case Command::ErrorLog: return errorPacket();
    // Releases the errors of the last packet; the pointer never moves back.
    case Command::ErrorPtr: m_errorPtr = std::max(m_errorPtr, m_errorSentEnd); return QByteArray();
    case Command::Version: return m_version.toLatin1();
    case Command::EventLog: return eventPacket(in.u16(0));
    case Command::AddMark:
    case Command::DeleteMark:
    case Command::InfoMark: return markReply(command, payload);
    // Byte 0 picks the channel; reading a channel never written returns a default-constructed
    // calibration.
    case Command::WriteChan: m_cal[in.u8(0)] = Blocks::decodeChannelCal(in); return QByteArray();
    case Command::ReadChan: return Blocks::encodeChannelCal(m_cal.value(in.u8(0)));
    case Command::Water:
    case Command::Temperature:
    case Command::Visits:
        // Room data exists only on the 22x generation; older scales stay silent.
        if (!isGeneration22x())
            return std::nullopt;
        return BlockWriter().u16(roomValue(command, day(0), in.u8(1))).data();
    case Command::VistaSort: m_vistaSort = in.u8(0) != 0; return QByteArray();
    case Command::StateInfo: {
        const TScaleStatus live = status();
        return BlockWriter().u8(live.Head.Feederstate).u16(live.LoggedWeight).tag(live.Head.Tag).data();
    }
    case Command::Function: return functionReply(payload);
    case Command::FeederInfo: {
        // The events count every animal the platform has weighed, also those that left it since
        // the simulator started; the log numbers are the log's own.
        const int unsent = int(m_events.size()) - m_eventPtr;
        // The reply holds the address, all visits, a 0, the error count, unsent events, the event
        // pointer, two zero bytes, unsent errors, the error pointer, the mark count and a final 0.
        return BlockWriter()
            .u8(m_address).u16(m_events.size() + finishedVisits(clockSeconds())).u16(0).u16(m_errors.size())
            .u16(unsent).u16(m_eventPtr).u8(0).u8(0).u8(m_errors.size() - m_errorPtr).u8(m_errorPtr)
            .u16(m_marks.size()).u16(0)
            .data();
    }
    default:
        return std::nullopt;
    }
}

std::vector<std::unique_ptr<SimScale>> makeScales(const QList<int> &addresses, const QMap<int, QString> &versions,
                                                  quint32 seed, const QDateTime &now)
{
    std::vector<std::unique_ptr<SimScale>> scales;
    for (int i = 0; i < addresses.size(); ++i) {
        const int address = addresses[i];
        // Pens are numbered by position from 1; an address missing from `versions` runs V2.21.
        scales.push_back(std::make_unique<SimScale>(quint8(address), versions.value(address, QStringLiteral("V2.21")),
                                                    i + 1, int(addresses.size()), seed, now));
    }
    return scales;
}

} // namespace pondra::scalesim
