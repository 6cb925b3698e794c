// The scale windows: Transfer Data during and after a run, each page of Scale Properties.
#include "Screenshots.h"

#include "comms/ConnectionManager.h"
#include "gui/MainFrm.h"
#include "gui/UserDialogs.h"
#include "gui/scale/ScalePropertiesWindow.h"
#include "gui/scale/TransferDataWindow.h"
#include "session/FarmSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

using namespace pondra;
using namespace pondra::gui;
using namespace pondra::screenshots;

namespace {

// The demo farm already holds yesterday, so the transfer asks whether to repeat it: yes.
class RepeatAnswered : public UserDialogs {
public:
    QMessageBox::StandardButton question(QWidget *, const QString &, const QString &, QMessageBox::StandardButtons,
                                         QMessageBox::StandardButton) override
    {
        return QMessageBox::Yes;
    }
};

TransferDataWindow *startTransfer(ScreenshotContext &c)
{
    static RepeatAnswered answers;
    setDialogs(&answers);
    QStringList all;
    for (const TScale &scale : c.session().scales())
        all << scale.Description;
    c.select(all);
    auto *window = qobject_cast<TransferDataWindow *>(c.run(gui::Command::TransferData));
    if (window) {
        window->resize(520, 560);
        window->start();
    }
    return window;
}

// A 22x scale of the demo farm read from the scale, on page `page`.
QWidget *propertiesPage(ScreenshotContext &c, int page)
{
    for (const TScale &scale : c.session().scales())
        if (scale.Address == 3) {
            c.select({scale.Description});
            c.session().connection().ConnectScale(scale.Connection);
        }
    auto *window = qobject_cast<ScalePropertiesWindow *>(c.run(gui::Command::ScaleProperties));
    if (!window)
        return nullptr;
    window->resize(760, 600);
    window->dataSelection()->setCurrentRow(0);
    QDeadlineTimer deadline(10000);
    while (window->isBusy() && !deadline.hasExpired())
        ScreenshotContext::settle(100);
    window->pages()->setCurrentIndex(page);
    ScreenshotContext::settle(500);
    return window;
}

const bool registered = [] {
    const char *pages[] = {"general", "timing", "other", "idle-alert", "market-mode", "weight-watcher", "rfid-events"};
    for (int i = 0; i < int(std::size(pages)); ++i)
        registerScene({QStringLiteral("scale-properties-%1").arg(QLatin1String(pages[i])),
                       [i](ScreenshotContext &c) { return propertiesPage(c, i); }, {}});
    return true;
}();

} // namespace

PONDRA_SCREENSHOT("transfer-data-running", [](ScreenshotContext &c) -> QWidget * {
    TransferDataWindow *window = startTransfer(c);
    ScreenshotContext::settle(700);
    return window;
})

PONDRA_SCREENSHOT("transfer-data-summary", [](ScreenshotContext &c) -> QWidget * {
    TransferDataWindow *window = startTransfer(c);
    QDeadlineTimer deadline(120000);
    while (window && window->isRunning() && !deadline.hasExpired())
        ScreenshotContext::settle(200);
    return window;
})
