/*
 * Holds the rules of the scale property pages as stateless functions. These shift a weight slot
 * for older scale versions, copy linked fields into the configuration before saving, test the
 * scale clock against the PC clock, and format a day's profile as text lines.
 */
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
    // For a version below 220 (e.g. 219), WWWeight[2] is copied into slot 1, where the page reads
    // it. `groups` is a by-value copy, so the caller's groups are unchanged.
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
    // Calibration is always saved as channel 1, whatever the page held.
    groups.ScaleCal.Channel = 1;
}

bool clockNeedsReset(const QDateTime &scaleClock, const QDateTime &pcClock)
{
    // Seconds are dropped before comparing. So 10:00:59 against 10:09:00 is 9 minutes apart and
    // passes, while 10 minutes triggers a reset.
    return std::llabs(wholeMinutes(scaleClock) - wholeMinutes(pcClock)) > AllowedClockMinutes;
}

QStringList profileLines(const TScaleProfileInfo &p, std::optional<double> weightFactor)
{
    const auto weight = [&](qint64 stored) {
        // With factor 1.0, a stored 725 shows as "72.50"; without a factor it shows as "725".
        // Trends are never scaled.
        return weightFactor ? QString::number(stored * *weightFactor / 10.0, 'f', 2) : QString::number(stored);
    };
    const auto row = [](const char *name, int i, const QString &a, const QString &b, const QString &c) {
        return QStringLiteral("%1[%2] - %3 %4 %5").arg(QLatin1String(name)).arg(i).arg(a, b, c);
    };
    QStringList lines{QStringLiteral("GetScaleProfileInfo")};
    for (int i = 0; i < TScaleProfileInfo::Rows; ++i) {
        lines << row("PenQuartile", i, weight(p.PenQuartile0[i]), weight(p.PenQuartile1[i]), weight(p.PenQuartile2[i]))
              << row("PenADG", i, weight(p.PenADG0[i]), weight(p.PenADG1[i]), weight(p.PenADG2[i]))
              << row("PenTrend", i, QString::number(p.PenTrend0[i]), QString::number(p.PenTrend1[i]),
                     QString::number(p.PenTrend2[i]));
    }
    return lines;
}

} // namespace pondra::ScaleProperties
