#pragma once

#include "model/ScaleRecord.h"

#include <QList>
#include <QString>

namespace pondra::demo {

// One demo pen: where its scale stands and how its animals grow. Everything about a demo farm
// follows from (scales, seed), so the simulator, the tests and the benchmarks agree on it.
struct DemoPen {
    int number = 0;
    QString description;
    QString site, barn, room, pen;
    int inventory = 0;
    int startWeight = 0;      // median weight in tenths of a kg on the pen's first day
    double firstDay = 0.0;    // day number the pen was filled
    bool tagReading = false;  // a 22x scale that logs tagged visits
};

QList<DemoPen> demoPens(int scales, quint32 seed, double firstDay);

// A realistic record of one pen on one day (deterministic for pen, day and seed).
TScaleRecord demoDayRecord(const DemoPen &pen, double day, quint32 seed);

// Writes "SorvikConfig.ini" and "SorvikData.pnd" into `folder`: `scales` pens over the `days`
// days that end yesterday. Throws pondra::Error naming the file when it cannot be written.
void writeDemoFarm(const QString &folder, int scales, int days, quint32 seed);

} // namespace pondra::demo
