/*
 * Each scale command is one call through ask, which runs a single Transact on the link and hands
 * the reply to checkReplyLength before any Blocks decoder sees it. checkReplyLength rejects a
 * reply too short for its command's layout and, for the two log commands, one not made of whole
 * records. Payloads are built with BlockWriter, directly or through the bytes helper.
 * GetAllRankInfo and AccessFunction also check the block or function echoed in the reply and throw
 * EComm when it names another. VersionNumber turns a version text into the number that
 * HasFunctionInterface and WriteScaleSettings test.
 */
#include "comms/Commands.h"

#include "comms/CommsError.h"
#include "comms/Retry.h"

#include <algorithm>

namespace pondra {

namespace {

// The shortest reply each command's layout can be decoded from; commands not named may answer
// with no data. A scale of older firmware sends a shorter configuration block (29 bytes and up).
int minimumReplyLength(quint8 command)
{
    // Commands sharing a case label share a minimum; SortGroupTotals needs four count triples and
    // each custom count one triple.
    switch (command) {
    case Command::FeederStructure: return 183;
    case Command::ScaleConfiguration: return 29;
    case Command::FixedWeight: return Blocks::FixedWeightSize;
    case Command::SortGroupTotals: return 4 * Blocks::CountTripleSize;
    case Command::Status: return 5;
    case Command::WwWeight: return Blocks::WwWeightSize;
    case Command::ScaleStatus: return Blocks::StatusSize;
    case Command::ProfileInfo: return Blocks::ProfileSize;
    case Command::Record: return 31;
    case Command::CustomGroup:
    case Command::CustomPen: return Blocks::CountTripleSize;
    case Command::RankInfo:
    case Command::Function: return 3;
    case Command::ReadClock: return Blocks::ClockSize;
    case Command::ReadChan: return Blocks::ChannelCalSize;
    case Command::EventLog: return Blocks::EventHeaderSize;
    case Command::AddMark:
    case Command::DeleteMark: return 4;
    case Command::InfoMark: return 14;
    case Command::StateInfo: return 11;
    case Command::FeederInfo: return 19;
    case Command::ProfileWeight:
    case Command::Water:
    case Command::Temperature:
    case Command::Visits: return 2;
    // ErrorLog and Version are not listed, so any length, empty included, passes this test;
    // ErrorLog is still held to whole records below.
    default: return 0;
    }
}

// Log replies carry whole records after their header: a cut record is a failed exchange.
bool holdsWholeRecords(quint8 command, const ReplyData &reply)
{
    switch (command) {
    // checkReplyLength tests the minimum first and stops there, so the size here is at least the
    // header and the subtraction is never negative; a header plus two and a half records fails.
    case Command::EventLog: return (reply.size() - Blocks::EventHeaderSize) % Blocks::EventRecordSize == 0;
    // An empty error log reply is zero whole records and passes.
    case Command::ErrorLog: return reply.size() % Blocks::ErrorRecordSize == 0;
    default: return true;
    }
}

// One exchange whose reply is checked against the command's layout before anything is decoded.
ReplyData ask(TSorvikComms &link, quint8 address, quint8 command, const QByteArray &payload = {})
{
    // Whatever Transact throws passes through ask unchanged; a reply is returned only after it
    // meets its command's length rule.
    ReplyData reply = link.Transact(address, command, payload);
    checkReplyLength(command, reply);
    return reply;
}

// One byte per value through BlockWriter::u8, so bytes({1, 37}) is a two-byte payload.
QByteArray bytes(std::initializer_list<int> values)
{
    BlockWriter out;
    for (int v : values)
        out.u8(v);
    return out.data();
}
} // namespace

TFeederStructure GetFeederStructure(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeFeederStructure(ask(link, address, Command::FeederStructure));
}

void GetScaleConfiguration(TSorvikComms &link, quint8 address, TScaleConfig &config)
{
    const ReplyData reply = ask(link, address, Command::ScaleConfiguration);
    Blocks::decodeConfig(reply, config);
}

void SetScaleConfiguration(TSorvikComms &link, quint8 address, const TScaleConfig &config)
{
    // The whole configuration block is encoded but only the part from ConfigWriteOffset on is
    // sent.
    ask(link, address, Command::SetConfiguration, Blocks::encodeConfig(config).mid(Blocks::ConfigWriteOffset));
}

TScaleFixSetup GetFixedWeight(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeFixedWeight(ask(link, address, Command::FixedWeight));
}

void SetFixedWeight(TSorvikComms &link, quint8 address, const TScaleFixSetup &setup)
{
    ask(link, address, Command::SetFixed, Blocks::encodeFixedWeight(setup));
}

TScaleCountInfo GetSortGroupTotals(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeCountInfo(ask(link, address, Command::SortGroupTotals));
}

TStatusValue GetStatus(TSorvikComms &link, quint8 address)
{
    const ReplyData reply = ask(link, address, Command::Status);
    // The status byte sits at offset 0 and a 32-bit value from offset 1; the minimum of 5 bytes
    // covers both.
    return {reply.u8(0), reply.u32(1)};
}

TWWWeightSetup GetwwWeight(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeWwWeight(ask(link, address, Command::WwWeight));
}

void SetwwWeight(TSorvikComms &link, quint8 address, const TWWWeightSetup &setup)
{
    ask(link, address, Command::SetWw, Blocks::encodeWwWeight(setup));
}

// Both resets send no payload and drop the reply once its length passes.
void ResetSortTotals(TSorvikComms &link, quint8 address) { ask(link, address, Command::ResetSort); }
void ResetGroupTotals(TSorvikComms &link, quint8 address) { ask(link, address, Command::ResetGroup); }

TScaleStatus GetScaleStatus(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeStatus(ask(link, address, Command::ScaleStatus));
}

TScaleProfileInfo GetProfileInfo(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeProfile(ask(link, address, Command::ProfileInfo));
}

quint16 GetProfileWeight(TSorvikComms &link, quint8 address, int dayFlag, int percentile)
{
    // A negative day flag is sent as 0, so -3 becomes 0; a negative percentile becomes 0, so -5 is
    // sent as 0.
    const int day = dayFlag >= 2 ? 1 : std::max(dayFlag, 0);
    const int point = std::clamp(percentile, 0, 100);
    // The payload is the day byte then the percentile byte; the weight is the 16-bit value at
    // offset 0, which the 2-byte minimum covers.
    return ask(link, address, Command::ProfileWeight, bytes({day, point})).u16(0);
}

TVisitRecord ReadRecord(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeVisitRecord(ask(link, address, Command::Record));
}

namespace {
constexpr int MaxCustomBound = 1700;

QByteArray customBounds(int low, int high)
{
    // Both bounds are capped at 1700 before the smaller is taken, then raised to at least 0. For
    // low 2000 and high 500 this sends 500 and 500; for low -10 and high 300 it sends 0 and 300.
    const int lowSent = std::min(std::min(low, MaxCustomBound), std::min(high, MaxCustomBound));
    // The low bound goes first, each bound as 16 bits.
    return BlockWriter().u16(std::max(lowSent, 0)).u16(std::clamp(high, 0, MaxCustomBound)).data();
}
} // namespace

CountTriple GetCustomGroupValue(TSorvikComms &link, quint8 address, int low, int high)
{
    return Blocks::decodeCountTriple(ask(link, address, Command::CustomGroup, customBounds(low, high)), 0);
}

CountTriple GetCustomPenValue(TSorvikComms &link, quint8 address, int low, int high, bool currentDay)
{
    // The pen query adds one day byte after the two bounds.
    const QByteArray payload = customBounds(low, high) + bytes({currentDay ? 1 : 0});
    return Blocks::decodeCountTriple(ask(link, address, Command::CustomPen, payload), 0);
}

TRankBlock GetRankInfo(TSorvikComms &link, quint8 address, int tableType, int block)
{
    TRankBlock result;
    // The block number is sent as given; only the table type is tested here.
    if (tableType < 0 || tableType > 3)
        return result;
    const ReplyData reply = ask(link, address, Command::RankInfo, bytes({tableType, block}));
    // Layout: the block echo at offset 0, the count as 16 bits at 1, then 16-bit values from
    // offset 3.
    result.Block = reply.u8(0);
    result.Count = reply.u16(1);
    // A 3-byte reply yields no values. A longer one yields (size - 3) / 2 values capped at 100, so
    // 210 bytes still give 100, and an odd last byte is dropped.
    const int values = std::min((reply.size() - 3) / 2, TRankBlock::ClassesPerBlock);
    for (int k = 0; k < values; ++k)
        result.Values.append(reply.u16(3 + 2 * k));
    return result;
}

int GetAllRankInfo(TSorvikComms &link, quint8 address, int tableType, SlotArray &classes)
{
    classes.clear();
    int count = 0;
    for (int block = 0; block < TRankBlock::Blocks; ++block) {
        // A mismatched echo throws inside the lambda, so Retried counts it as a failed attempt for
        // this block rather than as data.
        const TRankBlock read = Retried([&] {
            TRankBlock reply = GetRankInfo(link, address, tableType, block);
            // A late reply for the block before must not be placed here.
            if (reply.Block != block)
                throw EComm(CommsText::failure());
            return reply;
        });
        // The count is overwritten by every block, so the result is the count of the last block
        // read. A zero count stops the loop, and the classes of later blocks stay as clear() left
        // them.
        count = read.Count;
        if (count == 0)
            break;
        // Classes are placed by the block asked for, so a reply can never write outside the 800.
        for (int k = 0; k < read.Values.size(); ++k)
            classes.set(block * TRankBlock::ClassesPerBlock + k, read.Values[k]);
    }
    return count;
}

void SendDiag(TSorvikComms &link, quint8 address, quint8 code)
{
    ask(link, address, Command::Diag, bytes({code}));
}

void SetEventPtr(TSorvikComms &link, quint8 address) { ask(link, address, Command::EventPtr); }

void SetRTC(TSorvikComms &link, quint8 address, const QDateTime &time)
{
    ask(link, address, Command::SetClock, Blocks::encodeSetClock(time));
}

QDateTime ReadRTC(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeClock(ask(link, address, Command::ReadClock));
}

QList<TErrorRecord> ReadErrorLog(TSorvikComms &link, quint8 address)
{
    const ReplyData reply = ask(link, address, Command::ErrorLog);
    QList<TErrorRecord> records;
    // The length check guarantees a whole number of records, so this division leaves no part
    // record behind.
    for (int i = 0; i < reply.size() / Blocks::ErrorRecordSize; ++i)
        records.append(Blocks::decodeError(reply, i * Blocks::ErrorRecordSize));
    return records;
}

void SetErrorPtr(TSorvikComms &link, quint8 address) { ask(link, address, Command::ErrorPtr); }

QString GetVersion(TSorvikComms &link, quint8 address)
{
    constexpr int MaxVersionLength = 19;
    // An empty reply gives an empty string, which VersionNumber turns into 0.
    return QString::fromLatin1(ask(link, address, Command::Version).bytes().left(MaxVersionLength));
}

TEventLogPacket decodeEventLog(const ReplyData &reply, int room)
{
    // The check is repeated so that a reply handed in directly, not through ask, meets the same
    // rule.
    checkReplyLength(Command::EventLog, reply);
    TEventLogPacket packet;
    // Byte 0 of the header is not read here; the available count is the 16 bits from offset 1.
    packet.Available = reply.u16(1);
    // The smaller of the whole records present and the room, with a negative room taken as 0. With
    // 5 records and room 3, three are decoded while Available still reports what the scale sent.
    const int records = std::min((reply.size() - Blocks::EventHeaderSize) / Blocks::EventRecordSize, std::max(room, 0));
    for (int i = 0; i < records; ++i)
        packet.Records.append(Blocks::decodeEvent(reply, Blocks::EventHeaderSize + i * Blocks::EventRecordSize));
    return packet;
}

TEventLogPacket ReadEventLog(TSorvikComms &link, quint8 address, quint16 recoverCount, int room)
{
    // The recover count is sent as a single 16-bit payload.
    return decodeEventLog(ask(link, address, Command::EventLog, BlockWriter().u16(recoverCount).data()), room);
}

namespace {
TMarkCount markExchange(TSorvikComms &link, quint8 address, quint8 command, const QString &tag, quint8 index)
{
    // The payload is the encoded tag then the index byte; the reply holds the count at offset 0
    // and the index at 2, inside the 4-byte minimum.
    const ReplyData reply = ask(link, address, command, BlockWriter().tag(tag).u8(index).data());
    return {reply.u16(0), reply.u16(2)};
}
} // namespace

TMarkCount AddMarkAnimal(TSorvikComms &link, quint8 address, const QString &tag, quint8 index)
{
    return markExchange(link, address, Command::AddMark, tag, index);
}

TMarkCount DeleteMarkAnimal(TSorvikComms &link, quint8 address, const QString &tag, quint8 index)
{
    return markExchange(link, address, Command::DeleteMark, tag, index);
}

TMarkInfo InfoMarkAnimal(TSorvikComms &link, quint8 address, quint16 index)
{
    // The index overload sends 16 bits, while the tag overload below sends only the encoded tag;
    // both decode the same 14-byte block.
    return Blocks::decodeMarkInfo(ask(link, address, Command::InfoMark, BlockWriter().u16(index).data()));
}

TMarkInfo InfoMarkAnimal(TSorvikComms &link, quint8 address, const QString &tag)
{
    return Blocks::decodeMarkInfo(ask(link, address, Command::InfoMark, Tag::encode(tag)));
}

void WriteChannel(TSorvikComms &link, quint8 address, const TScaleCal &cal)
{
    ask(link, address, Command::WriteChan, Blocks::encodeChannelCal(cal));
}

TScaleCal ReadChannel(TSorvikComms &link, quint8 address, quint8 channel)
{
    return Blocks::decodeChannelCal(ask(link, address, Command::ReadChan, bytes({channel})));
}

namespace {
int roomValue(TSorvikComms &link, quint8 address, quint8 command, bool currentDay, int interval)
{
    // The payload is the day byte then the interval byte, and the value is the 16 bits at offset
    // 0.
    return ask(link, address, command, bytes({currentDay ? 1 : 0, interval})).u16(0);
}
} // namespace

int GetWater(TSorvikComms &link, quint8 address, bool currentDay, int interval)
{
    constexpr int NoReading = 43;
    const int value = roomValue(link, address, Command::Water, currentDay, interval);
    // Only the exact value 43 is replaced; temperature and visits come back unchanged.
    return value == NoReading ? 0 : value;
}

int GetTemperature(TSorvikComms &link, quint8 address, bool currentDay, int interval)
{
    return roomValue(link, address, Command::Temperature, currentDay, interval);
}

int GetVisits(TSorvikComms &link, quint8 address, bool currentDay, int interval)
{
    return roomValue(link, address, Command::Visits, currentDay, interval);
}

void SetVistaSort(TSorvikComms &link, quint8 address, bool sort)
{
    ask(link, address, Command::VistaSort, bytes({sort ? 1 : 0}));
}

TStateInfo GetStateInfo(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeStateInfo(ask(link, address, Command::StateInfo));
}

quint16 AccessFunction(TSorvikComms &link, quint8 address, quint8 function, quint16 value)
{
    // A late reply to an earlier access names another function: it is a failed exchange.
    const auto access = [&](quint8 number, quint16 v) {
        // The payload is the function byte then a 16-bit value; the reply echoes the function at
        // offset 0 with its value at 1, inside the 3-byte minimum.
        const ReplyData reply = ask(link, address, Command::Function, BlockWriter().u8(number).u16(v).data());
        if (reply.u8(0) != number)
            throw EComm(CommsText::failure());
        return reply.u16(1);
    };
    // The end-access exchange runs only after this one succeeds. If it then throws, the value read
    // is lost, and a retry repeats both exchanges, including any write.
    const quint16 current = access(function, value);
    access(Function::EndAccess, Function::ReadOnly);
    return current;
}

TFeederInfo GetFeederInfo(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeFeederInfo(ask(link, address, Command::FeederInfo));
}

void checkReplyLength(quint8 command, const ReplyData &reply)
{
    // The || stops at a short reply, so holdsWholeRecords only sees replies of at least the
    // minimum length.
    if (reply.size() < minimumReplyLength(command) || !holdsWholeRecords(command, reply))
        throw EComm(CommsText::failure());
}

qint32 VersionNumber(const QString &version)
{
    // Every ASCII digit anywhere in the text is kept, so "V2.21b" gives 221. No digits, or too
    // many for a qint32, makes toInt fail and gives 0.
    QString digits;
    for (QChar c : version)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    bool ok = false;
    const qint32 number = digits.toInt(&ok);
    return ok ? number : 0;
}

} // namespace pondra
