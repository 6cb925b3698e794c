/*
 * Reads, edits and deletes rows of EventLog for the event viewer. Visits are found by the OfVisit
 * condition bound with keyValues, so scale, tag and entry time are always bound in that order.
 * Reads build their WHERE clause from an SqlCondition and run through the database with the
 * EventLog table name.
 */
#include "animals/EventQueries.h"

#include "animals/AnimalDatabase.h"
#include "animals/AnimalRange.h"
#include "animals/Tag.h"

namespace pondra {

namespace {

const QString Events = QStringLiteral("EventLog");
// Three placeholders: scale, tag, entry time, as keyValues supplies them.
const QString OfVisit = QStringLiteral(" WHERE \"Pen No\" = ? AND \"Tag No\" = ? AND \"Entry Time\" = ?");

QVariantList keyValues(const VisitKey &key) { return {double(key.penNo), key.tag, double(key.entryTime)}; }

} // namespace

QList<LoggedEvent> loggedEvents(const AnimalDatabase &db, const EventFilter &filter)
{
    SqlCondition condition;
    // A feeder of 0 or below adds no condition.
    if (filter.feeder > 0)
        condition.add(QStringLiteral("\"Pen No\" = ?"), {double(filter.feeder)});
    if (!filter.tag.isEmpty())
        condition.add(QStringLiteral("\"Tag No\" = ?"), {normalizeTag(filter.tag)});
    // Half-open day: entry from the day's first second up to, not including, the next day's first
    // second.
    if (filter.day.isValid())
        condition.add(QStringLiteral("\"Entry Time\" >= ? AND \"Entry Time\" < ?"),
                      {double(startOfDaySeconds(filter.day)), double(startOfDaySeconds(filter.day.addDays(1)))});
    QSqlQuery query = db.exec(QStringLiteral("SELECT \"Tag No\", \"Entry Time\", \"Exit Time\", \"Entry Weight\", "
                                             "\"Exit Weight\", \"Pig Weight\", \"Pen No\", TopupAmount FROM EventLog")
                                  + condition.where() + QStringLiteral(" ORDER BY \"Entry Time\" DESC"),
                              condition.values, Events);
    QList<LoggedEvent> events;
    while (query.next()) {
        LoggedEvent event;
        // Every column is rounded to a whole number for VisitEvent; column 5 is read again
        // unrounded below.
        event.visit = VisitEvent{query.value(0).toString(),         qRound64(query.value(1).toDouble()),
                                 qRound64(query.value(2).toDouble()), qRound64(query.value(3).toDouble()),
                                 qRound64(query.value(4).toDouble()), qRound64(query.value(5).toDouble()),
                                 qRound(query.value(6).toDouble()),   qRound64(query.value(7).toDouble())};
        // Keeps fractions written by setEventWeight, which the rounded visit.pigWeight loses.
        event.pigWeight = query.value(5).toDouble();
        events << event;
    }
    return events;
}

QList<int> eventScales(const AnimalDatabase &db)
{
    QSqlQuery query = db.exec(QStringLiteral("SELECT DISTINCT \"Pen No\" FROM EventLog ORDER BY 1"), {}, Events);
    QList<int> scales;
    while (query.next())
        scales << qRound(query.value(0).toDouble());
    return scales;
}

void setEventWeight(AnimalDatabase &db, const VisitKey &key, double displayWeight, double conv)
{
    // Example: display weight 45.5 with conv 1.0 stores 455; with conv 2.2 it stores about 206.82,
    // unrounded.
    db.exec(QStringLiteral("UPDATE EventLog SET \"Pig Weight\" = ?") + OfVisit,
            QVariantList{displayWeight * 10.0 / conv} + keyValues(key), Events);
}

void deleteEvents(AnimalDatabase &db, const QList<VisitKey> &keys)
{
    WriteTransaction transaction(db);
    // Prepared once and rerun for each key inside the one transaction; an empty list commits
    // without deleting anything.
    QSqlQuery query = db.prepare(QStringLiteral("DELETE FROM EventLog") + OfVisit);
    for (const VisitKey &key : keys)
        db.run(query, keyValues(key), Events);
    transaction.commit();
}

} // namespace pondra
