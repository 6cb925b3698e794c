#pragma once

#include "model/ScaleList.h"

#include <QMap>
#include <QSet>

namespace pondra {

class Progress;

namespace utilities {

// The days chosen of each scale: scale number to whole day numbers. A scale not in the choice
// has nothing chosen; an empty set chooses nothing of that scale.
class DayChoice {
public:
    void chooseAll(int number, const TScaleRecords &records);
    void choose(int number, int day) { m_days[number].insert(day); }
    void unchoose(int number, int day) { m_days[number].remove(day); }
    void clear(int number) { m_days[number].clear(); }
    void drop(int number) { m_days.remove(number); }
    bool isChosen(int number, int day) const;
    bool isChosen(const TScaleRecord &record) const;
    QList<int> scales() const { return m_days.keys(); }
    QSet<int> days(int number) const { return m_days.value(number); }

private:
    QMap<int, QSet<int>> m_days;
};

// What a utility will touch: shown on a wizard's last page before anything changes.
struct ChoiceSummary {
    int scales = 0;   // scales with at least one chosen record
    int days = 0;     // distinct days among the chosen records
    int records = 0;
};
ChoiceSummary summarize(const TScaleRecords &records, const DayChoice &choice);

// Sets each record's `Selected` mark to whether the choice holds it.
void markChosen(TScaleRecords &records, const DayChoice &choice);

// Writes each configured scale's number, location and description into the records of its
// number, so the records agree with the configuration.
void stampIdentity(const TScaleList &scales, TScaleRecords &records);

// The scales of a file to merge in: one per distinct number, named after the first record of it,
// each holding its records.
TScaleList scalesOfRecords(const TScaleRecords &records);

// The number a scale from another file takes in this farm: that of the configured scale with the
// same description and location, else its own when free, else the smallest free number.
// `taken` holds numbers already given to other scales of the same merge.
int mergedNumber(const TScale &incoming, const TScaleList &configured, const QSet<int> &taken);

struct MergeResult {
    int added = 0;    // records moved into the farm's data
    int dropped = 0;  // chosen records whose scale and day the farm already had
    QMap<int, int> numbers;  // merge file number -> farm number
};
// Moves the chosen days of `incoming` (chosen by the incoming file's scale numbers) into
// `records`, renumbered as mergedNumber says; a day the farm already holds keeps the farm's
// record. Cancel leaves `records` untouched.
MergeResult mergeDays(TScaleRecords &records, const TScaleList &configured, const TScaleRecords &incoming,
                      const DayChoice &choice, Progress &progress);

// The chosen records (stamped first with `scales`), one per scale and day, in file order.
TScaleRecords chosenRecords(const TScaleRecords &records, const TScaleList &scales, const DayChoice &choice);

// Writes the chosen records into a new data file (atomically, replacing it); returns how many.
int extractDays(const TScaleRecords &records, const TScaleList &scales, const DayChoice &choice,
                const QString &fileName);

// Writes the chosen records as the text export with the groups of `groupMask`; returns how many.
int exportDays(const TScaleRecords &records, const TScaleList &scales, const DayChoice &choice,
               const QString &fileName, int groupMask);

// Removes the chosen records; returns how many went. The collection is marked modified only
// when something was removed.
int deleteDays(TScaleRecords &records, const DayChoice &choice);

} // namespace utilities
} // namespace pondra
