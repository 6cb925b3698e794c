/*
 * Reads "Events.dat" files into visits and appends the new ones to the staging table tmplog. Each
 * line is parsed by parseEventsLine; visits without an entry time or with one later than `now` are
 * counted and dropped. Duplicates are found by normalized tag and entry time against EventLog, the
 * staging table when it exists, and earlier lines of the same file. All accepted visits are
 * written by one stageEvents call after the whole file was read, so a bad line stages nothing.
 */
#include "animals/EventStaging.h"

#include "animals/AnimalDatabase.h"
#include "animals/Tag.h"
#include "common/DayNumber.h"
#include "common/Texts.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace pondra {

namespace {

constexpr int MaxAddress = 255;
// readLine reads at most one byte less than this, so a line of 4095 bytes or more is too long.
constexpr qint64 MaxLineLength = 4096;

using VisitKey = QPair<QString, qint64>;

// The key here is the normalized tag and the rounded entry time; the scale is not part of it.
QSet<VisitKey> recordedVisits(const AnimalDatabase &db, const QString &table)
{
    QSet<VisitKey> keys;
    QSqlQuery query = db.exec(QStringLiteral("SELECT \"Tag No\", \"Entry Time\" FROM %1").arg(table), {}, table);
    while (query.next())
        keys.insert({normalizeTag(query.value(0).toString()), qRound64(query.value(1).toDouble())});
    return keys;
}

} // namespace

void stageEvents(AnimalDatabase &db, const QList<VisitEvent> &events)
{
    // Attached before the transaction starts, so the insert can name tmplog.tmplog.
    db.attachStaging();
    const QString table = AnimalSchema::table(AnimalTable::Tmplog).fileName;
    WriteTransaction transaction(db);
    // The values follow tmplog's column order: tag, entry, exit, entry weight, exit weight, pig
    // weight, scale, top-up.
    QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO tmplog.tmplog VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const VisitEvent &e : events) {
        db.run(insert,
               {normalizeTag(e.tag), double(e.entryTime), double(e.exitTime), double(e.entryWeight), double(e.exitWeight),
                double(e.pigWeight), double(e.penNo), double(e.topupAmount)},
               table);
    }
    transaction.commit();
}

bool isStageable(const VisitEvent &event, const QDateTime &now)
{
    // An entry time of 0 or less fails; `now` is turned into scale seconds through its day number
    // before comparing.
    return event.entryTime > 0 && event.entryTime <= DayNumber::toScaleSeconds(DayNumber::fromDateTime(now));
}

VisitEvent parseEventsLine(const QString &line)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression digits(QStringLiteral("^\\d*$"));
    // Splits on any run of whitespace and drops empty pieces, so leading blanks and tabs do no
    // harm.
    const QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
    // A blank tag ("%15s" of an empty text) leaves seven fields.
    if (fields.size() != 8 && fields.size() != 7)
        throw Error(tr("expected 8 fields, found %1").arg(fields.size()));
    // With eight fields field 1 is the tag and is skipped below; either way `numbers` ends with
    // seven values, from address to top-up.
    const bool hasTag = fields.size() == 8;
    QList<qint64> numbers;
    for (int i = 0; i < fields.size(); ++i) {
        if (hasTag && i == 1)
            continue;
        bool ok = false;
        // Only base-10 whole numbers pass; a sign is accepted, and only the address range is
        // checked here.
        numbers << fields.at(i).toLongLong(&ok);
        if (!ok)
            throw Error(tr("\"%1\" is not a whole number").arg(fields.at(i)));
    }
    VisitEvent event;
    event.tag = hasTag ? fields.at(1) : QString();
    // An empty tag matches the digit pattern, so a blank tag is accepted; "12a" or a tag longer
    // than TagLength is rejected.
    if (event.tag.size() > TagLength || !digits.match(event.tag).hasMatch())
        throw Error(tr("\"%1\" is not a tag of up to 15 digits").arg(event.tag));
    if (numbers.at(0) < 1 || numbers.at(0) > MaxAddress)
        throw Error(tr("scale address %1 is outside 1 to 255").arg(numbers.at(0)));
    event.penNo = int(numbers.at(0));
    event.entryTime = numbers.at(1);
    event.exitTime = numbers.at(2);
    event.entryWeight = numbers.at(3);
    event.exitWeight = numbers.at(4);
    event.pigWeight = numbers.at(5);
    event.topupAmount = numbers.at(6);
    return event;
}

ImportResult importEventsFile(AnimalDatabase &db, const QString &path, const QDateTime &now)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(tr("Cannot read %1: %2").arg(path, file.errorString()));

    ImportResult result;
    QList<VisitEvent> events;
    QSet<VisitKey> known = recordedVisits(db, QStringLiteral("EventLog"));
    // The staging table is read only when it exists, after attaching it.
    if (db.stagingExists()) {
        db.attachStaging();
        known.unite(recordedVisits(db, QStringLiteral("tmplog.tmplog")));
    }
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QByteArray raw = file.readLine(MaxLineLength);
        // A last line of 4095 bytes without a newline is also reported as too long.
        if (raw.size() >= MaxLineLength - 1 && !raw.endsWith('\n'))
            throw Error(tr("%1, line %2: the line is too long").arg(path).arg(lineNumber));
        // Latin-1 maps every byte to a character, so decoding never fails; trimmed also strips the
        // CR of a CRLF line end.
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.isEmpty())
            continue;
        VisitEvent event;
        try {
            event = parseEventsLine(line);
        } catch (const Error &e) {
            // The Error gains the path and line number and ends the import; nothing has been
            // staged yet.
            throw Error(QStringLiteral("%1, line %2: %3").arg(path).arg(lineNumber).arg(e.message()));
        }
        if (!isStageable(event, now)) {
            ++result.notStageable;
            continue;
        }
        const VisitKey key{normalizeTag(event.tag), event.entryTime};
        if (known.contains(key)) {
            ++result.alreadyRecorded;
            continue;
        }
        // Added to `known` so the same visit later in this file counts as already recorded.
        known.insert(key);
        events << event;
    }
    // With no new visits the staging table is neither attached nor written.
    if (!events.isEmpty())
        stageEvents(db, events);
    result.staged = int(events.size());
    return result;
}

} // namespace pondra
