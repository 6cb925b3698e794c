#pragma once

#include "analysis/AnalysisTypes.h"
#include "analysis/RegressSeries.h"

namespace pondra {
class IniFile;
}

namespace pondra::analysis {

// One feed phase: the feed and the weight at which the animals move to it, with the dates the
// last Apply predicted for the average, heavy and light animals.
struct FeedPhase {
    int number = 0;
    QString description;
    double weight = 0.0;  // display units
    QString dateAll, dateHeavy, dateLight;
};

// The feed-phase predictor's controls; 0 takes the default.
struct PhaseChoices {
    int percentAll = 0;    // 50
    int percentHeavy = 0;  // 75
    int percentLight = 0;  // 25
    int regressDays = 0;   // 7
};
void applyPhaseDefaults(PhaseChoices &choices);

// The phases of the configuration file: the sections whose name contains "Feed", sorted.
QList<FeedPhase> loadFeedPhases(const IniFile &ini);
// Replaces the "Feed" sections by one "Phase Feed %2d" section per phase, in list order
// (in memory; the caller saves the file).
void saveFeedPhases(IniFile &ini, const QList<FeedPhase> &phases);

// Editing the list. Add appends (number = position + 1); Insert puts a new phase at the first
// phase numbered `clickedNumber` (at the end when none) and renumbers; Delete removes the first
// phase numbered `clickedNumber` and renumbers. Add and Insert return the new phase's index.
int addFeedPhase(QList<FeedPhase> &phases);
int insertFeedPhase(QList<FeedPhase> &phases, int clickedNumber);
void deleteFeedPhase(QList<FeedPhase> &phases, int clickedNumber);

struct PhaseForecast {
    PhaseChoices choices;
    FittedLine all, heavy, light;
    QString adgAll, adgHeavy, adgLight;  // one decimal
    QList<FeedPhase> phases;             // with their dates
    TextTable table;
    QString caption;
};
PhaseForecast applyPhases(const TScaleList &scales, PhaseChoices choices, QList<FeedPhase> phases,
                          const DisplayUnits &units);

} // namespace pondra::analysis
