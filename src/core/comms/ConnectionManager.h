#pragma once

#include "comms/Blocks.h"
#include "comms/Retry.h"
#include "comms/ScaleHandle.h"
#include "comms/SorvikComms.h"
#include "model/ScaleList.h"

#include <functional>
#include <memory>

class QThread;

namespace pondra {

class Questions;

// What connecting needs from the settings.
struct CommsSettings {
    QString directPort;          // serial device of the direct cable
    QString modemDevice;         // serial device of the dial-up modem
    bool workOffline = false;    // when on, no connection is ever made
    QString siblingFolder;       // the sibling program's folder; empty when it is not installed
    int siblingDelayMs = 0;      // how long the sibling program takes to release the port
    ModemTiming modemTiming;
};

// The sibling program shares the serial port: "suspend.txt" in its folder asks it to let go.
namespace SiblingHandoff {
QString suspendFile(const QString &folder);
// Writes the empty file and waits the sibling's delay; throws pondra::Error naming the file.
void suspend(const QString &folder, int delayMs);
void resume(const QString &folder);
} // namespace SiblingHandoff

// What reading a scale's information found beyond what its TScale keeps.
struct TScaleLiveInfo {
    bool CommsOk = false;
    bool StatusRead = false;
    TScaleStatus Status;
};

// Reads version, status, configuration, calibration and sort setups of the scale behind
// `handle` into `scale` (CommsAttempts a step); true when all but the status succeeded. Needs
// only the handle, so a window's worker thread reads with the handle its owner took.
bool ReadScaleInfo(const ScaleHandle &handle, TScale &scale, TScaleLiveInfo *live = nullptr);
// Writes the configuration (with the function writes of 221 and 222) and the channel-1
// calibration of `scale` through `handle`; a failure ends it silently.
void WriteScaleSettings(const ScaleHandle &handle, const TScale &scale);

// The single current connection of a scale list and the compound steps every scale window uses.
// It belongs to the thread that made it: connecting, disconnecting, reading and writing from
// any other thread throws std::logic_error (a worker takes a ScaleHandle on the owner's thread,
// or makes a manager of its own as the transfer does). The exchanges run on the link's thread.
class ConnectionManager {
public:
    ConnectionManager(TScaleList &list, CommsSettings settings, Questions *questions = nullptr);
    ~ConnectionManager();

    // Makes `connection` the current one; true only when it already was current and open.
    bool ConnectScale(const TScaleConnection &connection);
    void DisconnectScale();
    // Reads version, status, configuration, calibration and sort setups into `scale` (CommsAttempts
    // a step); true when all but the status succeeded, or when the scale is not connected.
    bool ReadScaleInfo(TScale &scale, TScaleLiveInfo *live = nullptr);
    // Writes the settings of the list's scale at `index`; failures end it silently.
    void WriteScaleSettings(int index);

    // The open link, or nullptr while offline.
    TSorvikComms *link() const { return m_link.get(); }
    // The scale on the open link; throws EComm "Comms Failure" when no link is open.
    ScaleHandle scaleHandle(const TScale &scale) const;
    const CommsSettings &settings() const { return m_settings; }

    // Called whenever the connection state changes (the main window's status bar).
    void setStateHandler(std::function<void()> handler) { m_stateChanged = std::move(handler); }
    // Receives the steps of a modem call (the call-progress window).
    void setCallProgressHandler(std::function<void(const QString &)> handler) { m_callProgress = std::move(handler); }

private:
    void followListState();
    void stateChanged() const;
    bool isCurrent(const TScaleConnection &connection) const;
    void checkThread() const;

    TScaleList &m_list;
    const QThread *m_owner;
    CommsSettings m_settings;
    Questions *m_questions;
    std::unique_ptr<TSorvikComms> m_link;
    std::function<void()> m_stateChanged;
    std::function<void(const QString &)> m_callProgress;
};

} // namespace pondra
