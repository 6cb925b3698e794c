/*
 * Turns the staged visit events of the attached tmplog table into stored data in two phases, both
 * run by SummarizeEvents. copyToEventLog copies the staged rows into EventLog in chunks inside one
 * transaction and returns the rowid it reached. foldDailyTotals then reads the staged rows up to
 * that rowid in batches and folds each batch into TagTable, Ranking and PigTable through a fresh
 * EventFolder; it flushes the folder and deletes the folded rows from the staging table in the
 * same transaction. EventFolder loads each row it needs once into its hashes, changes it in memory
 * and marks it dirty, and flush writes back only the dirty rows. The staging table must be
 * attached before either phase runs, and only rows already in EventLog are folded and removed.
 */
#include "animals/Summarizer.h"

#include "animals/AnimalDatabase.h"
#include "animals/Tag.h"
#include "common/DayNumber.h"
#include "common/Interaction.h"
#include "common/Texts.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace pondra {

namespace {

// The table name passed along with every statement on the staging table.
const QString StagingTable = QStringLiteral("tmplog");

// One animal's key in TagTable and Ranking: the scale and the normalized tag.
struct AnimalKey {
    int feeder;
    QString tag;
    bool operator==(const AnimalKey &) const = default;
};
// QHash finds this overload for its keys; equal keys give equal hashes because every compared
// field is hashed.
size_t qHash(const AnimalKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.feeder, key.tag);
}

// One daily row's key. The date is the ISO text as stored, so it matches PigTable directly.
struct DayKey {
    int feeder;
    QString tag;
    QString date;
    bool operator==(const DayKey &) const = default;
};
size_t qHash(const DayKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.feeder, key.tag, key.date);
}

// exists means the tag is known, either from the table or created here. stored decides between
// UPDATE and INSERT in flush, and dirty marks the entries flush must write.
struct TagEntry {
    bool exists = false;
    bool stored = false;   // the row is in TagTable already
    bool dirty = false;
    QString animal;
    QString ontest;
    QString offtest;
};

// One weighed visit in Ranking; count is the creation order number taken from m_nextCount.
struct RankingRow {
    QString date;
    qint64 weight = 0;
    qint64 count = 0;
    QString animal;
};

// All Ranking rows of one animal; dirty makes flush replace every one of them.
struct AnimalRanking {
    QList<RankingRow> rows;
    bool dirty = false;
};

// Running totals of one PigTable day. consumed and occupancy are sums over the day's visits, and
// weight is the first visit's weight or the day's median.
struct DailyRow {
    bool exists = false;
    bool stored = false;
    bool dirty = false;
    QString animal;
    qint64 consumed = 0;
    qint64 visits = 0;
    double occupancy = 0;
    qint64 weight = 0;
    int ontest = 0;
};

// The calendar day of a scale time, as the stored ISO date text.
class DayOfSeconds {
public:
    // Floors towards negative infinity, so times before the scale epoch fall on the right day: -1
    // gives (-1 - SecondsPerDay + 1) / SecondsPerDay = -1, not 0. The returned reference stays
    // valid only until a call for another day replaces the text.
    const QString &operator()(qint64 seconds)
    {
        const qint64 day = seconds >= 0 ? seconds / DayNumber::SecondsPerDay
                                        : (seconds - DayNumber::SecondsPerDay + 1) / DayNumber::SecondsPerDay;
        // m_day starts at 0, so the empty text forces the first computation even for day 0.
        if (day != m_day || m_text.isEmpty()) {
            m_day = day;
            m_text = DayNumber::toDate(DayNumber::fromScaleSeconds(day * DayNumber::SecondsPerDay))
                         .toString(Qt::ISODate);
        }
        return m_text;
    }

private:
    qint64 m_day = 0;
    QString m_text;
};

// Folds events into the tables by the one-event-at-a-time rules, holding the rows it touches in
// memory; flush() writes them back inside the caller's transaction.
class EventFolder {
public:
    explicit EventFolder(const AnimalDatabase &db);

