/*
 * ConnectionManager keeps at most one open TSorvikComms link for a TScaleList. It mirrors that
 * link's state into the list's link record and into every scale whose connection matches. Any use
 * from a thread other than the one that built it throws. A direct cable connection first asks the
 * sibling program to free the port through SiblingHandoff, and disconnecting removes the file
 * again. The free ReadScaleInfo and WriteScaleSettings need only a ScaleHandle; the member
 * versions check the thread and the link, then delegate to them.
 */
#include "comms/ConnectionManager.h"

#include "common/Texts.h"
#include "comms/Commands.h"
#include "comms/CommsError.h"
#include "common/Interaction.h"

#include <QDir>
#include <QFile>
#include <QThread>

namespace pondra {

namespace SiblingHandoff {

QString suspendFile(const QString &folder) { return QDir(folder).filePath(QStringLiteral("suspend.txt")); }

void suspend(const QString &folder, int delayMs)
{
    QFile file(suspendFile(folder));
    // Truncate leaves an empty file even if one already existed; a failure throws before any wait.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(tr("Cannot write %1: %2").arg(file.fileName(), file.errorString()));
    file.close();
    // A delay of zero or less skips the wait.
    if (delayMs > 0)
        QThread::msleep(delayMs);
}

// The result of remove is ignored, so a missing file is no error.
void resume(const QString &folder) { QFile::remove(suspendFile(folder)); }

} // namespace SiblingHandoff

ConnectionManager::ConnectionManager(TScaleList &list, CommsSettings settings, Questions *questions)
    : m_list(list), m_owner(QThread::currentThread()), m_settings(std::move(settings)), m_questions(questions)
{
}

void ConnectionManager::checkThread() const
{
    if (QThread::currentThread() != m_owner)
        throw std::logic_error("ConnectionManager used off the thread that owns it");
}

ConnectionManager::~ConnectionManager()
{
    if (m_link)
        DisconnectScale();
}

void ConnectionManager::stateChanged() const
{
    if (m_stateChanged)
        m_stateChanged();
}

bool ConnectionManager::isCurrent(const TScaleConnection &connection) const
{
    // Both tests are needed: a matching connection whose link has dropped is not current.
    return m_list.link().Connected && m_list.IsSameConnection(connection);
}

void ConnectionManager::followListState()
{
    for (TScale &scale : m_list)
        if (m_list.IsSameConnection(scale.Connection))
            scale.Connection.Connected = m_list.link().Connected;
}

bool ConnectionManager::ConnectScale(const TScaleConnection &connection)
{
    checkThread();
    // Offline or typeless requests return false without touching the link already open.
    if (connection.ConnectType == TScaleConnection::None || m_settings.workOffline)
        return false;
    if (m_list.link().Connected) {
        // The same connection already open is kept as it is, with no reopen.
        if (m_list.IsSameConnection(connection))
            return true;
        DisconnectScale();
    }
    TLinkState &state = m_list.link();
    if (connection.ConnectType == TScaleConnection::Direct) {
        try {
            // This sits inside the try, so a failed suspend file skips opening the port, and the
            // error reaches the user only when a Questions object was given.
            if (!m_settings.siblingFolder.isEmpty())
                SiblingHandoff::suspend(m_settings.siblingFolder, m_settings.siblingDelayMs);
            m_link = TSorvikComms::OpenDirect(m_settings.directPort, 9600);
            // The state record changes only after OpenDirect returns, so a throw leaves the list
            // disconnected.
            state = {true, TScaleConnection::Direct, QString()};
        } catch (const std::exception &e) {
            if (m_questions)
                m_questions->notify(tr("Connect: ") + QString::fromUtf8(e.what()));
        }
    } else if (connection.ConnectType == TScaleConnection::Modem) {
        // There is no try here: anything OpenModem throws leaves ConnectScale, and a null link
        // leaves the state disconnected.
        m_link = TSorvikComms::OpenModem(m_settings.modemDevice, 9600, connection.PhoneNumber,
                                         m_settings.modemTiming, m_callProgress);
        if (m_link)
            state = {true, TScaleConnection::Modem, connection.PhoneNumber};
    }
    // Matching scales copy the link's connected flag whether or not the open succeeded.
    followListState();
    stateChanged();
    // False is returned even after a fresh open, so callers test the link state afterwards, as
    // WriteScaleSettings does through isCurrent.
    return false;
}

void ConnectionManager::DisconnectScale()
{
    checkThread();
    TLinkState &state = m_list.link();
    if (m_link) {
        m_link->CloseLink();
        m_link.reset();
        // The connect type is read before Connected is cleared, so only a direct link releases the
        // sibling's suspend file.
        if (state.ConnectType == TScaleConnection::Direct && !m_settings.siblingFolder.isEmpty())
            SiblingHandoff::resume(m_settings.siblingFolder);
    }
    // Matching scales are marked disconnected even when no link was open.
    for (TScale &scale : m_list)
        if (m_list.IsSameConnection(scale.Connection))
            scale.Connection.Connected = false;
    state.Connected = false;
    stateChanged();
}

ScaleHandle ConnectionManager::scaleHandle(const TScale &scale) const
{
    if (!m_link)
        throw EComm(CommsText::failure());
    // The handle takes the scale's address and the VersionNum from its last version read.
    return ScaleHandle(*m_link, scale.Address, scale.VersionNum);
}

bool ReadScaleInfo(const ScaleHandle &handle, TScale &scale, TScaleLiveInfo *live)
{
    TScaleLiveInfo ignored;
    TScaleLiveInfo &info = live ? *live : ignored;
    // Every attempt leaves the communications flag telling how the last exchange went.
    const auto step = [&](const std::function<void()> &read) {
        return Attempt([&] {
            // CommsOk is cleared before each attempt and set only after the read returns, so after
            // a failed step it is false.
            info.CommsOk = false;
            read();
            info.CommsOk = true;
        });
    };
    const bool version = step([&] {
        scale.Version = handle.run(GetVersion);
        scale.VersionNum = VersionNumber(scale.Version);
    });
    if (!version)
        return false;
    // The status result is kept in the live info but does not enter the return value.
    info.StatusRead = step([&] {
        info.Status = handle.run(GetScaleStatus);
        scale.LastStatus = info.Status.Head.Feederstate;
    });
    // The && stops at the first failing step: a failed calibration read leaves the fixed-weight
    // and WW setups unread.
    return step([&] { handle.run(GetScaleConfiguration, scale.ScaleConfig); })
        && step([&] { scale.ScaleCal = handle.run(ReadChannel, 1); })
        && step([&] { scale.ScaleFixSetup = handle.run(GetFixedWeight); })
        && step([&] { scale.WWWeightSetup = handle.run(GetwwWeight); });
}

void WriteScaleSettings(const ScaleHandle &handle, const TScale &scale)
{
    try {
        handle.run(SetScaleConfiguration, scale.ScaleConfig);
        // Only 221 and 222 take the two function writes, each through AccessFunction with its
        // end-access exchange.
        if (scale.VersionNum == 221 || scale.VersionNum == 222) {
            handle.run(AccessFunction, quint8(Function::DynamicTriggerValue), scale.ScaleConfig.DynamicGateTriggerValue);
            handle.run(AccessFunction, quint8(Function::UpperMaxIdleTime), scale.ScaleConfig.UpperMaxIdleTime);
        }
        TScaleCal cal = scale.ScaleCal;
        // The calibration always goes to channel 1, whatever channel the stored copy names.
        cal.Channel = 1;
        handle.run(WriteChannel, cal);
    } catch (const std::exception &) {
        // The outcome shows in the caller's later reads.
    }
}

bool ConnectionManager::ReadScaleInfo(TScale &scale, TScaleLiveInfo *live)
{
    checkThread();
    // A scale not marked connected returns true with no exchange and leaves live untouched.
    if (!scale.Connection.Connected)
        return true;
    // Marked connected but with no link open, it counts as a comms failure.
    if (!m_link) {
        if (live)
            live->CommsOk = false;
        return false;
    }
    return pondra::ReadScaleInfo(scaleHandle(scale), scale, live);
}

void ConnectionManager::WriteScaleSettings(int index)
{
    checkThread();
    if (index < 0 || index >= m_list.count())
        return;
    const TScale &scale = m_list[index];
    if (scale.Connection.ConnectType == TScaleConnection::None)
        return;
    // ConnectScale returns false on a fresh open, so whether it worked is tested again through
    // isCurrent.
    if (!isCurrent(scale.Connection)) {
        if (m_list.link().Connected)
            DisconnectScale();
        ConnectScale(scale.Connection);
        if (!isCurrent(scale.Connection))
            return;
    }
    pondra::WriteScaleSettings(scaleHandle(m_list[index]), m_list[index]);
}

} // namespace pondra
