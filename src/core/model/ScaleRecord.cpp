/*
 * Keeps a day record's texts within 20 characters. Works out values from its slot arrays: weight
 * percentiles from the hit histogram, and temperature extremes and the water total.
 */
#include "model/ScaleRecord.h"

#include "common/Units.h"

#include <algorithm>

namespace pondra {

void TScaleRecord::setLocation(const QString &site, const QString &barn, const QString &room,
                               const QString &pen)
{
    Site = site.left(MaxTextLength);
    Barn = barn.left(MaxTextLength);
    Room = room.left(MaxTextLength);
    Pen = pen.left(MaxTextLength);
}

int TScaleRecord::PercentileWeight(int percent) const
{
    // Example: 200 hits at 50 percent need 100 hits counted. A threshold of 0 is raised to 1, so
    // the first bin with a hit is reached. The weight returned is that of the bin before, never
    // below bin 0's weight.
    qint64 threshold = qint64(DailyHitCount) * percent / 100;
    if (threshold == 0)
        threshold = 1;
    qint64 running = 0;
    for (int bin = 0; bin < DailyHits.storedSize(); ++bin) {
        running += DailyHits.at(bin);
        if (running >= threshold)
            return std::max(Units::binWeight(bin - 1), Units::binWeight(0));
    }
    return 0;
}

void TScaleRecord::updateDerived()
{
    TempMax = 0;
    TempMin = 0;
    for (int slot = 0; slot < Temperature.storedSize(); ++slot) {
        const qint32 t = Temperature.at(slot);
        TempMax = std::max(TempMax, t);
        // Readings of zero or below are ignored for the minimum, so TempMin stays 0 when no
        // reading is positive.
        if (t > 0 && (TempMin == 0 || t < TempMin))
            TempMin = t;
    }
    WaterTotal = qint32(Water.sum());
}

} // namespace pondra
