#include "comms/Commands.h"

#include "comms/CommsError.h"
#include "comms/Retry.h"

#include <algorithm>

namespace pondra {

namespace {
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
    return Blocks::decodeFeederStructure(link.Transact(address, Command::FeederStructure));
}

void GetScaleConfiguration(TSorvikComms &link, quint8 address, TScaleConfig &config)
{
    const ReplyData reply = link.Transact(address, Command::ScaleConfiguration);
    Blocks::decodeConfig(reply, config);
}

void SetScaleConfiguration(TSorvikComms &link, quint8 address, const TScaleConfig &config)
{
    link.Transact(address, Command::SetConfiguration, Blocks::encodeConfig(config).mid(Blocks::ConfigWriteOffset));
}

TScaleFixSetup GetFixedWeight(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeFixedWeight(link.Transact(address, Command::FixedWeight));
}

void SetFixedWeight(TSorvikComms &link, quint8 address, const TScaleFixSetup &setup)
{
    link.Transact(address, Command::SetFixed, Blocks::encodeFixedWeight(setup));
}

TScaleCountInfo GetSortGroupTotals(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeCountInfo(link.Transact(address, Command::SortGroupTotals));
}

TStatusValue GetStatus(TSorvikComms &link, quint8 address)
{
    const ReplyData reply = link.Transact(address, Command::Status);
    return {reply.u8(0), reply.u32(1)};
}

TWWWeightSetup GetwwWeight(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeWwWeight(link.Transact(address, Command::WwWeight));
}

void SetwwWeight(TSorvikComms &link, quint8 address, const TWWWeightSetup &setup)
{
    link.Transact(address, Command::SetWw, Blocks::encodeWwWeight(setup));
}

void ResetSortTotals(TSorvikComms &link, quint8 address) { link.Transact(address, Command::ResetSort); }
void ResetGroupTotals(TSorvikComms &link, quint8 address) { link.Transact(address, Command::ResetGroup); }

TScaleStatus GetScaleStatus(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeStatus(link.Transact(address, Command::ScaleStatus));
}

TScaleProfileInfo GetProfileInfo(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeProfile(link.Transact(address, Command::ProfileInfo));
}

quint16 GetProfileWeight(TSorvikComms &link, quint8 address, int dayFlag, int percentile)
{
    const int day = dayFlag >= 2 ? 1 : std::max(dayFlag, 0);
    const int point = std::clamp(percentile, 0, 100);
    return link.Transact(address, Command::ProfileWeight, bytes({day, point})).u16(0);
}

TVisitRecord ReadRecord(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeVisitRecord(link.Transact(address, Command::Record));
}

namespace {
constexpr int MaxCustomBound = 1700;

QByteArray customBounds(int low, int high)
{
    const int lowSent = std::min(std::min(low, MaxCustomBound), std::min(high, MaxCustomBound));
    return BlockWriter().u16(std::max(lowSent, 0)).u16(std::clamp(high, 0, MaxCustomBound)).data();
}
} // namespace

CountTriple GetCustomGroupValue(TSorvikComms &link, quint8 address, int low, int high)
{
    return Blocks::decodeCountTriple(link.Transact(address, Command::CustomGroup, customBounds(low, high)), 0);
}

CountTriple GetCustomPenValue(TSorvikComms &link, quint8 address, int low, int high, bool currentDay)
{
    const QByteArray payload = customBounds(low, high) + bytes({currentDay ? 1 : 0});
    return Blocks::decodeCountTriple(link.Transact(address, Command::CustomPen, payload), 0);
}

TRankBlock GetRankInfo(TSorvikComms &link, quint8 address, int tableType, int block)
{
    TRankBlock result;
    if (tableType < 0 || tableType > 3)
        return result;
    const ReplyData reply = link.Transact(address, Command::RankInfo, bytes({tableType, block}));
    result.Block = reply.u8(0);
    result.Count = reply.u16(1);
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
        const TRankBlock read = Retried([&] {
            TRankBlock reply = GetRankInfo(link, address, tableType, block);
            // A late reply for the block before must not be placed here.
            if (reply.Block != block)
                throw EComm(CommsText::failure());
            return reply;
        });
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
    link.Transact(address, Command::Diag, bytes({code}));
}

void SetEventPtr(TSorvikComms &link, quint8 address) { link.Transact(address, Command::EventPtr); }

void SetRTC(TSorvikComms &link, quint8 address, const QDateTime &time)
{
    link.Transact(address, Command::SetClock, Blocks::encodeSetClock(time));
}

QDateTime ReadRTC(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeClock(link.Transact(address, Command::ReadClock));
}

QList<TErrorRecord> ReadErrorLog(TSorvikComms &link, quint8 address)
{
    const ReplyData reply = link.Transact(address, Command::ErrorLog);
    QList<TErrorRecord> records;
    for (int i = 0; i < reply.size() / Blocks::ErrorRecordSize; ++i)
        records.append(Blocks::decodeError(reply, i * Blocks::ErrorRecordSize));
    return records;
}

void SetErrorPtr(TSorvikComms &link, quint8 address) { link.Transact(address, Command::ErrorPtr); }

QString GetVersion(TSorvikComms &link, quint8 address)
{
    constexpr int MaxVersionLength = 19;
    return QString::fromLatin1(link.Transact(address, Command::Version).bytes().left(MaxVersionLength));
}

TEventLogPacket ReadEventLog(TSorvikComms &link, quint8 address, quint16 recoverCount, int room)
{
    const ReplyData reply = link.Transact(address, Command::EventLog, BlockWriter().u16(recoverCount).data());
    TEventLogPacket packet;
    packet.Available = reply.u16(1);
    const int records = std::min(reply.size() / Blocks::EventRecordSize, std::max(room, 0));
    for (int i = 0; i < records; ++i)
        packet.Records.append(Blocks::decodeEvent(reply, Blocks::EventHeaderSize + i * Blocks::EventRecordSize));
    return packet;
}

namespace {
TMarkCount markExchange(TSorvikComms &link, quint8 address, quint8 command, const QString &tag, quint8 index)
{
    const ReplyData reply = link.Transact(address, command, BlockWriter().tag(tag).u8(index).data());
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
    return Blocks::decodeMarkInfo(link.Transact(address, Command::InfoMark, BlockWriter().u16(index).data()));
}

TMarkInfo InfoMarkAnimal(TSorvikComms &link, quint8 address, const QString &tag)
{
    return Blocks::decodeMarkInfo(link.Transact(address, Command::InfoMark, Tag::encode(tag)));
}

void WriteChannel(TSorvikComms &link, quint8 address, const TScaleCal &cal)
{
    link.Transact(address, Command::WriteChan, Blocks::encodeChannelCal(cal));
}

TScaleCal ReadChannel(TSorvikComms &link, quint8 address, quint8 channel)
{
    return Blocks::decodeChannelCal(link.Transact(address, Command::ReadChan, bytes({channel})));
}

namespace {
int roomValue(TSorvikComms &link, quint8 address, quint8 command, bool currentDay, int interval)
{
    return link.Transact(address, command, bytes({currentDay ? 1 : 0, interval})).u16(0);
}
} // namespace

int GetWater(TSorvikComms &link, quint8 address, bool currentDay, int interval)
{
    constexpr int NoReading = 43;
    const int value = roomValue(link, address, Command::Water, currentDay, interval);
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
    link.Transact(address, Command::VistaSort, bytes({sort ? 1 : 0}));
}

TStateInfo GetStateInfo(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeStateInfo(link.Transact(address, Command::StateInfo));
}

quint16 AccessFunction(TSorvikComms &link, quint8 address, quint8 function, quint16 value)
{
    // A late reply to an earlier access names another function: it is a failed exchange.
    const auto access = [&](quint8 number, quint16 v) {
        const ReplyData reply = link.Transact(address, Command::Function, BlockWriter().u8(number).u16(v).data());
        if (reply.u8(0) != number)
            throw EComm(CommsText::failure());
        return reply.u16(1);
    };
    const quint16 current = access(function, value);
    access(Function::EndAccess, Function::ReadOnly);
    return current;
}

TFeederInfo GetFeederInfo(TSorvikComms &link, quint8 address)
{
    return Blocks::decodeFeederInfo(link.Transact(address, Command::FeederInfo));
}

qint32 VersionNumber(const QString &version)
{
    QString digits;
    for (QChar c : version)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    bool ok = false;
    const qint32 number = digits.toInt(&ok);
    return ok ? number : 0;
}

} // namespace pondra
