#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace pondra {

class AnimalDatabase;

// One row of TagTable: which tag is which animal at a scale, its pen and its test period.
struct TagRow {
    int feeder = 0;
    QString tag;
    QString animal;
    QDate onTest;
    QDate offTest;  // invalid: open-ended
    QString pen;
};

// The tag rows of scale `feeder` in tag order; zero tags only when asked for.
QList<TagRow> tagRows(const AnimalDatabase &db, int feeder, bool withZeroTags);
// Every scale address the tag table or the scale rows name, ascending.
QList<int> tagScales(const AnimalDatabase &db);

// Writes a new (`old` empty) or changed tag row and carries the change, in one transaction, into
// the animal's daily rows (animal id, tag, on-test flag by the test period) and, when the scale
// or the tag changed, its events. An empty animal id becomes the tag's default id. Throws Error
// with the farmer's message ("Tag may not be blank", "Animal already exists", "Tag already
// exists on that feeder", …) and then changes nothing. Returns the row as stored.
TagRow postTagRow(AnimalDatabase &db, const std::optional<TagRow> &old, TagRow row);

// Deletes the animal's daily rows, ranking rows, events and tag row, all or none.
void deleteAnimal(AnimalDatabase &db, const TagRow &row);

// Moves the animal's daily rows, events and tag row to scale `feeder`, all or none; its ranking
// rows stay. Throws Error ("Tag already exists on that feeder") when the tag is taken there.
void moveAnimal(AnimalDatabase &db, const TagRow &row, int feeder);

// The on-test flag of a day in a test period (0 for a zero tag).
bool isOnTest(const QDate &day, const TagRow &row);

} // namespace pondra
