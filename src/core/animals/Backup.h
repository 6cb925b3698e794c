#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QSettings;

namespace pondra {

class AnimalDatabase;
class Progress;
class Questions;

// A group of the "Backup what" / "Restore what" list and the table files that make it up.
struct BackupGroup {
    const char *name;   // English; what the command line matches
    QString caption() const;  // the name in the chosen language
    QStringList files;  // the first is the main file, whose date the restore list shows
};

// The five groups in list order: feeder setup, test control, daily data (with the ranking
// table), event data, feeder error data.
const QList<BackupGroup> &backupGroups();

// The backup folder: "BackupPath", or "backup" in the program's data folder when it is not set.
QString backupPath(QSettings &settings);

// How a restore list item reads: "name (date of its main file)", or the name alone when the
// folder has no such file.
QString restoreItemCaption(const QString &folder, int group, const QString &dateFormat = {});
bool restoreFileExists(const QString &folder, int group);

// Copies the files of the chosen groups into `folder`, asking before each file it would
// replace (Yes, No, Yes to All, No to All; No to All keeps what was copied before it). Every
// copy is a consistent snapshot of the open table, and the copies replace the files in the
// folder only once all were taken: a cancel (or Cancel to a question) or a failure leaves the
// folder as it was. Returns the files copied; throws Error with the message to show when it
// cannot go on. On success "BackupPath" is saved and "Files backed up successfully" is shown.
QStringList backupAnimalTables(AnimalDatabase &db, const QString &folder, const QList<int> &groups,
                               Questions &questions, QSettings &settings, Progress &progress);

// Copies the chosen groups' files from `folder` back into the data folder, asking once for each
// set of files sharing the first six characters of their name whose destination exists. The
// copies are all taken before any live file is replaced, so a cancel or a failure leaves the
// tables as they were; the tables are closed only while the files are put in place. Returns the
// files restored; throws Error with the message to show when it cannot go on.
QStringList restoreAnimalTables(AnimalDatabase &db, const QString &folder, const QList<int> &groups,
                                Questions &questions, Progress &progress);

} // namespace pondra
