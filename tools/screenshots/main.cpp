// Makes the documentation's screenshots: starts the desktop program on the farm of the user's
// settings (scripts/screenshots.sh points them at the demo farm) and writes one PNG per scene.
#include "Screenshots.h"

#include "app/Gettext.h"
#include "gui/MainFrm.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSettings>
#include <QTextStream>
#include <QWidget>

using namespace pondra;
using namespace pondra::screenshots;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QLatin1String(SettingsKeys::Organization));
    QApplication::setApplicationName(QLatin1String(SettingsKeys::Application));
    QTextStream err(stderr);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty()) {
        err << "usage: pondra-screenshots FOLDER [SCENE...]\n";
        return 2;
    }
    const QDir out(args.first());
    const QStringList wanted = args.mid(1);
    QDir().mkpath(out.path());

    gui::TMainFrm mainWindow(openUserSettings(), CommandLine{});
    mainWindow.resize(1000, 640);
    mainWindow.show();
    ScreenshotContext context(mainWindow);
    ScreenshotContext::settle(500);

    int failed = 0;
    for (const Scene &scene : scenes()) {
        if (!wanted.isEmpty() && !wanted.contains(scene.name))
            continue;
        QPixmap picture;
        if (scene.picture) {
            picture = scene.picture(context);
        } else if (QWidget *window = scene.window(context)) {
            ScreenshotContext::settle();
            picture = window->grab();
            if (window != &mainWindow)
                window->close();
        }
        const QString file = out.filePath(scene.name + QStringLiteral(".png"));
        if (picture.isNull() || !picture.save(file)) {
            err << "pondra-screenshots: no picture of " << scene.name << '\n';
            ++failed;
            continue;
        }
        err << file << '\n';
        ScreenshotContext::settle(100);
    }
    return failed ? 1 : 0;
}