    void SummarizeEvent(int feeder, const QString &tag, qint64 entryTime, qint64 visitWeight, qint64 consumed,
                        qint64 exitTime);
    bool EnsureTagEntry(int feeder, const QString &tag, qint64 entryTime);
    void RecordRankingWeight(int feeder, const QString &tag, qint64 entryTime, const QString &animal,
                             qint64 visitWeight);
    // The lower median of the day's weighed visits; none when no visit of the day was weighed.
    std::optional<qint64> DailyMedianWeight(int feeder, const QString &tag, qint64 entryTime);

    void flush();

private:
    TagEntry &tagEntry(const AnimalKey &key);
    AnimalRanking &ranking(const AnimalKey &key);
    DailyRow &dailyRow(const DayKey &key);
    static bool onTest(const QString &day, const TagEntry &entry);

    // Held by reference, so the database must outlive the folder.
    const AnimalDatabase &m_db;
    DayOfSeconds m_dayOf;
    // The next Count to hand out; it only grows within one folder.
    qint64 m_nextCount = 1;
    // Caches every key looked up, including keys missing from the table, so each key is read from
    // the database at most once per folder. A reference into one of these hashes stays valid only
    // until that same hash gets a new key.
    QHash<AnimalKey, TagEntry> m_tags;
    QHash<AnimalKey, AnimalRanking> m_rankings;
    QHash<DayKey, DailyRow> m_days;
    // Prepared once and reused; each lookup calls finish() after reading so the query can run
    // again.
    QSqlQuery m_selectTag, m_selectRanking, m_selectDay;
};

// Prepares the three lookups once; an empty Ranking table makes the first Count 1.
EventFolder::EventFolder(const AnimalDatabase &db)
    : m_db(db),
      m_selectTag(db.prepare(QStringLiteral("SELECT animal, ontest, offtest FROM TagTable WHERE feeder = ? AND tag = ?"))),
      m_selectRanking(db.prepare(QStringLiteral(
          "SELECT date, Weight, Count, animal FROM Ranking WHERE feeder = ? AND tag = ? ORDER BY Weight, Count"))),
      m_selectDay(db.prepare(QStringLiteral("SELECT animal, consumed, visits, occupancy, weight, ontest FROM PigTable "
                                            "WHERE feeder = ? AND date = ? AND tag = ?")))
{
    // Count numbers the ranking rows in the order they were made (the tie-break of equal weights).
    m_nextCount = db.value(QStringLiteral("SELECT COALESCE(MAX(Count), 0) + 1 FROM Ranking"), {},
                           QStringLiteral("Ranking"))
                      .toLongLong();
}

TagEntry &EventFolder::tagEntry(const AnimalKey &key)
{
    auto found = m_tags.find(key);
    if (found != m_tags.end())
        return *found;
    // A tag missing from TagTable is still cached, with exists false, so EnsureTagEntry can create
    // it and flush can insert it.
    TagEntry entry;
    m_db.run(m_selectTag, {key.feeder, key.tag}, QStringLiteral("TagTable"));
    if (m_selectTag.next()) {
        entry.exists = entry.stored = true;
        entry.animal = m_selectTag.value(0).toString();
        entry.ontest = m_selectTag.value(1).toString();
        entry.offtest = m_selectTag.value(2).toString();
    }
    m_selectTag.finish();
    return *m_tags.insert(key, entry);
}

AnimalRanking &EventFolder::ranking(const AnimalKey &key)
{
    auto found = m_rankings.find(key);
    if (found != m_rankings.end())
        return *found;
    AnimalRanking ranking;
    // Rows arrive ordered by weight, then by Count.
    m_db.run(m_selectRanking, {key.feeder, key.tag}, QStringLiteral("Ranking"));
    while (m_selectRanking.next()) {
        ranking.rows.append({m_selectRanking.value(0).toString(), m_selectRanking.value(1).toLongLong(),
                             m_selectRanking.value(2).toLongLong(), m_selectRanking.value(3).toString()});
    }
    m_selectRanking.finish();
    return *m_rankings.insert(key, ranking);
}

DailyRow &EventFolder::dailyRow(const DayKey &key)
{
    auto found = m_days.find(key);
    if (found != m_days.end())
        return *found;
    DailyRow row;
    // The parameters follow the statement's order: feeder, date, tag.
    m_db.run(m_selectDay, {key.feeder, key.date, key.tag}, QStringLiteral("PigTable"));
    if (m_selectDay.next()) {
        row.exists = row.stored = true;
        row.animal = m_selectDay.value(0).toString();
        row.consumed = m_selectDay.value(1).toLongLong();
        row.visits = m_selectDay.value(2).toLongLong();
        row.occupancy = m_selectDay.value(3).toDouble();
        row.weight = m_selectDay.value(4).toLongLong();
        row.ontest = m_selectDay.value(5).toInt();
    }
    m_selectDay.finish();
    return *m_days.insert(key, row);
}

