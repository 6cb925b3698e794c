/*
 * Reads and edits TagTable rows, which link a tag on a feeder to an animal and its test dates. An
 * edit is checked first, then written, and the change is carried into PigTable daily rows and
 * EventLog within one write transaction. A key violation on TagTable is turned into the farmer's
 * message; other errors pass through unchanged.
 */
#include "animals/TestControl.h"

#include "animals/AnimalDatabase.h"
#include "animals/Tag.h"
#include "common/Texts.h"

namespace pondra {

namespace {

const QString Tags = QStringLiteral("TagTable");

// An invalid date is stored as NULL; a valid one is stored as ISO text, which readRow parses back.
QVariant dateValue(const QDate &date) { return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant(); }

// Column order follows the SELECT in tagRows.
TagRow readRow(const QSqlQuery &query)
{
    TagRow row;
    row.feeder = query.value(0).toInt();
    row.tag = query.value(1).toString();
    row.animal = query.value(2).toString();
    row.onTest = QDate::fromString(query.value(3).toString(), Qt::ISODate);
    row.offTest = QDate::fromString(query.value(4).toString(), Qt::ISODate);
    row.pen = query.value(5).toString();
    return row;
}

// The checks made before a row is written; each failure is the message the farmer sees.
void checkRow(const AnimalDatabase &db, const std::optional<TagRow> &old, const TagRow &row)
{
    if (!row.onTest.isValid())
        throw Error(tr("On test date may not be left blank"));
    // The animal check runs for a new row, or when an edit changes the animal or the feeder. It
    // looks for another row with the same feeder and animal, excluding the row being edited. For a
    // new row, the excluded key is feeder -1 with an empty tag.
    const bool renamed = !old || old->animal != row.animal || old->feeder != row.feeder;
    if (renamed && db.value(QStringLiteral("SELECT 1 FROM TagTable WHERE feeder = ? AND animal = ? AND NOT (feeder = ? AND tag = ?)"),
                            {row.feeder, row.animal, old ? old->feeder : -1, old ? old->tag : QString()}, Tags)
                       .isValid())
        throw Error(tr("Animal already exists"));
}

void writeRow(const AnimalDatabase &db, const std::optional<TagRow> &old, const TagRow &row)
{
    const QVariantList values{row.feeder, row.tag, row.animal, dateValue(row.onTest), dateValue(row.offTest), row.pen};
    // An edit updates the row by its old key, so the feeder and tag themselves may change.
    if (old)
        db.exec(QStringLiteral("UPDATE TagTable SET feeder = ?, tag = ?, animal = ?, ontest = ?, offtest = ?, Pen = ? "
                               "WHERE feeder = ? AND tag = ?"),
                values + QVariantList{old->feeder, old->tag}, Tags);
    else
        db.exec(QStringLiteral("INSERT INTO TagTable (feeder, tag, animal, ontest, offtest, Pen) VALUES (?, ?, ?, ?, ?, ?)"),
                values, Tags);
}

void carryIntoDailyRows(const AnimalDatabase &db, const TagRow &old, const TagRow &row)
{
    // Matches daily rows by the old feeder and animal. A zero tag sets ontest to 0. Otherwise
    // ontest is 1 when the row's date lies from the on-test date through the off-test date, with a
    // NULL off-test date leaving the end open.
    db.exec(QStringLiteral("UPDATE PigTable SET animal = ?, tag = ?, ontest = CASE WHEN ? THEN 0 "
                           "WHEN date >= ? AND (? IS NULL OR date <= ?) THEN 1 ELSE 0 END "
                           "WHERE feeder = ? AND animal = ?"),
            {row.animal, row.tag, isZeroTag(row.tag), dateValue(row.onTest), dateValue(row.offTest),
             dateValue(row.offTest), old.feeder, old.animal},
            QStringLiteral("PigTable"));
}

void carryIntoEvents(const AnimalDatabase &db, const TagRow &old, int feeder, const QString &tag)
{
    // EventLog is keyed by pen and tag number, with the pen number bound as a double. Only the key
    // columns are rewritten.
    db.exec(QStringLiteral("UPDATE EventLog SET \"Pen No\" = ?, \"Tag No\" = ? WHERE \"Tag No\" = ? AND \"Pen No\" = ?"),
            {double(feeder), tag, old.tag, double(old.feeder)}, QStringLiteral("EventLog"));
}

// A repeated key in the tag table means the tag is taken at that scale.
template <typename Work> void keyed(Work work)
{
    try {
        work();
    } catch (const KeyViolationError &e) {
        // Key violations from other tables are rethrown unchanged.
        if (e.table() == Tags)
            throw Error(tr("Tag already exists on that feeder"));
        throw;
    }
}

} // namespace

QList<TagRow> tagRows(const AnimalDatabase &db, int feeder, bool withZeroTags)
{
    QString sql = QStringLiteral("SELECT feeder, tag, animal, ontest, offtest, Pen FROM TagTable WHERE feeder = ?");
    // Excludes both written forms of the zero tag; the results are ordered by tag.
    if (!withZeroTags)
        sql += QStringLiteral(" AND tag <> ? AND tag <> ?");
    QSqlQuery query = db.exec(sql + QStringLiteral(" ORDER BY tag"),
                              withZeroTags ? QVariantList{feeder} : QVariantList{feeder, ZeroTag, ShortZeroTag}, Tags);
    QList<TagRow> rows;
    while (query.next())
        rows << readRow(query);
    return rows;
}

QList<int> tagScales(const AnimalDatabase &db)
{
    // UNION merges feeders from TagTable and HunFdr without duplicates and sorts them.
    QSqlQuery query = db.exec(
        QStringLiteral("SELECT DISTINCT feeder FROM TagTable UNION SELECT Feeder FROM HunFdr ORDER BY 1"), {}, Tags);
    QList<int> scales;
    while (query.next())
        scales << query.value(0).toInt();
    return scales;
}

bool isOnTest(const QDate &day, const TagRow &row)
{
    // A zero tag is never on test; an invalid off-test date leaves the test open-ended.
    return !isZeroTag(row.tag) && day >= row.onTest && (!row.offTest.isValid() || day <= row.offTest);
}

TagRow postTagRow(AnimalDatabase &db, const std::optional<TagRow> &old, TagRow row)
{
    // Blankness is tested before normalizing, since a blank tag would otherwise become the zero
    // tag.
    if (row.tag.trimmed().isEmpty())
        throw Error(tr("Tag may not be blank"));
    row.tag = normalizeTag(row.tag);
    if (row.animal.trimmed().isEmpty())
        row.animal = defaultAnimalId(row.tag);
    // The checks run before the transaction opens, so a rejected row writes nothing.
    checkRow(db, old, row);
    keyed([&] {
        WriteTransaction transaction(db);
        writeRow(db, old, row);
        if (old) {
            carryIntoDailyRows(db, *old, row);
            // EventLog rows are rewritten only when the feeder or tag changes, since those are the
            // only EventLog columns touched.
            if (old->feeder != row.feeder || old->tag != row.tag)
                carryIntoEvents(db, *old, row.feeder, row.tag);
        }
        transaction.commit();
    });
    // Returns the row as stored, with its normalized tag and filled-in animal id.
    return row;
}

void deleteAnimal(AnimalDatabase &db, const TagRow &row)
{
    WriteTransaction transaction(db);
    db.exec(QStringLiteral("DELETE FROM PigTable WHERE feeder = ? AND tag = ?"), {row.feeder, row.tag},
            QStringLiteral("PigTable"));
    db.exec(QStringLiteral("DELETE FROM Ranking WHERE feeder = ? AND tag = ?"), {row.feeder, row.tag},
            QStringLiteral("Ranking"));
    db.exec(QStringLiteral("DELETE FROM EventLog WHERE \"Pen No\" = ? AND \"Tag No\" = ?"), {double(row.feeder), row.tag},
            QStringLiteral("EventLog"));
    // The TagTable row is deleted last, inside the same transaction; a failure in any delete
    // before the commit leaves every table unchanged.
    db.exec(QStringLiteral("DELETE FROM TagTable WHERE feeder = ? AND tag = ?"), {row.feeder, row.tag}, Tags);
    transaction.commit();
}

void moveAnimal(AnimalDatabase &db, const TagRow &row, int feeder)
{
    // Moving to the same feeder does nothing.
    if (feeder == row.feeder)
        return;
    // A TagTable key violation here means the tag already exists on the target feeder.
    keyed([&] {
        WriteTransaction transaction(db);
        db.exec(QStringLiteral("UPDATE TagTable SET feeder = ? WHERE feeder = ? AND tag = ?"), {feeder, row.feeder, row.tag},
                Tags);
        db.exec(QStringLiteral("UPDATE PigTable SET feeder = ? WHERE animal = ? AND feeder = ?"),
                {feeder, row.animal, row.feeder}, QStringLiteral("PigTable"));
        carryIntoEvents(db, row, feeder, row.tag);
        transaction.commit();
    });
}

} // namespace pondra
