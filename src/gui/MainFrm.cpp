/*
 * The program's main window: it turns a table of commands into actions, menus, a tool bar and a
 * pop-up menu over the location tree, and sends every triggered action through runCommand, to a
 * handler set here or else to a factory from CommandRegistry. All data lives in the FarmSession;
 * the window reads it through state() and rebuilds the tree when the session reports changed
 * scales or records, except while m_treeIsCurrent says the tree already shows the change. After
 * each selection or data change, UpdateMenus decides which actions are enabled and visible, and
 * explainStates writes tool tips giving the reason a command is disabled. Start-up runs in two
 * steps: the session starts in the constructor, and startupRoutines runs after the first show,
 * optionally as an automatic transfer that keeps commands disabled and holds off closing until it
 * finishes.
 */
#include "gui/MainFrm.h"

#include "app/FileRules.h"
#include "app/LocationRules.h"
#include "common/Error.h"
#include "common/Units.h"
#include "gui/AboutDialog.h"
#include "gui/ExceptionsDialog.h"
#include "gui/HelpWindow.h"
#include "gui/Icons.h"
#include "gui/LocationTree.h"
#include "gui/OptionsDialog.h"
#include "gui/UserDialogs.h"
#include "gui/WindowState.h"
#include "gui/scale/ControllerStatusWindow.h"
#include "gui/scale/TransferStatus.h"
#include "session/SessionTransfer.h"
#include "session/TransferSummary.h"
#include "settings/PendingAlarms.h"
#include "transfer/AutomaticTransfer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSet>
#include <QTreeWidgetItemIterator>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <utility>

