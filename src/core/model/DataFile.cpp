#include "model/DataFile.h"

#include "common/DayNumber.h"
#include "common/Error.h"
#include "model/ScaleRecords.h"
#include "model/ValueStream.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

namespace pondra::DataFile {

namespace {

constexpr int Slots = SlotArray::Size;
// No record of any version is shorter than one 800-value list of one-byte Integers.
constexpr qint64 MinRecordBytes = 2 + 2 * Slots;
// Slots of this exact value are a sensor fault when they jump away from the previous slot.
constexpr qint32 TemperatureFault = 43;
constexpr qint32 TemperatureFaultJump = 5;
constexpr quint16 Version0DivertGateResetDelay = 300;

// Replaces fault readings by the slot before them, in slot order.
void cleanTemperature(qint32 *slotValues)
{
    qint32 running = 0;
    for (int i = 0; i < Slots; ++i) {
        if (slotValues[i] == TemperatureFault && std::abs(qint64(TemperatureFault) - running) > TemperatureFaultJump)
            slotValues[i] = running;
        running = slotValues[i];
    }
}

// Reads the items of one layout into a record.
class RecordReader {
public:
    explicit RecordReader(ValueReader &in) : m_in(in) {}

    template <typename T> void integer(T &field)
    {
        static_assert(std::is_integral_v<T>);
        field = static_cast<T>(m_in.readInteger());
    }
    void date(double &field) { field = m_in.readDate(); }
    void text(QString &field) { field = m_in.readString().left(TScaleRecord::MaxTextLength); }
    void slotValues(SlotArray &field)
    {
        m_in.readIntegerList(m_values, Slots);
        field.assign(m_values, Slots);
    }
    void temperature(SlotArray &field)
    {
        m_in.readIntegerList(m_values, Slots);
        cleanTemperature(m_values);
        field.assign(m_values, Slots);
    }

private:
    ValueReader &m_in;
    qint32 m_values[Slots];
};

// Writes the items of one layout from a record.
class RecordWriter {
public:
    explicit RecordWriter(ValueWriter &out) : m_out(out) {}

