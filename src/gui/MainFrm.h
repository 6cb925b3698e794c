#pragma once

#include "app/MenuRules.h"
#include "gui/framework/CommandRegistry.h"
#include "session/FarmSession.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QSettings;
class QTreeWidgetItem;

namespace pondra::gui {

class LocationTreeWidget;
class TransferStatus;

// The main window: the location tree of the farm session's scales, the file commands, and the
// menus, pop-up menu and tool bar of every command. A command opens the window registered for it
// (CommandRegistry) on the selected nodes; the main window itself is layout plus that registry.
class TMainFrm : public QMainWindow {
    Q_OBJECT
public:
    // Runs the start-up sequence: settings, language, configuration file, data file, Refresh Data.
    TMainFrm(std::unique_ptr<QSettings> settings, const CommandLine &commandLine, QWidget *parent = nullptr);
    ~TMainFrm() override;

    // The main window's own commands; a command with neither a handler nor a registered window
    // stays disabled. A handler set here wins over the registry (tests use it).
    using Handler = std::function<void(TMainFrm &)>;
    void setHandler(Command command, Handler handler);
    // True while the start-up transfer runs; the commands wait for it.
    bool transferRunning() const { return m_startupTransfer; }

    FarmSession &session() { return *m_session; }
    const app::AppState &state() const { return m_session->state(); }
    QSettings &settings() { return m_session->store(); }
    LocationTreeWidget &tree() { return *m_tree; }
    QAction *action(Command command) const { return m_actions[size_t(command)]; }
    // The pop-up menu's own entries whose captions differ from the main menu's.
    QAction *popupProperties() const { return m_popupProperties; }
    QAction *popupPhaseFeed() const { return m_popupPhaseFeed; }
    QMenu *popupMenu() const { return m_popup; }
    const app::MenuState &menuState() const { return m_menuState; }
    QString statusPanel(int index) const;
    // The start-up transfer's progress and then its summary line; nullptr before it ran.
    TransferStatus *transferStatus() const { return m_transferStatus; }
    AnimalDatabase &animals() { return m_session->animals(); }

    // The scales the selected nodes stand for, as copies holding their records.
    TScaleList CollectScales();
    // What a command opens its window on.
    CommandContext commandContext();
    // Runs a command as its menu item does.
    void runCommand(Command command);

    void BuildTree();
    void UpdateMenus();
    void UpdateStatusBar();
    void RefreshData();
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
    void updateTitle();
    QString disabledReason(Command command) const;
    void explainState(QAction *shown, Command command) const;
    void explainStates() const;
    void fitToolBar();
    void connectCommands();
    void connectSession();
    void startupRoutines();
    void startupTransferDone(SessionTransfer *transfer);
    void finishStartup();
    void setCommandsBusy(bool busy);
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
    void nodeRenamed(QTreeWidgetItem *node, const QString &previous);
    void showOptions();
    void showHelp(bool index);
    void showAbout();
    void showError(const QString &message);
    void afterFileCommand();

    std::unique_ptr<FarmSession> m_session;
    QStringList m_startupErrors;
    LocationTreeWidget *m_tree = nullptr;
    std::array<QAction *, size_t(Command::Count)> m_actions{};
    std::array<Handler, size_t(Command::Count)> m_handlers{};
    QAction *m_popupProperties = nullptr;
    QAction *m_popupPhaseFeed = nullptr;
    QMenu *m_popup = nullptr;
    QList<QMenu *> m_menus;  // the menus whose titles are translated
    std::array<QLabel *, 3> m_panels{};
    app::MenuState m_menuState;
    bool m_startupTransfer = false;
    TransferStatus *m_transferStatus = nullptr;  // the start-up transfer's progress, then its summary
    bool m_startupDone = false;
    // Set while the main window changes the scale list from its own tree, which is then current.
    bool m_treeIsCurrent = false;
};

} // namespace pondra::gui
