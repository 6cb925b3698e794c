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
constexpr qint64 MaxLineLength = 4096;

} // namespace

VisitKey visitKey(const VisitEvent &event)
{
    return {event.penNo, normalizeTag(event.tag), event.entryTime};
}

QSet<VisitKey> recordedVisits(const AnimalDatabase &db, const QString &table)
{
    QSet<VisitKey> keys;
    QSqlQuery query =
        db.exec(QStringLiteral("SELECT \"Pen No\", \"Tag No\", \"Entry Time\" FROM %1").arg(table), {}, table);
    while (query.next())
        keys.insert({qRound(query.value(0).toDouble()), normalizeTag(query.value(1).toString()),
                     qRound64(query.value(2).toDouble())});
    return keys;
}

bool isLogged(const AnimalDatabase &db, const VisitKey &key)
{
    return db
        .value(QStringLiteral("SELECT 1 FROM EventLog WHERE \"Pen No\" = ? AND \"Tag No\" = ? AND \"Entry Time\" = ?"),
               {double(key.penNo), key.tag, double(key.entryTime)}, QStringLiteral("EventLog"))
        .isValid();
}

void stageEvents(AnimalDatabase &db, const QList<VisitEvent> &events)
{
    db.attachStaging();
    const QString table = AnimalSchema::table(AnimalTable::Tmplog).fileName;
    WriteTransaction transaction(db);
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
    return event.entryTime > 0 && event.entryTime <= DayNumber::toScaleSeconds(DayNumber::fromDateTime(now));
}

namespace {

// The range each number of a visit can hold: what the scale's visit record can carry. In the
// order of an "Events.dat" line, with the staging table's field of each.
struct FieldRange {
    const char *name;
    const char *field;
    qint64 low;
    qint64 high;
};
constexpr FieldRange NumberFields[] = {
    {"scale address", "Pen No", 1, MaxAddress},
    {"entry time", "Entry Time", 0, 0xFFFFFFFFLL},
    {"exit time", "Exit Time", 0, 0xFFFFFFFFLL},
    {"entry weight", "Entry Weight", -32767, 32767},
    {"exit weight", "Exit Weight", -32767, 32767},
    {"platform weight", "Pig Weight", 0, 0xFFFF},
    {"top-up amount", "TopupAmount", 0, 0xFFFF},
};

} // namespace

VisitEvent parseEventsLine(const QString &line)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression digits(QStringLiteral("^\\d*$"));
    const QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
    // A blank tag ("%15s" of an empty text) leaves seven fields.
    if (fields.size() != 8 && fields.size() != 7)
        throw Error(tr("expected 8 fields, found %1").arg(fields.size()));
    const bool hasTag = fields.size() == 8;
    QList<qint64> numbers;
    for (int i = 0; i < fields.size(); ++i) {
        if (hasTag && i == 1)
            continue;
        bool ok = false;
        const qint64 number = fields.at(i).toLongLong(&ok);
        if (!ok)
            throw Error(tr("\"%1\" is not a whole number").arg(fields.at(i)));
        const FieldRange &range = NumberFields[numbers.size()];
        if (number < range.low || number > range.high)
            throw Error(tr("the %1 %2 is outside %3 to %4")
                            .arg(QLatin1String(range.name)).arg(number).arg(range.low).arg(range.high));
        numbers << number;
    }
    VisitEvent event;
    event.tag = hasTag ? fields.at(1) : QString();
    if (event.tag.size() > TagLength || !digits.match(event.tag).hasMatch())
        throw Error(tr("\"%1\" is not a tag of up to 15 digits").arg(event.tag));
    event.penNo = int(numbers.at(0));
    event.entryTime = numbers.at(1);
    event.exitTime = numbers.at(2);
    event.entryWeight = numbers.at(3);
    event.exitWeight = numbers.at(4);
    event.pigWeight = numbers.at(5);
    event.topupAmount = numbers.at(6);
    return event;
}

QString inRangeCondition()
{
    QStringList terms;
    for (const FieldRange &range : NumberFields) {
        // An empty field reads as 0; text compares above every number, so it is out of range.
        terms << QStringLiteral("COALESCE(%1, 0) BETWEEN %2 AND %3")
                     .arg(AnimalSchema::quoted(QLatin1String(range.field)))
                     .arg(range.low)
                     .arg(range.high);
    }
    return QLatin1Char('(') + terms.join(QLatin1String(" AND ")) + QLatin1Char(')');
}

VisitEvent parseEventsFileLine(const QByteArray &raw)
{
    // A NUL would cut the tag short for some readers: such a line is damaged, not a visit.
    if (raw.contains('\0'))
        throw Error(QStringLiteral("the line holds a NUL byte"));
    return parseEventsLine(QString::fromLatin1(raw).trimmed());
}

QString eventsLine(const VisitEvent &event)
{
    return QString::asprintf("%3d %15s %10lld %10lld %5lld %5lld %5lld %5lld", event.penNo,
                             event.tag.toLatin1().constData(), event.entryTime, event.exitTime, event.entryWeight,
                             event.exitWeight, event.pigWeight, event.topupAmount);
}

ImportResult importEventsFile(AnimalDatabase &db, const QString &path, const QDateTime &now)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(tr("Cannot read %1: %2").arg(path, file.errorString()));

    ImportResult result;
    QList<VisitEvent> events;
    QSet<VisitKey> known = recordedVisits(db, QStringLiteral("EventLog"));
    if (db.stagingExists()) {
        db.attachStaging();
        known.unite(recordedVisits(db, QStringLiteral("tmplog.tmplog")));
    }
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QByteArray raw = file.readLine(MaxLineLength);
        if (raw.size() >= MaxLineLength - 1 && !raw.endsWith('\n'))
            throw Error(tr("%1, line %2: the line is too long").arg(path).arg(lineNumber));
        if (raw.trimmed().isEmpty())
            continue;
        VisitEvent event;
        try {
            event = parseEventsFileLine(raw);
        } catch (const Error &e) {
            throw Error(QStringLiteral("%1, line %2: %3").arg(path).arg(lineNumber).arg(e.message()));
        }
        if (!isStageable(event, now)) {
            ++result.notStageable;
            continue;
        }
        const VisitKey key = visitKey(event);
        if (known.contains(key)) {
            ++result.alreadyRecorded;
            continue;
        }
        known.insert(key);
        events << event;
    }
    if (!events.isEmpty())
        stageEvents(db, events);
    result.staged = int(events.size());
    return result;
}

} // namespace pondra
