#pragma once

#include <QStringList>

namespace pondra {

// The start-up arguments. Each argument is a decimal number (anything else counts as 0) or one
// of the long options that stand for them: 1 (--transfer) transfers all scales unattended at
// start-up, 2 (--visits) adds the visit data to that transfer, 10 (--quit) closes the program
// once the start-up routines have run, 99 (--debug) shows start-up and transfer errors.
// Other numbers are ignored.
struct CommandLine {
    bool AutoTransfer = false;
    bool TransferVisits = false;      // means something only together with AutoTransfer
    bool CloseAfterStartup = false;
    bool Debug = false;

    bool transferVisitData() const { return AutoTransfer && TransferVisits; }

    // `arguments` without the program name.
    static CommandLine parse(const QStringList &arguments);
};

} // namespace pondra