namespace pondra::gui {

namespace {

// One row of the command table: the action's untranslated text, its standard shortcut (NoKey for
// none) and its icon.
struct CommandInfo {
    Command command;
    const char *text;
    QKeySequence::StandardKey key;
    // Kept as int so the NoIcon sentinel fits; createActions casts it back to IconKind.
    int icon;  // an IconKind, or -1
};

// Sentinels in the table meaning no icon and no shortcut; createActions skips each of them.
constexpr int NoIcon = -1;
constexpr auto NoKey = QKeySequence::UnknownKey;

// Texts are the source texts of the catalogues; they are translated when shown.
const CommandInfo Commands[] = {
    {Command::Open, QT_TR_NOOP("&Open..."), QKeySequence::Open, NoIcon},
    {Command::OpenDefault, QT_TR_NOOP("Open De&fault"), NoKey, NoIcon},
    {Command::Save, QT_TR_NOOP("&Save"), QKeySequence::Save, NoIcon},
    {Command::SaveAs, QT_TR_NOOP("Save &As..."), QKeySequence::SaveAs, NoIcon},
    {Command::SetCurrentAsDefault, QT_TR_NOOP("Set Current as Default"), NoKey, NoIcon},
    {Command::TransferData, QT_TR_NOOP("&Transfer Data"), NoKey, int(IconKind::Transfer)},
    {Command::RefreshData, QT_TR_NOOP("&Refresh Data"), QKeySequence::Refresh, NoIcon},
    {Command::MergeData, QT_TR_NOOP("Merge Data"), NoKey, NoIcon},
    {Command::ExtractData, QT_TR_NOOP("Extract Data"), NoKey, NoIcon},
    {Command::Backup, QT_TR_NOOP("Backup"), NoKey, NoIcon},
    {Command::Restore, QT_TR_NOOP("Restore"), NoKey, NoIcon},
    {Command::ExportOverall, QT_TR_NOOP("Overall"), NoKey, NoIcon},
    {Command::ExportDaily, QT_TR_NOOP("Daily"), NoKey, NoIcon},
    {Command::ExportEvents, QT_TR_NOOP("Events"), NoKey, NoIcon},
    {Command::DeleteOverall, QT_TR_NOOP("Overall"), NoKey, NoIcon},
    {Command::DeleteDaily, QT_TR_NOOP("Daily"), NoKey, NoIcon},
    {Command::DeleteEvents, QT_TR_NOOP("Events"), NoKey, NoIcon},
    {Command::ResummarizeVisitData, QT_TR_NOOP("Resummarize Visit Data"), NoKey, NoIcon},
    {Command::TableRepair, QT_TR_NOOP("Table Repair"), NoKey, NoIcon},
    {Command::Disconnect, QT_TR_NOOP("&Disconnect"), NoKey, NoIcon},
    {Command::Exit, QT_TR_NOOP("E&xit"), QKeySequence::Quit, NoIcon},
    {Command::TagTable, QT_TR_NOOP("T&ag Table"), NoKey, NoIcon},
    {Command::AnimalPerformance, QT_TR_NOOP("Animal &Performance"), NoKey, NoIcon},
    {Command::EventData, QT_TR_NOOP("&Event Data"), NoKey, NoIcon},
    {Command::RemoteAccess, QT_TR_NOOP("Remote A&ccess"), NoKey, NoIcon},
    {Command::Activity, QT_TR_NOOP("Activit&y"), NoKey, NoIcon},
    {Command::DistributionChart, QT_TR_NOOP("Distri&bution Chart"), NoKey, int(IconKind::Distribution)},
    {Command::GrowthChart, QT_TR_NOOP("&Growth Chart"), NoKey, int(IconKind::Growth)},
    {Command::LastWeightReport, QT_TR_NOOP("&Last Weight Report"), NoKey, NoIcon},
    {Command::RoomMonitor, QT_TR_NOOP("Room &Monitor"), NoKey, NoIcon},
    {Command::DailySummary, QT_TR_NOOP("Daily &Summary"), NoKey, int(IconKind::DailySummary)},
    {Command::Traffic, QT_TR_NOOP("T&raffic"), NoKey, NoIcon},
    {Command::Inventory, QT_TR_NOOP("&Inventory"), NoKey, NoIcon},
    {Command::MarketPredictor, QT_TR_NOOP("Mar&ket Predictor"), NoKey, int(IconKind::MarketPredictor)},
    {Command::PhaseFeedPredictor, QT_TR_NOOP("&Phase Feed Predictor"), NoKey, int(IconKind::PhaseFeed)},
    {Command::DataViewer, QT_TR_NOOP("Data &Viewer"), NoKey, NoIcon},
    {Command::Notes, QT_TR_NOOP("N&otes"), NoKey, int(IconKind::Notes)},
    {Command::ScaleProperties, QT_TR_NOOP("Scale &Properties"), NoKey, int(IconKind::Properties)},
    {Command::NewScale, QT_TR_NOOP("&Scale"), NoKey, int(IconKind::Scale)},
    {Command::NewSite, QT_TR_NOOP("S&ite"), NoKey, int(IconKind::Site)},
    {Command::NewBarn, QT_TR_NOOP("&Barn"), NoKey, int(IconKind::Barn)},
    {Command::NewRoom, QT_TR_NOOP("&Room"), NoKey, int(IconKind::Room)},
    {Command::NewPen, QT_TR_NOOP("P&en"), NoKey, int(IconKind::Pen)},
    {Command::Delete, QT_TR_NOOP("&Delete"), QKeySequence::Delete, NoIcon},
    {Command::Commtest, QT_TR_NOOP("&Commtest"), NoKey, NoIcon},
    {Command::Options, QT_TR_NOOP("&Options..."), NoKey, NoIcon},
    {Command::HelpContents, QT_TR_NOOP("&Contents"), QKeySequence::HelpContents, NoIcon},
    {Command::HelpIndex, QT_TR_NOOP("&Index"), NoKey, NoIcon},
    {Command::About, QT_TR_NOOP("&About"), NoKey, NoIcon},
    {Command::EditAllScales, QT_TR_NOOP("Edit A&ll Scales..."), NoKey, NoIcon},
};
// m_actions and m_handlers are indexed by Command, so each Command needs exactly one row; this
// check counts rows only.
static_assert(std::size(Commands) == size_t(Command::Count));

// Menu titles, translated with the rest of the window.
const char *const MenuFile = QT_TR_NOOP("&File");
// Submenu titles are kept untranslated in each menu's "sourceTitle" property, so retranslateUi can
// translate them again after a language change.
const char *const MenuDataUtilities = QT_TR_NOOP("Data Utilities");
const char *const MenuBackupRestore = QT_TR_NOOP("Backup/Restore");
const char *const MenuExportData = QT_TR_NOOP("Export Data");
const char *const MenuDeleteData = QT_TR_NOOP("Delete Data");
// Used twice, under Export Data and under Delete Data, so both submenus take the same title.
const char *const MenuIndAnimal = QT_TR_NOOP("Ind. Animal");
const char *const MenuOther = QT_TR_NOOP("Other");
const char *const MenuReports = QT_TR_NOOP("&Reports");
const char *const MenuAnimal = QT_TR_NOOP("&Animal");
const char *const MenuSetup = QT_TR_NOOP("&Setup");
const char *const MenuNew = QT_TR_NOOP("&New");
const char *const MenuHelp = QT_TR_NOOP("&Help");
// Shorter texts for the two forwarding actions that stand in for Scale Properties and Phase Feed
// Predictor in the pop-up menu and the tool bar.
const char *const PopupProperties = QT_TR_NOOP("Properties");
const char *const PopupPhaseFeed = QT_TR_NOOP("Phase Feed");

// The commands that act on one scale and follow Properties.
constexpr Command OneScaleCommands[] = {Command::ScaleProperties, Command::Activity, Command::RemoteAccess,
                                        Command::TagTable, Command::AnimalPerformance, Command::EventData};

// The open dialog's filters, in the order shown; fileOpen translates each one before passing the
// list.
const char *const DataFileFilters[] = {QT_TR_NOOP("Pondra Files (*.pnd)"), QT_TR_NOOP("Temp Pondra Files (*.pnt)"),
                                       QT_TR_NOOP("Data Files (*.dat)"), QT_TR_NOOP("All Files (*)")};

// The absolute folder of a data file. fileOpen starts browsing there, and ShowPendingAlarms looks
// there for the transfer's alarms.
QString dataFolderOf(const QString &file) { return QFileInfo(file).absolutePath(); }

} // namespace

// Order matters: retranslateUi needs every action, menu, panel and the tool bar, so they are all
// built before it runs.
TMainFrm::TMainFrm(std::unique_ptr<QSettings> settings, const CommandLine &commandLine, QWidget *parent)
    : QMainWindow(parent), m_session(std::make_unique<FarmSession>(std::move(settings), commandLine))
{
    setObjectName(QStringLiteral("MainFrm"));
    setWindowIcon(icon(IconKind::Program));
    m_tree = new LocationTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeList"));
    setCentralWidget(m_tree);
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();

    // Start-up: settings, language, configuration file, data file, Refresh Data. Their failures
    // pass silently; debug mode shows them once the window is up.
    m_startupErrors = m_session->start();
    retranslateUi();
    // Connected only after start(), so anything the session signals during start is not seen;
    // BuildTree below runs explicitly to fill the tree.
    connectSession();
    connectCommands();
    resize(960, 600);
    // Runs after the default resize, so a saved geometry takes the place of 960 by 600.
    RestoreFormState(*this, this->settings());
    BuildTree();
    UpdateStatusBar();
    UpdateMenus();
}

TMainFrm::~TMainFrm() = default;

// Replaces the handler of one command, which then wins over any registry factory; menus are
// updated because available() depends on the handler.
void TMainFrm::setHandler(Command command, Handler handler)
{
    m_handlers[size_t(command)] = std::move(handler);
    UpdateMenus();
}

// at() throws for an index outside the panel array instead of reading past it.
QString TMainFrm::statusPanel(int index) const { return m_panels.at(size_t(index))->text(); }

// Makes one action per table row and stores it at its Command's index; texts come later, from
// retranslateUi.
void TMainFrm::createActions()
{
    for (const CommandInfo &info : Commands) {
        auto *action = new QAction(this);
        if (info.key != NoKey)
            action->setShortcut(info.key);
        if (info.icon != NoIcon)
            action->setIcon(icon(IconKind(info.icon)));
        m_actions[size_t(info.command)] = action;
    }
    // These three rows carry NoIcon in the table and take the style's standard icons instead.
    action(Command::Open)->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    action(Command::Save)->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    action(Command::RefreshData)->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    // Present in the menu, not shown.
    action(Command::MergeData)->setVisible(false);
    action(Command::ExtractData)->setVisible(false);
    // Separate actions with shorter texts that forward their trigger to the real command actions,
    // so the command still goes through runCommand. UpdateMenus copies their enabled state from
    // the real actions.
    m_popupProperties = new QAction(icon(IconKind::Properties), QString(), this);
    m_popupPhaseFeed = new QAction(icon(IconKind::PhaseFeed), QString(), this);
    connect(m_popupProperties, &QAction::triggered, action(Command::ScaleProperties), &QAction::trigger);
    connect(m_popupPhaseFeed, &QAction::triggered, action(Command::PhaseFeedPredictor), &QAction::trigger);
}

// Builds the menu bar and the tree's pop-up menu. Each submenu is made by the menu lambda, so it
// is recorded in m_menus with its source title and retranslated with the rest.
void TMainFrm::createMenus()
{
    auto menu = [this](QMenu *parentMenu, const char *title) {
        // A null parent puts the menu on the menu bar; titles stay empty until retranslateUi.
        QMenu *m = parentMenu ? parentMenu->addMenu(QString()) : menuBar()->addMenu(QString());
        m->setProperty("sourceTitle", QByteArray(title));
        m->setToolTipsVisible(true);
        m_menus.append(m);
        return m;
    };
    auto add = [this](QMenu *m, std::initializer_list<Command> commands) {
        for (Command c : commands)
            m->addAction(action(c));
    };
    QMenu *file = menu(nullptr, MenuFile);
    add(file, {Command::Open, Command::OpenDefault, Command::Save, Command::SaveAs, Command::SetCurrentAsDefault});
    file->addSeparator();
    add(file, {Command::TransferData, Command::RefreshData});
    QMenu *utilities = menu(file, MenuDataUtilities);
    add(utilities, {Command::MergeData, Command::ExtractData});
    add(menu(utilities, MenuBackupRestore), {Command::Backup, Command::Restore});
    QMenu *exportData = menu(utilities, MenuExportData);
    add(exportData, {Command::ExportOverall});
    add(menu(exportData, MenuIndAnimal), {Command::ExportDaily, Command::ExportEvents});
    QMenu *deleteData = menu(utilities, MenuDeleteData);
    add(deleteData, {Command::DeleteOverall});
    add(menu(deleteData, MenuIndAnimal), {Command::DeleteDaily, Command::DeleteEvents});
    add(menu(utilities, MenuOther), {Command::ResummarizeVisitData, Command::TableRepair});
    file->addSeparator();
    add(file, {Command::Disconnect});
    file->addSeparator();
    add(file, {Command::Exit});

    QMenu *reports = menu(nullptr, MenuReports);
    add(menu(reports, MenuAnimal), {Command::TagTable, Command::AnimalPerformance, Command::EventData});
    add(reports, {Command::RemoteAccess, Command::Activity});
    reports->addSeparator();
    add(reports, {Command::DistributionChart, Command::GrowthChart, Command::LastWeightReport, Command::RoomMonitor,
                  Command::DailySummary, Command::Traffic, Command::Inventory, Command::MarketPredictor,
                  Command::PhaseFeedPredictor, Command::DataViewer});
    reports->addSeparator();
    add(reports, {Command::Notes});

    QMenu *setup = menu(nullptr, MenuSetup);
    add(setup, {Command::ScaleProperties});
    QMenu *newMenu = menu(setup, MenuNew);
    add(newMenu, {Command::NewScale, Command::NewSite, Command::NewBarn, Command::NewRoom, Command::NewPen});
    add(setup, {Command::Delete, Command::Commtest});
    setup->addSeparator();
    add(setup, {Command::Options, Command::EditAllScales});

    QMenu *help = menu(nullptr, MenuHelp);
    add(help, {Command::HelpContents, Command::HelpIndex});
    help->addSeparator();
    add(help, {Command::About});

    // The tree's pop-up menu carries the same commands.
    m_popup = new QMenu(this);
    // The pop-up menu is not added to m_menus; only its New submenu, made through the menu lambda,
    // is retitled and enabled by title.
    m_popup->setToolTipsVisible(true);
    add(m_popup, {Command::TransferData});
    m_popup->addSeparator();
    add(m_popup, {Command::TagTable, Command::AnimalPerformance, Command::EventData, Command::RemoteAccess,
                  Command::Activity});
    m_popup->addSeparator();
    add(m_popup, {Command::DistributionChart, Command::GrowthChart, Command::RoomMonitor, Command::DailySummary,
                  Command::Traffic, Command::Inventory, Command::MarketPredictor});
    // The forwarding action sits here in place of the Phase Feed Predictor action, so the pop-up
    // shows the shorter text.
    m_popup->addAction(m_popupPhaseFeed);
    add(m_popup, {Command::DataViewer, Command::Notes});
    m_popup->addSeparator();
    m_popup->addAction(m_popupProperties);
    // Made through the menu lambda, so its title is translated and UpdateMenus enables it together
    // with the Setup menu's New submenu.
    QMenu *popupNew = menu(m_popup, MenuNew);
    add(popupNew, {Command::NewScale, Command::NewSite, Command::NewBarn, Command::NewRoom, Command::NewPen});
    add(m_popup, {Command::Delete});
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Menus are updated just before showing, so enabled states and tool tips match the selection
    // at the click.
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        UpdateMenus();
        // customContextMenuRequested gives a scroll area's position in viewport coordinates, so
        // the viewport maps it to the screen.
        m_popup->popup(m_tree->viewport()->mapToGlobal(pos));
    });
}

