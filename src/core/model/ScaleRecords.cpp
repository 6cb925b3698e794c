/*
 * Holds a list of day records, with loading and saving of the binary data file, text export, date
 * listing, look-ups and bulk changes. Loading reads through DataFile and remembers a file that was
 * only partly read. The next save onto that same file first copies the damaged original aside. The
 * adding, replacing and deleting methods set the modified flag; loading and saving clear it.
 */
#include "model/ScaleRecords.h"

#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "common/Error.h"
#include "common/SafeSave.h"
#include "common/Texts.h"
#include "common/Units.h"
#include "model/DataFile.h"
#include "model/ScaleSettingsTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace pondra {

namespace {

QString shown(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

// Copies a partly readable file beside itself under a name no file has yet.
QString keepDamagedOriginal(const QString &fileName)
{
    QString kept = fileName + QStringLiteral(".damaged");
    // Tries "<name>.damaged" first, then ".damaged2", ".damaged3" and so on until a free name is
    // found.
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = fileName + QStringLiteral(".damaged%1").arg(n);
    QFile original(fileName);
    // A failed copy throws before SafeSave starts, so the damaged file is not replaced without its
    // copy.
    if (!original.copy(kept))
        throw Error(QStringLiteral("Cannot keep the damaged original of \"%1\" as \"%2\" (%3); "
                                   "nothing was saved.")
                        .arg(shown(fileName), shown(kept), original.errorString()));
    return kept;
}

bool sameFile(const QString &a, const QString &b)
{
    return QFileInfo(a) == QFileInfo(b);
}

bool onDay(const TScaleRecord &r, double day)
{
    // The date's whole day is compared with `day`, so a `day` with a fraction never matches.
    return double(DayNumber::wholeDay(r.Date)) == day;
}

// One line of the text export: items end in ",", lines in CR LF.
class ExportLine {
public:
    // Every item carries its own trailing comma, so a full line ends in ",\r\n".
    void number(qint64 value) { m_text += QByteArray::number(value) + ','; }
    void quoted(const QString &text) { m_text += '"' + text.toUtf8() + "\","; }
    void plain(const QString &text) { m_text += text.toUtf8(); }
    void endLine() { m_text += "\r\n"; }
    template <typename Array> void numbers(const Array &values)
    {
        for (auto v : values)
            number(v);
    }
    const QByteArray &text() const { return m_text; }

private:
    QByteArray m_text;
};

// The members of a settings group as the export lists them. The configuration lists what the
// original 29-byte block holds, its address counted from 1.
template <class G> void exportSettings(ExportLine &line, const G &group)
{
    forEachSetting<G>([&](const ScaleSetting &s) {
        if constexpr (std::is_same_v<G, TScaleConfig>) {
            // The address (offset 0) is written as its low seven bits plus one, so address 0x83
            // gives 4. After it, only members carried on the scale and lying inside the original
            // block length are written.
            if (s.blockOffset == 0)
                line.number((group.Address & 0x7F) + 1);
            else if (s.onScale() && s.blockOffset < ConfigBlockLength::Original)
                line.number(s.value(group));
        } else {
            line.number(s.value(group));
        }
    });
}

void exportRecord(ExportLine &line, const TScaleRecord &r, int groups)
{
    // The date text starts the record's line and is reused in every daily-data line.
    const QString date = fileDate(r.Date);
    line.plain(date + QLatin1Char(','));
    line.quoted(r.Description);
    if (groups & TScaleRecords::ExportLocations)
        for (const QString *text : {&r.Site, &r.Barn, &r.Room, &r.Pen})
            line.quoted(*text);
    line.number(r.Number);
    if (groups & TScaleRecords::ExportConfiguration)
        exportSettings(line, r.ScaleConfig);
    if (groups & TScaleRecords::ExportCalibration)
        exportSettings(line, r.ScaleCal);
    if (groups & TScaleRecords::ExportStaticWeight)
        exportSettings(line, r.ScaleFixSetup);
    if (groups & TScaleRecords::ExportWeightWatcher)
        exportSettings(line, r.WWWeightSetup);
    if (groups & TScaleRecords::ExportGroupCounts) {
        const TScaleCountInfo &c = r.ScaleCountInfo;
        for (const CountTriple *t : {&c.SortedInfo, &c.Group1Info, &c.Group2Info, &c.Group3Info})
            line.numbers(std::initializer_list<qint64>{t->Count, t->Total, t->Average});
    }
    if (groups & TScaleRecords::ExportProfile) {
        const TScaleProfileInfo &p = r.ScaleProfileInfo;
        for (int row = 0; row < TScaleProfileInfo::Rows; ++row)
            line.numbers(std::initializer_list<int>{p.PenQuartile0[row], p.PenQuartile1[row], p.PenQuartile2[row],
                                                    p.PenADG0[row], p.PenADG1[row], p.PenADG2[row],
                                                    p.PenTrend0[row], p.PenTrend1[row], p.PenTrend2[row]});
    }
    if (groups & TScaleRecords::ExportDailyData) {
        // Daily data writes the hit count, then one line per bin with hits. The bin weight in
        // tenths is printed with one decimal, so 1235 gives "123.5".
        line.number(r.DailyHitCount);
        // Each weighed bin is a line "date weight count"; the first one ends the record's line.
        for (int bin = 0; bin < r.DailyHits.storedSize(); ++bin) {
            if (r.DailyHits.at(bin) <= 0)
                continue;
            line.plain(QStringLiteral("%1 %2 %3")
                           .arg(date, QString::asprintf("%3.1f", Units::binWeight(bin) / 10.0))
                           .arg(r.DailyHits.at(bin)));
            line.endLine();
        }
    }
    if (groups & TScaleRecords::ExportGroupData) {
        line.number(r.GroupHitCount);
        // Group data writes all SlotArray::Size bins, zeros included, whereas daily data writes
        // only stored bins above zero.
        for (int bin = 0; bin < SlotArray::Size; ++bin)
            line.number(r.GroupHits.at(bin));
    }
    // With daily data present, this ending line holds the group data or is empty.
    line.endLine();
}

} // namespace

Location locationOf(const TScaleRecord &record)
{
    // The texts are taken as stored, untrimmed, so look-ups built on this compare exactly.
    return {record.Site, record.Barn, record.Room, record.Pen};
}

// ---- file ----

void TScaleRecords::LoadFromFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A missing file is not an error; the list is left as it was.
    if (!info.exists())
        return;
    // A device or a pipe would be read for ever; only a plain file holds records.
    if (!info.isFile())
        throw Error(QStringLiteral("\"%1\" is not a data file: it is not a regular file.").arg(shown(fileName)));
    QFile file(fileName);
    // Read in blocks, not mapped: a file cut short while it is read is a read error, not a crash.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Cannot open the data file \"%1\": %2").arg(shown(fileName), file.errorString()));
    // Cleared before reading, so only damage met in this load is remembered.
    m_damagedFile.clear();
    try {
        // On an error, the records read before the damage remain and the file is remembered as
        // damaged. The message says how many records were loaded, or that none were. The flag is
        // cleared either way.
        DataFile::read(file, file.size(), *this);
        m_modified = false;
    } catch (const Error &e) {
        m_modified = false;
        m_damagedFile = fileName;
        if (isEmpty())
            throw Error(tr("%1 in \"%2\": no record could be read.").arg(e.message(), shown(fileName)));
        throw Error(tr("%1 in \"%2\": the %3 records before the damage were loaded.")
                        .arg(e.message(), shown(fileName))
                        .arg(count()));
    }
}

