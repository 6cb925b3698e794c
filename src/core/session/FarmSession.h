#pragma once

#include "app/AppState.h"
#include "session/ScaleSelection.h"
#include "transfer/TransferOptions.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>

class QSettings;

namespace pondra {

class AnimalDatabase;
class Questions;
class ConnectionManager;
class Questions;
class SessionTransfer;

// The farm as the program has it open: the settings, the configured scales and their records,
// the animal database of the data file's folder and the scale link. It is the one owner of that
// state; the main window, every other window and pondra-cli change it only through here, and it
// announces each change, so no view keeps a copy that goes stale.
class FarmSession : public QObject {
    Q_OBJECT
public:
    FarmSession(std::unique_ptr<QSettings> settings, const CommandLine &commandLine, QObject *parent = nullptr);
    ~FarmSession() override;

    // Start-up: settings, configuration file, data file, Refresh Data, the animal tables. Returns
    // the errors passed over (only debug mode shows them); the animal tables' own errors are in
    // tableErrors().
    QStringList start();
    const QStringList &tableErrors() const { return m_tableErrors; }

    const app::AppState &state() const { return m_state; }
    const AppSettings &settings() const { return m_state.settings; }
    const TScaleList &scales() const { return m_state.scales; }
    const TScaleRecords &records() const { return m_state.records; }
    const QString &dataFile() const { return m_state.currentDataFile; }
    bool debugMode() const { return m_state.debugMode(); }
    QSettings &store() { return *m_settings; }
    ConnectionManager &connection() { return *m_connection; }
    AnimalDatabase &animals() { return *m_animals; }

    // The chosen scales as copies holding their records, combined for the analyses. Combining
    // years of days is the dearest step of opening a window, so the result is kept until the
    // session announces a change and shared by every window on the same scales.
    TScaleList collect(const ScaleSelection &selection) const;

    // File commands. Each returns the read error of a damaged file (what was read stays) or
    // throws pondra::Error naming the file; the state is announced either way. Open refuses a
    // file that is not a data file (app::NotADataFile) and changes nothing.
    QString openFile(const QString &dataFile);
    QString openDefault();
    void save();
    void saveAs(const QString &dataFile);
    void setCurrentAsDefault();
    void refreshData();

    // The scale list. Each rewrites the configuration file and throws pondra::Error naming it.
    // A new scale with this description at this location; returns its index in scales().
    int addScale(const QString &description, const Location &location);
    // Scales moved in the location tree: index in scales() and new location.
    void moveScales(const QList<QPair<int, Location>> &moves);
    void deleteScale(int number);
    // Changes one scale (by number) and writes it to the configuration file.
    void editScale(int number, const std::function<void(TScale &)> &edit);
    // Changes the data collection in memory (`edit` returns whether it changed anything; the
    // records it changed are marked modified by the edit itself).
    bool editRecords(const std::function<bool(TScaleRecords &)> &edit);

    // The data collection replaced by the result of a data utility (a merge or a delete): the
    // scales follow as Refresh Data has them, the configuration file is rewritten, the feeder
    // rows follow. Throws pondra::Error naming the configuration file; the records are taken
    // and announced either way.
    void replaceRecords(const TScaleRecords &records);

    // The animal tables closed while their files are replaced (restore, table repair), and
    // opened again afterwards, announced so the windows on them read afresh.
    void closeAnimalTables();
    void reopenAnimalTables();

    // New settings from the Options window; a new language is selected and announced.
    void applySettings(const AppSettings &settings);
    // Opens the link of scale `number`, closing another open link first. Returns the message of
    // an open that failed ("Connect: " and the port's error); empty otherwise, also when the
    // scale has no connection or the program works offline (the scale then stays offline).
    QString connectScale(int number);
    void disconnect();

    // A transfer on a worker thread over copies of the scales and records; the session takes
    // its records when it finishes and announces them. Returns nullptr while one runs.
    // `questions` (optional) answers an interactive run's questions on this thread.
    SessionTransfer *startTransfer(const TransferOptions &options, Questions *questions = nullptr);
    SessionTransfer *runningTransfer() const { return m_transfer.get(); }

    // Closing: the settings kept on closing, then the animal tables close.
    void end();

signals:
    void scalesChanged();
    void recordsChanged();
    void linkChanged();
    // The open link is about to close: windows finish the exchange they run on it.
    void linkClosing();
    void settingsChanged();
    void languageChanged();
    void filesChanged();
    void animalsChanged();
    // A transfer ended and its records are the session's; `transfer` lives until control returns.
    void transferFinished(pondra::SessionTransfer *transfer);

private:
    void pointAnimalTables();
    void syncFeederRows();
    void afterOpen();
    void transferDone();
    void makeConnection();

    std::unique_ptr<QSettings> m_settings;
    app::AppState m_state;
    std::unique_ptr<ConnectionManager> m_connection;
    std::unique_ptr<Questions> m_linkNotices;  // keeps what connecting reported
    std::unique_ptr<AnimalDatabase> m_animals;
    std::unique_ptr<SessionTransfer> m_transfer;
    QStringList m_tableErrors;
    static constexpr int KeptSelections = 8;
    mutable QHash<QList<int>, TScaleList> m_collected;
};

} // namespace pondra
