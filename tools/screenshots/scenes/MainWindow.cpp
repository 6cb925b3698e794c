#include "Screenshots.h"

#include "gui/MainFrm.h"
#include "session/FarmSession.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

using namespace pondra::screenshots;

PONDRA_SCREENSHOT("main-window", [](ScreenshotContext &c) -> QWidget * {
    c.select({QStringLiteral("Finisher 2")});
    // The status bar names the data file; the demo's temporary folder stands for the farmer's home.
    QDir demo = QFileInfo(c.session().state().currentDataFile).absoluteDir();
    demo.cdUp();
    for (QLabel *panel : c.mainWindow().statusBar()->findChildren<QLabel *>())
        if (panel->text().startsWith(demo.path() + QLatin1Char('/')))
            panel->setText(QStringLiteral("~") + panel->text().mid(demo.path().size()));
    return &c.mainWindow();
})
