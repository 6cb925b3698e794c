// The daily summary, traffic, inventory, data viewer and room monitor windows and the last weight
// report on the demo farm.
#include "Screenshots.h"

#include "common/DateFormat.h"
#include "gui/MainFrm.h"
#include "gui/analysis/DataViewerWindow.h"
#include "gui/analysis/RoomMonitorWindow.h"
#include "gui/analysis/TrafficWindow.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QTabWidget>

using namespace pondra;
using namespace pondra::screenshots;

namespace {

// The four pens of the first room.
void selectRoom(ScreenshotContext &c) { c.select({QStringLiteral("Room 1")}); }

// The room monitor writes "VisitData.txt" into the working folder: not into the checkout.
gui::RoomMonitorWindow *openRoomMonitor(ScreenshotContext &c)
{
    // The current folder belongs to the whole process, so it stays changed for every later scene.
    QDir::setCurrent(QDir::tempPath());
    selectRoom(c);
    // A window of another class gives nullptr, and main reports the scene as failed.
    return qobject_cast<gui::RoomMonitorWindow *>(c.run(gui::Command::RoomMonitor));
}

} // namespace

PONDRA_SCREENSHOT("daily-summary", [](ScreenshotContext &c) -> QWidget * {
    selectRoom(c);
    return c.run(gui::Command::DailySummary);
})

PONDRA_SCREENSHOT("traffic", [](ScreenshotContext &c) -> QWidget * {
    selectRoom(c);
    return c.run(gui::Command::Traffic);
})

PONDRA_SCREENSHOT("traffic-table", [](ScreenshotContext &c) -> QWidget * {
    selectRoom(c);
    auto *window = qobject_cast<gui::TrafficWindow *>(c.run(gui::Command::Traffic));
    // Index 1 is the second tab. The guard keeps a missing window from being used.
    if (window)
        window->findChild<QTabWidget *>(QStringLiteral("Pages"))->setCurrentIndex(1);
    // Lets the newly shown tab draw.
    c.settle();
    return window;
})

PONDRA_SCREENSHOT("inventory", [](ScreenshotContext &c) -> QWidget * {
    selectRoom(c);
    return c.run(gui::Command::Inventory);
})

PONDRA_SCREENSHOT("data-viewer", [](ScreenshotContext &c) -> QWidget * {
    selectRoom(c);
    auto *window = qobject_cast<gui::DataViewerWindow *>(c.run(gui::Command::DataViewer));
    // Only done when more than one day is listed. The first day's text is parsed, and text that
    // does not parse gives 0.0.
    if (window && window->dayList()->count() > 1)
        window->showDay(parseShortDate(window->dayList()->item(0)->text()).value_or(0.0), 5);
    c.settle();
    return window;
})

PONDRA_SCREENSHOT("room-monitor", [](ScreenshotContext &c) -> QWidget * { return openRoomMonitor(c); })

PONDRA_SCREENSHOT("room-monitor-hourly", [](ScreenshotContext &c) -> QWidget * {
    auto *window = openRoomMonitor(c);
    if (window) {
        // Set by index, so the picture depends on the order of these combo boxes' entries.
        window->properties()->chartType()->setCurrentIndex(1);
        window->properties()->display()->setCurrentIndex(2);
    }
    c.settle();
    return window;
})

PONDRA_SCREENSHOT("room-monitor-properties", [](ScreenshotContext &c) -> QWidget * {
    auto *window = openRoomMonitor(c);
    if (!window)
        return nullptr;
    window->properties()->show();
    c.settle();
    // The properties window is returned, so the room monitor itself stays open.
    return window->properties();
})

PONDRA_SCREENSHOT_PICTURE("last-weight-report", [](ScreenshotContext &c) {
    // No `prepare`: the report is pictured as it opens, with its paths shortened.
    return c.modal([&] { c.mainWindow().runCommand(gui::Command::LastWeightReport); });
})
