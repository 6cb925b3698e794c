#include "Screenshots.h"

#include "gui/MainFrm.h"

using namespace pondra::screenshots;

PONDRA_SCREENSHOT("main-window", [](ScreenshotContext &c) -> QWidget * {
    c.select({QStringLiteral("Finisher 2")});
    return &c.mainWindow();
})
