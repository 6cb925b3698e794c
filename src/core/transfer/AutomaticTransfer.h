#pragma once

#include "comms/ConnectionManager.h"
#include "transfer/TransferOptions.h"

namespace pondra {

struct AppSettings;
class Progress;
class Questions;

// The connection settings of the user's settings: the direct cable's device, the modem, "Work
// Offline", and the sibling program that shares the port when it is installed.
CommsSettings CommsSettingsFrom(const AppSettings &settings);

// The options of the unattended transfer of every scale, with the visit events when asked.
TransferOptions AutomaticTransferOptions(bool withVisits, bool debug);

// Runs a transfer of every scale of `list` that has a connection, on a connection of its own over
// `list`, into `records` and the data file `dataFile`. Touches no window and no shared state, so
// it runs on a worker thread when `list` and `records` are copies of the program's.
TransferResult RunTransfer(TScaleList &list, TScaleRecords &records, const QString &dataFile,
                           const CommsSettings &comms, const TransferOptions &options, Progress &progress,
                           Questions *questions);

} // namespace pondra