// The object name "ToolBar" is how fitToolBar and setCommandsBusy find this bar again.
void TMainFrm::createToolBar()
{
    QToolBar *bar = addToolBar(QString());
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(28, 28));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->addAction(action(Command::Open));
    bar->addAction(action(Command::Save));
    bar->addSeparator();
    bar->addAction(action(Command::TransferData));
    bar->addSeparator();
    bar->addAction(action(Command::DistributionChart));
    bar->addAction(action(Command::GrowthChart));
    bar->addAction(action(Command::DailySummary));
    bar->addAction(action(Command::MarketPredictor));
    bar->addAction(m_popupPhaseFeed);
    bar->addSeparator();
    bar->addAction(m_popupProperties);
}

// Panel 0 shows the link state and panel 1 the connection kind, both at least 90 pixels wide.
// Panel 2 holds the data file path and takes the remaining width through its stretch of 1.
void TMainFrm::createStatusBar()
{
    for (size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setContentsMargins(6, 0, 6, 0);
        if (i < 2)
            m_panels[i]->setMinimumWidth(90);
        statusBar()->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
}

// Sets every visible text from its source text. Action texts come first because explainStates
// builds tool tips from them; fitToolBar comes last because the translated texts decide the tool
// bar's width.
void TMainFrm::retranslateUi()
{
    for (const CommandInfo &info : Commands)
        action(info.command)->setText(tr(info.text));
    m_popupProperties->setText(tr(PopupProperties));
    m_popupPhaseFeed->setText(tr(PopupPhaseFeed));
    explainStates();  // the tool tips are made of the texts
    for (QMenu *m : m_menus)
        m->setTitle(tr(m->property("sourceTitle").toByteArray().constData()));
    UpdateStatusBar();
    fitToolBar();
}

// A LanguageChange event arrives when a translator is installed or removed; every text is reset
// then.
void TMainFrm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        BuildTree();  // the "None" of scales without data is translated too
    }
    QMainWindow::changeEvent(event);
}

