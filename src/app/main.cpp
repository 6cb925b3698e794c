// The desktop program: one copy per user, the main window, and the message loop.
#include "gui/MainFrm.h"
#include "gui/UserDialogs.h"
#include "settings/AppSettings.h"
#include "settings/CommandLine.h"
#include "settings/SingleInstance.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pondra"));
    QApplication::setOrganizationName(QLatin1String(pondra::SettingsKeys::Organization));
    // Ties the windows to the installed desktop entry (its icon and name in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ferrault.pondra"));

    pondra::SingleInstance instance;
    if (!instance.acquire()) {
        instance.wakeRunningCopy();
        pondra::gui::dialogs().error(nullptr, QString::fromLatin1(pondra::SingleInstance::AlreadyRunningMessage));
        return 1;
    }

    const pondra::CommandLine commandLine = pondra::CommandLine::parse(application.arguments().mid(1));
    pondra::gui::TMainFrm mainFrm(pondra::openUserSettings(), commandLine);
    mainFrm.show();
    QObject::connect(&instance, &pondra::SingleInstance::wakeRequested, &mainFrm, [&mainFrm] {
        mainFrm.setWindowState(mainFrm.windowState() & ~Qt::WindowMinimized);
        mainFrm.show();
        mainFrm.raise();
        mainFrm.activateWindow();
    });
    return application.exec();
}
