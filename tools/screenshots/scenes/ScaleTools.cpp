/*
 * Registers four screenshot scenes for the scale tools: the remote panel for a scale at address 3
 * and one at address 1, the activity window, and the communication test tool. Each scene selects a
 * scale by bus address, opens a window through a main-frame command, clicks buttons or fills
 * fields, and waits with settle so the replies reach the widgets before the window is returned.
 */
#include "Screenshots.h"

#include "gui/MainFrm.h"
#include "gui/scale/CommTestWindow.h"
#include "gui/scale/ScaleExchange.h"
#include "session/FarmSession.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace pondra;
using namespace pondra::screenshots;

namespace {
// On the demo farm the scales at addresses 1 and 2 are of the older 21x generation.
void selectScaleAt(ScreenshotContext &c, int address)
{
    // Selects each scale whose address matches, by its description; when none matches, select is
    // never called.
    for (const TScale &scale : c.session().scales())
        if (scale.Address == address)
            c.select({scale.Description});
}

QWidget *settled(QWidget *window, int ms = 1500)
{
    // Waits first and then hands back the window, so a scene can end on a single return.
    ScreenshotContext::settle(ms);
    return window;
}
} // namespace

PONDRA_SCREENSHOT("remote-panel-22x", [](ScreenshotContext &c) -> QWidget * {
    selectScaleAt(c, 3);
    // A failed command yields no panel, and the scene then returns null.
    QWidget *panel = c.run(gui::Command::RemoteAccess);
    if (!panel)
        return nullptr;
    panel->resize(760, 560);
    settled(panel);
    // A few keys read, so the values beside them show.
    for (const char *key : {"key31", "key33", "key34", "key35", "key24", "key11", "key12"}) {
        // A key button that is not found is skipped, but the 400 ms wait still runs for it.
        if (auto *button = panel->findChild<QPushButton *>(QLatin1String(key)))
            button->click();
        ScreenshotContext::settle(400);
    }
    return settled(panel, 800);
})

PONDRA_SCREENSHOT("remote-panel-21x", [](ScreenshotContext &c) -> QWidget * {
    selectScaleAt(c, 1);
    QWidget *panel = c.run(gui::Command::RemoteAccess);
    if (!panel)
        return nullptr;
    panel->resize(640, 460);
    settled(panel);
    for (const char *key : {"key1", "key5", "key8", "key11", "key12"}) {
        if (auto *button = panel->findChild<QPushButton *>(QLatin1String(key)))
            button->click();
        ScreenshotContext::settle(400);
    }
    return settled(panel, 800);
})

PONDRA_SCREENSHOT("scale-activity", [](ScreenshotContext &c) -> QWidget * {
    selectScaleAt(c, 3);
    QWidget *window = c.run(gui::Command::Activity);
    if (!window)
        return nullptr;
    // Until an animal stands on the platform and has been weighed.
    const auto text = [window](const char *field) {
        auto *edit = window->findChild<QLineEdit *>(QLatin1String(field));
        return edit ? edit->text().trimmed().toDouble() : 0.0;
    };
    // Polls at most 60 times at 500 ms, about 30 s; a missing field reads as 0, so the wait
    // continues until both fields show a weighing.
    for (int wait = 0; wait < 60 && !(text("animalWeight") > 0 && text("netWeight") > 10); ++wait)
        ScreenshotContext::settle(500);
    return window;
})

PONDRA_SCREENSHOT("test-tool", [](ScreenshotContext &c) -> QWidget * {
    QWidget *window = c.run(gui::Command::Commtest);
    auto *tool = qobject_cast<gui::CommTestWindow *>(window);
    // Anything other than a test tool, null included, is returned without being driven.
    if (!tool)
        return window;
    tool->address().setValue(3);
    tool->button(QStringLiteral("getVersion"))->click();
    ScreenshotContext::settle(500);
    tool->button(QStringLiteral("stateInfo"))->click();
    ScreenshotContext::settle(500);
    // The raw frame is sent after the two named requests, so the log shows three exchanges.
    tool->rawCommand().setText(QStringLiteral("120"));
    tool->rawPayload().setText(QStringLiteral("18 FF FF"));
    tool->button(QStringLiteral("sendRaw"))->click();
    ScreenshotContext::settle(500);
    // The terminal page with its frame log.
    if (auto *pages = tool->findChild<QTabWidget *>())
        pages->setCurrentIndex(pages->count() - 1);
    return settled(tool, 500);
})