bool EventFolder::EnsureTagEntry(int feeder, const QString &tag, qint64 entryTime)
{
    TagEntry &entry = tagEntry({feeder, tag});
    const bool known = entry.exists;
    // A tag seen for the first time gets the default animal id and goes on test on the day of this
    // event, with no off-test day.
    if (!known) {
        entry.exists = true;
        entry.dirty = true;
        entry.animal = defaultAnimalId(tag);
        entry.ontest = m_dayOf(entryTime);
        entry.offtest.clear();
    }
    // A known tag with an empty animal id also gets the default id, and flush rewrites it.
    if (entry.animal.isEmpty()) {
        entry.animal = defaultAnimalId(tag);
        entry.dirty = true;
    }
    // Returns whether the tag was known before this call.
    return known;
}

void EventFolder::RecordRankingWeight(int feeder, const QString &tag, qint64 entryTime, const QString &animal,
                                      qint64 visitWeight)
{
    // A visit that was not weighed (weight 0) leaves the ranking untouched.
    if (visitWeight == 0)
        return;
    const QString &day = m_dayOf(entryTime);
    AnimalRanking &rows = ranking({feeder, tag});
    // The table keeps only the current day of each animal.
    rows.rows.removeIf([&day](const RankingRow &row) { return row.date < day; });
    // ISO dates compare as text in date order, so rows of earlier days are dropped and rows of the
    // same or a later day stay. The new row gets the next Count.
    rows.rows.append({day, visitWeight, m_nextCount++, animal});
    rows.dirty = true;
}

std::optional<qint64> EventFolder::DailyMedianWeight(int feeder, const QString &tag, qint64 entryTime)
{
    const QString &day = m_dayOf(entryTime);
    QList<const RankingRow *> ofDay;
    for (const RankingRow &row : ranking({feeder, tag}).rows) {
        if (row.date == day)
            ofDay.append(&row);
    }
    if (ofDay.isEmpty())
        return std::nullopt;
    // On equal weights the older row, by Count, sorts first.
    std::sort(ofDay.begin(), ofDay.end(), [](const RankingRow *a, const RankingRow *b) {
        return a->weight != b->weight ? a->weight < b->weight : a->count < b->count;
    });
    const qsizetype n = ofDay.size();
    // The lower median: weights 50, 52, 54 and 60 give n = 4, k = 1 and so 52. Three weights give
    // the middle one.
    const qsizetype k = n % 2 == 1 ? n / 2 : n / 2 - 1;
    return ofDay.at(k)->weight;
}

bool EventFolder::onTest(const QString &day, const TagEntry &entry)
{
    // An empty on-test or off-test day leaves that side open. Both bounds are inclusive and are
    // compared as ISO text.
    return (entry.ontest.isEmpty() || day >= entry.ontest) && (entry.offtest.isEmpty() || day <= entry.offtest);
}

void EventFolder::SummarizeEvent(int feeder, const QString &rawTag, qint64 entryTime, qint64 visitWeight,
                                 qint64 consumed, qint64 exitTime)
{
    // Normalizing first makes the cache keys match the stored form of the tag.
    const QString tag = normalizeTag(rawTag);
    // The tag entry is made first so that its animal id is set for the ranking row and for a new
    // daily row. The visit is ranked before the median is taken, so it counts in the median.
    EnsureTagEntry(feeder, tag, entryTime);
    const TagEntry &entry = tagEntry({feeder, tag});
    RecordRankingWeight(feeder, tag, entryTime, entry.animal, visitWeight);

    const QString day = m_dayOf(entryTime);
    DailyRow &row = dailyRow({feeder, tag, day});
    // The visit's length in seconds, which is added to occupancy.
    const qint64 duration = exitTime - entryTime;
    if (row.exists) {
        row.visits += 1;
        row.occupancy += double(duration);
        row.consumed += consumed;
        // The day's weight becomes the lower median of all its weighed visits so far; a day with
        // no weighed visit keeps its weight.
        if (const auto median = DailyMedianWeight(feeder, tag, entryTime))
            row.weight = *median;
    } else {
        row.exists = true;
        row.animal = entry.animal;
        row.consumed = consumed;
        row.visits = 1;
        row.occupancy = double(duration);
        // A new day starts from this visit alone. Its on-test flag is decided here, once, from the
        // tag's on-test and off-test days.
        row.weight = visitWeight;
        row.ontest = onTest(day, entry) ? 1 : 0;
    }
    row.dirty = true;
}

