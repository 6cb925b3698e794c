#include "model/DataFile.h"

#include "common/DayNumber.h"
#include "common/Error.h"
#include "common/Texts.h"
#include "model/ScaleRecords.h"
#include "model/ScaleSettingsTable.h"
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
    void setting(const ScaleSetting &setting, TScaleRecord &r) { setting.setValue(r, m_in.readInteger()); }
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
    void setting(const ScaleSetting &setting, const TScaleRecord &r) { m_out.writeInteger(setting.value(r)); }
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

    for (const ScaleSetting &setting : scaleSettings())
        if (setting.inDataFile(v))
            io.setting(setting, r);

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

void write(const TScaleRecords &records, SafeSave &file)
{
    ValueWriter out(&file);
    writeAll(records, out);
    out.finish();
}

namespace {

void readAll(ValueReader &in, TScaleRecords &records)
{
    records.clear();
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
    if (!in.atEnd())
        throw Error(tr(BytesAfterLastRecord));
}

} // namespace

void decode(QByteArrayView bytes, TScaleRecords &records)
{
    ValueReader in(bytes);
    readAll(in, records);
}

void read(QIODevice &device, qint64 size, TScaleRecords &records)
{
    ValueReader in(device, size);
    readAll(in, records);
}

} // namespace pondra::DataFile
