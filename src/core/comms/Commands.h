#pragma once

#include "comms/Blocks.h"
#include "comms/CommsError.h"
#include "comms/SorvikComms.h"

#include <QList>
#include <QPair>

namespace pondra {

// The scale's command set: one operation per command byte. Each runs one exchange (two for
// AccessFunction) and decodes the reply; a failed exchange throws EComm and nothing is decoded.
// No operation retries: callers do, up to CommsAttempts times (comms/Retry.h).
namespace Command {
enum : quint8 {
    FeederStructure = 1, ScaleConfiguration = 2, SetConfiguration = 3, FixedWeight = 4, SetFixed = 5,
    SortGroupTotals = 6, Status = 7, WwWeight = 8, SetWw = 9, ResetSort = 11, ResetGroup = 12,
    ScaleStatus = 13, ProfileInfo = 14, ProfileWeight = 15, Record = 16, CustomGroup = 18,
    CustomPen = 19, RankInfo = 20, Diag = 21, EventPtr = 26, SetClock = 30, ReadClock = 31,
    ErrorLog = 32, ErrorPtr = 33, Version = 37, EventLog = 38, AddMark = 41, DeleteMark = 42,
    InfoMark = 43, WriteChan = 46, ReadChan = 47, Water = 48, Temperature = 49, Visits = 50,
    VistaSort = 51, StateInfo = 52, Function = 120, FeederInfo = 125,
};
} // namespace Command

// Function numbers of command 120 that the program itself uses.
namespace Function {
enum : quint8 {
    EndAccess = 0, Inventory = 24, DynamicTriggerValue = 139, Mode = 168, SortDirection = 169,
    UpperMaxIdleTime = 181,
};
constexpr quint16 ReadOnly = 0xFFFF;  // asks for the value without changing it
} // namespace Function

struct TStatusValue {
    quint8 Status = 0;
    quint32 Value = 0;
};

struct TEventLogPacket {
    quint16 Available = 0;  // events still on the scale, these included
    QList<TEventRecord> Records;
};

struct TMarkCount {
    quint16 Count = 0;
    quint16 Index = 0;
};

// One block of a rank table: 100 weight classes from class 100 * Block.
struct TRankBlock {
    static constexpr int Blocks = 8;
    static constexpr int ClassesPerBlock = 100;
    quint8 Block = 0;
    quint16 Count = 0;           // the table's total count of weighings
    QList<quint16> Values;       // value k belongs to weight class 100 * Block + k
};

TFeederStructure GetFeederStructure(TSorvikComms &link, quint8 address);
// Fills `config` in place: an older scale's shorter block keeps the defaults (and the previous
// hold settings) for what it does not send.
void GetScaleConfiguration(TSorvikComms &link, quint8 address, TScaleConfig &config);
void SetScaleConfiguration(TSorvikComms &link, quint8 address, const TScaleConfig &config);
TScaleFixSetup GetFixedWeight(TSorvikComms &link, quint8 address);
void SetFixedWeight(TSorvikComms &link, quint8 address, const TScaleFixSetup &setup);
TScaleCountInfo GetSortGroupTotals(TSorvikComms &link, quint8 address);
TStatusValue GetStatus(TSorvikComms &link, quint8 address);
TWWWeightSetup GetwwWeight(TSorvikComms &link, quint8 address);
void SetwwWeight(TSorvikComms &link, quint8 address, const TWWWeightSetup &setup);
void ResetSortTotals(TSorvikComms &link, quint8 address);
void ResetGroupTotals(TSorvikComms &link, quint8 address);
TScaleStatus GetScaleStatus(TSorvikComms &link, quint8 address);
TScaleProfileInfo GetProfileInfo(TSorvikComms &link, quint8 address);
// A day flag of 2 or more is sent as 1, a percentile above 100 as 100.
quint16 GetProfileWeight(TSorvikComms &link, quint8 address, int dayFlag, int percentile);
TVisitRecord ReadRecord(TSorvikComms &link, quint8 address);
// Bounds are limited to 1700; the low bound sent is the smaller of the two.
CountTriple GetCustomGroupValue(TSorvikComms &link, quint8 address, int low, int high);
CountTriple GetCustomPenValue(TSorvikComms &link, quint8 address, int low, int high, bool currentDay);
// One block of table type 0 "Current Pen", 1 "Previous Pen", 2 "Current Animal" (or 3). A type
// above 3 is refused without an exchange and gives a count of 0.
TRankBlock GetRankInfo(TSorvikComms &link, quint8 address, int tableType, int block);
// Reads blocks 0 to 7 (up to CommsAttempts each) into the 800 class counts, stopping at a block whose
// count is 0; returns the count of the last block read. `classes` is cleared first.
int GetAllRankInfo(TSorvikComms &link, quint8 address, int tableType, SlotArray &classes);
void SendDiag(TSorvikComms &link, quint8 address, quint8 code);
void SetEventPtr(TSorvikComms &link, quint8 address);
void SetRTC(TSorvikComms &link, quint8 address, const QDateTime &time);
QDateTime ReadRTC(TSorvikComms &link, quint8 address);
QList<TErrorRecord> ReadErrorLog(TSorvikComms &link, quint8 address);
void SetErrorPtr(TSorvikComms &link, quint8 address);
// At most the first 19 characters of the version text.
QString GetVersion(TSorvikComms &link, quint8 address);
// Decodes at most `room` records. A reply that is not a header and whole records is a failed
// exchange (EComm), so the scale is never told to drop visits that did not arrive whole.
TEventLogPacket ReadEventLog(TSorvikComms &link, quint8 address, quint16 recoverCount, int room);
TMarkCount AddMarkAnimal(TSorvikComms &link, quint8 address, const QString &tag, quint8 index);
TMarkCount DeleteMarkAnimal(TSorvikComms &link, quint8 address, const QString &tag, quint8 index);
TMarkInfo InfoMarkAnimal(TSorvikComms &link, quint8 address, quint16 index);
TMarkInfo InfoMarkAnimal(TSorvikComms &link, quint8 address, const QString &tag);
void WriteChannel(TSorvikComms &link, quint8 address, const TScaleCal &cal);
TScaleCal ReadChannel(TSorvikComms &link, quint8 address, quint8 channel);
// Room data of one ten-minute interval (0..143); a water reading of exactly 43 is 0.
int GetWater(TSorvikComms &link, quint8 address, bool currentDay, int interval);
int GetTemperature(TSorvikComms &link, quint8 address, bool currentDay, int interval);
int GetVisits(TSorvikComms &link, quint8 address, bool currentDay, int interval);
void SetVistaSort(TSorvikComms &link, quint8 address, bool sort);
TStateInfo GetStateInfo(TSorvikComms &link, quint8 address);
// Reads (value 0xFFFF) or writes a numbered function and returns its current value; a second
// exchange (function 0, 0xFFFF) then ends the access.
quint16 AccessFunction(TSorvikComms &link, quint8 address, quint8 function, quint16 value = Function::ReadOnly);
TFeederInfo GetFeederInfo(TSorvikComms &link, quint8 address);

// Throws EComm "Comms Failure" for a reply shorter than its command's layout or, for the log
// commands, not made of whole records: such a reply is a failed exchange, never zero-filled.
void checkReplyLength(quint8 command, const ReplyData &reply);
// The event log reply as ReadEventLog decodes it (after the same check).
TEventLogPacket decodeEventLog(const ReplyData &reply, int room);

// The firmware generation from a version text: its decimal digits as a number, 0 without any.
qint32 VersionNumber(const QString &version);
// Scales of 220 and above have the numbered functions, room data and the inventory count.
constexpr bool HasFunctionInterface(qint32 versionNum) { return versionNum >= 220; }

} // namespace pondra