// Binds handlers for the commands this window runs itself; commands left without a handler go to
// CommandRegistry in runCommand.
void TMainFrm::connectCommands()
{
    // Wraps a member function of TMainFrm, taking no arguments, into a handler that calls it on
    // the window passed in.
    auto on = [this](Command c, auto slot) {
        m_handlers[size_t(c)] = [slot](TMainFrm &frm) { (frm.*slot)(); };
    };
    on(Command::Open, &TMainFrm::fileOpen);
    on(Command::OpenDefault, &TMainFrm::fileOpenDefault);
    m_handlers[size_t(Command::Save)] = [](TMainFrm &frm) { frm.fileSave(); };
    on(Command::SaveAs, &TMainFrm::fileSaveAs);
    on(Command::SetCurrentAsDefault, &TMainFrm::fileSetCurrentAsDefault);
    on(Command::RefreshData, &TMainFrm::refreshDataCommand);
    on(Command::Disconnect, &TMainFrm::disconnectLink);
    m_handlers[size_t(Command::Exit)] = [](TMainFrm &frm) { frm.close(); };
    on(Command::NewScale, &TMainFrm::newScale);
    // c is captured by value, so each location command keeps its own Command, which newLocation
    // uses for the dialog title and to tell a site from the rest.
    for (Command c : {Command::NewSite, Command::NewBarn, Command::NewRoom, Command::NewPen})
        m_handlers[size_t(c)] = [c](TMainFrm &frm) { frm.newLocation(c); };
    on(Command::Delete, &TMainFrm::deleteNode);
    on(Command::Options, &TMainFrm::showOptions);
    m_handlers[size_t(Command::HelpContents)] = [](TMainFrm &frm) { frm.showHelp(false); };
    m_handlers[size_t(Command::HelpIndex)] = [](TMainFrm &frm) { frm.showHelp(true); };
    on(Command::About, &TMainFrm::showAbout);

    // Index i is the Command value, since m_actions is filled by command. The handler is looked up
    // at trigger time, so one set later with setHandler takes effect without reconnecting.
    for (size_t i = 0; i < m_actions.size(); ++i)
        connect(m_actions[i], &QAction::triggered, this, [this, i] { runCommand(Command(i)); });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &TMainFrm::UpdateMenus);
    connect(m_tree, &LocationTreeWidget::nodeMoved, this, &TMainFrm::nodeMoved);
    connect(m_tree, &LocationTreeWidget::nodeRenamed, this, &TMainFrm::nodeRenamed);
}

// Keeps the window in step with the session: tree and title on data changes, status bar on link
// changes, and the end of the start-up transfer.
void TMainFrm::connectSession()
{
    // The tree follows changes made elsewhere (a transfer, a window); the main window's own
    // changes of the list keep the tree as the user left it.
    auto rebuild = [this] {
        // newScale, nodeMoved and nodeRenamed set m_treeIsCurrent while their session call runs.
        // The signals it emits then skip the rebuild, leaving expansion and the edited nodes as
        // they are.
        if (!m_treeIsCurrent)
            BuildTree();
        UpdateMenus();
        updateTitle();
    };
    connect(m_session.get(), &FarmSession::scalesChanged, this, rebuild);
    connect(m_session.get(), &FarmSession::recordsChanged, this, rebuild);
    connect(m_session.get(), &FarmSession::linkChanged, this, &TMainFrm::UpdateStatusBar);
    connect(m_session.get(), &FarmSession::filesChanged, this, [this] {
        UpdateStatusBar();
        UpdateMenus();
    });
    // Every finished transfer is reported; only the one started by startupRoutines, flagged by
    // m_startupTransfer, ends start-up.
    connect(m_session.get(), &FarmSession::transferFinished, this, [this](SessionTransfer *transfer) {
        if (m_startupTransfer)
            startupTransferDone(transfer);
    });
}

// A command can run if it has a handler here or a factory in the registry. UpdateMenus keeps a
// command that has neither disabled, and disabledReason says so.
bool TMainFrm::available(Command command) const
{
    return m_handlers[size_t(command)] || CommandRegistry::instance().find(command);
}

// A handler wins; otherwise a factory receives a context built at this moment. A command with
// neither does nothing.
void TMainFrm::runCommand(Command command)
{
    if (const Handler &handler = m_handlers[size_t(command)]) {
        handler(*this);
    } else if (const CommandFactory *factory = CommandRegistry::instance().find(command)) {
        CommandContext context = commandContext();
        (*factory)(context);
    }
}

