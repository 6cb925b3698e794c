/*
 * Keeps the configured scales in memory and mirrors them to an INI file in which each scale owns a
 * section whose name contains "Scale". Loading reads every such section and sorts the scales by
 * number. Saving first gives every scale a distinct section name, then erases scale sections that
 * no scale owns and drops keys a scale no longer writes. It then writes each scale into its
 * section in place, so other sections and comments remain. Adding and deleting keep m_currentIndex
 * on the same scale. The record helpers carry identity and the newest settings between scales and
 * their day records.
 */
#include "model/ScaleList.h"

#include "common/Error.h"
#include "common/Texts.h"
#include "model/IniFile.h"

#include <QSet>

#include <algorithm>

namespace pondra {

namespace {

// A section counts as a scale section when "Scale", with exactly this case, appears anywhere in
// its name. So "Scale 3" and "My Scale" count, but "scale 3" does not.
const QLatin1String ScaleSectionMark("Scale");   // case counts, anywhere in the name
const QLatin1String FeedSectionMark("Feed");

bool isScaleSection(const QString &name)
{
    return name.contains(ScaleSectionMark, Qt::CaseSensitive);
}

QString scaleSectionName(int number)
{
    // Default section names have the form "Scale N"; number 4 gives "Scale 4".
    return QStringLiteral("Scale %1").arg(number);
}

// The lower-cased keys `scale` writes into its section.
QSet<QString> keysWritten(const TScale &scale)
{
    // The IniFile with an empty name only collects what SaveToIni produces; it is never saved.
    IniFile written{QString()};
    scale.SaveToIni(written);
    QSet<QString> keys;
    for (const QString &key : written.keys(scale.SectionName))
        keys.insert(key.toLower());
    return keys;
}

// Removes the program's keys that writing the scale leaves out (a modem's number after the
// scale moved to the cable); keys the program does not know and comments stay.
void dropKeysNotWritten(IniFile &ini, const TScale &scale)
{
    // Built once, on the first call. The modem scale stands for every key the program owns.
    static const QSet<QString> known = [] {
        TScale everyKey;  // a modem scale writes every key there is
        everyKey.SectionName = QStringLiteral("Scale");
        everyKey.Connection.ConnectType = TScaleConnection::Modem;
        return keysWritten(everyKey);
    }();
    // Example: a scale moved from modem to cable no longer writes its phone number key. That key
    // is in `known` but not in `wanted`, so it is deleted. A key the user added is in neither set
    // and stays.
    const QSet<QString> wanted = keysWritten(scale);
    for (const QString &key : ini.keys(scale.SectionName))
        if (known.contains(key.toLower()) && !wanted.contains(key.toLower()))
            ini.deleteKey(scale.SectionName, key);
}

} // namespace

QString TScaleList::unusedSectionName(int preferred) const
{
    QSet<QString> used;
    for (const TScale &scale : m_scales)
        used.insert(scale.SectionName.toLower());
    // Numbering starts at the preferred number (at least 1) and climbs past taken names, compared
    // case-insensitively. Example: preferred 2, with "Scale 2" and "SCALE 3" taken, gives "Scale
    // 4".
    int number = std::max(preferred, 1);
    while (used.contains(scaleSectionName(number).toLower()))
        ++number;
    return scaleSectionName(number);
}

const QString &TScaleList::requireFileName() const
{
    if (m_fileName.isEmpty())
        throw Error(tr("No scale configuration file is chosen, so the scale cannot be saved."));
    return m_fileName;
}

void TScaleList::LoadFromIni(const QString &fileName)
{
    // Clearing first means a file without scale sections leaves an empty list with no current
    // scale. The file name is remembered even then, for SaveScale.
    m_scales.clear();
    m_currentIndex = -1;
    m_fileName = fileName;
    const IniFile ini(fileName);
    for (const QString &section : ini.sections()) {
        if (!isScaleSection(section))
            continue;
        TScale scale;
        scale.SectionName = section;
        scale.LoadFromIni(ini);
        m_scales.append(scale);
    }
    // A stable sort keeps file order among scales that share a number.
    sortByNumber();
}

void TScaleList::SaveToIni(const QString &fileName)
{
    m_fileName = fileName;
    // This must run before `listed` is built, so the names kept below are the names the scales are
    // written under.
    giveUniqueSectionNames();
    IniFile ini(fileName);
    // The scales' sections are updated in place, so the comments and sections around them stay
    // and a file whose scales did not change is not written at all.
    QSet<QString> listed;
    for (const TScale &scale : m_scales)
        listed.insert(scale.SectionName);
    const QStringList present = ini.sections();
    // Scale sections that no scale owns, such as those of scales deleted in memory, are erased.
    // Sections without the mark stay.
    for (const QString &section : present)
        if (isScaleSection(section) && !listed.contains(section))
            ini.eraseSection(section);
    // These are the section names exactly as the file spells them.
    const QSet<QString> spelt(present.cbegin(), present.cend());
    for (const TScale &scale : m_scales) {
        if (!spelt.contains(scale.SectionName))
            ini.eraseSection(scale.SectionName);  // an ignored section spelt in other case
        // Stale keys are removed before writing, so a key the scale stopped writing does not
        // remain from an earlier save.
        dropKeysNotWritten(ini, scale);
        scale.SaveToIni(ini);
    }
    ini.save();
}

void TScaleList::SaveScale(int index)
{
    // Only this scale's section is rewritten; the rest of the remembered file is kept as read.
    IniFile ini(requireFileName());
    m_scales.at(index).SaveToIni(ini);
    ini.save();
}

int TScaleList::AddScale(bool save)
{
    // Takes the smallest free number: with scales 1, 2 and 4, the new one is 3.
    int number = 1;
    while (ContainsNumber(number))
        ++number;
    TScale scale;
    scale.Number = number;
    scale.SectionName = unusedSectionName(number);
    // The address takes the low eight bits of the number, so number 260 gives address 4.
    scale.Address = quint8(number & 0xFF);
    scale.Description = QStringLiteral("Unknown");
    scale.ScaleConfig = newScaleConfig(scale.Address);
    scale.ScaleCal = newScaleCal();
    // The new scale counts as connected only while a link is open and its connection matches that
    // link.
    scale.Connection.Connected = m_link.Connected && IsSameConnection(scale.Connection);
    m_scales.append(scale);
    // The new scale is appended without re-sorting and becomes the current one.
    m_currentIndex = count() - 1;
    if (save)
        SaveScale(m_currentIndex);
    return m_currentIndex;
}

bool TScaleList::IsSameConnection(const TScaleConnection &connection) const
{
    if (connection.ConnectType != m_link.ConnectType)
        return false;
    // Only modem connections also compare the phone number, trimmed at both ends, so " 12 " equals
    // "12".
    return connection.ConnectType != TScaleConnection::Modem
        || connection.PhoneNumber.trimmed() == m_link.PhoneNumber.trimmed();
}

void TScaleList::DeleteScale(int index, TScaleRecords &mainRecords)
{
    const TScale &scale = m_scales.at(index);
    // With no file remembered, only the list and the records change.
    if (!m_fileName.isEmpty()) {
        IniFile ini(m_fileName);
        ini.eraseSection(scale.SectionName);
        ini.save();
    }
    // The number is used before removeAt, because `scale` refers into the list.
    mainRecords.DeleteScale(scale.Number);
    m_scales.removeAt(index);
    // Keeps the current index on the same scale. Deleting the current scale clears it; deleting an
    // earlier one shifts it down, so current 3 becomes 2 after deleting index 1.
    if (m_currentIndex == index)
        m_currentIndex = -1;
    else if (m_currentIndex > index)
        --m_currentIndex;
}

int TScaleList::IndexOfNumber(int number) const
{
    for (int i = 0; i < count(); ++i)
        if (m_scales.at(i).Number == number)
            return i;
    return -1;
}

int TScaleList::FindByLocation(const Location &location, const QString &description) const
{
    // Location texts are compared after trimming both sides; the description must match exactly.
    const Location wanted{location.Site.trimmed(), location.Barn.trimmed(), location.Room.trimmed(),
                          location.Pen.trimmed()};
    for (int i = 0; i < count(); ++i) {
        const TScale &scale = m_scales.at(i);
        const Location held{scale.Site.trimmed(), scale.Barn.trimmed(), scale.Room.trimmed(),
                            scale.Pen.trimmed()};
        if (scale.Description == description && held == wanted)
            return i;
    }
    return -1;
}

void TScaleList::AppendCopies(const TScaleList &other)
{
    for (const TScale &scale : other) {
        TScale copy;
        // Each scale is copied through Assign into a fresh scale. Numbers already in the list are
        // not checked.
        copy.Assign(scale);
        m_scales.append(copy);
    }
}

void TScaleList::RebuildFromRecords(const TScaleRecords &records, bool save)
{
    // Holds one flag per scale. Only the first record met for each number sets that scale's
    // identity; later records with the same number are skipped.
    QList<bool> marked(count(), false);
    for (const TScaleRecord &record : records) {
        int index = IndexOfNumber(record.Number);
        if (index < 0) {
            // AddScale appends, so the new index is the last one and the flag list grows to match.
            // The smallest free number it gave is overwritten with the record's number below.
            index = AddScale(save);
            marked.append(false);
        }
        if (marked[index])
            continue;
        TScale &scale = m_scales[index];
        scale.Number = record.Number;
        scale.Description = record.Description;
        scale.setLocation(locationOf(record));
        marked[index] = true;
    }
}

void TScaleList::LoadFromRecords(const TScaleRecords &records)
{
    for (TScale &scale : m_scales) {
        LoadScaleRecords(scale, records);
        if (scale.Records.isEmpty())
            continue;
        // Location and settings come from the scale's record on its newest date. When
        // IndexOfScaleDay finds no such record, the scale keeps its own values.
        const int index = scale.Records.IndexOfScaleDay(scale.Number, scale.Records.LastDate());
        if (index < 0)
            continue;
        const TScaleRecord &newest = scale.Records.at(index);
        scale.setLocation(locationOf(newest));
        scale.ScaleConfig = newest.ScaleConfig;
        scale.ScaleCal = newest.ScaleCal;
        scale.ScaleFixSetup = newest.ScaleFixSetup;
        scale.WWWeightSetup = newest.WWWeightSetup;
        // An inventory of zero or less leaves the scale's existing count in place.
        if (newest.Inventory > 0)
            scale.Inventory = newest.Inventory;
        scale.LastData = newest.Date;
    }
}

void TScaleList::LoadScaleRecords(TScale &scale, const TScaleRecords &records)
{
    // Collects this scale's records by number, in the order `records` holds them.
    scale.Records.clear();
    for (const TScaleRecord &record : records)
        if (record.Number == scale.Number)
            scale.Records.append(record);
}

void TScaleList::ApplyIdentity(const TScale &scale, TScaleRecords &records)
{
    // On the scale's own records every record takes the identity, whatever its number.
    const bool ownRecords = &records == &scale.Records;
    const int number = scale.Number;
    const Location location = scale.location();
    const QString description = scale.Description;
    bool changed = false;
    for (int i = 0; i < records.count(); ++i) {
        // In any other list, only records carrying the scale's number are changed.
        if (!ownRecords && records.at(i).Number != number)
            continue;
        TScaleRecord &record = records[i];
        record.Number = number;
        record.setLocation(location.Site, location.Barn, location.Room, location.Pen);
        record.setDescription(description);
        changed = true;
    }
    // The list is marked modified only when at least one record was touched.
    if (changed)
        records.setModified(true);
}

void TScaleList::CopyFeedSections(const QString &fromFile, const QString &toFile)
{
    const IniFile from(fromFile);
    // Feed sections are found by a case-sensitive "Feed" anywhere in the name. The stable,
    // case-insensitive sort keeps file order among names that differ only in case.
    QStringList feeds;
    for (const QString &section : from.sections())
        if (section.contains(FeedSectionMark, Qt::CaseSensitive))
            feeds.append(section);
    std::stable_sort(feeds.begin(), feeds.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    IniFile to(toFile);
    for (int i = 0; i < feeds.size(); ++i) {
        const QString &section = feeds.at(i);
        to.writeString(section, QStringLiteral("Description"), from.readString(section, QStringLiteral("Description")));
        // Weight is read as an integer (default 100) and written as a float. Number defaults to
        // the position in sorted order, starting at 1.
        to.writeFloat(section, QStringLiteral("Weight"), from.readInteger(section, QStringLiteral("Weight"), 100));
        to.writeInteger(section, QStringLiteral("Number"), from.readInteger(section, QStringLiteral("Number"), i + 1));
    }
    to.save();
}

void TScaleList::sortByNumber()
{
    std::stable_sort(m_scales.begin(), m_scales.end(),
                     [](const TScale &a, const TScale &b) { return a.Number < b.Number; });
}

// A scale whose section name is empty or already taken by an earlier scale gets a free one, so
// that every scale is written to a section of its own.
void TScaleList::giveUniqueSectionNames()
{
    QSet<QString> seen;
    for (TScale &scale : m_scales) {
        const QString key = scale.SectionName.toLower();
        // A name without the scale mark is replaced as well, since LoadFromIni would not read that
        // section back.
        if (scale.SectionName.isEmpty() || !isScaleSection(scale.SectionName) || seen.contains(key)) {
            scale.SectionName = unusedSectionName(scale.Number);
        }
        // The kept name is recorded, so a later scale with the same name gets a fresh one.
        // unusedSectionName looks at all scales, so a new name also avoids later scales' names.
        seen.insert(scale.SectionName.toLower());
    }
}

} // namespace pondra
