/*
 * Turns the start-up arguments into the four flags of CommandLine: argumentNumber maps each
 * argument to a number, and parse sets the flag that number stands for.
 */
#include "settings/CommandLine.h"

namespace pondra {

namespace {

// Long options map to their number; anything else is read as a base-10 integer, so "--quit" gives
// 10, "7" gives 7 and "abc" gives 0, which no case matches.
int argumentNumber(const QString &argument)
{
    static const QList<std::pair<QLatin1String, int>> options = {
        {QLatin1String("--transfer"), 1},
        {QLatin1String("--visits"), 2},
        {QLatin1String("--quit"), 10},
        {QLatin1String("--debug"), 99},
    };
    for (const auto &[option, number] : options)
        if (argument == option)
            return number;
    bool ok = false;
    const int number = argument.toInt(&ok, 10);
    return ok ? number : 0;
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    for (const QString &argument : arguments) {
        // Flags only ever turn on, so repeated arguments change nothing and unmatched numbers fall
        // to the default.
        switch (argumentNumber(argument)) {
        case 1: line.AutoTransfer = true; break;
        case 2: line.TransferVisits = true; break;
        case 10: line.CloseAfterStartup = true; break;
        case 99: line.Debug = true; break;
        default: break;
        }
    }
    return line;
}

} // namespace pondra