void EventFolder::flush()
{
    // Must run inside the caller's transaction. Tags are written first, then rankings, then days.
    const QString tagTable = QStringLiteral("TagTable");
    QSqlQuery insertTag = m_db.prepare(
        QStringLiteral("INSERT INTO TagTable (feeder, tag, animal, ontest, offtest) VALUES (?, ?, ?, ?, NULL)"));
    QSqlQuery updateTag = m_db.prepare(QStringLiteral("UPDATE TagTable SET animal = ? WHERE feeder = ? AND tag = ?"));
    for (auto it = m_tags.cbegin(); it != m_tags.cend(); ++it) {
        if (!it->dirty)
            continue;
        // A stored tag has only its animal id updated; a new tag is inserted with its on-test day
        // and no off-test day.
        if (it->stored)
            m_db.run(updateTag, {it->animal, it.key().feeder, it.key().tag}, tagTable);
        else
            m_db.run(insertTag, {it.key().feeder, it.key().tag, it->animal, it->ontest}, tagTable);
    }

    const QString rankingTable = QStringLiteral("Ranking");
    QSqlQuery clearRanking = m_db.prepare(QStringLiteral("DELETE FROM Ranking WHERE feeder = ? AND tag = ?"));
    QSqlQuery insertRanking = m_db.prepare(
        QStringLiteral("INSERT INTO Ranking (feeder, tag, date, Weight, Count, animal) VALUES (?, ?, ?, ?, ?, ?)"));
    for (auto it = m_rankings.cbegin(); it != m_rankings.cend(); ++it) {
        if (!it->dirty)
            continue;
        // A changed ranking replaces all rows of the animal, so rows dropped in memory also leave
        // the table.
        m_db.run(clearRanking, {it.key().feeder, it.key().tag}, rankingTable);
        for (const RankingRow &row : it->rows) {
            m_db.run(insertRanking, {it.key().feeder, it.key().tag, row.date, row.weight, row.count, row.animal},
                     rankingTable);
        }
    }

    const QString pigTable = QStringLiteral("PigTable");
    QSqlQuery insertDay = m_db.prepare(
        QStringLiteral("INSERT INTO PigTable (feeder, date, tag, animal, consumed, visits, occupancy, weight, ontest) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery updateDay = m_db.prepare(
        QStringLiteral("UPDATE PigTable SET consumed = ?, visits = ?, occupancy = ?, weight = ? "
                       "WHERE feeder = ? AND date = ? AND tag = ?"));
    for (auto it = m_days.cbegin(); it != m_days.cend(); ++it) {
        if (!it->dirty)
            continue;
        const DayKey &key = it.key();
        // An update leaves animal and ontest as they were; only a new day writes them.
        if (it->stored) {
            m_db.run(updateDay, {it->consumed, it->visits, it->occupancy, it->weight, key.feeder, key.date, key.tag},
                     pigTable);
        } else {
            m_db.run(insertDay, {key.feeder, key.date, key.tag, it->animal, it->consumed, it->visits, it->occupancy,
                                 it->weight, it->ontest},
                     pigTable);
        }
    }
}

struct StagedRow {
    qint64 rowid = 0;
    int feeder = 0;
    QString tag;
    qint64 entryTime = 0, exitTime = 0, entryWeight = 0, exitWeight = 0, pigWeight = 0;
};

// The next rows of the staging table after `afterRowid` and up to `lastRowid`, in stored order.
QList<StagedRow> readStaged(const AnimalDatabase &db, qint64 afterRowid, qint64 lastRowid, int limit)
{
    // Reads rowids above afterRowid and up to lastRowid, ascending, at most limit rows. Passing
    // the last returned rowid as afterRowid reads the next batch.
    QSqlQuery query = db.exec(
        QStringLiteral("SELECT rowid, \"Pen No\", \"Tag No\", \"Entry Time\", \"Exit Time\", \"Entry Weight\", "
                       "\"Exit Weight\", \"Pig Weight\" FROM tmplog.tmplog WHERE rowid > ? AND rowid <= ? "
                       "ORDER BY rowid LIMIT ?"),
        {afterRowid, lastRowid, limit}, StagingTable);
    QList<StagedRow> rows;
    rows.reserve(limit);
    while (query.next()) {
        // Each number is taken as a whole number.
        rows.append({query.value(0).toLongLong(), int(qRound64(query.value(1).toDouble())), query.value(2).toString(),
                     qRound64(query.value(3).toDouble()), qRound64(query.value(4).toDouble()),
                     qRound64(query.value(5).toDouble()), qRound64(query.value(6).toDouble()),
                     qRound64(query.value(7).toDouble())});
    }
    return rows;
}

qint64 stagedCount(const AnimalDatabase &db, qint64 lastRowid)
{
    // Counts the rows that phase 2 will fold, for the progress range.
    return db.value(QStringLiteral("SELECT COUNT(*) FROM tmplog.tmplog WHERE rowid <= ?"), {lastRowid}, StagingTable)
        .toLongLong();
}

// Fills the tags of staged rows that were not stored filled (rows staged by other means).
void fillStagedTags(const AnimalDatabase &db)
{
    // IS NOT also catches a null tag, whose length is null; a tag with surrounding spaces is
    // caught by the trim test.
    QSqlQuery unfilled = db.exec(QStringLiteral("SELECT rowid, \"Tag No\" FROM tmplog.tmplog WHERE "
                                                "length(\"Tag No\") IS NOT %1 OR \"Tag No\" <> trim(\"Tag No\")")
                                     .arg(TagLength),
                                 {}, StagingTable);
    // The fixed tags are gathered first and written after finish(), so the select is closed before
    // the same table is updated.
    QList<QPair<qint64, QString>> rows;
    while (unfilled.next())
        rows.append({unfilled.value(0).toLongLong(), normalizeTag(unfilled.value(1).toString())});
    unfilled.finish();
    QSqlQuery fill = db.prepare(QStringLiteral("UPDATE tmplog.tmplog SET \"Tag No\" = ? WHERE rowid = ?"));
    for (const auto &[rowid, tag] : rows)
        db.run(fill, {tag, rowid}, StagingTable);
}

// Phase 1: copies staged rows into EventLog (a visit already there is skipped), a chunk of rows
// per statement. Returns the rowid of the last row copied; a cancel stops early.
qint64 copyToEventLog(const AnimalDatabase &db, Progress &progress, int batchSize, SummarizeResult &result)
{
    progress.setStatus(tr("Copying to Eventlog"));
    progress.setRange(result.staged);
    progress.setValue(0);
    // One transaction covers the whole phase: the filled tags and every copied chunk are committed
    // together, also after a cancel.
    WriteTransaction transaction(db);
    fillStagedTags(db);
    // The last staged rowid, read once; the loop ends when it has been copied.
    const qint64 maxRowid =
        db.value(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM tmplog.tmplog"), {}, StagingTable).toLongLong();
    // Finds the last rowid and the row count of the next chunk of up to chunk rows. Rowids can
    // have gaps, so the end is not simply copiedThrough + chunk.
    QSqlQuery chunkEnd = db.prepare(QStringLiteral(
        "SELECT MAX(rowid), COUNT(*) FROM (SELECT rowid FROM tmplog.tmplog WHERE rowid > ? ORDER BY rowid LIMIT ?)"));
    // The SELECT names no target columns, so its column order must match EventLog's. A visit
    // already in EventLog is skipped by OR IGNORE.
    QSqlQuery copy = db.prepare(
        QStringLiteral("INSERT OR IGNORE INTO EventLog SELECT \"Tag No\", \"Entry Time\", \"Exit Time\", "
                       "\"Entry Weight\", \"Exit Weight\", \"Pig Weight\", \"Pen No\", TopupAmount "
                       "FROM tmplog.tmplog WHERE rowid > ? AND rowid <= ? ORDER BY rowid"));
    // Example: 2500 staged rows with consecutive rowids and a batch size of 5000 give chunks of
    // 1000 ending at rowids 1000, 2000 and 2500.
    const int chunk = std::min(batchSize, 1000);
    qint64 copiedThrough = 0;
    // A cancel is seen only between chunks. A cancel before the first chunk returns 0, and then
    // phase 2 folds nothing.
    while (copiedThrough < maxRowid && !progress.isCancelled()) {
        db.run(chunkEnd, {copiedThrough, chunk}, StagingTable);
        chunkEnd.next();
        const qint64 last = chunkEnd.value(0).toLongLong();
        const qint64 rows = chunkEnd.value(1).toLongLong();
        chunkEnd.finish();
        if (rows == 0)
            break;
        db.run(copy, {copiedThrough, last}, QStringLiteral("EventLog"));
        copiedThrough = last;
        // Counts every row of the chunk, including rows skipped as already logged.
        result.copied += rows;
        progress.setValue(result.copied);
    }
    transaction.commit();
    return copiedThrough;
}

// Phase 2: folds the rows up to `lastRowid` into the tables, removing each from the staging
// table in the same transaction.
void foldDailyTotals(const AnimalDatabase &db, Progress &progress, int batchSize, qint64 lastRowid,
                     SummarizeResult &result)
{
    // Clears a cancel left from phase 1, so the rows that did reach EventLog are still folded.
    progress.resetCancel();
    progress.setStatus(tr("Computing daily totals"));
    progress.setRange(stagedCount(db, lastRowid));
    progress.setValue(0);
    QSqlQuery remove = db.prepare(QStringLiteral("DELETE FROM tmplog.tmplog WHERE rowid <= ?"));
    qint64 foldedThrough = 0;
    bool cancelled = false;
    while (!cancelled) {
        // Each batch has its own transaction and a fresh folder, so the folder's cache is read
        // from what earlier batches committed.
        WriteTransaction transaction(db);
        const QList<StagedRow> batch = readStaged(db, foldedThrough, lastRowid, batchSize);
        if (batch.isEmpty())
            break;
        EventFolder folder(db);
        for (const StagedRow &row : batch) {
            // The feed eaten is the entry weight less the exit weight; the pig weight is the
            // visit's weight.
            folder.SummarizeEvent(row.feeder, row.tag, row.entryTime, row.pigWeight,
                                  row.entryWeight - row.exitWeight, row.exitTime);
            foldedThrough = row.rowid;
            progress.setValue(++result.folded);
            // A cancel stops after the current row. The rows folded so far are still flushed,
            // removed and committed, so no row is folded twice.
            if ((cancelled = progress.isCancelled()))
                break;
        }
        folder.flush();
        // Batches are read in rowid order, so every row up to foldedThrough has been folded.
        db.run(remove, {foldedThrough}, StagingTable);
        transaction.commit();
    }
}

} // namespace

SummarizeResult SummarizeEvents(AnimalDatabase &db, Progress &progress, int batchSize)
{
    SummarizeResult result;
    db.OpenAnimalTables();
    // Without a staging table nothing is attached, and the result is returned as constructed.
    if (!db.stagingExists())
        return result;
    // A batch size below 1 is raised to 1.
    batchSize = std::max(1, batchSize);
    db.attachStaging();
    // The count before phase 1, used as the range of the copy progress.
    result.staged = db.value(QStringLiteral("SELECT COUNT(*) FROM tmplog.tmplog"), {}, StagingTable).toLongLong();

    // Only rows that reached EventLog are folded: rows left by a cancel in phase 1 wait for the
    // next run instead of being removed without ever being logged.
    const qint64 copiedThrough = copyToEventLog(db, progress, batchSize, result);
    foldDailyTotals(db, progress, batchSize, copiedThrough, result);

    // Rows left unfolded: rows not copied because of a cancel in phase 1, and rows not reached
    // after a cancel in phase 2.
    result.remaining =
        db.value(QStringLiteral("SELECT COUNT(*) FROM tmplog.tmplog"), {}, StagingTable).toLongLong();
    db.removeStagingIfEmpty();
    db.detachStaging();
    return result;
}

} // namespace pondra
