#pragma once

#include "comms/ByteCodec.h"
#include "model/ScaleRecord.h"

#include <QDateTime>
#include <QList>

#include <array>

namespace pondra {

// The fixed layouts of the scale's data blocks, decoded and encoded in one place: the command
// operations decode replies and encode requests with them, the scale simulator the other way round.

// One weighing channel of the live status (19 bytes).
struct TChannelBlock {
    qint16 LastWt = 0, CurrentWt = 0, NetLastWt = 0, NetCurrentWt = 0;
    quint8 SteadyCount = 0, SteadyFlag = 0, Opaque = 0;
    qint16 CalZero = 0, MaxWt = 0, MinWt = 0, Diff = 0;
    friend bool operator==(const TChannelBlock &, const TChannelBlock &) = default;
};

// The head of the live status: the scale's condition and the animal on the platform.
struct TStatusHead {
    quint8 Feederstate = 0;  // status bits: 0x10 limp mode, 0x20 proximity switch fail, 0x40 idle alert
    quint8 IDPresent = 0;
    QString Tag;
    quint8 CurrentState = 0, AnimalPresent = 0, AboveTare = 0, EntranceGateState = 0, DivertGateState = 0;
    friend bool operator==(const TStatusHead &, const TStatusHead &) = default;
};

// Live status (command 13, 61 bytes).
struct TScaleStatus {
    TStatusHead Head;
    quint32 EntryTime = 0;
    quint16 EventDuration = 0;
    quint16 LoggedWeight = 0;
    std::array<TChannelBlock, 2> Channels{};
    friend bool operator==(const TScaleStatus &, const TScaleStatus &) = default;
};

// Full state and profile structure (command 1).
struct TFeederStructure {
    TStatusHead Head;
    std::array<std::array<quint16, 3>, 7> Weights{};
    std::array<std::array<qint16, 3>, 7> ADGs{};
    std::array<std::array<qint16, 3>, 7> ADGTrend{};
    quint16 SortedCount = 0;
    quint16 SortedWeight = 0;
    std::array<TChannelBlock, 2> Channels{};
    friend bool operator==(const TFeederStructure &, const TFeederStructure &) = default;
};

// One visit of the event log (25 bytes).
struct TEventRecord {
    quint8 Feeder = 0;
    QString Tag;
    quint32 EntryTime = 0, ExitTime = 0;
    qint32 EntryWt = 0, ExitWt = 0;  // decoded with the scale's signed rule
    quint16 PlatformWt = 0, TopupAmount = 0;
    friend bool operator==(const TEventRecord &, const TEventRecord &) = default;
};

struct TErrorRecord {
    quint32 ErrorTime = 0;
    quint8 ErrorNumber = 0;
    friend bool operator==(const TErrorRecord &, const TErrorRecord &) = default;
};

// Mark animal record (command 43, 14 bytes).
struct TMarkInfo {
    quint16 Count = 0;
    QString Tag;
    std::array<quint8, 4> RangeCounts{};
    friend bool operator==(const TMarkInfo &, const TMarkInfo &) = default;
};

// State information (command 52, 11 bytes).
struct TStateInfo {
    quint8 Feederstate = 0;
    quint16 LoggedWeight = 0;
    QString Tag;
    friend bool operator==(const TStateInfo &, const TStateInfo &) = default;
};

// Log counters (command 125, 19 bytes).
struct TFeederInfo {
    quint8 Address = 0;
    quint16 NumberEvents = 0, NumberTopups = 0, NumberErrors = 0;
    quint16 EventLogNum = 0, EventLogCommNum = 0;
    quint8 TopupLogNum = 0, TopupLogCommNum = 0, ErrorLogNum = 0, ErrorLogCommNum = 0;
    quint16 MarkAnimals = 0, AnimalsMarked = 0;
    friend bool operator==(const TFeederInfo &, const TFeederInfo &) = default;
};

// The visit in progress (command 16).
struct TVisitRecord {
    quint8 Opaque = 0;
    QString Tag;
    quint32 EntryTime = 0, ExitTime = 0;
    qint32 TroughEntryWt = 0, TroughExitWt = 0;
    quint16 LoggedAnimalWt = 0, TroughCurrentWt = 0, TroughEmptyWt = 0, PlatformCurrentWt = 0, PlatformEmptyWt = 0;
    friend bool operator==(const TVisitRecord &, const TVisitRecord &) = default;
};

namespace Blocks {

constexpr int ConfigSize = 49;   // the longest configuration block; older scales send 29, 38 or 47
constexpr int ConfigWriteOffset = 3;
constexpr int FixedWeightSize = 11;
constexpr int WwWeightSize = 17;
constexpr int ChannelCalSize = 7;
constexpr int CountTripleSize = 10;
constexpr int StatusSize = 61;
constexpr int ProfileSize = 126;
constexpr int ClockSize = 7;
constexpr int EventHeaderSize = 3;
constexpr int EventRecordSize = 25;
constexpr int ErrorRecordSize = 5;
constexpr int TagSize = 8;

// Fields beyond an older scale's shorter block get their defaults; the last two (hold on
// command) keep the values `config` held before.
void decodeConfig(const ReplyData &data, TScaleConfig &config);
QByteArray encodeConfig(const TScaleConfig &config, int length = ConfigSize);

TScaleFixSetup decodeFixedWeight(const ReplyData &data);
QByteArray encodeFixedWeight(const TScaleFixSetup &setup);
TWWWeightSetup decodeWwWeight(const ReplyData &data);
QByteArray encodeWwWeight(const TWWWeightSetup &setup);
TScaleCal decodeChannelCal(const ReplyData &data);
QByteArray encodeChannelCal(const TScaleCal &cal);

CountTriple decodeCountTriple(const ReplyData &data, int offset);
void encodeCountTriple(BlockWriter &out, const CountTriple &triple);
TScaleCountInfo decodeCountInfo(const ReplyData &data);
QByteArray encodeCountInfo(const TScaleCountInfo &info);

TScaleProfileInfo decodeProfile(const ReplyData &data);
QByteArray encodeProfile(const TScaleProfileInfo &profile);

TStatusHead decodeStatusHead(const ReplyData &data);
void encodeStatusHead(BlockWriter &out, const TStatusHead &head);
TChannelBlock decodeChannel(const ReplyData &data, int offset);
void encodeChannel(BlockWriter &out, const TChannelBlock &channel);
TScaleStatus decodeStatus(const ReplyData &data);
QByteArray encodeStatus(const TScaleStatus &status);
TFeederStructure decodeFeederStructure(const ReplyData &data);
QByteArray encodeFeederStructure(const TFeederStructure &structure);

// Clock reply: month, day, two-digit year (below 70 is 20xx), day of week, minute, hour, second.
// Throws EComm "... ReadRTC: Can't encode date" when the bytes form no valid date and time.
QDateTime decodeClock(const ReplyData &data);
QByteArray encodeClock(const QDateTime &time);
// Clock setting: year modulo 100, month, day, day of week (0 = Sunday), hour, minute.
QByteArray encodeSetClock(const QDateTime &time);
QDateTime decodeSetClock(const ReplyData &payload);

TEventRecord decodeEvent(const ReplyData &data, int offset);
void encodeEvent(BlockWriter &out, const TEventRecord &event);
// A weight in the scale's signed rule (the inverse of ReplyData::s16Star).
quint16 encodeS16Star(qint32 value);
TErrorRecord decodeError(const ReplyData &data, int offset);

TMarkInfo decodeMarkInfo(const ReplyData &data);
TStateInfo decodeStateInfo(const ReplyData &data);
TFeederInfo decodeFeederInfo(const ReplyData &data);
TVisitRecord decodeVisitRecord(const ReplyData &data);
QByteArray encodeVisitRecord(const TVisitRecord &visit);

} // namespace Blocks
} // namespace pondra
