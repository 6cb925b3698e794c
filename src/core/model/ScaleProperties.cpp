#include "model/ScaleProperties.h"

#include <cstdlib>

namespace pondra::ScaleProperties {

namespace {
constexpr int FirstNewScaleVersion = 220;
constexpr qint64 AllowedClockMinutes = 9;

qint64 wholeMinutes(const QDateTime &time) { return time.toSecsSinceEpoch() / 60; }
} // namespace

ScaleSettingGroups shownSettings(ScaleSettingGroups groups, int versionNum)
{
    if (versionNum < FirstNewScaleVersion)
        groups.WWWeightSetup.WWWeight[1] = groups.WWWeightSetup.WWWeight[2];
    return groups;
}

void linkSavedSettings(ScaleSettingGroups &groups)
{
    groups.ScaleConfig.SortLimitCount = groups.ScaleFixSetup.fixSortLimitCount;
    groups.ScaleConfig.SortGroup = groups.ScaleFixSetup.fixSortGroup;
    groups.ScaleConfig.wwMarkGroup = groups.WWWeightSetup.WWMarkGroup;
    groups.ScaleConfig.TrendWindow = groups.WWWeightSetup.WWTrendWindow;
    groups.ScaleCal.Channel = 1;
}

bool clockNeedsReset(const QDateTime &scaleClock, const QDateTime &pcClock)
{
    return std::llabs(wholeMinutes(scaleClock) - wholeMinutes(pcClock)) > AllowedClockMinutes;
}

} // namespace pondra::ScaleProperties
