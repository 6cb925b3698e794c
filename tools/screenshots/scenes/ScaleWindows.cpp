// The scale windows: Transfer Data during and after a run, each page of Scale Properties.
#include "Screenshots.h"

#include "comms/ConnectionManager.h"
#include "gui/MainFrm.h"
#include "gui/UserDialogs.h"
#include "gui/scale/ScalePropertiesWindow.h"
#include "gui/scale/TransferDataWindow.h"
#include "session/FarmSession.h"
#include "session/SessionTransfer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QCheckBox>

using namespace pondra;
using namespace pondra::gui;
using namespace pondra::screenshots;

namespace {

// The demo farm already holds yesterday: the transfer's repeat question is answered OK, as a
// farmer who wants the day again would, so the run goes on without a modal box in the picture.
class RepeatTransfer : public UserDialogs {
public:
    RepeatTransfer() { setDialogs(this); }
    ~RepeatTransfer() override { setDialogs(nullptr); }
    QMessageBox::StandardButton question(QWidget *, const QString &, const QString &, QMessageBox::StandardButtons,
                                         QMessageBox::StandardButton) override
    {
        return QMessageBox::Ok;
    }
};

void waitForTransferEnd(ScreenshotContext &c)
{
    QDeadlineTimer deadline(120000);
    while (c.session().runningTransfer() && !deadline.hasExpired())
        ScreenshotContext::settle(200);
}

TransferDataWindow *startTransfer(ScreenshotContext &c, bool visits = false)
{
    c.select({}); // no selection: every scale of the farm
    auto *window = qobject_cast<TransferDataWindow *>(c.run(gui::Command::TransferData));
    if (window) {
        window->resize(520, 560);
        window->visitDataBox()->setChecked(visits);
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

// Taken the moment the third scale is under way: the demo line answers too fast for a picture
// taken after the scene has returned.
PONDRA_SCREENSHOT_PICTURE("transfer-data-running", [](ScreenshotContext &c) -> QPixmap {
    waitForTransferEnd(c);
    // The answers stay until the run, cancelled when the window closes, has ended.
    auto *answers = new RepeatTransfer;
    QObject::connect(&c.session(), &FarmSession::transferFinished, &c.session(), [answers] { delete answers; },
                     Qt::SingleShotConnection);
    TransferDataWindow *window = startTransfer(c);
    if (!window)
        return {};
    QDeadlineTimer deadline(60000);
    const auto underWay = [window] {
        const QStringList stage = window->stageText().split(QLatin1Char('\n'));
        return stage.first().startsWith(QLatin1String("Scale 3")) && !stage.last().isEmpty();
    };
    while (window->isRunning() && !underWay() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const QPixmap picture = window->isRunning() ? window->grab() : QPixmap();
    window->close();
    return picture;
})

PONDRA_SCREENSHOT("transfer-data-summary", [](ScreenshotContext &c) -> QWidget * {
    waitForTransferEnd(c);
    RepeatTransfer answers;
    TransferDataWindow *window = startTransfer(c, true);
    waitForTransferEnd(c);
    return window;
})
