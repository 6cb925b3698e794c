/*
 * Backs up the animal table files of chosen groups into a folder, and restores them from it into
 * the database's folder. Both directions turn group indexes into file names in list order, ask
 * before replacing existing files, and take every copy into a StagedCopies first. The targets are
 * replaced only by one commit after all copies exist. A restore closes the tables just around that
 * commit and reopens them only if they were open before.
 */
#include "animals/Backup.h"

#include "animals/AnimalDatabase.h"
#include "animals/DatabaseFiles.h"
#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "common/Interaction.h"
#include "common/Texts.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace pondra {

namespace {

// The file name the schema declares for the table; the group list is built from these.
QString fileOf(AnimalTable table)
{
    return AnimalSchema::table(table).fileName;
}

// When both paths exist, canonical paths resolve links and "..", so "/data/../data" and "/data"
// match; otherwise only the cleaned absolute paths are compared.
bool sameFolder(const QString &a, const QString &b)
{
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

// Called first by both backup and restore, so the Error comes before anything is asked or copied.
void refuseDataFolder(const AnimalDatabase &db, const QString &folder)
{
    if (sameFolder(db.folder(), folder))
        throw Error(tr("Backup/Restore Directory is same as the current Directory"));
}

// The files of the chosen groups, in table order.
QStringList chosenFiles(const QList<int> &groups)
{
    QStringList files;
    // Walks the groups in list order, not the order of `groups`: {3, 0} yields the feeder setup
    // file before the event file, and duplicate or unknown indexes add nothing.
    for (int index = 0; index < backupGroups().size(); ++index) {
        if (groups.contains(index))
            files << backupGroups().at(index).files;
    }
    return files;
}

} // namespace

QString BackupGroup::caption() const
{
    // Translates at each call, so the caption follows the language current when it is asked for.
    return tr(name);
}

const QList<BackupGroup> &backupGroups()
{
    // Built once, on the first call; QT_TR_NOOP only marks the names for translation. Daily Data
    // is the one group with two files.
    static const QList<BackupGroup> groups = {
        {QT_TR_NOOP("Feeder Setup Data"), {fileOf(AnimalTable::HunFdr)}},
        {QT_TR_NOOP("Test Control table"), {fileOf(AnimalTable::TagTable)}},
        {QT_TR_NOOP("Daily Data"), {fileOf(AnimalTable::PigTable), fileOf(AnimalTable::Ranking)}},
        {QT_TR_NOOP("Event Data"), {fileOf(AnimalTable::EventLog)}},
        {QT_TR_NOOP("Feeder Error Data"), {fileOf(AnimalTable::ErrorLog)}},
    };
    return groups;
}

QString backupPath(QSettings &settings)
{
    const QString saved = settings.value(QStringLiteral("BackupPath")).toString();
    // An empty saved value counts as unset, so clearing the setting brings the default back.
    if (!saved.isEmpty())
        return saved;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("backup"));
}

bool restoreFileExists(const QString &folder, int group)
{
    // Tests only the group's first file, so a Daily Data folder without the ranking file still
    // passes here.
    return QFileInfo(QDir(folder).filePath(backupGroups().at(group).files.first())).isFile();
}

QString restoreItemCaption(const QString &folder, int group, const QString &dateFormat)
{
    const BackupGroup &item = backupGroups().at(group);
    if (!restoreFileExists(folder, group))
        return item.caption();
    const QDate date = QFileInfo(QDir(folder).filePath(item.files.first())).lastModified().date();
    // An empty format uses shortDate of the day number; otherwise the text is a Qt date pattern
    // applied to the file's local modification date.
    const QString text = dateFormat.isEmpty() ? shortDate(DayNumber::fromDate(date)) : date.toString(dateFormat);
    return QStringLiteral("%1 (%2)").arg(item.caption(), text);
}

