/*
 * Decodes and encodes the scale's fixed data blocks. Each block's wire order is written once as a
 * template layout taking an IO object. decodeWith runs that layout with a BlockReader over reply
 * data from an offset, and encodeWith runs it with a BlockWriter and returns the bytes. Settings
 * blocks instead place each member at the offset and width the settings table gives it. Clock
 * blocks are assembled byte by byte in two different orders. Because ReplyData reads missing bytes
 * as zero, a short reply decodes with its missing fields at 0 rather than failing.
 */
#include "comms/Blocks.h"

#include "comms/CommsError.h"
#include "model/ScaleSettingsTable.h"

namespace pondra::Blocks {

namespace {

// Each layout lists its fields in wire order once; BlockReader decodes and BlockWriter encodes it.

template <class IO, class T> void tripleLayout(IO &io, T &t)
{
    // 4 + 4 + 2 = 10 bytes, which matches CountTripleSize.
    io.u32(t.Count); io.u32(t.Total); io.u16(t.Average);
}

// Four triples back to back, 40 bytes: the sorted totals first, then groups 1 to 3.
template <class IO, class I> void countInfoLayout(IO &io, I &i)
{
    tripleLayout(io, i.SortedInfo); tripleLayout(io, i.Group1Info);
    tripleLayout(io, i.Group2Info); tripleLayout(io, i.Group3Info);
}

// The block is grouped by kind, not by row: all quartile rows first, then all ADG rows, then all
// trend rows. Each pass takes 6 bytes per row, so 18 bytes per row in all.
template <class IO, class P> void profileLayout(IO &io, P &p)
{
    for (int row = 0; row < TScaleProfileInfo::Rows; ++row) {
        io.u16(p.PenQuartile0[row]); io.u16(p.PenQuartile1[row]); io.u16(p.PenQuartile2[row]);
    }
    for (int row = 0; row < TScaleProfileInfo::Rows; ++row) {
        io.s16(p.PenADG0[row]); io.s16(p.PenADG1[row]); io.s16(p.PenADG2[row]);
    }
    for (int row = 0; row < TScaleProfileInfo::Rows; ++row) {
        io.s16(p.PenTrend0[row]); io.s16(p.PenTrend1[row]); io.s16(p.PenTrend2[row]);
    }
}

// 1 + 1 + 8-byte tag + 5 = 15 bytes, shared by the status and structure blocks.
template <class IO, class H> void headLayout(IO &io, H &h)
{
    io.u8(h.Feederstate); io.u8(h.IDPresent); io.tag(h.Tag);
    io.u8(h.CurrentState); io.u8(h.AnimalPresent); io.u8(h.AboveTare);
    io.u8(h.EntranceGateState); io.u8(h.DivertGateState);
}

// 8 + 3 + 8 = 19 bytes. Opaque is carried through so that decoding and re-encoding give the same
// bytes.
template <class IO, class C> void channelLayout(IO &io, C &c)
{
    io.s16(c.LastWt); io.s16(c.CurrentWt); io.s16(c.NetLastWt); io.s16(c.NetCurrentWt);
    io.u8(c.SteadyCount); io.u8(c.SteadyFlag); io.u8(c.Opaque);
    io.s16(c.CalZero); io.s16(c.MaxWt); io.s16(c.MinWt); io.s16(c.Diff);
}

// 15-byte head + 4 + 2 + 2 + two 19-byte channels = 61 bytes, which is StatusSize.
template <class IO, class S> void statusLayout(IO &io, S &s)
{
    headLayout(io, s.Head);
    io.u32(s.EntryTime); io.u16(s.EventDuration); io.u16(s.LoggedWeight);
    for (auto &c : s.Channels)
        channelLayout(io, c);
}

// Rows go out in order, and each row's values in order. isSigned only picks the field kind; both
// kinds move 2 bytes.
template <class IO, class Table> void tableLayout(IO &io, Table &rows, bool isSigned)
{
    for (auto &row : rows)
        for (auto &v : row) {
            if (isSigned)
                io.s16(v);
            else
                io.u16(v);
        }
}

// 15-byte head + three 7x3 tables of 2-byte values (126) + 4 + 38 for the channels = 183 bytes.
template <class IO, class S> void structureLayout(IO &io, S &s)
{
    headLayout(io, s.Head);
    tableLayout(io, s.Weights, false);
    tableLayout(io, s.ADGs, true);
    tableLayout(io, s.ADGTrend, true);
    io.u16(s.SortedCount); io.u16(s.SortedWeight);
    for (auto &c : s.Channels)
        channelLayout(io, c);
}

// 1 + 8 + 4 + 4 + 2 + 2 + 2 + 2 = 25 bytes, matching EventRecordSize. The two trough weights use
// the scale's signed rule, not two's complement.
template <class IO, class E> void eventLayout(IO &io, E &e)
{
    io.u8(e.Feeder); io.tag(e.Tag); io.u32(e.EntryTime); io.u32(e.ExitTime);
    io.s16Star(e.EntryWt); io.s16Star(e.ExitWt); io.u16(e.PlatformWt); io.u16(e.TopupAmount);
}

// 2 + 8 + 4 = 14 bytes.
template <class IO, class M> void markLayout(IO &io, M &m)
{
    io.u16(m.Count); io.tag(m.Tag);
    for (auto &v : m.RangeCounts)
        io.u8(v);
}

// 1 + 2 + 8 = 11 bytes.
template <class IO, class S> void stateLayout(IO &io, S &s)
{
    io.u8(s.Feederstate); io.u16(s.LoggedWeight); io.tag(s.Tag);
}

// 1 + 6 + 4 + 4 + 4 = 19 bytes.
template <class IO, class F> void feederInfoLayout(IO &io, F &f)
{
    io.u8(f.Address); io.u16(f.NumberEvents); io.u16(f.NumberTopups); io.u16(f.NumberErrors);
    io.u16(f.EventLogNum); io.u16(f.EventLogCommNum);
    io.u8(f.TopupLogNum); io.u8(f.TopupLogCommNum); io.u8(f.ErrorLogNum); io.u8(f.ErrorLogCommNum);
    io.u16(f.MarkAnimals); io.u16(f.AnimalsMarked);
}

// 1 + 8 + 4 + 4 + 2 + 2 + 10 = 31 bytes.
template <class IO, class V> void visitLayout(IO &io, V &v)
{
    io.u8(v.Opaque); io.tag(v.Tag); io.u32(v.EntryTime); io.u32(v.ExitTime);
    io.s16Star(v.TroughEntryWt); io.s16Star(v.TroughExitWt);
    io.u16(v.LoggedAnimalWt); io.u16(v.TroughCurrentWt); io.u16(v.TroughEmptyWt);
    io.u16(v.PlatformCurrentWt); io.u16(v.PlatformEmptyWt);
}

template <class T, class Layout> T decodeWith(const ReplyData &data, int offset, Layout layout)
{
    // Value-initialized, so any field the layout does not reach stays 0 or empty.
    T value{};
    BlockReader reader(data, offset);
    layout(reader, value);
    return value;
}

template <class T, class Layout> QByteArray encodeWith(const T &value, Layout layout)
{
    BlockWriter writer;
    layout(writer, value);
    return writer.data();
}

// A function template name cannot be passed as a value without fixing its template arguments.
// Wrapping it in a generic lambda lets decodeWith and encodeWith take any layout, with either IO
// type.
#define PONDRA_LAYOUT(name) [](auto &io, auto &v) { name(io, v); }

// The settings blocks are laid out by the settings table: each member at its own offset.
qint32 wireValue(const ReplyData &data, const ScaleSetting &s)
{
    // A one-byte setting is zero-extended. A two-byte one follows access.isSigned, so 0xFFFE reads
    // -2 when signed and 65534 when not.
    if (s.wireBytes() == 1)
        return data.u8(s.blockOffset);
    return s.access.isSigned ? qint32(data.s16(s.blockOffset)) : qint32(data.u16(s.blockOffset));
}

template <class G> void decodeSettings(const ReplyData &data, G &group)
{
    // A setting is read when it lies inside a block of the reply's size. A missing on-scale
    // setting takes its blockDefault. A setting marked KeepWhenAbsent, or one not on the scale,
    // keeps whatever the group already held.
    forEachSetting<G>([&](const ScaleSetting &s) {
        if (s.inBlockOfLength(data.size()))
            s.setValue(group, wireValue(data, s));
        else if (s.onScale() && s.blockDefault != ScaleSetting::KeepWhenAbsent)
            s.setValue(group, s.blockDefault);
    });
}

template <class G> G decodeSettings(const ReplyData &data)
{
    // Starting from a value-initialized group, a KeepWhenAbsent member missing from the reply
    // comes back at its initial value.
    G group{};
    decodeSettings(data, group);
    return group;
}

// A block of `length` bytes carries only the members an older scale's block holds, and no byte
// from `length` on.
template <class G> QByteArray encodeSettings(const G &group, int length = 1 << 20)
{
    // Settings may come in any table order. The array grows to each setting's end and zero-fills
    // any gap between members.
    QByteArray bytes;
    forEachSetting<G>([&](const ScaleSetting &s) {
        if (!s.inBlockOfLength(length))
            return;
        const int end = s.blockOffset + s.wireBytes();
        if (bytes.size() < end)
            bytes.resize(end, '\0');
        // Two-byte values go high byte first. A negative value such as -2 becomes 0xFFFFFFFE and
        // is written as FF FE.
        const quint32 v = quint32(s.value(group));
        if (s.wireBytes() == 1) {
            bytes[s.blockOffset] = char(v);
        } else {
            bytes[s.blockOffset] = char(v >> 8);
            bytes[s.blockOffset + 1] = char(v);
        }
    });
    // truncate only shortens. With the default length of 1 << 20 the block simply ends at the last
    // setting's last byte.
    bytes.truncate(length);
    return bytes;
}

} // namespace

// The in-place overload is used so members absent from a shorter reply keep the values config
// already had.
void decodeConfig(const ReplyData &data, TScaleConfig &config) { decodeSettings(data, config); }
QByteArray encodeConfig(const TScaleConfig &config, int length) { return encodeSettings(config, length); }

TScaleFixSetup decodeFixedWeight(const ReplyData &data) { return decodeSettings<TScaleFixSetup>(data); }
QByteArray encodeFixedWeight(const TScaleFixSetup &setup) { return encodeSettings(setup); }
TWWWeightSetup decodeWwWeight(const ReplyData &data) { return decodeSettings<TWWWeightSetup>(data); }
QByteArray encodeWwWeight(const TWWWeightSetup &setup) { return encodeSettings(setup); }
TScaleCal decodeChannelCal(const ReplyData &data) { return decodeSettings<TScaleCal>(data); }
QByteArray encodeChannelCal(const TScaleCal &cal) { return encodeSettings(cal); }

// Takes an offset so a triple can be read from inside a larger block.
CountTriple decodeCountTriple(const ReplyData &data, int offset) { return decodeWith<CountTriple>(data, offset, PONDRA_LAYOUT(tripleLayout)); }
// Appends to a caller's writer so a triple can be composed into a larger block.
void encodeCountTriple(BlockWriter &out, const CountTriple &triple) { tripleLayout(out, triple); }
TScaleCountInfo decodeCountInfo(const ReplyData &data) { return decodeWith<TScaleCountInfo>(data, 0, PONDRA_LAYOUT(countInfoLayout)); }
QByteArray encodeCountInfo(const TScaleCountInfo &info) { return encodeWith(info, PONDRA_LAYOUT(countInfoLayout)); }

TScaleProfileInfo decodeProfile(const ReplyData &data) { return decodeWith<TScaleProfileInfo>(data, 0, PONDRA_LAYOUT(profileLayout)); }
QByteArray encodeProfile(const TScaleProfileInfo &profile) { return encodeWith(profile, PONDRA_LAYOUT(profileLayout)); }

TStatusHead decodeStatusHead(const ReplyData &data) { return decodeWith<TStatusHead>(data, 0, PONDRA_LAYOUT(headLayout)); }
void encodeStatusHead(BlockWriter &out, const TStatusHead &head) { headLayout(out, head); }
TChannelBlock decodeChannel(const ReplyData &data, int offset) { return decodeWith<TChannelBlock>(data, offset, PONDRA_LAYOUT(channelLayout)); }
void encodeChannel(BlockWriter &out, const TChannelBlock &channel) { channelLayout(out, channel); }
TScaleStatus decodeStatus(const ReplyData &data) { return decodeWith<TScaleStatus>(data, 0, PONDRA_LAYOUT(statusLayout)); }
QByteArray encodeStatus(const TScaleStatus &status) { return encodeWith(status, PONDRA_LAYOUT(statusLayout)); }
TFeederStructure decodeFeederStructure(const ReplyData &data) { return decodeWith<TFeederStructure>(data, 0, PONDRA_LAYOUT(structureLayout)); }
QByteArray encodeFeederStructure(const TFeederStructure &structure) { return encodeWith(structure, PONDRA_LAYOUT(structureLayout)); }

TEventRecord decodeEvent(const ReplyData &data, int offset) { return decodeWith<TEventRecord>(data, offset, PONDRA_LAYOUT(eventLayout)); }
void encodeEvent(BlockWriter &out, const TEventRecord &event) { eventLayout(out, event); }
// Inverse of ReplyData::s16Star: -1 becomes 65534 (0xFFFE), which reads back as 65534 - 65535 =
// -1.
quint16 encodeS16Star(qint32 value) { return value < 0 ? quint16(value + 65535) : quint16(value); }

TErrorRecord decodeError(const ReplyData &data, int offset)
{
    // Time at offset..offset+3 and the error number at offset+4: 5 bytes, which is
    // ErrorRecordSize.
    return {data.u32(offset), data.u8(offset + 4)};
}

TMarkInfo decodeMarkInfo(const ReplyData &data) { return decodeWith<TMarkInfo>(data, 0, PONDRA_LAYOUT(markLayout)); }
TStateInfo decodeStateInfo(const ReplyData &data) { return decodeWith<TStateInfo>(data, 0, PONDRA_LAYOUT(stateLayout)); }
TFeederInfo decodeFeederInfo(const ReplyData &data) { return decodeWith<TFeederInfo>(data, 0, PONDRA_LAYOUT(feederInfoLayout)); }
TVisitRecord decodeVisitRecord(const ReplyData &data) { return decodeWith<TVisitRecord>(data, 0, PONDRA_LAYOUT(visitLayout)); }
QByteArray encodeVisitRecord(const TVisitRecord &visit) { return encodeWith(visit, PONDRA_LAYOUT(visitLayout)); }

QDateTime decodeClock(const ReplyData &data)
{
    // Byte 3, the day of week, is not read; the weekday follows from the date. A year byte of 69
    // gives 2069 and 70 gives 1970.
    const int y = data.u8(2);
    const QDate date(y < 70 ? 2000 + y : 1900 + y, data.u8(0), data.u8(1));
    // Hour is at byte 5 and minute at byte 4, the reverse of their order in the set-clock block.
    const QTime time(data.u8(5), data.u8(4), data.u8(6));
    if (!date.isValid() || !time.isValid())
        throw EComm(CommsText::cannotEncodeDate());
    return QDateTime(date, time);
}

namespace {
// Day of week counted from Sunday = 0.
int sundayBasedDay(const QDate &date) { return date.dayOfWeek() % 7; }
} // namespace

// Mirrors decodeClock's byte order, adding the weekday at byte 3. Qt's dayOfWeek gives 1 (Monday)
// to 7 (Sunday), and % 7 maps Sunday to 0. A year of 2024 is sent as 24.
QByteArray encodeClock(const QDateTime &time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    return BlockWriter()
        .u8(d.month()).u8(d.day()).u8(d.year() % 100).u8(sundayBasedDay(d))
        .u8(t.minute()).u8(t.hour()).u8(t.second())
        .data();
}

// Unlike the clock reply, this block is 6 bytes: year first, hour before minute, and no seconds.
QByteArray encodeSetClock(const QDateTime &time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    return BlockWriter()
        .u8(d.year() % 100).u8(d.month()).u8(d.day()).u8(sundayBasedDay(d)).u8(t.hour()).u8(t.minute())
        .data();
}

// Unlike decodeClock, this does not throw. Bytes that form no valid date or time give an invalid
// QDateTime.
QDateTime decodeSetClock(const ReplyData &payload)
{
    const int y = payload.u8(0);
    return QDateTime(QDate(y < 70 ? 2000 + y : 1900 + y, payload.u8(1), payload.u8(2)),
                     QTime(payload.u8(4), payload.u8(5)));
}

} // namespace pondra::Blocks
