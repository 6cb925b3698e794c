// pondra-cli paths: where the programs find what they ship beside themselves, so an installed
// copy can be checked without opening a window.
#include "CliCommand.h"

#include "app/Gettext.h"
#include "gui/HelpWindow.h"

#include <QDir>
#include <QFileInfo>

namespace pondra::cli {
namespace {

int runPaths(const QCommandLineParser &, CliContext &ctx)
{
    const QString catalogues = QDir::cleanPath(app::localeDirectory());
    const QString help = gui::HelpWindow::indexFile();
    ctx.out << "catalogues: " << catalogues << '\n' << "help: " << help << '\n';
    int status = ExitOk;
    if (!QFileInfo(catalogues).isDir()) {
        ctx.err << "The catalogue folder " << catalogues << " is missing: reinstall Pondra.\n";
        status = ExitFailure;
    }
    if (!QFileInfo::exists(help)) {
        ctx.err << "The help file " << help << " is missing: reinstall Pondra.\n";
        status = ExitFailure;
    }
    return status;
}

const bool registered = registerCommand({
    QStringLiteral("paths"),
    QStringLiteral("Prints where the catalogues and the help are found"),
    [](QCommandLineParser &) {},
    runPaths,
});

} // namespace
} // namespace pondra::cli
