#pragma once

#include "gui/framework/CommandRegistry.h"

#include <QPixmap>
#include <QStringList>

#include <functional>

class QWidget;

namespace pondra {
class FarmSession;
}

namespace pondra::gui {
class TMainFrm;
}

namespace pondra::screenshots {

// What a scene works with: the desktop program's main window on the demo farm.
class ScreenshotContext {
public:
    explicit ScreenshotContext(gui::TMainFrm &mainWindow) : m_main(mainWindow) {}

    gui::TMainFrm &mainWindow() const { return m_main; }
    FarmSession &session() const;

    // Selects the tree nodes with these texts (none: clears the selection).
    void select(const QStringList &nodes) const;
    // Runs a command as its menu item does and returns the window it opened (nullptr if none).
    // For a modal dialog use `modal`.
    QWidget *run(gui::Command command) const;
    // Runs `open`, which shows a modal dialog, and returns the dialog's picture, taken once
    // `prepare` has set it up; the dialog is then closed.
    QPixmap modal(const std::function<void()> &open, const std::function<void(QWidget &)> &prepare = {}) const;
    // Shows the demo's temporary folders in every path of the window as a farmer's home would
    // read ("~/farm/…", "~/.local/share/…"), so no picture shows a machine's path.
    void showHomeForDemoFolders(QWidget &root) const;
    // Lets the window's queued work (layouts, redraws, a worker's result) finish.
    static void settle(int milliseconds = 300);

private:
    gui::TMainFrm &m_main;
};

// A scene opens a window and returns it (closed after its picture is taken), or returns a
// picture it took itself (modal dialogs).
struct Scene {
    QString name;
    std::function<QWidget *(ScreenshotContext &)> window;
    std::function<QPixmap(ScreenshotContext &)> picture;
};

bool registerScene(Scene scene);
const QList<Scene> &scenes();

} // namespace pondra::screenshots

// Registers a scene named NAME (the PNG's base name) whose function opens and returns a window.
#define PONDRA_SCREENSHOT_CAT2(a, b) a##b
#define PONDRA_SCREENSHOT_CAT(a, b) PONDRA_SCREENSHOT_CAT2(a, b)
#define PONDRA_SCREENSHOT(NAME, ...)                                                                              \
    namespace {                                                                                                   \
    [[maybe_unused]] const bool PONDRA_SCREENSHOT_CAT(screenshotScene, __LINE__) =                                \
        ::pondra::screenshots::registerScene({QStringLiteral(NAME), __VA_ARGS__, {}});                           \
    }
// The same for a scene that takes its own picture (a modal dialog).
#define PONDRA_SCREENSHOT_PICTURE(NAME, ...)                                                                      \
    namespace {                                                                                                   \
    [[maybe_unused]] const bool PONDRA_SCREENSHOT_CAT(screenshotScene, __LINE__) =                                \
        ::pondra::screenshots::registerScene({QStringLiteral(NAME), {}, __VA_ARGS__});                           \
    }