    // Unsigned fields are zero-extended, signed ones sign-extended, to 32 bits.
    template <typename T> void integer(const T &field)
    {
        static_assert(std::is_integral_v<T>);
        m_out.writeInteger(qint32(field));
    }
    void date(const double &field) { m_out.writeDate(field); }
    void text(const QString &field) { m_out.writeString(field); }
    void slotValues(const SlotArray &field)
    {
        field.copyTo(m_values);
        m_out.writeIntegerList(m_values, Slots);
    }
    void temperature(const SlotArray &field) { slotValues(field); }

private:
    ValueWriter &m_out;
    qint32 m_values[Slots];
};

// The items after the version, in the order and with the presence of version `v`. One list
// serves reading and writing, so the two can never disagree.
template <typename Io, typename Record> void layout(Io &io, Record &r, int v)
{
    io.date(r.Date);
    if (v >= 2)
        io.text(r.Description);
    io.text(r.Site);
    io.text(r.Barn);
    io.text(r.Room);
    io.text(r.Pen);
    io.integer(r.Number);
    if (v >= 3)
        io.integer(r.Inventory);

    auto &c = r.ScaleConfig;
    io.integer(c.Address);
    io.integer(c.Mode);
    io.integer(c.SortDirection);
    io.integer(c.Units);
    io.integer(c.FilterLevel);
    if (v >= 7)
        io.integer(c.FilterMode);
    io.integer(c.TrendWindow);
    io.integer(c.UIDisplay);
    io.integer(c.GateTriggerWeight);
    if (v >= 1)
        io.integer(c.DivertGateResetDelay);
    io.integer(c.ResortDelay);
    io.integer(c.WeighDelay);
    io.integer(c.EntranceGateDelay);
    io.integer(c.EntranceGateReopenTime);
    io.integer(c.MaxVisitLength);
    io.integer(c.MarkerDuration);
    io.integer(c.PigPurgeEnabled);
    io.integer(c.SortLimitCount);
    io.integer(c.SortGroup);
    io.integer(c.fixMarkGroup);
    io.integer(c.wwMarkGroup);
    if (v >= 5) {
        io.integer(c.DynamicGateTrigger);
        io.integer(c.DynamicGateTriggerValue);
        io.integer(c.TaggedAnimals);
        io.integer(c.LogNoTagAnimals);
    }
    if (v >= 7) {
        io.integer(c.MaxIdleTime);
        io.integer(c.IdleSwitchTime);
        io.integer(c.AutoMaxIdleTime);
        io.integer(c.LowerMaxIdleTime);
        io.integer(c.UpperMaxIdleTime);
        io.integer(c.DynamicIdleTimeFlag);
        io.integer(c.IdleKillScaleFlag);
        io.integer(c.AutoIdleTimePeriods);
    }
    if (v >= 8) {
        io.integer(c.HoldCommand);
        io.integer(c.HoldMaxTime);
    }

    io.integer(r.ScaleCal.Channel);
    io.integer(r.ScaleCal.ValueCal);
    io.integer(r.ScaleCal.ValueZero);
    io.integer(r.ScaleCal.ValueWeight);

    for (auto &w : r.ScaleFixSetup.fixWeight)
        io.integer(w);
    io.integer(r.ScaleFixSetup.fixSortLimitCount);
    io.integer(r.ScaleFixSetup.fixSortGroup);

    auto &ww = r.WWWeightSetup;
    for (auto &w : ww.WWWeight)
        io.integer(w);
    for (auto &o : ww.OffsetWeight)
        io.integer(o);
    for (auto &p : ww.SortPercentile)
        io.integer(p);
    io.integer(ww.WWTrendWindow);
    io.integer(ww.WWMarkGroup);

    auto &counts = r.ScaleCountInfo;
    for (auto *triple : {&counts.SortedInfo, &counts.Group1Info, &counts.Group2Info, &counts.Group3Info}) {
        io.integer(triple->Count);
        io.integer(triple->Total);
        io.integer(triple->Average);
    }

    auto &p = r.ScaleProfileInfo;
    for (int row = 0; row < TScaleProfileInfo::Rows; ++row) {
        io.integer(p.PenQuartile0[row]);
        io.integer(p.PenQuartile1[row]);
        io.integer(p.PenQuartile2[row]);
        io.integer(p.PenADG0[row]);
        io.integer(p.PenADG1[row]);
        io.integer(p.PenADG2[row]);
        io.integer(p.PenTrend0[row]);
        io.integer(p.PenTrend1[row]);
        io.integer(p.PenTrend2[row]);
    }

    io.integer(r.DailyHitCount);
    io.slotValues(r.DailyHits);
    if (v <= 2) {
        io.integer(r.GroupHitCount);
        io.slotValues(r.GroupHits);
    }
    if (v >= 4) {
        io.temperature(r.Temperature);
        io.slotValues(r.Water);
    }
    if (v >= 6)
        io.slotValues(r.Visits);
}

bool knownVersion(qint32 version)
{
    return version >= 0 && version <= TScaleRecord::CurrentVersion;
}

// The completions of a record just read: what its version lacks, and the derived fields.
void complete(TScaleRecord &r)
{
    if (r.Description.isEmpty())
        r.Description = QStringLiteral("Unknown");
    if (r.Version == 0)
        r.ScaleConfig.DivertGateResetDelay = Version0DivertGateResetDelay;
    if (r.Version >= 4)
        r.updateDerived();
}

void readRecord(ValueReader &in, RecordReader &items, TScaleRecord &r)
{
    r.Version = in.readInteger();
    if (!knownVersion(r.Version))
        ValueReader::invalidValue();
    layout(items, r, r.Version);
    complete(r);
}

void writeAll(const TScaleRecords &records, ValueWriter &out)
{
    out.writeInteger(records.count());
    RecordWriter items(out);
    for (const TScaleRecord &r : records) {
        const qint32 version = r.Version == TScaleRecord::NewVersion ? TScaleRecord::CurrentVersion : r.Version;
        if (!knownVersion(version))
            throw Error(QStringLiteral("The record of scale %1 on %2 has the unknown format version %3.")
                            .arg(r.Number)
                            .arg(DayNumber::toDate(r.Date).toString(Qt::ISODate))
                            .arg(version));
        out.writeInteger(version);
        layout(items, r, version);
    }
}

} // namespace

QByteArray encode(const TScaleRecords &records)
{
    ValueWriter out;
    writeAll(records, out);
    return out.finish();
}

void write(const TScaleRecords &records, QIODevice &device)
{
    ValueWriter out(&device);
    writeAll(records, out);
    out.finish();
}

void decode(QByteArrayView bytes, TScaleRecords &records)
{
    records.clear();
    ValueReader in(bytes);
    const qint32 count = in.readInteger();
    if (count < 0)
        ValueReader::invalidValue();
    // The count is not trusted for memory: reserve only what the bytes can hold.
    records.reserve(int(std::min<qint64>(count, in.remaining() / MinRecordBytes)));
    RecordReader items(in);
    for (qint32 i = 0; i < count; ++i) {
        TScaleRecord record;
        readRecord(in, items, record);
        records.append(std::move(record));
    }
}

} // namespace pondra::DataFile
