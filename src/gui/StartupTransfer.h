#pragma once

#include "comms/ConnectionManager.h"
#include "model/ScaleList.h"
#include "transfer/TransferOptions.h"

#include <QObject>
#include <QStringList>

class QThread;

namespace pondra::gui {

// The unattended transfer of the start-up arguments, run on a worker thread over copies of the
// program's scales and records so that the main window stays responsive. `finished` arrives on
// the owner's thread with the records as the transfer left them.
class StartupTransfer : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        TScaleRecords records;   // the data collection with the transferred days merged
        TransferResult result;
        QStringList notices;     // what the transfer had to tell the user
        QString error;           // what stopped the run; empty when it ran through
    };

    StartupTransfer(TScaleList scales, TScaleRecords records, QString dataFile, CommsSettings comms,
                    TransferOptions options, QObject *parent = nullptr);
    ~StartupTransfer() override;

    void start();
    bool isRunning() const;
    const Outcome &outcome() const { return m_outcome; }

signals:
    void finished();

private:
    void work();

    TScaleList m_scales;
    QString m_dataFile;
    CommsSettings m_comms;
    TransferOptions m_options;
    Outcome m_outcome;
    QThread *m_thread = nullptr;
};

} // namespace pondra::gui
