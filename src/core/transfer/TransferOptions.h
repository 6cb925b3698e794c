#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace pondra {

// Who started the transfer. The menu command runs it interactively; the start-up transfer
// runs it automatically, with the visit data when the command line asks for them.
namespace TransferMode {
enum : int {
    Interactive = 1,          // asks before repeating a day; may show the debug list
    Automatic = 2,            // runs at once, never asks
    AutomaticWithVisits = 4,  // ticks "Transfer Visit Data" before running
};
} // namespace TransferMode

// The step switches of the debugging page; every step is on unless switched off.
struct TransferSteps {
    bool ScaleConfiguration = true;
    bool Calibration = true;
    bool StaticSetup = true;
    bool WWSetup = true;
    bool GroupHitData = true;
    bool ProfileData = true;
    bool Inventory = true;
    bool DailyWeightData = true;   // "24 Hour Weight Data"
    bool Temperature = true;
    bool Water = true;
    bool VisitData = true;         // the visits per ten-minute slot, not the visit events
};

struct TransferOptions {
    int mode = TransferMode::Interactive;
    bool debug = false;                 // keeps the debug list and shows the failures of the files
    bool transferVisitData = false;     // "Transfer Visit Data": drain the visit-event logs too
    bool overwriteBuffer = true;        // "Over-write transfer buffer": start BufTransfer.pnt afresh
    TransferSteps steps;
    bool selectedOnly = false;          // "Selected Scales": only the scales in `selectedNumbers`
    QSet<int> selectedNumbers;

    bool interactive() const { return mode & TransferMode::Interactive; }
    bool withVisitData() const { return transferVisitData || (mode & TransferMode::AutomaticWithVisits); }
};

// What became of one scale of the run.
struct ScaleOutcome {
    enum State { Transferred, Failed, Skipped, NotReached };
    int number = 0;
    QString description;
    State state = NotReached;
    QString reason;        // why it failed: the step that failed, or the error met
    qint64 events = 0;     // visit events read from its log
    quint8 statusBits = 0; // the condition bits the scale reported
};

struct TransferResult {
    QList<ScaleOutcome> scales;
    QStringList exceptions;     // the lines written to "Exceptions.txt"
    QStringList fileFailures;   // working files or the data file that could not be read or saved
    QStringList debugList;      // kept in debug mode only
    bool cancelled = false;
    bool connectionFailed = false;
    bool notStarted = false;    // no connection for the first scale: no file was touched
    int merged = 0;             // records moved into the data file
    bool dataFileSaved = false;

    // Every scale that was to be read was transferred and every file was saved.
    bool complete() const;
    QList<ScaleOutcome> failed() const;  // scales failed or not reached
    int transferred() const;             // scales transferred
};

} // namespace pondra
