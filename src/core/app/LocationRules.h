#pragma once

#include "model/ScaleList.h"

#include <QStringList>

namespace pondra::app {

// The column headers of the location tree.
// The tree's column heads; the weight's names its unit ("lbs", "kgs").
QStringList treeHeaders(const QString &weightUnit = QStringLiteral("lbs"));

// A scale's place from the texts of its ancestors, top first: site, barn, room and pen; missing
// levels are empty, ancestors below the fourth level are ignored.
Location locationFromAncestors(const QStringList &ancestors);

// The text of a scale node: its description, or "Unknown" when it has none.
QString scaleNodeText(const TScale &scale);

// The "Last Data", "Weight", "Visits" and "Inventory" texts of a scale node. With no data
// ("LastData" 0) "Last Data" reads "None"; weight and visits come from the scale's record of its
// last day in `records`, when there is one.
QStringList scaleColumns(const TScale &scale, const TScaleRecords &records, double weightFactor);

} // namespace pondra::app