// Holds the session, this window, the scale numbers of the current selection and the one selected
// scale's number. scaleNumber stays -1 unless exactly one scale node is selected.
CommandContext TMainFrm::commandContext()
{
    CommandContext context{*m_session, this, {}, -1};
    QList<int> numbers;
    // CollectScales may also select the scales below selected locations when several nodes are
    // selected, so building a context can change the tree's selection.
    for (const TScale &scale : CollectScales())
        numbers.append(scale.Number);
    context.selection = ScaleSelection(numbers);
    const int index = LocationTree::scaleIndex(selectedNode());
    if (index >= 0)
        context.scaleNumber = state().scales.at(index).Number;
    return context;
}

// The single selected node; nullptr when nothing or more than one node is selected.
QTreeWidgetItem *TMainFrm::selectedNode() const
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    return selected.size() == 1 ? selected.first() : nullptr;
}

TScaleList TMainFrm::CollectScales()
{
    return LocationTree::CollectScales(*m_tree, state().scales, state().records);
}

// Rebuilds the tree from the session's scale list. The selection is remembered by the path of
// texts from the top, for example {site, barn, room, pen}, and every node whose new path matches
// one is selected again. A renamed node loses its selection, and any matching siblings of the same
// name all gain it.
void TMainFrm::BuildTree()
{
    // The user's selection outlives a rebuild (after a transfer, a new language, new units).
    QSet<QStringList> selected;
    for (const QTreeWidgetItem *node : m_tree->selectedItems())
        selected.insert(LocationTree::ancestorTexts(node) << node->text(0));
    // Blocks the tree's signals during the rebuild and reselection, so itemSelectionChanged does
    // not run UpdateMenus once for every node.
    const QSignalBlocker quiet(m_tree);
    LocationTree::BuildTree(*m_tree, state().scales, state().records, state().settings.weightFactor());
    // The header names the weight unit, so new units show up after the next rebuild.
    m_tree->setHeaderLabels(app::treeHeaders(Units::weightUnitName(state().settings.WeightUnits)));
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (selected.contains(LocationTree::ancestorTexts(*it) << (*it)->text(0))) {
            (*it)->setSelected(true);
            // NoUpdate moves the current item without touching the selection. With several
            // matches, the last one in tree order ends up current.
            m_tree->setCurrentItem(*it, 0, QItemSelectionModel::NoUpdate);
        }
}

// Gathers facts about the selection, lets app::UpdateMenus decide the menu state, and applies it.
// An action is enabled only when that state allows it and a handler or factory exists.
void TMainFrm::UpdateMenus()
{
    app::SelectionState selection;
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    selection.selectedCount = int(selected.size());
    // Node kind, depth and children are filled in only for a single selection; with none or
    // several, SelectionState keeps its defaults.
    if (selected.size() == 1) {
        selection.scaleNode = LocationTree::isScale(selected.first());
        selection.level = LocationTree::level(selected.first());
        selection.hasChildren = selected.first()->childCount() > 0;
    }
    selection.currentIsDefault = state().currentIsDefault();
    selection.debugMode = state().debugMode();
    m_menuState = app::UpdateMenus(selection);

    // Combines the rule's decision with available(), so an enabled command can always run.
    auto set = [this](Command c, bool enabled) { action(c)->setEnabled(enabled && available(c)); };
    set(Command::NewScale, m_menuState.newEnabled && m_menuState.newScaleEnabled);
    for (Command c : {Command::NewSite, Command::NewBarn, Command::NewRoom, Command::NewPen})
        set(c, m_menuState.newEnabled);
    // Visibility follows the menu state alone, even for an entry that available() would keep
    // disabled.
    action(Command::NewScale)->setVisible(m_menuState.newScaleVisible);
    action(Command::NewSite)->setVisible(m_menuState.newSiteVisible);
    action(Command::NewBarn)->setVisible(m_menuState.newBarnVisible);
    action(Command::NewRoom)->setVisible(m_menuState.newRoomVisible);
    action(Command::NewPen)->setVisible(m_menuState.newPenVisible);
    // Matches both New submenus, the Setup menu's and the pop-up's, by their untranslated title.
    for (QMenu *m : m_menus)
        if (m->property("sourceTitle").toByteArray() == MenuNew)
            m->setEnabled(m_menuState.newEnabled);
    set(Command::Delete, m_menuState.deleteEnabled);
    set(Command::Notes, m_menuState.notesEnabled);
    for (Command c : OneScaleCommands)
        set(c, m_menuState.propertiesEnabled);
    set(Command::OpenDefault, m_menuState.openDefaultEnabled);
    set(Command::SetCurrentAsDefault, m_menuState.setCurrentAsDefaultEnabled);
    set(Command::TransferData, m_menuState.transferEnabled);
    // Commtest is enabled whenever it can run; only its visibility depends on the selection state.
    action(Command::Commtest)->setVisible(m_menuState.commtestVisible);
    set(Command::Commtest, true);
    // These commands are enabled whenever a handler or factory exists, whatever is selected.
    for (Command c : {Command::Open, Command::Save, Command::SaveAs, Command::RefreshData, Command::MergeData,
                      Command::ExtractData, Command::Backup, Command::Restore, Command::ExportOverall,
                      Command::ExportDaily, Command::ExportEvents, Command::DeleteOverall, Command::DeleteDaily,
                      Command::DeleteEvents, Command::ResummarizeVisitData, Command::TableRepair, Command::Exit,
                      Command::DistributionChart, Command::GrowthChart, Command::LastWeightReport,
                      Command::RoomMonitor, Command::DailySummary, Command::Traffic, Command::Inventory,
                      Command::MarketPredictor, Command::PhaseFeedPredictor, Command::DataViewer, Command::Options,
                      Command::HelpContents, Command::HelpIndex, Command::About})
        set(c, true);
    set(Command::Disconnect, state().scales.link().Connected);
    // The forwarding actions copy the enabled state of the actions they trigger.
    m_popupProperties->setEnabled(action(Command::ScaleProperties)->isEnabled());
    m_popupPhaseFeed->setEnabled(action(Command::PhaseFeedPredictor)->isEnabled());
    // Tool tips are rewritten last, because they depend on the enabled states just set.
    explainStates();
}

