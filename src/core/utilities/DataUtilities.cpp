/*
 * Chooses scale records by day, then summarizes, merges, extracts, exports or deletes them. A
 * DayChoice maps each scale number to the whole day numbers chosen for it. Most operations work on
 * a copy of the records. They stamp the copy with the configured scales' identity, set each
 * record's Selected mark from the choice with markChosen, and then act on the marked records.
 * Because Selected is state held on the records, markChosen must run just before the step that
 * reads it. The merge and delete operations deselect the collection they keep. mergeDays works one
 * incoming scale at a time, renumbering each with mergedNumber before its chosen days move in.
 */
#include "utilities/DataUtilities.h"

#include "common/DayNumber.h"
#include "common/Interaction.h"

namespace pondra::utilities {

void DayChoice::chooseAll(int number, const TScaleRecords &records)
{
    // operator[] creates the entry if needed, so a scale with no matching records still joins the
    // choice with an empty set. Days already chosen for it are kept, not replaced.
    QSet<int> &days = m_days[number];
    for (const TScaleRecord &record : records)
        if (record.Number == number)
            days.insert(DayNumber::wholeDay(record.Date));
}

bool DayChoice::isChosen(int number, int day) const
{
    // constFind looks the number up without creating an entry. A scale missing from the map
    // chooses nothing.
    const auto found = m_days.constFind(number);
    return found != m_days.cend() && found->contains(day);
}

bool DayChoice::isChosen(const TScaleRecord &record) const
{
    // The record's date goes through DayNumber::wholeDay, the same key chooseAll stores, so a
    // record matches whenever its whole day is chosen.
    return isChosen(record.Number, DayNumber::wholeDay(record.Date));
}

ChoiceSummary summarize(const TScaleRecords &records, const DayChoice &choice)
{
    ChoiceSummary summary;
    // The sets count distinct values. For example, three chosen records of scale 4 on two days
    // give records 3, scales 1 and days 2.
    QSet<int> scales, days;
    for (const TScaleRecord &record : records) {
        if (!choice.isChosen(record))
            continue;
        ++summary.records;
        scales.insert(record.Number);
        days.insert(DayNumber::wholeDay(record.Date));
    }
    summary.scales = int(scales.size());
    summary.days = int(days.size());
    return summary;
}

void markChosen(TScaleRecords &records, const DayChoice &choice)
{
    for (int i = 0; i < records.count(); ++i) {
        const bool chosen = choice.isChosen(records.at(i));
        // The record is written through the non-const records[i] only when its mark must change.
        // Records already marked correctly are left untouched.
        if (records.at(i).Selected != chosen)
            records[i].Selected = chosen;
    }
}

void stampIdentity(const TScaleList &scales, TScaleRecords &records)
{
    for (const TScale &scale : scales)
        TScaleList::ApplyIdentity(scale, records);
}

TScaleList scalesOfRecords(const TScaleRecords &records)
{
    QMap<int, TScale> byNumber;  // sorted by number, as a scale list is
    for (const TScaleRecord &record : records) {
        // Only the first record of each number sets the scale's address, description and location.
        // Later records of that number change nothing.
        if (byNumber.contains(record.Number))
            continue;
        TScale &scale = byNumber[record.Number];
        scale.Number = record.Number;
        scale.Address = record.ScaleConfig.Address;
        scale.Description = record.Description;
        scale.setLocation(locationOf(record));
    }
    TScaleList scales;
    // Iterating a QMap gives ascending numbers. LoadScaleRecords then fills each scale's records
    // from the whole list.
    for (TScale &scale : byNumber) {
        TScaleList::LoadScaleRecords(scale, records);
        scales.append(scale);
    }
    return scales;
}

namespace {

Location trimmed(const Location &l)
{
    return {l.Site.trimmed(), l.Barn.trimmed(), l.Room.trimmed(), l.Pen.trimmed()};
}

} // namespace

int mergedNumber(const TScale &incoming, const TScaleList &configured, const QSet<int> &taken)
{
    // A configured scale with the same trimmed description and trimmed location counts as the same
    // scale. Its number is returned even if another incoming scale has already taken it.
    for (const TScale &scale : configured)
        if (scale.Description.trimmed() == incoming.Description.trimmed()
            && trimmed(scale.location()) == trimmed(incoming.location()))
            return scale.Number;
    const auto used = [&](int number) { return configured.ContainsNumber(number) || taken.contains(number); };
    if (!used(incoming.Number))
        return incoming.Number;
    // This finds the smallest number from 1 that is neither configured nor taken. With 1 and 2
    // configured and 3 taken, the result is 4.
    int number = 1;
    while (used(number))
        ++number;
    return number;
}

MergeResult mergeDays(TScaleRecords &records, const TScaleList &configured, const TScaleRecords &incoming,
                      const DayChoice &choice, Progress &progress)
{
    MergeResult result;
    // The merge works on a copy, which is assigned back to records only at the very end. A cancel
    // therefore returns with records as they were.
    TScaleRecords merged = records;
    stampIdentity(configured, merged);
    const TScaleList scales = scalesOfRecords(incoming);
    progress.setRange(scales.count());
    QSet<int> taken;
    int step = 0;
    for (TScale scale : scales) {
        if (progress.isCancelled())
            return result;
        const int original = scale.Number;
        // taken grows after each scale, so a free number handed out here is not handed to a later
        // incoming scale.
        scale.Number = mergedNumber(scale, configured, taken);
        taken.insert(scale.Number);
        result.numbers.insert(original, scale.Number);
        TScaleRecords &days = scale.Records;
        markChosen(days, choice);  // chosen by the merge file's own numbers, then renumbered
        // The chosen days have been marked under the incoming number. ApplyIdentity now writes the
        // new number and the scale's identity into them.
        TScaleList::ApplyIdentity(scale, days);
        int chosen = 0;
        for (const TScaleRecord &record : days)
            chosen += record.Selected ? 1 : 0;
        const int before = merged.count();
        // MoveSelectedTo may not move every chosen record. Chosen records that did not arrive
        // count as dropped. For example, 5 chosen with 3 arriving gives added 3 and dropped 2.
        days.MoveSelectedTo(merged);
        result.added += merged.count() - before;
        result.dropped += chosen - (merged.count() - before);
        progress.setValue(++step);
    }
    // A cancel noticed after the last scale also leaves records unchanged.
    if (progress.isCancelled())
        return result;
    merged.DeselectAll();
    // Modified is raised only when records arrived, and an earlier Modified mark is kept.
    merged.setModified(merged.Modified() || result.added > 0);
    records = merged;
    return result;
}

TScaleRecords chosenRecords(const TScaleRecords &records, const TScaleList &scales, const DayChoice &choice)
{
    // Stamping and marking happen on a copy, so the caller's records keep their own marks.
    TScaleRecords stamped = records;
    stampIdentity(scales, stamped);
    markChosen(stamped, choice);
    TScaleRecords chosen;
    stamped.MoveSelectedTo(chosen);
    // The returned records come back all selected.
    chosen.SelectAll();
    return chosen;
}

int extractDays(const TScaleRecords &records, const TScaleList &scales, const DayChoice &choice,
                const QString &fileName)
{
    TScaleRecords chosen = chosenRecords(records, scales, choice);
    // The marks are cleared before SaveToFile writes the records.
    chosen.DeselectAll();
    chosen.SaveToFile(fileName);
    return chosen.count();
}

int exportDays(const TScaleRecords &records, const TScaleList &scales, const DayChoice &choice,
               const QString &fileName, int groupMask)
{
    const TScaleRecords chosen = chosenRecords(records, scales, choice);
    chosen.ExportText(fileName, groupMask, true);
    return chosen.count();
}

int deleteDays(TScaleRecords &records, const DayChoice &choice)
{
    const int before = records.count();
    // markChosen selects exactly the chosen records, so DeleteSelected removes only those. The
    // return value is the change in size. For example, 120 before and 95 after returns 25.
    markChosen(records, choice);
    records.DeleteSelected();
    records.DeselectAll();
    return before - records.count();
}

} // namespace pondra::utilities