QString TScaleRecords::SaveToFile(const QString &fileName)
{
    QString kept;
    // Only a save onto the file that loaded damaged copies it aside. Saving to another file keeps
    // the mark for a later save onto the damaged one.
    if (!m_damagedFile.isEmpty() && sameFile(m_damagedFile, fileName)) {
        if (QFileInfo::exists(fileName))
            kept = keepDamagedOriginal(fileName);
        m_damagedFile.clear();
    }
    SafeSave file(fileName);
    DataFile::write(*this, file);
    file.commit();
    // Records still at NewVersion are marked current only after the commit returns, since
    // DataFile::write has just stored them in the current layout.
    for (int i = 0; i < count(); ++i)
        if (at(i).Version == TScaleRecord::NewVersion)
            m_records[i].Version = TScaleRecord::CurrentVersion;
    m_modified = false;
    return kept;
}

void TScaleRecords::ExportText(const QString &fileName, int groups, bool all) const
{
    ExportLine text;
    for (const TScaleRecord &r : m_records)
        if (all || r.Selected)
            exportRecord(text, r, groups);
    saveFile(fileName, text.text());
}

// ---- dates ----

QStringList TScaleRecords::DateList() const
{
    QList<double> dates;
    dates.reserve(m_records.size());
    for (const TScaleRecord &record : m_records)
        dates.append(record.Date);
    return dateList(dates);
}