// Refreshes the tool tip of every command action and of the two forwarding actions, each under the
// command it stands for.
void TMainFrm::explainStates() const
{
    for (size_t i = 0; i < m_actions.size(); ++i)
        explainState(m_actions[i], Command(i));
    explainState(m_popupProperties, Command::ScaleProperties);
    explainState(m_popupPhaseFeed, Command::PhaseFeedPredictor);
}

// Why a command is disabled. Missing availability is checked first. Otherwise the case gives the
// reason, and the default covers the commands that need one selected scale.
QString TMainFrm::disabledReason(Command command) const
{
    if (!available(command))
        return tr("Not available in this version");
    switch (command) {
    case Command::TransferData:
        return tr("Open the default data file to transfer its scales");
    case Command::OpenDefault:
    case Command::SetCurrentAsDefault:
        return tr("The default data file is open");
    case Command::NewScale:
        return tr("Select the location the scale stands in");
    case Command::Delete:
        return tr("Select one scale or an empty location");
    case Command::Disconnect:
        return tr("No scale is connected");
    default:
        return tr("Select one scale");
    }
}

// An enabled action shows its plain text; a disabled one shows text and reason. For example,
// "Mar&ket Predictor" with neither handler nor factory becomes "Market Predictor: Not available in
// this version".
void TMainFrm::explainState(QAction *shown, Command command) const
{
    // A disabled command says what it needs, in its tool tip.
    const QString text = shown->text().remove(QLatin1Char('&'));
    shown->setToolTip(shown->isEnabled() ? text : tr("%1: %2").arg(text, disabledReason(command)));
}

// Forces the one-scale commands, Notes, Delete and the Properties forwarder off until the next
// UpdateMenus. Tool tips are not rewritten here.
void TMainFrm::disableScaleCommands()
{
    for (Command c : OneScaleCommands)
        action(c)->setEnabled(false);
    action(Command::Notes)->setEnabled(false);
    action(Command::Delete)->setEnabled(false);
    m_popupProperties->setEnabled(false);
}

// Panel 0 shows the link state. Panel 1 shows Direct or Modem only while connected, and is empty
// otherwise. Panel 2 shows the full path of the current data file.
void TMainFrm::UpdateStatusBar()
{
    const TLinkState &link = state().scales.link();
    m_panels[0]->setText(link.Connected ? tr("Connected") : tr("Offline"));
    QString kind;
    if (link.Connected && link.ConnectType == TScaleConnection::Direct)
        kind = tr("Direct");
    else if (link.Connected && link.ConnectType == TScaleConnection::Modem)
        kind = tr("Modem");
    m_panels[1]->setText(kind);
    m_panels[2]->setText(QFileInfo(state().currentDataFile).absoluteFilePath());
    updateTitle();
    // linkChanged reaches only this method, so Disconnect is kept in step with the link here as
    // well.
    action(Command::Disconnect)->setEnabled(link.Connected);
}

// Qt replaces "[*]" with its modified mark while the window is modified and drops it otherwise,
// for example "farm.pnd* - caption" with unsaved records.
void TMainFrm::updateTitle()
{
    setWindowTitle(QFileInfo(state().currentDataFile).fileName() + QStringLiteral("[*] - ") + state().caption());
    setWindowModified(state().records.Modified());
}

// The tool bar is found by its object name, so createToolBar must have run first.
void TMainFrm::fitToolBar()
{
    // Every tool button stays in sight in every language: a window narrower than the tool bar
    // grows, as far as the screen allows.
    const QToolBar *bar = findChild<QToolBar *>(QStringLiteral("ToolBar"));
    // Adds 16 pixels to the bar's width. For example, a 900-pixel bar in an 800-pixel window on a
    // 1280-pixel screen grows the window to 916. The window only grows; it never shrinks here.
    const int wanted = bar->sizeHint().width() + 16;
    // Without a screen, the wanted width is taken as the limit.
    const int room = screen() ? screen()->availableGeometry().width() : wanted;
    if (width() < wanted)
        resize(qMin(wanted, room), height());
}

// Errors thrown by the session pass through to the caller; refreshDataCommand shows them.
void TMainFrm::RefreshData()
{
    m_session->refreshData();
}

void TMainFrm::showError(const QString &message) { dialogs().error(this, message); }

// Brings tree, status bar and menus in line with a changed data file, in that order.
void TMainFrm::afterFileCommand()
{
    BuildTree();
    UpdateStatusBar();
    UpdateMenus();
}

// Cancelling the dialog leaves the choice empty and opens nothing.
void TMainFrm::fileOpen()
{
    QStringList filters;
    for (const char *filter : DataFileFilters)
        filters.append(tr(filter));
    // Browsing starts in the folder of the file now open.
    const auto choice = dialogs().openFile(this, tr("Open"), dataFolderOf(state().currentDataFile), filters);
    if (choice)
        openWith([&] { return m_session->openFile(choice->fileName); });
}

void TMainFrm::fileOpenDefault()
{
    openWith([&] { return m_session->openDefault(); });
}

// Runs an open call and reports its errors. A thrown Error shows only its message and skips the
// table errors. A returned non-empty string is shown, followed by each table error the session
// holds.
void TMainFrm::openWith(const std::function<QString()> &open)
{
    // The session announces even a failed read, so no node names a scale that is gone.
    QString error;
    try {
        error = open();
    } catch (const Error &e) {
        showError(e.message());
        return;
    }
    if (!error.isEmpty())
        showError(error);
    for (const QString &tableError : m_session->tableErrors())
        showError(tableError);
}

// Returns false when saving threw, so closeEvent can keep the window and its unsaved data open.
bool TMainFrm::fileSave()
{
    try {
        m_session->save();
    } catch (const Error &e) {
        showError(e.message());
        return false;
    }
    return true;
}

