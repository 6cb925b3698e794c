#pragma once

#include "animals/EventStaging.h"

#include <QDate>
#include <QList>

namespace pondra {

class AnimalDatabase;

// Which logged visits the event viewer lists: one scale's (0: any scale), optionally one tag's
// and one day's (entry from 00:00 of the day to before 00:00 of the next).
struct EventFilter {
    int feeder = 0;
    QString tag;  // empty: every tag
    QDate day;    // invalid: every day
};

// The logged visits of the filter, newest entry first. Pig weights keep their fractions.
struct LoggedEvent {
    VisitEvent visit;
    double pigWeight = 0.0;  // tenths of a kilogram
};
QList<LoggedEvent> loggedEvents(const AnimalDatabase &db, const EventFilter &filter);
// The scales that logged visits, ascending.
QList<int> eventScales(const AnimalDatabase &db);

// Sets the visit's animal weight (display weight × 10 ÷ `conv`, not rounded); the visit is
// found by its scale, tag and entry time.
void setEventWeight(AnimalDatabase &db, const VisitKey &key, double displayWeight, double conv);
// Deletes the visits, all or none; their daily rows stay as they were.
void deleteEvents(AnimalDatabase &db, const QList<VisitKey> &keys);

} // namespace pondra