QStringList dateList(const QList<double> &dates)
{
    // A date is left out when a listed text reads back as exactly that date; formatting and
    // reading back depend only on the whole day, so each day is worked out once.
    QHash<int, std::pair<QString, double>> byDay;
    QSet<double> listed;
    QStringList list;
    // Walks from the last date to the first. A date is skipped when some listed text has already
    // parsed back to exactly that value. Two records both dated exactly 45000.0 give one entry. A
    // date whose text fails to parse stores -1.0.
    for (auto it = dates.crbegin(); it != dates.crend(); ++it) {
        if (listed.contains(*it))
            continue;
        const int day = DayNumber::wholeDay(*it);
        auto found = byDay.find(day);
        if (found == byDay.end()) {
            const QString text = shortDate(*it);
            found = byDay.insert(day, {text, parseShortDate(text).value_or(-1.0)});
        }
        list.append(found->first);
        listed.insert(found->second);
    }
    return list;
}

double TScaleRecords::FirstDate() const
{
    if (isEmpty())
        return 0.0;
    // Gives 0.0 for an empty list; otherwise the smallest date, in any order of records.
    return std::min_element(begin(), end(), [](const auto &a, const auto &b) { return a.Date < b.Date; })->Date;
}

double TScaleRecords::LastDate() const
{
    if (isEmpty())
        return 0.0;
    return std::max_element(begin(), end(), [](const auto &a, const auto &b) { return a.Date < b.Date; })->Date;
}

// ---- look-ups ----

int TScaleRecords::IndexOfLocationDay(const Location &location, int number, double day) const
{
    for (int i = 0; i < count(); ++i) {
        const TScaleRecord &r = at(i);
        if (onDay(r, day) && r.Number == number && locationOf(r) == location)
            return i;
    }
    return -1;
}

int TScaleRecords::IndexOfScaleDay(int number, double day) const
{
    for (int i = 0; i < count(); ++i)
        if (at(i).Number == number && onDay(at(i), day))
            return i;
    return -1;
}

int TScaleRecords::FindScale(int number, int from, int direction) const
{
    // ForwardFrom starts just after `from` and BackwardFrom just before it, clamped into the list.
    // With 5 records, BackwardFrom from 9 starts at index 4. Any other direction returns -1.
    const bool forward = direction == FromFirst || direction == ForwardFrom;
    int i;
    switch (direction) {
    case FromFirst: i = 0; break;
    case ForwardFrom: i = std::max(from + 1, 0); break;
    case BackwardFrom: i = std::min(from - 1, count() - 1); break;
    case FromLast: i = count() - 1; break;
    default: return -1;
    }
    for (; i >= 0 && i < count(); i += forward ? 1 : -1)
        if (at(i).Number == number)
            return i;
    return -1;
}

