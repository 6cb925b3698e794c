#pragma once

#include "common/Texts.h"

#include <QString>

namespace pondra {

// Scale weights are whole tenths of a kilogram; histograms have 800 classes of 0.2 kg from 10.0 kg.
namespace Units {

constexpr int HistogramBins = 800;
constexpr int DaySlots = 144;          // ten-minute slots filled by a transfer
constexpr int SlotCapacity = 800;      // slots each day curve holds

constexpr double PoundsFactor = 2.2;
constexpr double LitersFactor = 3.78;

// Weight in tenths of a kilogram of histogram bin k.
constexpr int binWeight(int bin) { return 100 + 2 * bin; }

// Whether a "WeightUnits" text means pounds: "lbs", and an empty value, which every reader
// takes as the default unit.
inline bool inPounds(const QString &weightUnits)
{
    return weightUnits.isEmpty() || weightUnits == QLatin1String("lbs");
}
// The unit shown beside weights: "lbs" for pounds (an empty setting included), else the setting.
inline QString weightUnitName(const QString &weightUnits)
{
    return inPounds(weightUnits) ? QStringLiteral("lbs") : weightUnits;
}
// The same name in the chosen language, as Options lists it ("lb" in German); a unit the
// catalogue does not know stays as it is.
inline QString shownWeightUnit(const QString &weightUnits)
{
    return tr(weightUnitName(weightUnits).toUtf8().constData());
}

// Display factor for the "WeightUnits" setting: 2.2 for pounds, 1.0 otherwise.
inline double weightFactor(const QString &weightUnits)
{
    return inPounds(weightUnits) ? PoundsFactor : 1.0;
}
// Display factor for the "WaterUnits" setting: 3.78 for "Liters", 1.0 otherwise.
inline double waterFactor(const QString &waterUnits)
{
    return waterUnits == QLatin1String("Liters") ? LitersFactor : 1.0;
}
// A stored weight (tenths of kg) in display units.
inline double displayWeight(double tenthsKg, double factor) { return tenthsKg * factor / 10.0; }
inline double celsius(double fahrenheit) { return (fahrenheit - 32.0) * 5.0 / 9.0; }

} // namespace Units
} // namespace pondra
