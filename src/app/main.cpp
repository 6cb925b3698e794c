// The desktop program: one copy per user, the main window, and the message loop.
#include "app/Gettext.h"
#include "gui/IntroductionScreen.h"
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

    std::unique_ptr<QSettings> settings = pondra::openUserSettings();
    pondra::SingleInstance instance;
    if (!instance.acquire()) {
        instance.wakeRunningCopy();
        // The refusal speaks the user's language although no window of this copy ever opens.
        pondra::app::SelectLanguage(settings->value(QLatin1String(pondra::SettingsKeys::Language)).toInt());
        pondra::gui::dialogs().error(nullptr, pondra::SingleInstance::alreadyRunningMessage());
        return 1;
    }

    const pondra::CommandLine commandLine = pondra::CommandLine::parse(application.arguments().mid(1));
    // The introduction screen stays up while the data loads; an unattended run shows none.
    std::unique_ptr<QSplashScreen> splash;
    if (!commandLine.CloseAfterStartup
        && settings->value(QLatin1String(pondra::SettingsKeys::ShowSplashScreen), true).toBool()) {
        splash = pondra::gui::introductionScreen();
        splash->show();
        QApplication::processEvents();
    }
    pondra::gui::TMainFrm mainFrm(std::move(settings), commandLine);
    mainFrm.show();
    if (splash)
        splash->finish(&mainFrm);
    QObject::connect(&instance, &pondra::SingleInstance::wakeRequested, &mainFrm, [&mainFrm] {
        mainFrm.setWindowState(mainFrm.windowState() & ~Qt::WindowMinimized);
        mainFrm.show();
        mainFrm.raise();
        mainFrm.activateWindow();
    });
    return application.exec();
}
