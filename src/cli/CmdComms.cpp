// pondra-cli commands that talk to a scale: probe, and command (one operation of the command set).
#include "CliCommand.h"
#include "SettingGroups.h"

#include "comms/Commands.h"
#include "comms/ConnectionManager.h"
#include "common/Error.h"
#include "common/Interaction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>
#include <map>

namespace pondra::cli {

namespace {

// ---- named members of the scale's blocks: one list per block serves JSON output and NAME=VALUE edits ----

template <class IO, class H> void headMembers(IO &io, H &h)
{
    // Each member list names the members of one block once. The IO callable is either ToJson,
    // which reads them, or FromArguments, which writes them, so output and NAME=VALUE edits always
    // use the same names. The block type is a template parameter, so the same list works on both
    // const and modifiable blocks.
    io("Feederstate", h.Feederstate); io("IDPresent", h.IDPresent); io("Tag", h.Tag);
    io("CurrentState", h.CurrentState); io("AnimalPresent", h.AnimalPresent); io("AboveTare", h.AboveTare);
    io("EntranceGateState", h.EntranceGateState); io("DivertGateState", h.DivertGateState);
}

// Lists the ten named values of one weighing channel. It is nested under "Channel1" and "Channel2"
// by channelsMembers.
template <class IO, class C> void channelMembers(IO &io, C &c)
{
    io("LastWt", c.LastWt); io("CurrentWt", c.CurrentWt); io("NetLastWt", c.NetLastWt);
    io("NetCurrentWt", c.NetCurrentWt); io("SteadyCount", c.SteadyCount); io("SteadyFlag", c.SteadyFlag);
    io("CalZero", c.CalZero); io("MaxWt", c.MaxWt); io("MinWt", c.MinWt); io("Diff", c.Diff);
}

// Uses only channels[0] and channels[1], so the block must hold at least two channels. It calls
// io.object, which only ToJson has, so this list and every list that includes it can be used for
// output only.
template <class IO, class Channels> void channelsMembers(IO &io, Channels &channels)
{
    // The member list is passed on as a callable that object() runs against a fresh inner ToJson,
    // producing a nested JSON object.
    io.object("Channel1", channels[0], PONDRA_MEMBERS(channelMembers));
    io.object("Channel2", channels[1], PONDRA_MEMBERS(channelMembers));
}

// The status block starts with the shared head members, then its own timing and weight values,
// then both channels as nested objects.
template <class IO, class S> void statusMembers(IO &io, S &s)
{
    headMembers(io, s.Head);
    io("EntryTime", s.EntryTime); io("EventDuration", s.EventDuration); io("LoggedWeight", s.LoggedWeight);
    channelsMembers(io, s.Channels);
}

// The feeder structure shares the head and channel lists with the status block; only the middle
// members differ.
template <class IO, class S> void structureMembers(IO &io, S &s)
{
    headMembers(io, s.Head);
    io("Weights", s.Weights); io("ADGs", s.ADGs); io("ADGTrend", s.ADGTrend);
    io("SortedCount", s.SortedCount); io("SortedWeight", s.SortedWeight);
    channelsMembers(io, s.Channels);
}

template <class IO, class E> void eventMembers(IO &io, E &e)
{
    io("Feeder", e.Feeder); io("Tag", e.Tag); io("EntryTime", e.EntryTime); io("ExitTime", e.ExitTime);
    io("EntryWt", e.EntryWt); io("ExitWt", e.ExitWt); io("PlatformWt", e.PlatformWt); io("TopupAmount", e.TopupAmount);
}

template <class IO, class M> void markMembers(IO &io, M &m)
{
    io("Count", m.Count); io("Tag", m.Tag); io("RangeCounts", m.RangeCounts);
}

template <class IO, class S> void stateMembers(IO &io, S &s)
{
    io("Feederstate", s.Feederstate); io("LoggedWeight", s.LoggedWeight); io("Tag", s.Tag);
}

template <class IO, class F> void feederInfoMembers(IO &io, F &f)
{
    io("Address", f.Address); io("NumberEvents", f.NumberEvents); io("NumberTopups", f.NumberTopups);
    io("NumberErrors", f.NumberErrors); io("EventLogNum", f.EventLogNum); io("EventLogCommNum", f.EventLogCommNum);
    io("TopupLogNum", f.TopupLogNum); io("TopupLogCommNum", f.TopupLogCommNum); io("ErrorLogNum", f.ErrorLogNum);
    io("ErrorLogCommNum", f.ErrorLogCommNum); io("MarkAnimals", f.MarkAnimals); io("AnimalsMarked", f.AnimalsMarked);
}

template <class IO, class V> void visitMembers(IO &io, V &v)
{
    io("Tag", v.Tag); io("EntryTime", v.EntryTime); io("ExitTime", v.ExitTime);
    io("TroughEntryWt", v.TroughEntryWt); io("TroughExitWt", v.TroughExitWt); io("LoggedAnimalWt", v.LoggedAnimalWt);
    io("TroughCurrentWt", v.TroughCurrentWt); io("TroughEmptyWt", v.TroughEmptyWt);
    io("PlatformCurrentWt", v.PlatformCurrentWt); io("PlatformEmptyWt", v.PlatformEmptyWt);
}

// Writes the named members into a JSON object.
class ToJson {
public:
    // Holds the JSON object built up by the member list's calls; read it once the whole list has
    // run.
    QJsonObject json;