int TScaleRecords::FindDate(double date) const
{
    // Matches the full date, time fraction included, unlike the day look-ups above.
    for (int i = 0; i < count(); ++i)
        if (at(i).Date == date)
            return i;
    return -1;
}

// ---- changes ----

void TScaleRecords::DeleteScale(int number)
{
    // Sets the flag even when no record has this number.
    m_records.removeIf([number](const TScaleRecord &r) { return r.Number == number; });
    m_modified = true;
}

void TScaleRecords::DeleteScaleDay(int number, double date)
{
    // The date must match exactly, fraction included; the flag is set only when something was
    // removed.
    if (m_records.removeIf([&](const TScaleRecord &r) { return r.Number == number && r.Date == date; }) > 0)
        m_modified = true;
}

bool TScaleRecords::AddUnique(const TScaleRecord &record)
{
    // A record with the same number, location texts and day as one already held is refused, and
    // false is returned.
    if (IndexOfLocationDay(locationOf(record), record.Number, record.Date) >= 0)
        return false;
    m_records.append(record);
    m_modified = true;
    return true;
}

bool TScaleRecords::Replace(const TScaleRecord &record)
{
    const int index = IndexOfLocationDay(locationOf(record), record.Number, record.Date);
    if (index < 0)
        return false;
    m_records[index] = record;
    m_modified = true;
    return true;
}

void TScaleRecords::Sort()
{
    std::stable_sort(m_records.begin(), m_records.end(), [](const TScaleRecord &a, const TScaleRecord &b) {
        // Orders by date, then by number on equal dates; the stable sort keeps the order of full
        // ties. The modified flag is not touched.
        return a.Date != b.Date ? a.Date < b.Date : a.Number < b.Number;
    });
}

// ---- selection ----

void TScaleRecords::SelectAll()
{
    for (TScaleRecord &r : m_records)
        r.Selected = true;
}

void TScaleRecords::DeselectAll()
{
    for (TScaleRecord &r : m_records)
        r.Selected = false;
}

void TScaleRecords::DeleteSelected()
{
    if (m_records.removeIf([](const TScaleRecord &r) { return r.Selected; }) > 0)
        m_modified = true;
}

void TScaleRecords::MoveSelectedTo(TScaleRecords &target)
{
    // Moving into itself returns at once and leaves the list unchanged.
    if (&target == this)
        return;
    // The record already in the target wins over a moved one of the same scale and day.
    QList<TScaleRecord> kept;
    kept.reserve(count());
    for (TScaleRecord &r : m_records) {
        if (!r.Selected) {
            kept.append(std::move(r));
        } else if (target.IndexOfScaleDay(r.Number, DayNumber::wholeDay(r.Date)) < 0) {
            target.m_records.append(std::move(r));
            target.m_modified = true;
        }
    }
    // This list is marked modified only when at least one record left it.
    if (kept.size() != m_records.size())
        m_modified = true;
    m_records = std::move(kept);
}

QStringList TScaleRecords::TakeOutOfCalendar()
{
    QStringList warnings;
    for (int i = 0; i < count(); ++i) {
        const TScaleRecord &r = m_records.at(i);
        if (!DayNumber::isInCalendar(r.Date)) {
            warnings << QStringLiteral("Record %1 (scale %2, \"%3\") is dated %4, outside 1900 to 2099; it is left out.")
                            .arg(i + 1)
                            .arg(r.Number)
                            .arg(r.Description)
                            .arg(r.Date, 0, 'g', 6);
        }
    }
    // Warnings are gathered first, so their numbers are 1-based positions before removal. Then
    // every out-of-calendar record is removed in one pass.
    if (!warnings.isEmpty())
        m_records.removeIf([](const TScaleRecord &r) { return !DayNumber::isInCalendar(r.Date); });
    return warnings;
}

} // namespace pondra
