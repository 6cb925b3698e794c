/*
 * Scenes of the main window itself, its notes window and the options and about dialogs. The main
 * window scene returns the main window, which main never closes.
 */
#include "Screenshots.h"

#include "gui/MainFrm.h"
#include "gui/NotesWindow.h"

#include <QPlainTextEdit>

using namespace pondra::screenshots;

PONDRA_SCREENSHOT("main-window", [](ScreenshotContext &c) -> QWidget * {
    // Selects a pen so the window shows it.
    c.select({QStringLiteral("Finisher 2")});
    return &c.mainWindow();
})

PONDRA_SCREENSHOT_PICTURE("options", [](ScreenshotContext &c) {
    // Taken through `modal` because the dialog blocks in its own loop.
    return c.modal([&] { c.mainWindow().runCommand(pondra::gui::Command::Options); });
})

PONDRA_SCREENSHOT_PICTURE("about", [](ScreenshotContext &c) {
    // The same as the options scene, for the about dialog.
    return c.modal([&] { c.mainWindow().runCommand(pondra::gui::Command::About); });
})

PONDRA_SCREENSHOT("notes", [](ScreenshotContext &c) -> QWidget * {
    c.select({QStringLiteral("Finisher 2")});
    // Any other window class gives nullptr, which main reports as a failure.
    auto *window = qobject_cast<pondra::gui::NotesWindow *>(c.run(pondra::gui::Command::Notes));
    if (!window)
        return nullptr;
    // A farmer's note, left unmodified so that closing the window asks nothing.
    window->editor()->setPlainText(QStringLiteral("12 Dec: gate 2 sticks when closing, adjusted the spring.\n"
                                                  "Feed changed to finisher ration on 1 Dec."));
    window->editor()->document()->setModified(false);
    return window;
})