    // Strings are written as JSON strings. The generic overload below would otherwise try to walk
    // a QString as a container.
    void operator()(const char *name, const QString &v) { json[QLatin1String(name)] = v; }
    // Every other member is turned into a number or an array by value().
    template <class T> void operator()(const char *name, const T &v) { json[QLatin1String(name)] = value(v); }
    // Elements of an array member gather into one JSON array.
    template <class G> void setting(const ScaleSetting &s, const G &group)
    {
        // Settings from the group tables arrive one call per element. A setting with index < 0 is
        // written as a single value.
        const QString key = QLatin1String(s.name);
        const qint64 v = s.value(group);
        if (s.access.index < 0) {
            json[key] = v;
            return;
        }
        // For an indexed setting, each call appends to the array already stored under the name.
        // Calls for index 0, 1 and 2 with values 5, 6 and 7 leave [5,6,7], so the array order is
        // the order of the calls.
        QJsonArray array = json[key].toArray();
        array.append(v);
        json[key] = array;
    }
    // Runs the member list against a separate ToJson and stores its object under the name, so
    // nested blocks stay apart from the outer members.
    template <class T, class Members> void object(const char *name, const T &v, Members members)
    {
        ToJson inner;
        members(inner, v);
        json[QLatin1String(name)] = inner.json;
    }

private:
    // Arithmetic members become qint64. Anything else is treated as a range and turned element by
    // element into a JSON array; nested containers therefore become arrays of arrays.
    template <class T> static QJsonValue value(const T &v)
    {
        if constexpr (std::is_arithmetic_v<T>) {
            return qint64(v);
        } else {
            QJsonArray array;
            for (const auto &item : v)
                array.append(value(item));
            return array;
        }
    }
};

// Builds a JSON object from one block by running its member list once against a fresh ToJson.
template <class T, class Members> QJsonObject toJson(const T &v, Members members)
{
    ToJson out;
    members(out, v);
    return out.json;
}

// Changes the members named in NAME=VALUE arguments (a list member takes VALUE,VALUE,...).
class FromArguments {
public:
    // Every argument is split at its first '=', so the value may itself contain '='. If the same
    // NAME is given twice, the later value replaces the earlier one.
    explicit FromArguments(const QStringList &arguments)
    {
        for (const QString &argument : arguments) {
            const qsizetype eq = argument.indexOf(QLatin1Char('='));
            // indexOf returns -1 when there is no '=' and 0 for an empty name such as "=5"; both
            // are refused.
            if (eq <= 0)
                throw Error(QStringLiteral("\"%1\" is not NAME=VALUE").arg(argument));
            m_values[argument.left(eq)] = argument.mid(eq + 1);
        }
    }
    // Members not named in the arguments keep the value they already had. This is why the Set
    // operations can read the block first and change only what was named.
    template <class T> void operator()(const char *name, T &v)
    {
        const auto found = m_values.find(QLatin1String(name));
        if (found == m_values.end())
            return;
        const QStringList items = found->second.split(QLatin1Char(','));
        // A scalar member parses the whole text, so "1,2" on a scalar member fails as "not a
        // number".
        if constexpr (std::is_arithmetic_v<T>) {
            v = number<T>(name, found->second);
        } else {
            // A list member needs exactly as many comma-separated values as the container holds.
            // For example, a container of four members given "1,2,3" is refused.
            if (items.size() != qsizetype(v.size()))
                throw Error(QStringLiteral("%1 takes %2 values").arg(QLatin1String(name)).arg(v.size()));
            for (size_t i = 0; i < v.size(); ++i)
                v[i] = number<typename T::value_type>(name, items[qsizetype(i)]);
        }
        // The used entry is removed so that checkAllUsed sees only names that no member took.
        m_values.erase(found);
    }
    template <class G> void setting(const ScaleSetting &s, G &group)
    {
        const auto found = m_values.find(QLatin1String(s.name));
        if (found == m_values.end())
            return;
        // Settings are bounded by their own lowest and highest values instead of the C++ type's
        // range.
        const qint32 low = s.access.lowest(), high = s.access.highest();
        if (s.access.index < 0) {
            s.setValue(group, qint32(number(s.name, found->second, low, high)));
            m_values.erase(found);
            return;
        }
        // Each element of an array setting comes as a separate call with its own index, and each
        // call reads the same NAME=VALUE list. With count 3 and "X=4,5,6", the call for index 0
        // takes "4", index 1 takes "5" and index 2 takes "6".
        const QStringList items = found->second.split(QLatin1Char(','));
        if (items.size() != s.access.count)
            throw Error(QStringLiteral("%1 takes %2 values").arg(QLatin1String(s.name)).arg(s.access.count));
        s.setValue(group, qint32(number(s.name, items[s.access.index], low, high)));
        // The entry is removed only by the call for the last index, so the calls for the earlier
        // indices of the same name still find it.
        if (s.access.index == s.access.count - 1)
            m_values.erase(found);
    }
    // Every NAME must have been a member of the block.
    void checkAllUsed() const
    {
        // m_values is an ordered map, so the name reported is the first leftover in name order,
        // not in the order it was typed.
        if (!m_values.empty())
            throw Error(QStringLiteral("unknown member \"%1\"").arg(m_values.begin()->first));
    }

private:
    // A value that does not fit the member's width is refused rather than silently cut.
    template <class T> static T number(const char *name, const QString &text)
    {
        // The allowed range is the member type's full range. For a quint8 member, "255" passes and
        // "256" is refused.
        return T(number(name, text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }
    static qint64 number(const char *name, const QString &text, qint64 low, qint64 high)
    {
        bool ok = false;
        // Base 0 lets "0x1F" be read as hex, and a leading 0 as octal, so "010" reads as 8. Spaces
        // around the number are ignored.
        const qint64 n = text.trimmed().toLongLong(&ok, 0);
        if (!ok || n < low || n > high)
            throw Error(QStringLiteral("%1: \"%2\" is not a number from %3 to %4")
                            .arg(QLatin1String(name), text).arg(low).arg(high));
        return n;
    }
    // Maps each NAME still waiting to be used to its VALUE text.
    std::map<QString, QString> m_values;
};

// Parses, visits and checks in that order. Any error throws out of the operation before the
// scale's Set call runs, so bad arguments never reach the scale.
template <class T, class Members> void applyArguments(T &v, const QStringList &arguments, Members members)
{
    FromArguments in(arguments);
    members(in, v);
    in.checkAllUsed();
}

// ---- the operations of the command set by name ----

constexpr int EventPacketRoom = 26;  // records a caller takes from one packet

// minArguments is checked by runCommand before any connection is made. run receives the link, the
// scale's address and the arguments that follow the operation name.
struct Operation {
    QString arguments;  // shown in --help
    int minArguments = 0;
    std::function<QJsonValue(TSorvikComms &, quint8, const QStringList &)> run;
};

// A missing argument reads as an empty string through QStringList::value, fails toInt and gives
// the same range error. The message counts arguments from 1.
int intArgument(const QStringList &args, int index, int low, int high)
{
    bool ok = false;
    const int value = args.value(index).toInt(&ok, 0);
    if (!ok || value < low || value > high)
        throw Error(QStringLiteral("argument %1 (\"%2\") must be a whole number from %3 to %4")
                        .arg(index + 1).arg(args.value(index)).arg(low).arg(high));
    return value;
}

// Each event record becomes one object, built from the shared event member list, in the order they
// were received.
QJsonArray eventsJson(const QList<TEventRecord> &events)
{
    QJsonArray array;
    for (const TEventRecord &e : events)
        array.append(toJson(e, PONDRA_MEMBERS(eventMembers)));
    return array;
}

// Values are listed as the block holds them, next to the block's own Block and Count fields.
QJsonObject rankJson(const TRankBlock &block)
{
    QJsonArray values;
    for (quint16 v : block.Values)
        values.append(v);
    return {{QStringLiteral("Block"), block.Block}, {QStringLiteral("Count"), block.Count},
            {QStringLiteral("Values"), values}};
}

// Reply printed by operations that return no data, so every operation prints a JSON document.
QJsonValue done() { return QJsonObject{{QStringLiteral("done"), true}}; }

// Built once, on first use. Being a std::map, it keeps operations in name order for both lookup
// and the --help list.
const std::map<QString, Operation> &operations()
{
    using L = TSorvikComms;
    using A = const QStringList &;
    static const std::map<QString, Operation> table{
        {QStringLiteral("GetFeederStructure"), {{}, 0, [](L &l, quint8 a, A) -> QJsonValue { return toJson(GetFeederStructure(l, a), PONDRA_MEMBERS(structureMembers)); }}},
        {QStringLiteral("GetScaleConfiguration"), {{}, 0, [](L &l, quint8 a, A) -> QJsonValue {
             // The configuration is filled through an out-parameter instead of being returned.
             TScaleConfig c;
             GetScaleConfiguration(l, a, c);
             return toJson(c, PONDRA_MEMBERS(onScaleConfigMembers));
         }}},
        {QStringLiteral("SetScaleConfiguration"), {QStringLiteral("NAME=VALUE..."), 1, [](L &l, quint8 a, A args) -> QJsonValue {
             // This is read-modify-write. The scale's current configuration is fetched, only the
             // named members are replaced, and the whole block is written back. The reply shows
             // the block as it was sent.
             TScaleConfig c;
             GetScaleConfiguration(l, a, c);
             applyArguments(c, args, PONDRA_MEMBERS(onScaleConfigMembers));
             SetScaleConfiguration(l, a, c);
             return toJson(c, PONDRA_MEMBERS(onScaleConfigMembers));
         }}},
        {QStringLiteral("GetFixedWeight"), {{}, 0, [](L &l, quint8 a, A) -> QJsonValue { return toJson(GetFixedWeight(l, a), PONDRA_MEMBERS(fixedMembers)); }}},
        {QStringLiteral("SetFixedWeight"), {QStringLiteral("NAME=VALUE..."), 1, [](L &l, quint8 a, A args) -> QJsonValue {
             // Same read, change and write sequence as SetScaleConfiguration, applied to the
             // fixed-weight block.
             TScaleFixSetup f = GetFixedWeight(l, a);
             applyArguments(f, args, PONDRA_MEMBERS(fixedMembers));
             SetFixedWeight(l, a, f);
             return toJson(f, PONDRA_MEMBERS(fixedMembers));
         }}},
        {QStringLiteral("GetSortGroupTotals"), {{}, 0, [](L &l, quint8 a, A) -> QJsonValue { return toJson(GetSortGroupTotals(l, a), PONDRA_MEMBERS(countMembers)); }}},
        {QStringLiteral("GetStatus"), {{}, 0, [](L &l, quint8 a, A) -> QJsonValue {
             const TStatusValue s = GetStatus(l, a);
             // Value is widened to qint64 so that QJsonObject accepts it whatever its width.
             return QJsonObject{{QStringLiteral("Status"), s.Status}, {QStringLiteral("Value"), qint64(s.Value)}};
         }}},
        {QStringLiteral("GetwwWeight"), {{}, 0, [](L &l, quint8 a, A) -> QJsonValue { return toJson(GetwwWeight(l, a), PONDRA_MEMBERS(wwMembers)); }}},
        {QStringLiteral("SetwwWeight"), {QStringLiteral("NAME=VALUE..."), 1, [](L &l, quint8 a, A args) -> QJsonValue {
             // Same read, change and write sequence, applied to the ww weight block.
             TWWWeightSetup w = GetwwWeight(l, a);
             applyArguments(w, args, PONDRA_MEMBERS(wwMembers));
             SetwwWeight(l, a, w);
             return toJson(w, PONDRA_MEMBERS(wwMembers));
         }}},
        {QStringLiteral("ResetSortTotals"), {{}, 0, [](L &l, quint8 a, A) { ResetSortTotals(l, a); return done(); }}},
        {QStringLiteral("ResetGroupTotals"), {{}, 0, [](L &l, quint8 a, A) { ResetGroupTotals(l, a); return done(); }}},
        {QStringLiteral("GetScaleStatus"), {{}, 0, [](L &l, quint8 a, A) -> QJsonValue { return toJson(GetScaleStatus(l, a), PONDRA_MEMBERS(statusMembers)); }}},
        {QStringLiteral("GetProfileInfo"), {{}, 0, [](L &l, quint8 a, A) -> QJsonValue { return toJson(GetProfileInfo(l, a), PONDRA_MEMBERS(profileMembers)); }}},
        {QStringLiteral("GetProfileWeight"), {QStringLiteral("DAYFLAG PERCENTILE"), 2, [](L &l, quint8 a, A args) -> QJsonValue {
             // Both arguments are limited to 0..255 before the call.
             return GetProfileWeight(l, a, intArgument(args, 0, 0, 255), intArgument(args, 1, 0, 255));
         }}},
        {QStringLiteral("ReadRecord"), {{}, 0, [](L &l, quint8 a, A) -> QJsonValue { return toJson(ReadRecord(l, a), PONDRA_MEMBERS(visitMembers)); }}},
        {QStringLiteral("GetCustomGroupValue"), {QStringLiteral("LOW HIGH"), 2, [](L &l, quint8 a, A args) -> QJsonValue {
             return toJson(GetCustomGroupValue(l, a, intArgument(args, 0, 0, 65535), intArgument(args, 1, 0, 65535)), PONDRA_MEMBERS(tripleMembers));
         }}},
        {QStringLiteral("GetCustomPenValue"), {QStringLiteral("LOW HIGH DAYFLAG"), 3, [](L &l, quint8 a, A args) -> QJsonValue {
             // DAYFLAG accepts only 0 or 1, and 1 becomes true.
             return toJson(GetCustomPenValue(l, a, intArgument(args, 0, 0, 65535), intArgument(args, 1, 0, 65535), intArgument(args, 2, 0, 1) == 1),
                           PONDRA_MEMBERS(tripleMembers));
         }}},
        {QStringLiteral("GetRankInfo"), {QStringLiteral("TABLE BLOCK"), 2, [](L &l, quint8 a, A args) -> QJsonValue {
             return rankJson(GetRankInfo(l, a, intArgument(args, 0, 0, 255), intArgument(args, 1, 0, 255)));
         }}},
        {QStringLiteral("GetAllRankInfo"), {QStringLiteral("TABLE"), 1, [](L &l, quint8 a, A args) -> QJsonValue {
             // GetAllRankInfo fills the slots and returns a count. All SlotArray::Size slots are
             // printed whatever that count is.
             SlotArray classes;
             const int count = GetAllRankInfo(l, a, intArgument(args, 0, 0, 255), classes);
             QJsonArray values;
             for (int k = 0; k < SlotArray::Size; ++k)
                 values.append(classes.at(k));
             return QJsonObject{{QStringLiteral("Count"), count}, {QStringLiteral("Values"), values}};
         }}},
        {QStringLiteral("SendDiag"), {QStringLiteral("CODE"), 1, [](L &l, quint8 a, A args) { SendDiag(l, a, quint8(intArgument(args, 0, 0, 255))); return done(); }}},
        {QStringLiteral("SetEventPtr"), {{}, 0, [](L &l, quint8 a, A) { SetEventPtr(l, a); return done(); }}},
        {QStringLiteral("SetRTC"), {QStringLiteral("[YYYY-MM-DDTHH:MM]"), 0, [](L &l, quint8 a, A args) -> QJsonValue {
             // With no argument, the computer's current local time is used. Otherwise the text
             // must parse as an ISO date and time.
             const QDateTime time = args.isEmpty() ? QDateTime::currentDateTime() : QDateTime::fromString(args[0], Qt::ISODate);
             if (!time.isValid())
                 throw Error(QStringLiteral("\"%1\" is not a date and time like 2024-05-01T06:30").arg(args.value(0)));
             SetRTC(l, a, time);
             // The reply shows the time formatted to minutes, so any seconds are not printed.
             return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm"));
         }}},
        {QStringLiteral("ReadRTC"), {{}, 0, [](L &l, quint8 a, A) -> QJsonValue { return ReadRTC(l, a).toString(Qt::ISODate); }}},
        {QStringLiteral("ReadErrorLog"), {{}, 0, [](L &l, quint8 a, A) -> QJsonValue {
             QJsonArray array;
             // Each error record becomes an object; the time is widened to qint64 for JSON.
             for (const TErrorRecord &e : ReadErrorLog(l, a))
                 array.append(QJsonObject{{QStringLiteral("ErrorTime"), qint64(e.ErrorTime)}, {QStringLiteral("ErrorNumber"), e.ErrorNumber}});
             return array;
         }}},
        {QStringLiteral("SetErrorPtr"), {{}, 0, [](L &l, quint8 a, A) { SetErrorPtr(l, a); return done(); }}},
        {QStringLiteral("GetVersion"), {{}, 0, [](L &l, quint8 a, A) -> QJsonValue {
             const QString version = GetVersion(l, a);
             // Prints the version text together with the number VersionNumber derives from it.
             return QJsonObject{{QStringLiteral("Version"), version}, {QStringLiteral("VersionNum"), VersionNumber(version)}};
         }}},
        {QStringLiteral("ReadEventLog"), {QStringLiteral("RECOVERCOUNT"), 1, [](L &l, quint8 a, A args) -> QJsonValue {
             // RECOVERCOUNT is passed on as a 16-bit value, together with the fixed room of
             // EventPacketRoom records for one packet.
             const TEventLogPacket packet = ReadEventLog(l, a, quint16(intArgument(args, 0, 0, 65535)), EventPacketRoom);
             return QJsonObject{{QStringLiteral("Available"), packet.Available}, {QStringLiteral("Records"), eventsJson(packet.Records)}};
         }}},
        {QStringLiteral("AddMarkAnimal"), {QStringLiteral("TAG INDEX"), 2, [](L &l, quint8 a, A args) -> QJsonValue {
             // TAG is passed as text unchanged; only INDEX is checked, to 0..255.
             const TMarkCount m = AddMarkAnimal(l, a, args[0], quint8(intArgument(args, 1, 0, 255)));
             return QJsonObject{{QStringLiteral("Count"), m.Count}, {QStringLiteral("Index"), m.Index}};
         }}},
        {QStringLiteral("DeleteMarkAnimal"), {QStringLiteral("TAG INDEX"), 2, [](L &l, quint8 a, A args) -> QJsonValue {
             const TMarkCount m = DeleteMarkAnimal(l, a, args[0], quint8(intArgument(args, 1, 0, 255)));
             return QJsonObject{{QStringLiteral("Count"), m.Count}, {QStringLiteral("Index"), m.Index}};
         }}},
        {QStringLiteral("InfoMarkAnimal"), {QStringLiteral("INDEX | tag:TAG"), 1, [](L &l, quint8 a, A args) -> QJsonValue {
             // A "tag:" prefix selects lookup by tag; mid(4) strips those four characters. Any
             // other argument must be a numeric index from 0 to 65535.
             const bool byTag = args[0].startsWith(QLatin1String("tag:"));
             const TMarkInfo m = byTag ? InfoMarkAnimal(l, a, args[0].mid(4)) : InfoMarkAnimal(l, a, quint16(intArgument(args, 0, 0, 65535)));
             return toJson(m, PONDRA_MEMBERS(markMembers));
         }}},
        {QStringLiteral("WriteChannel"), {QStringLiteral("Channel=N NAME=VALUE..."), 1, [](L &l, quint8 a, A args) -> QJsonValue {
             // The first pass over a blank TScaleCal serves only to learn which channel was named.
             // It also checks every NAME and value before anything is sent.
             TScaleCal c;
             applyArguments(c, args, PONDRA_MEMBERS(calMembers));
             // The channel's current calibration is then read, and the same arguments are applied
             // over it. Members not named therefore keep the scale's values when the block is
             // written back.
             c = ReadChannel(l, a, quint8(c.Channel));
             applyArguments(c, args, PONDRA_MEMBERS(calMembers));
             WriteChannel(l, a, c);
             return toJson(c, PONDRA_MEMBERS(calMembers));
         }}},
        {QStringLiteral("ReadChannel"), {QStringLiteral("CHANNEL"), 1, [](L &l, quint8 a, A args) -> QJsonValue {
             return toJson(ReadChannel(l, a, quint8(intArgument(args, 0, 0, 255))), PONDRA_MEMBERS(calMembers));
         }}},
        {QStringLiteral("GetWater"), {QStringLiteral("DAYFLAG INTERVAL"), 2, [](L &l, quint8 a, A args) -> QJsonValue {
             // DAYFLAG 0 or 1 becomes a bool, and INTERVAL is limited to 0..143. GetTemperature
             // and GetVisits below take the same two arguments.
             return GetWater(l, a, intArgument(args, 0, 0, 1) == 1, intArgument(args, 1, 0, 143));
         }}},
        {QStringLiteral("GetTemperature"), {QStringLiteral("DAYFLAG INTERVAL"), 2, [](L &l, quint8 a, A args) -> QJsonValue {
             return GetTemperature(l, a, intArgument(args, 0, 0, 1) == 1, intArgument(args, 1, 0, 143));
         }}},
        {QStringLiteral("GetVisits"), {QStringLiteral("DAYFLAG INTERVAL"), 2, [](L &l, quint8 a, A args) -> QJsonValue {
             return GetVisits(l, a, intArgument(args, 0, 0, 1) == 1, intArgument(args, 1, 0, 143));
         }}},
        {QStringLiteral("SetVistaSort"), {QStringLiteral("0|1"), 1, [](L &l, quint8 a, A args) { SetVistaSort(l, a, intArgument(args, 0, 0, 1) == 1); return done(); }}},
        {QStringLiteral("GetStateInfo"), {{}, 0, [](L &l, quint8 a, A) -> QJsonValue { return toJson(GetStateInfo(l, a), PONDRA_MEMBERS(stateMembers)); }}},
        {QStringLiteral("AccessFunction"), {QStringLiteral("FUNCTION [VALUE]"), 1, [](L &l, quint8 a, A args) -> QJsonValue {
             // Without a VALUE, Function::ReadOnly is passed in its place. The reply repeats the
             // function number next to the returned value.
             const quint8 function = quint8(intArgument(args, 0, 0, 255));
             const quint16 value = args.size() > 1 ? quint16(intArgument(args, 1, 0, 65535)) : Function::ReadOnly;
             return QJsonObject{{QStringLiteral("Function"), function}, {QStringLiteral("Value"), AccessFunction(l, a, function, value)}};
         }}},
        {QStringLiteral("GetFeederInfo"), {{}, 0, [](L &l, quint8 a, A) -> QJsonValue { return toJson(GetFeederInfo(l, a), PONDRA_MEMBERS(feederInfoMembers)); }}},
    };
    return table;
}

// ---- connecting ----

// Connection notices ("Connect: ...") and the steps of a modem call go to stderr.
class StderrNotices : public Questions {
public:
    // Holds a reference to the stream, so the stream must outlive this object.
    explicit StderrNotices(QTextStream &err) : m_err(err) {}
    // Every question from the connection code is answered No, so a command run never stops to wait
    // for input.
    Answer ask(const QString &, bool) override { return Answer::No; }
    // Flushed after each line, so steps of a slow modem call show up as they happen.
    void notify(const QString &message) override { m_err << message << '\n'; m_err.flush(); }

private:
    QTextStream &m_err;
};

// Adds the connection options shared by probe and command. --address defaults to "1".
void declareConnection(QCommandLineParser &parser)
{
    parser.addOptions({
        {QStringLiteral("port"), QStringLiteral("Serial device of the direct cable (e.g. /dev/ttyUSB0 or the simulator's pty)."), QStringLiteral("DEVICE")},
        {QStringLiteral("address"), QStringLiteral("The scale's address (1..128)."), QStringLiteral("N"), QStringLiteral("1")},
        {QStringLiteral("modem"), QStringLiteral("Call through the Hayes modem on this serial device instead."), QStringLiteral("DEVICE")},
        {QStringLiteral("phone"), QStringLiteral("With --modem: the number to dial."), QStringLiteral("NUMBER")},
    });
}

// A one-scale list connected as the options say; throws pondra::Error when it does not connect.
struct Session {
    // Members are destroyed in reverse order, so the manager goes first. The list and notices it
    // was given pointers to are still alive while it is destroyed.
    TScaleList list;
    std::unique_ptr<StderrNotices> notices;
    std::unique_ptr<ConnectionManager> manager;
    // connect appends exactly one scale, so index 0 is always that scale.
    TScale &scale() { return list[0]; }
};

std::unique_ptr<Session> connect(const QCommandLineParser &parser, CliContext &ctx)
{
    auto session = std::make_unique<Session>();
    TScale scale;
    bool ok = false;
    // The address is read in base 10, unlike operation arguments.
    scale.Address = quint8(parser.value(QStringLiteral("address")).toInt(&ok));
    if (!ok || scale.Address < 1 || scale.Address > 128)
        throw Error(QStringLiteral("--address must be a number from 1 to 128"));
    CommsSettings settings;
    settings.directPort = parser.value(QStringLiteral("port"));
    settings.modemDevice = parser.value(QStringLiteral("modem"));
    // When both --modem and --port are given, the modem is used and --port is only stored in the
    // settings.
    if (!settings.modemDevice.isEmpty()) {
        scale.Connection.ConnectType = TScaleConnection::Modem;
        scale.Connection.PhoneNumber = parser.value(QStringLiteral("phone"));
        if (scale.Connection.PhoneNumber.isEmpty())
            throw Error(QStringLiteral("--modem needs --phone"));
    } else if (!settings.directPort.isEmpty()) {
        scale.Connection.ConnectType = TScaleConnection::Direct;
    } else {
        throw Error(QStringLiteral("give --port DEVICE, or --modem DEVICE --phone NUMBER"));
    }
    session->list.append(scale);
    session->notices = std::make_unique<StderrNotices>(ctx.err);
    session->manager = std::make_unique<ConnectionManager>(session->list, settings, session->notices.get());
    // The raw pointer captured by the handler stays valid for as long as the session that owns
    // both the manager and the notices.
    StderrNotices *notices = session->notices.get();
    session->manager->setCallProgressHandler([notices](const QString &step) { notices->notify(step); });
    session->manager->ConnectScale(session->scale().Connection);
    // A null link after ConnectScale means the connection failed. This is reported by a throw, so
    // callers never get a session without a link.
    if (!session->manager->link())
        throw Error(QStringLiteral("no connection to the scale"));
    return session;
}

void print(CliContext &ctx, const QJsonValue &value)
{
    // QJsonDocument holds only an array or an object, so any other value is wrapped in a
    // one-element array.
    const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray())
        : value.isObject()                    ? QJsonDocument(value.toObject())
                                              : QJsonDocument(QJsonArray{value});
    QByteArray text = doc.toJson(QJsonDocument::Indented);
    if (!value.isArray() && !value.isObject())  // a single value prints as itself
        text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1) + '\n';
    ctx.out << text;
}

// Connects, then tries the clock and the full scale info separately. Whatever was read is printed
// even when the other read fails.
int runProbe(const QCommandLineParser &parser, CliContext &ctx)
{
    const auto session = connect(parser, ctx);
    TScale &scale = session->scale();
    TSorvikComms &link = *session->manager->link();
    QDateTime clock;
    // Attempt reports whether the clock read succeeded. A failed clock read does not stop the info
    // read that follows.
    const bool clockRead = Attempt([&] { clock = ReadRTC(link, scale.Address); });
    TScaleLiveInfo live;
    const bool infoRead = session->manager->ReadScaleInfo(scale, &live);
    QJsonObject out{{QStringLiteral("Address"), scale.Address}, {QStringLiteral("Version"), scale.Version},
                    {QStringLiteral("VersionNum"), scale.VersionNum}, {QStringLiteral("CommsOk"), live.CommsOk}};
    // The status block is included only when the live info says it was read.
    if (live.StatusRead)
        out[QStringLiteral("Status")] = toJson(live.Status, PONDRA_MEMBERS(statusMembers));
    if (infoRead) {
        out[QStringLiteral("ScaleConfig")] = toJson(scale.ScaleConfig, PONDRA_MEMBERS(onScaleConfigMembers));
        out[QStringLiteral("ScaleCal")] = toJson(scale.ScaleCal, PONDRA_MEMBERS(calMembers));
        out[QStringLiteral("ScaleFixSetup")] = toJson(scale.ScaleFixSetup, PONDRA_MEMBERS(fixedMembers));
        out[QStringLiteral("WWWeightSetup")] = toJson(scale.WWWeightSetup, PONDRA_MEMBERS(wwMembers));
    }
    if (clockRead)
        out[QStringLiteral("Clock")] = clock.toString(Qt::ISODate);
    print(ctx, out);
    // Success needs both the clock and the info. The JSON is printed before the failure message,
    // so partial results still reach stdout.
    if (clockRead && infoRead)
        return ExitOk;
    ctx.err << "pondra-cli probe: the scale at address " << scale.Address << " did not answer\n";
    return ExitFailure;
}

// Every usage check runs before connect, so a misspelled operation or a missing argument never
// opens the port or dials the modem.
int runCommand(const QCommandLineParser &parser, CliContext &ctx)
{
    QStringList args = parser.positionalArguments();
    if (args.isEmpty()) {
        ctx.err << "pondra-cli command: name an operation; see --help\n";
        return ExitCannotStart;
    }
    // The operation name is removed, so the run function sees only that operation's own arguments.
    const QString name = args.takeFirst();
    const auto found = operations().find(name);
    if (found == operations().end()) {
        ctx.err << "pondra-cli command: unknown operation \"" << name << "\"; see --help\n";
        return ExitCannotStart;
    }
    if (args.size() < found->second.minArguments) {
        ctx.err << "pondra-cli command: " << name << " takes " << found->second.arguments << '\n';
        return ExitCannotStart;
    }
    const auto session = connect(parser, ctx);
    // Errors thrown by the operation or by argument parsing propagate out of runCommand. Nothing
    // is printed on stdout in that case.
    const QJsonValue result = found->second.run(*session->manager->link(), session->scale().Address, args);
    print(ctx, result);
    return ExitOk;
}

QString operationList()
{
    // Lists the operations in the map's name order, each with its argument synopsis from the
    // table.
    QString text = QStringLiteral("Operations:\n");
    for (const auto &[name, op] : operations())
        text += QStringLiteral("  %1 %2\n").arg(name, op.arguments);
    return text;
}

// Registration happens while static objects are initialised; the bool exists only to hold the
// call's result.
const bool probeRegistered = registerCommand({
    QStringLiteral("probe"),
    QStringLiteral("Connects to a scale and prints its version, status, settings and clock as JSON"),
    declareConnection,
    runProbe,
});

const bool commandRegistered = registerCommand({
    QStringLiteral("command"),
    QStringLiteral("Runs one operation of the scale's command set and prints the decoded reply as JSON"),
    [](QCommandLineParser &parser) {
        declareConnection(parser);
        // The operation list is built when the parser is declared, so --help shows every entry in
        // the table.
        parser.addPositionalArgument(QStringLiteral("OPERATION"), operationList(), QStringLiteral("OPERATION [ARGS...]"));
    },
    runCommand,
});

} // namespace
} // namespace pondra::cli
