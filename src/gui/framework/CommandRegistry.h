#pragma once

#include "session/ScaleSelection.h"

#include <functional>

class QWidget;

namespace pondra {
class FarmSession;
}

namespace pondra::gui {

// Every command of the main window, in menu order. Where each stands in the menus, the pop-up
// menu and the tool bar, and when it is enabled, is the main window's layout; what it opens is
// registered by the window that serves it.
enum class Command {
    Open, OpenDefault, Save, SaveAs, SetCurrentAsDefault, TransferData, RefreshData,
    MergeData, ExtractData, Backup, Restore, ExportOverall, ExportDaily, ExportEvents,
    DeleteOverall, DeleteDaily, DeleteEvents, ResummarizeVisitData, TableRepair, Disconnect, Exit,
    TagTable, AnimalPerformance, EventData, RemoteAccess, Activity, DistributionChart, GrowthChart,
    LastWeightReport, RoomMonitor, DailySummary, Traffic, Inventory, MarketPredictor, PhaseFeedPredictor,
    DataViewer, Notes, ScaleProperties, NewScale, NewSite, NewBarn, NewRoom, NewPen, Delete, Commtest,
    Options, HelpContents, HelpIndex, About, EditAllScales,
    Count
};

// What a command opens its window on: the session, the main window as parent, and the scales
// of the selected tree nodes.
struct CommandContext {
    FarmSession &session;
    QWidget *mainWindow = nullptr;
    ScaleSelection selection;   // every scale under the selected nodes, in tree order
    int scaleNumber = -1;       // the one selected scale node's number, else -1
};

using CommandFactory = std::function<void(CommandContext &)>;

// The windows that serve commands. A window registers itself in its own source file:
//   PONDRA_REGISTER_COMMAND(DistributionChart, [](CommandContext &c) { ... });
// and the main window enables the command once it has a factory.
class CommandRegistry {
public:
    static CommandRegistry &instance();

    // Returns true so it can initialise a static; a second factory for a command is a bug.
    bool add(Command command, CommandFactory factory);
    const CommandFactory *find(Command command) const;

private:
    CommandFactory m_factories[size_t(Command::Count)];
};

#define PONDRA_REGISTER_COMMAND(command, ...)                                                                   \
    namespace {                                                                                                \
    [[maybe_unused]] const bool registered##command =                                                          \
        ::pondra::gui::CommandRegistry::instance().add(::pondra::gui::Command::command, __VA_ARGS__);          \
    }

} // namespace pondra::gui
