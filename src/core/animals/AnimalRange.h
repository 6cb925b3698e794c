#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

class QSettings;

namespace pondra {

class AnimalDatabase;

template <typename T>
struct Bounds {
    T from{};
    T to{};
};

// The range the maintenance and export dialogs choose: "All", or "Selected" with the ticked
// parts (scale, tag, date and, in the daily export, animal id), each with its from and to values.
struct AnimalRange {
    bool selected = false;
    bool scaleChecked = false;
    bool tagChecked = false;
    bool dateChecked = false;
    bool animalChecked = false;
    Bounds<int> scales;
    Bounds<QString> tags;
    Bounds<QString> animals;
    Bounds<QDate> dates;

    bool usesScale() const { return selected && scaleChecked; }
    bool usesTag() const { return selected && tagChecked; }
    bool usesDate() const { return selected && dateChecked; }
    bool usesAnimal() const { return selected && animalChecked; }
};

// A WHERE condition with its values, always bound, never pasted into the SQL text.
struct SqlCondition {
    QStringList parts;
    QVariantList values;

    void add(const QString &part, const QVariantList &partValues);
    // " WHERE a AND b", or nothing when there is no part.
    QString where() const;
};

// The range as a condition on EventLog: scale on "Pen No", tag on "Tag No" (tags compared as
// stored, filled to 15 digits), dates as the entry times from the first day's 00:00 to the end
// of the last day.
SqlCondition eventRangeCondition(const AnimalRange &range);
// The range as a condition on PigTable: feeder, tag, animal id and date.
SqlCondition dailyRangeCondition(const AnimalRange &range);
// Leaves out both written forms of the zero tag.
void excludeZeroTags(SqlCondition &condition, const QString &tagColumn);

// Seconds since 1970 at 00:00 of `date` (0 for a date before 1970).
qint64 startOfDaySeconds(const QDate &date);

// The smallest and largest values of a table, used to fill a dialog's range boxes.
struct RangeBounds {
    Bounds<int> scales;
    Bounds<QString> tags;     // "0" when the table is empty
    Bounds<QString> animals;  // daily rows only
    Bounds<QDate> dates;      // invalid when the table is empty
};
RangeBounds eventRangeBounds(const AnimalDatabase &db);
RangeBounds dailyRangeBounds(const AnimalDatabase &db);

// The ticks of a dialog's range, kept in the settings under `prefix` + "FeederCheck" and so on.
void loadRangeChecks(AnimalRange &range, QSettings &settings, const QString &prefix, bool withAnimal);
void saveRangeChecks(const AnimalRange &range, QSettings &settings, const QString &prefix, bool withAnimal);

} // namespace pondra
