#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace pondra::cli {

// Exit statuses shared by all commands.
enum ExitStatus { ExitOk = 0, ExitFailure = 1, ExitCannotStart = 2 };

struct CliContext {
    QTextStream &out;
    QTextStream &err;
};

// A sub-command of pondra-cli: it declares its options on the parser, then runs on the parsed result.
struct CliCommand {
    QString name;
    QString summary;
    // Declares options and positional arguments; called before parsing.
    std::function<void(QCommandLineParser &)> declare;
    // Runs the command; returns the exit status. Errors go to ctx.err.
    std::function<int(const QCommandLineParser &, CliContext &)> run;
};

// Registers a command at static-initialisation time; used as
//   static const bool registered = registerCommand({...});
bool registerCommand(CliCommand command);

} // namespace pondra::cli