// The filters here offer no temporary files. The extension list matches the filters by position:
// the first filter gives ".pnd", the second ".dat", and "All Files" adds none.
void TMainFrm::fileSaveAs()
{
    const QStringList filters{tr("Pondra Files (*.pnd)"), tr("Data Files (*.dat)"), tr("All Files (*)")};
    const auto choice = dialogs().saveFile(this, tr("Save As"), state().currentDataFile, filters);
    if (!choice)
        return;
    const auto fileName = app::browsedFileName(choice->fileName, choice->filterIndex,
                                               {QStringLiteral(".pnd"), QStringLiteral(".dat"), QString()}, true);
    if (!fileName)
        return;
    // Writing over the default data file needs an explicit Ok; Cancel is the default button.
    if (app::sameFile(*fileName, state().settings.DefaultDataFileName)
        && dialogs().question(this, tr("Confirm"), tr("Over-write the main data file?"),
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // A failure is shown, and the status bar and menus are updated either way.
    try {
        m_session->saveAs(*fileName);
    } catch (const Error &e) {
        showError(e.message());
    }
    UpdateStatusBar();
    UpdateMenus();
}

// Makes the open file the default. Errors are shown, then status bar and menus are refreshed
// either way.
void TMainFrm::fileSetCurrentAsDefault()
{
    try {
        m_session->setCurrentAsDefault();
    } catch (const Error &e) {
        showError(e.message());
    }
    UpdateStatusBar();
    UpdateMenus();
}

// Shows any Error from the refresh, then updates the menus; the tree follows through the session's
// signals.
void TMainFrm::refreshDataCommand()
{
    try {
        RefreshData();
    } catch (const Error &e) {
        showError(e.message());
    }
    UpdateMenus();
}

// The status bar is updated directly as well as through linkChanged.
void TMainFrm::disconnectLink()
{
    m_session->disconnect();
    UpdateStatusBar();
}

// The dialog title comes from the action text: "S&ite" becomes "New Site". No name, or an empty
// one, adds nothing. A site always goes to the top. Other locations go under the single selected
// node, or to the top when nothing or several nodes are selected.
void TMainFrm::newLocation(Command command)
{
    const QString title = tr("New %1").arg(action(command)->text().remove(QLatin1Char('&')));
    const auto name = dialogs().text(this, title, tr("Name:"));
    if (!name || name->isEmpty())
        return;
    QTreeWidgetItem *parent = selectedNode();
    // Only the tree gains the node. BuildTree creates locations from scales alone, so a location
    // holding no scale disappears at the next rebuild.
    QTreeWidgetItem *node = LocationTree::addLocation(*m_tree, command == Command::NewSite ? nullptr : parent, *name);
    m_tree->clearSelection();
    m_tree->setCurrentItem(node);
    node->setSelected(true);
    UpdateMenus();
}

// Needs exactly one selected location node; otherwise it returns before asking for a description.
void TMainFrm::newScale()
{
    QTreeWidgetItem *parent = selectedNode();
    if (!LocationTree::isLocation(parent))
        return;
    const QString title = tr("New %1").arg(action(Command::NewScale)->text().remove(QLatin1Char('&')));
    const auto description = dialogs().text(this, title, tr("Description:"));
    if (!description || description->isEmpty())
        return;
    // The new node goes under the selected one, which may be a location no scale stands in yet.
    const QScopedValueRollback treeIsCurrent(m_treeIsCurrent, true);
    // The node is created first so its ancestors give the scale's location; for a pen node, the
    // site, barn, room and pen texts above it.
    auto *node = new QTreeWidgetItem(parent);
    try {
        // addScale returns the new scale's index in the list; the node stores it so it can find
        // the scale again.
        const int index = m_session->addScale(*description, app::locationFromAncestors(LocationTree::ancestorTexts(node)));
        const TScale &scale = state().scales.at(index);
        node->setText(0, scale.Description);
        node->setData(0, LocationTree::KindRole, LocationTree::ScaleNode);
        node->setData(0, LocationTree::ScaleIndexRole, index);
        node->setIcon(0, icon(IconKind::Scale));
        // Column 1 takes the first of the scale's computed columns.
        node->setText(1, app::scaleColumns(scale, state().records, state().settings.weightFactor()).value(0));
        parent->setExpanded(true);
        m_tree->clearSelection();
        m_tree->setCurrentItem(node);
        node->setSelected(true);
    } catch (const Error &e) {
        delete node;
        showError(e.message());
    }
    UpdateMenus();
}

// Deletes a scale after confirmation, or an empty location node, which exists only in the tree. A
// location with children is left alone.
void TMainFrm::deleteNode()
{
    QTreeWidgetItem *node = selectedNode();
    if (!node)
        return;
    if (LocationTree::isScale(node)) {
        const TScale &scale = state().scales.at(LocationTree::scaleIndex(node));
        if (dialogs().question(this, tr("Confirm"),
                               tr("Delete the scale \"%1\"?  This will delete the scale and all associated data.")
                                   .arg(scale.Description),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        // The number is copied before deleteScale changes the list that the scale reference points
        // into.
        const int number = scale.Number;
        // The node goes before the session call. m_treeIsCurrent is false here, so the session's
        // signal rebuilds the tree from the remaining list.
        delete node;
        try {
            m_session->deleteScale(number);  // the tree is rebuilt from the list that is left
        } catch (const Error &e) {
            showError(e.message());
        }
    } else if (node->childCount() == 0) {
        delete node;
    }
    UpdateMenus();
    // Runs after UpdateMenus, so the scale commands stay off after any delete.
    disableScaleCommands();
}

// After a drop, each scale at or below the moved node is paired with the location its new
// ancestors spell, and all pairs go to the session in one call.
void TMainFrm::nodeMoved(QTreeWidgetItem *node)
{
    QList<QPair<int, Location>> moves;
    for (QTreeWidgetItem *scaleNode : LocationTree::scaleNodes(*m_tree, node))
        moves.append({LocationTree::scaleIndex(scaleNode),
                      app::locationFromAncestors(LocationTree::ancestorTexts(scaleNode))});
    // The tree already shows the move, so the session's change signals do not rebuild it.
    const QScopedValueRollback treeIsCurrent(m_treeIsCurrent, true);
    try {
        m_session->moveScales(moves);
    } catch (const Error &e) {
        showError(e.message());
    }
    UpdateMenus();
}

// A location name is part of every location below it, so a renamed location is handled like a move
// of its scales.
void TMainFrm::nodeRenamed(QTreeWidgetItem *node, const QString &previous)
{
    if (!LocationTree::isScale(node)) {
        nodeMoved(node); // the scales below take the location's new name
        return;
    }
    const QScopedValueRollback treeIsCurrent(m_treeIsCurrent, true);
    const QString description = node->text(0);
    try {
        // The node holds a list index; the session identifies the scale by its Number.
        m_session->editScale(state().scales.at(LocationTree::scaleIndex(node)).Number,
                             [&description](TScale &scale) { scale.Description = description; });
    } catch (const Error &e) {
        // The node gets its old name back when the session refuses the new description.
        node->setText(0, previous);
        showError(e.message());
    }
    UpdateMenus();
}

// The dialog edits a copy of the settings. applySettings receives that copy as the dialog left it,
// whatever exec returns.
void TMainFrm::showOptions()
{
    AppSettings settings = state().settings;
    OptionsDialog dialog(settings, this->settings(), state().debugMode(), this);
    dialog.exec();
    m_session->applySettings(settings);
    // Units and weight factor appear in the tree's columns and header, so it is rebuilt.
    BuildTree();
    UpdateMenus();
}

// Opens help at the "index" topic, or with an empty topic for the contents.
void TMainFrm::showHelp(bool index) { HelpWindow::show(this, index ? QStringLiteral("index") : QString()); }

void TMainFrm::showAbout()
{
    AboutDialog about(this);
    about.exec();
}

// Shows the alarms a transfer left beside the current data file; nothing happens when there are
// none.
void TMainFrm::ShowPendingAlarms()
{
    // The transfer leaves its alarms beside the data file it transferred into.
    const PendingAlarms alarms(dataFolderOf(state().currentDataFile));
    if (!alarms.exists())
        return;
    ExceptionsDialog dialog(alarms, this);
    dialog.exec();
}

// Start-up work runs once, from a zero-delay timer, so it starts after the show has been handled
// and the window is on screen.
void TMainFrm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_startupDone) {
        m_startupDone = true;
        QTimer::singleShot(0, this, &TMainFrm::startupRoutines);
    }
}

// Without automatic transfer, start-up finishes at once. Otherwise the transfer starts and
// finishStartup waits for transferFinished.
void TMainFrm::startupRoutines()
{
    const CommandLine &args = state().commandLine;
    if (!args.AutoTransfer) {
        finishStartup();
        return;
    }
    // The transfer works on copies; the window stays responsive but takes no command until the
    // records come back.
    m_startupTransfer = true;
    setCommandsBusy(true);
    SessionTransfer *transfer = m_session->startTransfer(AutomaticTransferOptions(args.transferVisitData(), args.Debug));
    delete m_transferStatus;
    m_transferStatus = new TransferStatus(*transfer, statusBar());
    statusBar()->addPermanentWidget(m_transferStatus);
}

// Disables or enables the menu bar, the tree and the tool bar together; the tool bar is found by
// its object name.
void TMainFrm::setCommandsBusy(bool busy)
{
    menuBar()->setEnabled(!busy);
    m_tree->setEnabled(!busy);
    if (auto *bar = findChild<QToolBar *>(QStringLiteral("ToolBar")))
        bar->setEnabled(!busy);
}

// The flag is cleared first, so a close requested from here on proceeds, including the close
// finishStartup makes for an unattended run.
void TMainFrm::startupTransferDone(SessionTransfer *transfer)
{
    m_startupTransfer = false;
    setCommandsBusy(false);
    const SessionTransfer::Outcome &outcome = transfer->outcome();

    // The status widget created in startupRoutines shows the transfer's summary.
    m_transferStatus->showSummary(*transfer);

    // Unattended: the status bar has the summary; the full list is shown, as one box, only in
    // debug mode.
    if (state().debugMode() && !outcome.result.complete())
        dialogs().error(this, TransferSummary::lines(outcome).join(QLatin1Char('\n')) + tr(" (Auto Transfer)"));
    // Start-up continues as it does when no transfer ran.
    finishStartup();
}

// Shows start-up errors in debug mode and refreshes status bar and menus. A run asked to close
// after start-up closes before table errors, alarms or the controller window appear.
void TMainFrm::finishStartup()
{
    const CommandLine &args = state().commandLine;
    if (args.Debug)
        for (const QString &error : std::as_const(m_startupErrors))
            dialogs().error(this, tr("StartupRoutines: ") + error);
    UpdateStatusBar();
    UpdateMenus();
    if (args.CloseAfterStartup) {
        // An unattended run ends here; its alarms wait in the file for the next start.
        close();
        return;
    }
    // Table errors are shown only in an interactive run.
    for (const QString &error : m_session->tableErrors())
        showError(error);
    ShowPendingAlarms();
    // The controller window is parented to the main window, so it is destroyed with it.
    if (state().settings.ShowControllerStatus)
        (new ControllerStatusWindow(*m_session, this))->show();
}

// Closing is refused while the start-up transfer runs. Otherwise the link is dropped, and modified
// data is offered for saving. Cancel, or a failed save, keeps the window open. Window state is
// saved and the session ends; an error there is shown and the window closes anyway.
void TMainFrm::closeEvent(QCloseEvent *event)
{
    // The start-up transfer ends first: its records are the data the question below is about.
    if (m_startupTransfer) {
        event->ignore();
        return;
    }
    if (state().scales.link().Connected)
        disconnectLink();
    if (state().records.Modified()) {
        const auto answer = dialogs().question(this, tr("Confirm"), tr("Data has been modified, do you wish to save it?"),
                                               QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                               QMessageBox::Save);
        // Cancel, and a save that failed, keep the program open with the data.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !fileSave())) {
            event->ignore();
            return;
        }
    }
    try {
        SaveFormState(*this, settings());
        m_session->end();
    } catch (const Error &e) {
        showError(e.message());
    }
    event->accept();
}

} // namespace pondra::gui
