#pragma once

#include "transfer/TransferOptions.h"

#include <QtGlobal>

#include <functional>

namespace pondra {

class ConnectionManager;
class DebugList;
class TScale;
class TScaleRecord;
class TSorvikComms;

// The open link of the connection; throws EComm while there is none, so that a step counts it
// as one failed attempt.
TSorvikComms &openLink(const ConnectionManager &connection);

// The condition text of a scale's status bits: "Limp Mode" (0x10), "Proximity Switch Fail"
// (0x20) and "Idle Alert" (0x40), joined by ";".
QString conditionText(quint8 statusBits);

// The alarm line of a scale whose status bits exceed 1; empty otherwise.
QString exceptionLine(const TScale &scale, quint8 statusBits);

// Reads one connected scale into a day record, step by step, each exchange with up to five
// attempts. Cancelling is checked between the steps.
class ScaleReader {
public:
    ScaleReader(ConnectionManager &connection, const TransferSteps &steps, DebugList &debug,
                std::function<bool()> cancelled);

    // Reads version, status, settings and calibration into `scale`; `statusBits` gets the status
    // byte when it was read. Returns false when the scale did not answer.
    bool readInfo(TScale &scale, quint8 &statusBits);

    // Fills `record` from the scale (read by readInfo before). Returns what failed as the farmer
    // reads it ("Reading water data failed"; the debug list has the command's failure line), or
    // an empty text when every step succeeded or the run was cancelled.
    QString readRecord(const TScale &scale, TScaleRecord &record);

    // Called with the caption of each step as it starts ("Reading water data").
    void setStepHandler(std::function<void(const QString &caption)> handler) { m_stepStarted = std::move(handler); }

private:
    bool attempt(const std::function<void()> &exchange);
    QString readRoomCurve(const TScale &scale, quint8 command, TScaleRecord &record);
    QString readDailyWeights(const TScale &scale, TScaleRecord &record);
    QString readInventory(const TScale &scale, TScaleRecord &record);
    void copySettings(const TScale &scale, TScaleRecord &record);

    ConnectionManager &m_connection;
    const TransferSteps &m_steps;
    DebugList &m_debug;
    std::function<bool()> m_cancelled;
    std::function<void(const QString &)> m_stepStarted;
};

namespace TransferText {
// "Reading scale settings" and the like, translated; `failed` adds " failed".
QString step(const char *caption);
QString failed(const char *caption);
inline constexpr char ReadingSettings[] = QT_TRANSLATE_NOOP("Transfer", "Reading scale settings");
inline constexpr char TransferringVisits[] = QT_TRANSLATE_NOOP("Transfer", "Transferring visit events");
} // namespace TransferText

} // namespace pondra
