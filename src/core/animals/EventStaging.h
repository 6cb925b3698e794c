#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QSet>
#include <QString>

namespace pondra {

class AnimalDatabase;

// One visit as the scale reports it and as EventLog and the staging table hold it.
struct VisitEvent {
    QString tag;
    qint64 entryTime = 0;    // seconds since 1970 on the scale's clock
    qint64 exitTime = 0;
    qint64 entryWeight = 0;  // feed weights in grams
    qint64 exitWeight = 0;
    qint64 pigWeight = 0;    // tenths of a kilogram
    int penNo = 0;           // the scale's address
    qint64 topupAmount = 0;
};

// What makes two reports the same visit: the scale, the tag (as stored) and the entry time. Two
// scales can log an unread tag in the same second.
struct VisitKey {
    int penNo = 0;
    QString tag;
    qint64 entryTime = 0;
    friend bool operator==(const VisitKey &, const VisitKey &) = default;
    friend size_t qHash(const VisitKey &key, size_t seed = 0) { return qHashMulti(seed, key.penNo, key.tag, key.entryTime); }
};
VisitKey visitKey(const VisitEvent &event);
// The visits held by `table` (EventLog or "tmplog.tmplog").
QSet<VisitKey> recordedVisits(const AnimalDatabase &db, const QString &table);
// True when EventLog holds the visit.
bool isLogged(const AnimalDatabase &db, const VisitKey &key);

// Appends events to the staging table (creating it), in the order given, in one transaction.
void stageEvents(AnimalDatabase &db, const QList<VisitEvent> &events);

// A visit is staged only when it has an entry time and that time is not later than `now`.
bool isStageable(const VisitEvent &event, const QDateTime &now);

// One line of "Events.dat": address, tag, entry, exit, entry weight, exit weight, platform
// weight and top-up amount, separated by blanks. Throws Error for a line of another form or a
// number outside what its field can hold.
VisitEvent parseEventsLine(const QString &line);
// An SQL condition on a row of the staging table (or EventLog): true when every number lies in
// the range parseEventsLine accepts, so folding it cannot overflow.
QString inRangeCondition();
// The same from the line's bytes as the file holds them; a NUL byte makes the line damaged.
VisitEvent parseEventsFileLine(const QByteArray &raw);
// The line of `event`, in the form parseEventsLine reads.
QString eventsLine(const VisitEvent &event);

struct ImportResult {
    int staged = 0;
    int alreadyRecorded = 0;  // in EventLog or the staging table already
    int notStageable = 0;     // no entry time, or one in the future
};

// Stages the visits of an "Events.dat" file that are not recorded yet, so that importing the
// same file twice counts nothing twice. Throws Error naming the file and line on bad input.
ImportResult importEventsFile(AnimalDatabase &db, const QString &path, const QDateTime &now);

} // namespace pondra
