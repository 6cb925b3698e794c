/*
 * Gathers what an unattended transfer needs. It builds the connection settings from the user
 * settings plus the sibling program's settings, and the options for the automatic mode.
 * RunTransfer builds its own ConnectionManager and DataTransfer for one run and hands it the
 * scales that have a connection.
 */
#include "transfer/AutomaticTransfer.h"

#include "settings/AppSettings.h"
#include "transfer/DataTransfer.h"

#include <QSettings>

namespace pondra {

CommsSettings CommsSettingsFrom(const AppSettings &settings)
{
    CommsSettings comms;
    comms.directPort = settings.serialDevice();
    comms.modemDevice = settings.Modem;
    comms.workOffline = settings.WorkOffline;
    // The sibling folder and delay are filled only when the sibling program is present; otherwise
    // CommsSettings keeps its defaults for them.
    const SiblingProgram sibling = LoadSibling(*openSiblingSettings());
    if (sibling.present) {
        comms.siblingFolder = sibling.ExeDir;
        comms.siblingDelayMs = sibling.IxenDelay;
    }
    return comms;
}

TransferOptions AutomaticTransferOptions(bool withVisits, bool debug)
{
    TransferOptions options;
    // The visits flag is OR-ed onto Automatic, so withVisits false leaves plain Automatic.
    options.mode = TransferMode::Automatic | (withVisits ? TransferMode::AutomaticWithVisits : 0);
    options.debug = debug;
    return options;
}

TransferResult RunTransfer(TScaleList &list, TScaleRecords &records, const QString &dataFile,
                           const CommsSettings &comms, const TransferOptions &options, Progress &progress,
                           Questions *questions)
{
    ConnectionManager connection(list, comms, questions);
    DataTransfer transfer(connection, records, dataFile, progress, questions);
    return transfer.run(DataTransfer::scalesToTransfer(list), options);
}

} // namespace pondra
