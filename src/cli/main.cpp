/*
 * Runs the pondra-cli command-line tool. Commands put themselves in a name-sorted registry through
 * registerCommand, and main picks one by its first argument. It lets that command declare its
 * options on a QCommandLineParser, parses the remaining arguments and calls its run with streams
 * for output and errors. Usage, version and per-command help are answered before any command runs,
 * and an exception thrown from a command becomes an error line and ExitFailure.
 */
#include "CliCommand.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <memory>

#include "Version.h"

namespace pondra::cli {

namespace {
// Created on first call rather than at load time, so it exists whenever registerCommand is first
// reached. The std::map keeps commands sorted by name, which is the order the usage text lists
// them in.
std::map<QString, CliCommand> &registry()
{
    static std::map<QString, CliCommand> commands;
    return commands;
}

void printUsage(QTextStream &out)
{
    out << "Usage: pondra-cli COMMAND [options]\n\nCommands:\n";
    // Names are padded to 16 columns so the summaries line up; a longer name pushes its summary to
    // the right.
    for (const auto &[name, command] : registry())
        out << "  " << name.leftJustified(16) << command.summary << '\n';
    out << "\nRun 'pondra-cli COMMAND --help' for the options of a command.\n";
}
} // namespace

bool registerCommand(CliCommand command)
{
    const QString name = command.name;
    // emplace leaves an existing entry untouched, so a second command with the same name is
    // dropped and the first one stays.
    registry().emplace(name, std::move(command));
    return true;
}

} // namespace pondra::cli

int main(int argc, char *argv[])
{
    using namespace pondra::cli;
    // Printed reports draw text and charts, which needs the windowing system's fonts: without a
    // display they draw offscreen.
    const bool prints = std::any_of(argv, argv + argc, [](const char *arg) { return std::strcmp(arg, "--pdf") == 0; });
    // The platform has to be chosen before the application object is built, hence the scan of raw
    // argv. A platform already set in the environment is kept.
    if (prints && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only --pdf needs a QApplication for fonts and painting; every other command runs on a
    // QCoreApplication.
    const std::unique_ptr<QCoreApplication> app =
        prints ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Ferrault"));
    QCoreApplication::setApplicationName(QStringLiteral("Pondra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PONDRA_VERSION_TEXT));

    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments();
    // No command at all is an error, so usage goes to stderr with ExitCannotStart. An explicit
    // --help or -h prints it to stdout and succeeds.
    if (args.size() < 2 || args.at(1) == QLatin1String("--help") || args.at(1) == QLatin1String("-h")) {
        printUsage(args.size() < 2 ? err : out);
        return args.size() < 2 ? ExitCannotStart : ExitOk;
    }
    if (args.at(1) == QLatin1String("--version")) {
        out << "pondra-cli " << PONDRA_VERSION_TEXT << '\n';
        return ExitOk;
    }
    const QString name = args.at(1);
    const auto &commands = registry();
    const auto found = commands.find(name);
    if (found == commands.end()) {
        err << "pondra-cli: unknown command '" << name << "'\n";
        printUsage(err);
        return ExitCannotStart;
    }
    const CliCommand &command = found->second;

    QCommandLineParser parser;
    parser.setApplicationDescription(command.summary);
    parser.addHelpOption();
    if (command.declare)
        command.declare(parser);
    // Drops the command name so only its options reach the parser, which takes the first item as
    // the program name.
    args.removeAt(1);
    args[0] = QStringLiteral("pondra-cli ") + name;
    if (!parser.parse(args)) {
        err << "pondra-cli " << name << ": " << parser.errorText() << '\n';
        return ExitCannotStart;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // The parser names the program by its path; name the command the way it is typed.
        QString help = parser.helpText();
        help.replace(QCoreApplication::arguments().constFirst(), QStringLiteral("pondra-cli ") + name);
        out << help;
        return ExitOk;
    }
    CliContext ctx{out, err};
    try {
        // Both streams are flushed so everything the command wrote is out before its status is
        // returned.
        const int status = command.run(parser, ctx);
        out.flush();
        err.flush();
        return status;
    } catch (const std::exception &e) {
        // Output is flushed first so the error line follows whatever the command had already
        // printed.
        out.flush();
        err << "pondra-cli " << name << ": " << QString::fromUtf8(e.what()) << '\n';
        return ExitFailure;
    }
}
