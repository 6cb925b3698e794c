#pragma once

#include "model/SlotArray.h"

#include <QString>

#include <array>

namespace pondra {

// Count, total and average of one group of weighings.
struct CountTriple {
    qint32 Count = 0;
    qint32 Total = 0;
    qint16 Average = 0;
    friend bool operator==(const CountTriple &, const CountTriple &) = default;
};

// A scale's operating settings; the same group is held by a scale and by each of its day records.
struct TScaleConfig {
    quint8 Address = 0;
    quint8 Mode = 0;
    quint8 SortDirection = 0;
    quint8 Units = 0;
    quint8 FilterLevel = 0;
    quint8 FilterMode = 0;
    quint8 TrendWindow = 0;
    quint8 UIDisplay = 0;
    quint16 GateTriggerWeight = 0;
    quint16 DivertGateResetDelay = 0;
    quint16 ResortDelay = 0;
    quint16 WeighDelay = 0;
    quint16 EntranceGateDelay = 0;
    quint16 EntranceGateReopenTime = 0;
    quint16 MaxVisitLength = 0;
    quint16 MaxVisitLengthReset = 0;
    quint16 MarkerDuration = 0;
    quint8 PigPurgeEnabled = 0;
    quint16 SortLimitCount = 0;
    quint8 SortGroup = 0;
    quint8 fixMarkGroup = 0;
    quint8 wwMarkGroup = 0;
    quint8 DynamicGateTrigger = 0;
    quint8 DynamicGateTriggerValue = 0;
    quint8 TaggedAnimals = 0;
    quint8 LogNoTagAnimals = 0;
    quint16 MaxIdleTime = 0;
    quint16 IdleSwitchTime = 0;
    quint16 AutoMaxIdleTime = 0;
    quint16 LowerMaxIdleTime = 0;
    quint16 UpperMaxIdleTime = 0;
    quint8 DynamicIdleTimeFlag = 0;
    quint8 IdleKillScaleFlag = 0;
    quint8 AutoIdleTimePeriods = 0;
    quint8 HoldCommand = 0;
    quint8 HoldMaxTime = 0;
    friend bool operator==(const TScaleConfig &, const TScaleConfig &) = default;
};

struct TScaleCal {
    quint16 Channel = 0;
    quint16 ValueCal = 0;
    quint16 ValueZero = 0;
    quint16 ValueWeight = 0;
    friend bool operator==(const TScaleCal &, const TScaleCal &) = default;
};

// Static weight sort setup; weights in tenths of a kilogram.
struct TScaleFixSetup {
    std::array<quint16, 4> fixWeight{};
    quint16 fixSortLimitCount = 0;
    quint8 fixSortGroup = 0;
    friend bool operator==(const TScaleFixSetup &, const TScaleFixSetup &) = default;
};

// Weight-watcher sort setup.
struct TWWWeightSetup {
    std::array<quint16, 4> WWWeight{};
    std::array<qint16, 2> OffsetWeight{};
    std::array<quint8, 3> SortPercentile{};
    quint8 WWTrendWindow = 0;
    quint8 WWMarkGroup = 0;
    friend bool operator==(const TWWWeightSetup &, const TWWWeightSetup &) = default;
};

struct TScaleCountInfo {
    CountTriple SortedInfo;
    CountTriple Group1Info;
    CountTriple Group2Info;
    CountTriple Group3Info;
    friend bool operator==(const TScaleCountInfo &, const TScaleCountInfo &) = default;
};

// Weight profile rows 0-6.
struct TScaleProfileInfo {
    static constexpr int Rows = 7;
    std::array<quint16, Rows> PenQuartile0{};
    std::array<quint16, Rows> PenQuartile1{};
    std::array<quint16, Rows> PenQuartile2{};
    std::array<qint16, Rows> PenADG0{};
    std::array<qint16, Rows> PenADG1{};
    std::array<qint16, Rows> PenADG2{};
    std::array<qint16, Rows> PenTrend0{};
    std::array<qint16, Rows> PenTrend1{};
    std::array<qint16, Rows> PenTrend2{};
    friend bool operator==(const TScaleProfileInfo &, const TScaleProfileInfo &) = default;
};

// One scale's data for one day. A value type: copies share the large arrays until changed.
class TScaleRecord {
public:
    static constexpr int MaxTextLength = 20;
    static constexpr int NewVersion = -1;
    static constexpr int CurrentVersion = 8;

    qint32 Version = NewVersion;
    double Date = 0.0;
    QString Description;
    QString Site, Barn, Room, Pen;
    qint32 Number = 0;
    qint32 Inventory = 0;
    qint32 TempMax = 0;     // derived on reading, never stored
    qint32 TempMin = 0;     // derived on reading, never stored
    qint32 WaterTotal = 0;  // derived on reading, never stored
    TScaleConfig ScaleConfig;
    TScaleCal ScaleCal;
    TScaleFixSetup ScaleFixSetup;
    TWWWeightSetup WWWeightSetup;
    TScaleCountInfo ScaleCountInfo;
    TScaleProfileInfo ScaleProfileInfo;
    qint32 DailyHitCount = 0;
    SlotArray DailyHits;
    qint32 GroupHitCount = 0;
    SlotArray GroupHits;
    SlotArray Temperature;
    SlotArray Water;
    SlotArray Visits;
    bool Selected = false;  // in-memory mark of the data utilities, never stored

    // Sets the description, keeping its first 20 characters.
    void setDescription(const QString &text) { Description = text.left(MaxTextLength); }
    // Sets the four location texts, each cut to 20 characters.
    void setLocation(const QString &site, const QString &barn, const QString &room, const QString &pen);

    // Weight in tenths of a kg below which `percent` of the day's weighings lie; 0 with no weighing.
    int PercentileWeight(int percent) const;

    // Recomputes TempMax, TempMin and WaterTotal from the day curves.
    void updateDerived();

    friend bool operator==(const TScaleRecord &, const TScaleRecord &) = default;
};

} // namespace pondra
