#pragma once

#include "model/ScaleRecord.h"
#include "model/ScaleSettingsTable.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

namespace pondra {

// The rules of the scale property editors that reach beyond one setting.
namespace ScaleProperties {

// The groups as the pages show them: a scale below 220 keeps its weight-watcher sort weight in
// WWWeight[2], which the page shows where a newer scale has WWWeight[1] (and saves there).
ScaleSettingGroups shownSettings(ScaleSettingGroups groups, int versionNum);

// Members saved from another one's field: the configuration's sort limit and group from the
// market-mode page, its mark group and trend window from the weight-watcher page; the
// calibration is always of channel 1.
void linkSavedSettings(ScaleSettingGroups &groups);

// Whether the scale's clock is off by more than nine minutes (both read as whole minutes).
bool clockNeedsReset(const QDateTime &scaleClock, const QDateTime &pcClock);

// A day's weight profile as lines: "GetScaleProfileInfo", then for rows 0..6 the pen quartile,
// pen ADG and pen trend triples. With a weight factor the quartiles and ADGs are shown as weights
// in the PC's unit (stored tenths x factor / 10, two decimals); without, as the stored numbers.
QStringList profileLines(const TScaleProfileInfo &profile, std::optional<double> weightFactor = std::nullopt);

} // namespace ScaleProperties
} // namespace pondra
