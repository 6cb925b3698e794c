#pragma once

#include "app/AppState.h"
#include "app/MenuRules.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QSettings;
class QTreeWidgetItem;

namespace pondra {
class AnimalDatabase;
class ConnectionManager;
}

namespace pondra::gui {

class LocationTreeWidget;
class StartupTransfer;

// Every command of the main window, in menu order.
enum class Command {
    Open, OpenDefault, Save, SaveAs, SetCurrentAsDefault, TransferData, RefreshData,
    MergeData, ExtractData, Backup, Restore, ExportOverall, ExportDaily, ExportEvents,
    DeleteOverall, DeleteDaily, DeleteEvents, ResummarizeVisitData, TableRepair, Disconnect, Exit,
    TagTable, AnimalPerformance, EventData, RemoteAccess, Activity, DistributionChart, GrowthChart,
    LastWeightReport, RoomMonitor, DailySummary, Traffic, Inventory, MarketPredictor, PhaseFeedPredictor,
    DataViewer, Notes, ScaleProperties, NewScale, NewSite, NewBarn, NewRoom, NewPen, Delete, Commtest,
    Options, HelpContents, HelpIndex, About,
    Count
};

// The main window: the location tree of the configured scales, the file commands, and every
// command of the program for the selected node. It owns the program's state for its whole run.
class TMainFrm : public QMainWindow {
    Q_OBJECT
public:
    // Runs the start-up sequence: settings, language, configuration file, data file, Refresh Data.
    TMainFrm(std::unique_ptr<QSettings> settings, const CommandLine &commandLine, QWidget *parent = nullptr);
    ~TMainFrm() override;

    // A command's window arrives with its feature: until a handler is set the command stays
    // disabled. The handler runs with the main window, which gives it CollectScales.
    using Handler = std::function<void(TMainFrm &)>;
    void setHandler(Command command, Handler handler);
    // True while the start-up transfer runs; the commands wait for it.
    bool transferRunning() const { return m_startupTransfer != nullptr; }

    app::AppState &state() { return m_state; }
    QSettings &settings() { return *m_settings; }
    LocationTreeWidget &tree() { return *m_tree; }
    QAction *action(Command command) const { return m_actions[size_t(command)]; }
    // The pop-up menu's own entries whose captions differ from the main menu's.
    QAction *popupProperties() const { return m_popupProperties; }
    QAction *popupPhaseFeed() const { return m_popupPhaseFeed; }
    QMenu *popupMenu() const { return m_popup; }
    const app::MenuState &menuState() const { return m_menuState; }
    QString statusPanel(int index) const;
    ConnectionManager *connection() const { return m_connection.get(); }
    AnimalDatabase &animals() { return *m_animals; }

    // The scales the selected nodes stand for, as copies holding their records.
    TScaleList CollectScales();

    void BuildTree();
    void UpdateMenus();
    void UpdateStatusBar();
    void RefreshData();
    // Opens the notes of a scale number.
    void ShowNotes(int number);
    void ShowPendingAlarms();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void retranslateUi();
    void connectCommands();
    void connectLink();
    void startupRoutines();
    void startupTransferDone();
    void finishStartup();
    void setCommandsBusy(bool busy);
    // Points the animal tables at the current data file's folder; returns what could not open.
    QStringList pointAnimalTables();
    void SyncFeederRows();
    bool available(Command command) const;
    void disableScaleCommands();
    QTreeWidgetItem *selectedNode() const;

    void fileOpen();
    void fileOpenDefault();
    // Runs an open command (returning its read error) and shows the result.
    void openWith(const std::function<QString()> &open);
    bool fileSave();
    void fileSaveAs();
    void fileSetCurrentAsDefault();
    void refreshDataCommand();
    void disconnectLink();
    void newLocation(Command command);
    void newScale();
    void deleteNode();
    void nodeMoved(QTreeWidgetItem *node);
    void showOptions();
    void showHelp(bool index);
    void showAbout();
    void showError(const QString &message);
    void afterFileCommand();

    std::unique_ptr<QSettings> m_settings;
    app::AppState m_state;
    QStringList m_startupErrors;
    QStringList m_tableErrors;
    std::unique_ptr<ConnectionManager> m_connection;
    LocationTreeWidget *m_tree = nullptr;
    std::array<QAction *, size_t(Command::Count)> m_actions{};
    std::array<Handler, size_t(Command::Count)> m_handlers{};
    QAction *m_popupProperties = nullptr;
    QAction *m_popupPhaseFeed = nullptr;
    QMenu *m_popup = nullptr;
    QList<QMenu *> m_menus;  // the menus whose titles are translated
    std::array<QLabel *, 3> m_panels{};
    app::MenuState m_menuState;
    std::unique_ptr<AnimalDatabase> m_animals;
    StartupTransfer *m_startupTransfer = nullptr;
    bool m_startupDone = false;
};

} // namespace pondra::gui
