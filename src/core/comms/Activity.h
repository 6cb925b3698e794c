#pragma once

#include "comms/Blocks.h"

#include <QString>

namespace pondra::Activity {

// What the "Scale Activity" window shows of one live status block.
enum class Lamp { Green, Red };

struct Shown {
    QString tag, entry, exit;
    QString animalWeight, actualWeight, emptyWeight, netWeight;
    Lamp entrance = Lamp::Green, noSort = Lamp::Red, sort = Lamp::Red;
    QString alert; // empty: the attention panel is hidden
};

// The values shown when the scale did not answer: no tag, times and weights 0, gates open,
// sort gate unknown.
TScaleStatus noData();
// The alert of the status bits' upper four bits, or an empty text.
QString alertText(quint8 feederstate);
// `weightFactor` is 2.2 when the PC shows pounds, else 1.0.
Shown show(const TScaleStatus &status, double weightFactor);

} // namespace pondra::Activity
