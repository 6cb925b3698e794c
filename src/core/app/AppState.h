#pragma once

#include "common/Error.h"
#include "model/ScaleList.h"
#include "settings/AppSettings.h"
#include "settings/CommandLine.h"

#include <QString>

#include <memory>

class QSettings;

namespace pondra {
class DataFileLock;
}

namespace pondra::app {

// Open was given a file from which no record could be read: nothing changed.
class NotADataFile : public Error {
public:
    using Error::Error;
};

// Holds the data file's lock while the program has changes to it that are not saved, so that a
// nightly run waits for them and is told who holds the file.
class ChangesLock {
public:
    // Takes the lock of `dataFile` while `modified` (without waiting: a save waits and reports),
    // lets it go otherwise.
    void follow(const QString &dataFile, bool modified);
    bool held() const { return m_lock != nullptr; }

private:
    QString m_file;
    std::shared_ptr<DataFileLock> m_lock;
};

// The desktop program's state for its whole run: the settings, the configured scales, the data
// collection and the files they come from.
struct AppState {
    AppSettings settings;
    CommandLine commandLine;
    TScaleList scales;
    TScaleRecords records;
    QString currentDataFile;
    QString currentConfigFile;
    QString baseCaption = QStringLiteral("Pondra");
    ChangesLock changesLock;

    bool debugMode() const { return commandLine.Debug; }
    bool currentIsDefault() const;
    // The window caption: the base caption, with " - (Default)" while the default file is open.
    QString caption() const;
};

// The file commands and Refresh Data on the state. Each throws pondra::Error with a message
// naming the file when a file cannot be read or written, or naming the run that holds it.
// Every command that writes takes the data file's lock while it writes.

// Start-up: the settings (a failure leaves the defaults), the default files as current files,
// the scale list from the configuration file and the data file (a damaged or unreadable data file
// keeps what was read, silently), then Refresh Data when records were loaded. Returns the errors
// it passed over, which only debug mode shows.
QStringList startSession(AppState &state, QSettings &settings);

// Loads the current data file into the data collection (emptied first). Returns the read error
// of a damaged file (the records before the damage stay), or an empty text.
QString OpenDataFile(AppState &state);

// Rebuilds the scale list from the data collection, updates the scales from their newest records
// and rewrites the current configuration file.
void RefreshData(AppState &state);

// Open: a file that is not a data file (nothing could be read from it) throws NotADataFile and
// changes nothing. Otherwise `dataFile` becomes the current data file with the configuration file that goes with it
// (its own ".ini", else "temp.ini" beside it). The scales of the data file's own ".ini" are kept,
// so their connection settings survive the rebuild from the records. Returns the read error of a
// damaged file, or an empty text.
QString openFile(AppState &state, const QString &dataFile);

// Open Default: the default data file with the default configuration file ("ScaleIniFileName",
// else the data file's ".ini"). Returns a read error as openFile does.
QString openDefault(AppState &state);

// Save: the data collection to the current data file, the scales to the current configuration
// file; with the default data file open also to the default configuration file, the records
// taking their scales' identity first. On failure the data in memory stays as it was.
void save(AppState &state);

// Save As: writes the data collection to `dataFile`, which becomes the current data file with its
// ".ini" as configuration file, holding the scales and the feed sections of the previous one.
void saveAs(AppState &state, const QString &dataFile);

// Set Current as Default: the current data file becomes the default; a "temp.ini" configuration
// is first copied to the data file's name with ".ini" and that path stored as "ScaleIniFileName".
// Throws pondra::Error("Unable to write the settings.") when the setting cannot be stored.
void setCurrentAsDefault(AppState &state, QSettings &settings);

// Deletes the scale with this number and its records (the data becomes modified), rewrites the
// configuration file and refreshes the scales.
void deleteScale(AppState &state, int number);

// Takes or lets go the data file's lock as the data collection has unsaved changes or not.
void followChanges(AppState &state);

// Closing: the settings kept on closing are written.
void endSession(const AppState &state, QSettings &settings);

} // namespace pondra::app
