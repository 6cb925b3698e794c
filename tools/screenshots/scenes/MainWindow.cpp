#include "Screenshots.h"

#include "gui/MainFrm.h"
#include "gui/NotesWindow.h"
#include "session/FarmSession.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>

using namespace pondra::screenshots;

namespace {

// The demo's temporary folder stands for the farmer's home in every path a picture shows.
void showHomeForDemoFolder(ScreenshotContext &c, QWidget &root)
{
    QDir demo = QFileInfo(c.session().state().currentDataFile).absoluteDir();
    demo.cdUp();
    const QString prefix = demo.path() + QLatin1Char('/');
    const auto shortened = [&](const QString &text) {
        return text.startsWith(prefix) ? QStringLiteral("~/") + text.mid(prefix.size()) : text;
    };
    for (QLabel *label : root.findChildren<QLabel *>())
        label->setText(shortened(label->text()));
    for (QLineEdit *edit : root.findChildren<QLineEdit *>())
        edit->setText(shortened(edit->text()));
}

} // namespace

PONDRA_SCREENSHOT("main-window", [](ScreenshotContext &c) -> QWidget * {
    c.select({QStringLiteral("Finisher 2")});
    showHomeForDemoFolder(c, *c.mainWindow().statusBar());
    return &c.mainWindow();
})

PONDRA_SCREENSHOT_PICTURE("options", [](ScreenshotContext &c) {
    return c.modal([&] { c.mainWindow().runCommand(pondra::gui::Command::Options); },
                   [&](QWidget &dialog) { showHomeForDemoFolder(c, dialog); });
})

PONDRA_SCREENSHOT_PICTURE("about", [](ScreenshotContext &c) {
    return c.modal([&] { c.mainWindow().runCommand(pondra::gui::Command::About); });
})

PONDRA_SCREENSHOT("notes", [](ScreenshotContext &c) -> QWidget * {
    c.select({QStringLiteral("Finisher 2")});
    auto *window = qobject_cast<pondra::gui::NotesWindow *>(c.run(pondra::gui::Command::Notes));
    if (!window)
        return nullptr;
    // A farmer's note, left unmodified so that closing the window asks nothing.
    window->editor()->setPlainText(QStringLiteral("12 Dec: gate 2 sticks when closing, adjusted the spring.\n"
                                                  "Feed changed to finisher ration on 1 Dec."));
    window->editor()->document()->setModified(false);
    showHomeForDemoFolder(c, *window);
    return window;
})
