/*
 * Starts the pondra-scalesim program with the given arguments and takes the first line it prints
 * on standard output as the device name. Start-up problems are recorded as test failures rather
 * than thrown, so device() can be empty. On destruction the process is asked to terminate and is
 * killed if it hasn't exited within three seconds. log() adds each new batch of standard-error
 * output to what it returned before.
 */
#pragma once

#include "TestSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace pondra::test {

// A running pondra-scalesim on its own pseudo-terminal; stopped when the object goes.
class SimProcess {
public:
    explicit SimProcess(const QStringList &args)
    {
        m_process.start(builtProgram(QStringLiteral("pondra-scalesim")), args);
        if (!m_process.waitForStarted(5000)) {
            ADD_FAILURE() << "cannot start pondra-scalesim";
            return;
        }
        // Waits until a whole line can be read, or until five seconds pass with no new output.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(5000)) {
        }
        m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        if (m_device.isEmpty())
            ADD_FAILURE() << "pondra-scalesim printed no device: " << m_process.readAllStandardError().toStdString();
    }
    ~SimProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    const QString &device() const { return m_device; }
    // What the simulator logged on stderr so far (with --verbose).
    QString log()
    {
        // Gives the simulator up to 100 ms to produce more output before reading standard error.
        m_process.waitForReadyRead(100);
        m_log += QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_log;
    }

private:
    QProcess m_process;
    QString m_device;
    QString m_log;
};

} // namespace pondra::test