QStringList backupAnimalTables(AnimalDatabase &db, const QString &folder, const QList<int> &groups,
                               Questions &questions, QSettings &settings, Progress &progress)
{
    refuseDataFolder(db, folder);
    bool created = false;
    // For a missing folder, any answer but Yes returns an empty list with no error. `created` lets
    // a later cancel remove a folder this call made.
    if (!QFileInfo(folder).isDir()) {
        if (questions.ask(tr("Directory does not exist.  Create it?")) != Answer::Yes)
            return {};
        // The isDir test also fails when the path exists as a plain file.
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
            throw Error(tr("Unable to create the directory"));
        created = true;
    }
    const QStringList files = chosenFiles(groups);
    if (files.isEmpty())
        throw Error(tr("Nothing selected to backup"));

    StagedCopies copies;
    QStringList copied;
    bool yesToAll = false;
    // The range is the file count and the value the number copied; skipped files never advance it.
    progress.setRange(files.size());
    for (const QString &file : files) {
        if (progress.isCancelled())
            break;
        const QString target = QDir(folder).filePath(file);
        // Cancel stops and marks progress cancelled, so everything is discarded below. No to All
        // only stops, keeping the earlier snapshots for commit. No skips this file.
        if (QFileInfo::exists(target) && !yesToAll) {
            const Answer answer = questions.ask(tr("Backup file (%1) exists. Over-write?").arg(target), true);
            if (answer == Answer::Cancel)
                progress.requestCancel();
            if (answer == Answer::NoToAll || answer == Answer::Cancel)
                break;
            if (answer == Answer::No)
                continue;
            // A plain Yes leaves yesToAll false, so the next existing target is asked about again.
            yesToAll = answer == Answer::YesToAll;
        }
        progress.setStatus(file);
        try {
            // The target is untouched until commit; on failure the rethrown Error names folder and
            // file, and the destructor of `copies` removes the snapshots already taken.
            copies.add(db.filePath(file), target);
        } catch (const Error &e) {
            throw Error(tr("Unable to backup (%1)%2\n%3").arg(folder, file, e.message()));
        }
        copied << file;
        progress.setValue(copied.size());
    }
    if (progress.isCancelled()) {
        copies.discard();
        // rmdir fails on a non-empty folder; the snapshots were removed just before.
        if (created)
            QDir().rmdir(folder);  // only when still empty
        return {};
    }
    // Runs also when every file was skipped: the path is saved, the message shown, and an empty
    // list returned.
    copies.commit();
    settings.setValue(QStringLiteral("BackupPath"), folder);
    questions.notify(tr("Files backed up successfully"));
    return copied;
}

QStringList restoreAnimalTables(AnimalDatabase &db, const QString &folder, const QList<int> &groups,
                                Questions &questions, Progress &progress)
{
    refuseDataFolder(db, folder);
    if (!QFileInfo(folder).isDir())
        throw Error(tr("Directory does not exist."));
    // Each chosen group's main file must exist before anything is asked; the first missing one
    // throws with its full path.
    for (int group : groups) {
        if (!restoreFileExists(folder, group))
            throw Error(tr("Restore file does not exist: %1")
                            .arg(QDir(folder).filePath(backupGroups().at(group).files.first())));
    }
    const QStringList files = chosenFiles(groups);
    if (files.isEmpty())
        throw Error(tr("Nothing selected to restore"));

    // The copies are taken beside the live files while those stay open; only putting them in
    // place needs the tables closed.
    StagedCopies copies;
    QStringList restored;
    bool yesToAll = false;
    // Only the last refused and the last asked prefix are remembered, so this relies on one
    // table's files lying next to each other in the list.
    QString skippedPrefix;
    QString askedPrefix;
    progress.setRange(files.size());
    for (int index = 0; index < files.size() && !progress.isCancelled(); ++index) {
        const QString &file = files.at(index);
        // The value is the index of the file about to be handled.
        progress.setValue(index);
        // The files of one table share the first six characters of their name.
        const QString prefix = file.left(6).toUpper();
        // A file of a set the user refused is skipped without asking; one of the set just asked
        // about is taken without asking again.
        if (prefix == skippedPrefix)
            continue;
        const QString destination = db.filePath(file);
        if (QFileInfo::exists(destination) && !yesToAll && prefix != askedPrefix) {
            askedPrefix = prefix;
            // Unlike backup, the question names the file alone, not its full path.
            const Answer answer = questions.ask(tr("Restore file (%1) exists. Over-write?").arg(file), true);
            if (answer == Answer::Cancel)
                progress.requestCancel();
            if (answer == Answer::NoToAll || answer == Answer::Cancel)
                break;
            if (answer == Answer::No) {
                skippedPrefix = prefix;
                continue;
            }
            yesToAll = answer == Answer::YesToAll;
        }
        progress.setStatus(file);
        try {
            // The snapshot lands beside the live file while the tables stay open.
            copies.add(QDir(folder).filePath(file), destination);
        } catch (const Error &e) {
            throw Error(tr("Unable to restore %1\n%2").arg(QDir(db.folder()).filePath(file), e.message()));
        }
        restored << file;
    }
    // Nothing is replaced, and no message shown, when cancelled or when every file was refused.
    if (progress.isCancelled() || copies.isEmpty())
        return {};

    const bool wasOpen = db.isOpen();
    db.CloseAnimalTables();
    try {
        // commit takes each pair out before replacing it, so after a failure the files already
        // renamed stay replaced and the rest are removed by the destructor.
        copies.commit();
    } catch (...) {
        if (wasOpen)
            db.OpenAnimalTables();
        throw;
    }
    if (wasOpen)
        db.OpenAnimalTables();
    QStringList lines;
    // Each restored file is listed on its own line, indented by seven spaces.
    for (const QString &file : restored)
        lines << QStringLiteral("       ") + file;
    questions.notify(tr("Files restored successfully:\n\n") + lines.join(QLatin1Char('\n')));
    return restored;
}

} // namespace pondra
