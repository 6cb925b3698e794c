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
    // Drops the program's own name.
    QStringList args = QApplication::arguments().mid(1);
    // --lang CODE shows the windows in that language, as choosing it in Options does.
    int language = 0;
    // "--lang" is recognised only as the first argument. For example, "--lang de out card" leaves
    // "out card" in `args`.
    if (args.size() >= 2 && args.first() == QLatin1String("--lang")) {
        language = languageNumber(args.at(1));
        // A negative number means an unknown code. Only a positive number is applied below.
        if (language < 0) {
            err << "pondra-screenshots: no language " << args.at(1) << '\n';
            return 2;
        }
        args = args.mid(2);
    }
    if (args.isEmpty()) {
        err << "usage: pondra-screenshots [--lang CODE] FOLDER [SCENE...]\n";
        return 2;
    }
    const QDir out(args.first());
    const QStringList wanted = args.mid(1);
    // Creates the folder and any missing parents; a folder that already exists is fine.
    QDir().mkpath(out.path());

    gui::TMainFrm mainWindow(openUserSettings(), CommandLine{});
    // A fixed size makes every run produce pictures of the same size.
    mainWindow.resize(1000, 640);
    mainWindow.show();
    if (language > 0)
        app::SelectLanguage(language);
    ScreenshotContext context(mainWindow);
    // A longer first wait lets the farm load and the window lay itself out.
    ScreenshotContext::settle(500);

    int failed = 0;
    for (const Scene &scene : scenes()) {
        // No scene names means every scene. A name that matches no scene is silently ignored.
        if (!wanted.isEmpty() && !wanted.contains(scene.name))
            continue;
        QPixmap picture;
        if (scene.picture) {
            picture = scene.picture(context);
        } else if (QWidget *window = scene.window(context)) {
            context.showHomeForDemoFolders(*window);
            ScreenshotContext::settle();
            picture = window->grab();
            // The main window is never closed, because later scenes still drive it.
            if (window != &mainWindow)
                window->close();
        }
        const QString file = out.filePath(scene.name + QStringLiteral(".png"));
        // No window and a failed save both count as a failure, and the loop goes on with the next
        // scene.
        if (picture.isNull() || !picture.save(file)) {
            err << "pondra-screenshots: no picture of " << scene.name << '\n';
            ++failed;
            continue;
        }
        err << file << '\n';
        // A short pause lets the closed window go away before the next scene.
        ScreenshotContext::settle(100);
    }
    // Exits with 1 if any scene failed; usage errors exit with 2 above.
    return failed ? 1 : 0;
}
