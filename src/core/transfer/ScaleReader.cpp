#include "transfer/ScaleReader.h"

#include "model/ScaleProperties.h"

#include "comms/Commands.h"
#include "comms/CommsError.h"
#include "comms/ConnectionManager.h"
#include "common/Units.h"
#include "model/Scale.h"
#include "model/ScaleProperties.h"
#include "transfer/DebugList.h"

#include <QCoreApplication>

namespace pondra {

namespace {

void debugConfig(DebugList &debug, const TScaleConfig &c)
{
    debug.add(QStringLiteral("ScaleConfig"));
    debug.addValues({{"Address", c.Address}, {"Mode", c.Mode}, {"SortDirection", c.SortDirection},
                     {"Units", c.Units}, {"FilterLevel", c.FilterLevel}, {"TrendWindow", c.TrendWindow},
                     {"UIDisplay", c.UIDisplay}, {"GateTriggerWeight", c.GateTriggerWeight},
                     {"DivertGateResetDelay", c.DivertGateResetDelay}, {"ResortDelay", c.ResortDelay},
                     {"WeighDelay", c.WeighDelay}, {"EntranceGateDelay", c.EntranceGateDelay},
                     {"EntranceGateReopenTime", c.EntranceGateReopenTime}, {"MaxVisitLength", c.MaxVisitLength},
                     {"PigPurgeEnabled", c.PigPurgeEnabled}, {"SortLimitCount", c.SortLimitCount},
                     {"SortGroup", c.SortGroup}, {"fixMarkGroup", c.fixMarkGroup}, {"wwMarkGroup", c.wwMarkGroup},
                     {"DynamicGateTrigger", c.DynamicGateTrigger},
                     {"DynamicGateTriggerValue", c.DynamicGateTriggerValue}, {"TaggedAnimals", c.TaggedAnimals},
                     {"LogNoTagAnimals", c.LogNoTagAnimals}, {"MaxIdleTime", c.MaxIdleTime},
                     {"IdleSwitchTime", c.IdleSwitchTime}, {"AutoMaxIdleTime", c.AutoMaxIdleTime},
                     {"LowerMaxIdleTime", c.LowerMaxIdleTime}, {"UpperMaxIdleTime", c.UpperMaxIdleTime},
                     {"IdleKillScaleFlag", c.IdleKillScaleFlag}, {"AutoIdleTimePeriods", c.AutoIdleTimePeriods},
                     {"HoldCommand", c.HoldCommand}, {"HoldMaxTime", c.HoldMaxTime}});
}

void debugCal(DebugList &debug, const TScaleCal &c)
{
    debug.add(QStringLiteral("ScaleCal"));
    debug.addValues({{"Channel", c.Channel}, {"ValueCal", c.ValueCal}, {"ValueZero", c.ValueZero},
                     {"ValueWeight", c.ValueWeight}});
}

void debugFixSetup(DebugList &debug, const TScaleFixSetup &f)
{
    debug.add(QStringLiteral("ScaleFixSetup"));
    for (int i = 0; i < int(f.fixWeight.size()); ++i)
        debug.add(QStringLiteral("fixWeight[%1] - %2").arg(i).arg(f.fixWeight[i]));
    debug.addValues({{"fixSortLimitCount", f.fixSortLimitCount}, {"fixSortGroup", f.fixSortGroup}});
}

void debugWwSetup(DebugList &debug, const TWWWeightSetup &w)
{
    debug.add(QStringLiteral("GetWWWeightSetup"));
    for (int i = 0; i < int(w.WWWeight.size()); ++i)
        debug.add(QStringLiteral("WWWeight[%1] - %2").arg(i).arg(w.WWWeight[i]));
    for (int i = 0; i < int(w.OffsetWeight.size()); ++i)
        debug.add(QStringLiteral("OffsetWeight[%1] - %2").arg(i).arg(w.OffsetWeight[i]));
    for (int i = 0; i < int(w.SortPercentile.size()); ++i)
        debug.add(QStringLiteral("SortPercentile[%1]  - %2").arg(i).arg(w.SortPercentile[i]));
    debug.addValues({{"WWTrendWindow", w.WWTrendWindow}, {"WWMarkGroup", w.WWMarkGroup}});
}

QString tripleText(const CountTriple &t)
{
    return QStringLiteral("%1 %2 %3").arg(t.Count).arg(t.Total).arg(t.Average);
}

void debugCounts(DebugList &debug, const TScaleCountInfo &c)
{
    debug.add(QStringLiteral("GetScaleCountInfo"));
    debug.add(QStringLiteral("SortedInfo - ") + tripleText(c.SortedInfo));
    debug.add(QStringLiteral("Group1Info - ") + tripleText(c.Group1Info));
    debug.add(QStringLiteral("Group2Info - ") + tripleText(c.Group2Info));
    debug.add(QStringLiteral("Group3Info - ") + tripleText(c.Group3Info));
}

void debugProfile(DebugList &debug, const TScaleProfileInfo &p)
{
    for (const QString &line : ScaleProperties::profileLines(p))
        debug.add(line);
}

// The record's curve and the failure line of a room-data command.
struct RoomCurve {
    SlotArray TScaleRecord::*curve;
    int (*read)(TSorvikComms &, quint8, bool, int);
    const char *failure;
};

RoomCurve roomCurve(quint8 command)
{
    switch (command) {
    case Command::Temperature: return {&TScaleRecord::Temperature, GetTemperature, "GetTempData failed"};
    case Command::Water: return {&TScaleRecord::Water, GetWater, "GetWaterData failed"};
    default: return {&TScaleRecord::Visits, GetVisits, "GetVisitData failed"};
    }
}

} // namespace

QString conditionText(quint8 statusBits)
{
    QStringList conditions;
    if (statusBits & 0x10)
        conditions << QStringLiteral("Limp Mode");
    if (statusBits & 0x20)
        conditions << QStringLiteral("Proximity Switch Fail");
    if (statusBits & 0x40)
        conditions << QStringLiteral("Idle Alert");
    return conditions.join(QLatin1Char(';'));
}

QString exceptionLine(const TScale &scale, quint8 statusBits)
{
    if (statusBits <= 1)
        return QString();
    return QStringLiteral("Scale %1 - %2 - %3 - %4")
        .arg(scale.Number)
        .arg(scale.Description)
        .arg(statusBits)
        .arg(conditionText(statusBits));
}

ScaleReader::ScaleReader(ConnectionManager &connection, const TransferSteps &steps, DebugList &debug,
                         std::function<bool()> cancelled)
    : m_connection(connection), m_steps(steps), m_debug(debug), m_cancelled(std::move(cancelled))
{
}

TSorvikComms &openLink(const ConnectionManager &connection)
{
    if (!connection.link())
        throw EComm(CommsText::failure());
    return *connection.link();
}

bool ScaleReader::attempt(const std::function<void()> &exchange)
{
    return Attempt(exchange);
}

bool ScaleReader::readInfo(TScale &scale, quint8 &statusBits)
{
    for (int i = 0; i < CommsAttempts && m_connection.link(); ++i) {
        TScaleLiveInfo live;
        if (m_connection.ReadScaleInfo(scale, &live)) {
            statusBits = live.StatusRead ? live.Status.Head.Feederstate : 0;
            return true;
        }
        m_debug.add(QStringLiteral("Read from scale failed"));
    }
    return false;
}

void ScaleReader::copySettings(const TScale &scale, TScaleRecord &record)
{
    const auto copy = [this](bool enabled, auto &target, const auto &source, auto show) {
        if (enabled) {
            target = source;
            show(m_debug, target);
        }
    };
    copy(m_steps.ScaleConfiguration, record.ScaleConfig, scale.ScaleConfig, debugConfig);
    copy(m_steps.Calibration, record.ScaleCal, scale.ScaleCal, debugCal);
    copy(m_steps.StaticSetup, record.ScaleFixSetup, scale.ScaleFixSetup, debugFixSetup);
    copy(m_steps.WWSetup, record.WWWeightSetup, scale.WWWeightSetup, debugWwSetup);
}

QString ScaleReader::readInventory(const TScale &scale, TScaleRecord &record)
{
    m_debug.add(QStringLiteral("Get Inventory Data"));
    quint16 inventory = 0;
    if (!attempt([&] { inventory = AccessFunction(openLink(m_connection), scale.Address, Function::Inventory); }))
        return QStringLiteral("Get Inventory Data failed");
    record.Inventory = inventory != 0 ? inventory : scale.Inventory;
    return QString();
}

QString ScaleReader::readDailyWeights(const TScale &scale, TScaleRecord &record)
{
    constexpr int PreviousPen = 1;
    record.DailyHits.clear();
    int count = 0;
    if (!attempt([&] { count = GetAllRankInfo(openLink(m_connection), scale.Address, PreviousPen, record.DailyHits); })) {
        record.DailyHits.clear();
        return QStringLiteral("PenRankInfo failed");
    }
    record.DailyHitCount = count;
    m_debug.add(QStringLiteral("PenRankInfo - Count - %1").arg(count));
    if (m_debug.enabled())
        for (int bin = 0; bin < Units::HistogramBins; ++bin)
            m_debug.add(QStringLiteral("%1 - %2 - %3").arg(bin).arg(Units::binWeight(bin)).arg(record.DailyHits.at(bin)));
    return QString();
}

QString ScaleReader::readRoomCurve(const TScale &scale, quint8 command, TScaleRecord &record)
{
    const RoomCurve room = roomCurve(command);
    SlotArray &curve = record.*room.curve;
    curve.clear();
    for (int interval = 0; interval < Units::DaySlots; ++interval) {
        int value = 0;
        if (!attempt([&] { value = room.read(openLink(m_connection), scale.Address, false, interval); }))
            return QString::fromLatin1(room.failure);
        curve.set(interval, value);
        m_debug.add(QStringLiteral("%1 - %2").arg(interval).arg(value));
    }
    return QString();
}

namespace TransferText {
QString step(const char *caption) { return QCoreApplication::translate("Transfer", caption); }
QString failed(const char *caption) { return QCoreApplication::translate("Transfer", "%1 failed").arg(step(caption)); }
} // namespace TransferText

QString ScaleReader::readRecord(const TScale &scale, TScaleRecord &record)
{
    copySettings(scale, record);
    const bool functions = HasFunctionInterface(scale.VersionNum);
    const auto readCounts = [&] {
        if (!attempt([&] { record.ScaleCountInfo = GetSortGroupTotals(openLink(m_connection), scale.Address); }))
            return QStringLiteral("GetScaleCountInfo failed");
        debugCounts(m_debug, record.ScaleCountInfo);
        return QString();
    };
    const auto readProfile = [&] {
        if (!attempt([&] { record.ScaleProfileInfo = GetProfileInfo(openLink(m_connection), scale.Address); }))
            return QStringLiteral("GetScaleProfileInfo failed");
        debugProfile(m_debug, record.ScaleProfileInfo);
        return QString();
    };
    const auto room = [&](quint8 command) { return [&, command] { return readRoomCurve(scale, command, record); }; };
    struct Step {
        bool enabled;
        const char *caption;
        std::function<QString()> run;
    };
    const std::initializer_list<Step> steps = {
        {m_steps.GroupHitData, QT_TRANSLATE_NOOP("Transfer", "Reading group hit data"), readCounts},
        {m_steps.ProfileData, QT_TRANSLATE_NOOP("Transfer", "Reading profile data"), readProfile},
        {functions && m_steps.Inventory, QT_TRANSLATE_NOOP("Transfer", "Reading inventory"),
         [&] { return readInventory(scale, record); }},
        {m_steps.DailyWeightData, QT_TRANSLATE_NOOP("Transfer", "Reading 24 hour weight data"),
         [&] { return readDailyWeights(scale, record); }},
        {functions && m_steps.Temperature, QT_TRANSLATE_NOOP("Transfer", "Reading temperature data"),
         room(Command::Temperature)},
        {functions && m_steps.Water, QT_TRANSLATE_NOOP("Transfer", "Reading water data"), room(Command::Water)},
        {functions && m_steps.VisitData, QT_TRANSLATE_NOOP("Transfer", "Reading visit data"), room(Command::Visits)},
    };
    QString failure;
    for (const Step &step : steps) {
        if (m_cancelled())
            break;
        if (!step.enabled)
            continue;
        if (m_stepStarted)
            m_stepStarted(TransferText::step(step.caption));
        if (const QString line = step.run(); !line.isEmpty()) {
            m_debug.add(line);
            failure = TransferText::failed(step.caption);
            break;
        }
    }
    record.updateDerived();
    return failure;
}

} // namespace pondra
