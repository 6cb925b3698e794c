#include "comms/SerialTransport.h"

#include "common/Error.h"
#include "common/Texts.h"

#include <QSerialPort>

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace pondra {

SerialTransport::SerialTransport(QString device, int baud, Rs485 rs485)
    : m_device(std::move(device)), m_baud(baud), m_rs485(rs485)
{
}

SerialTransport::~SerialTransport() = default;

void SerialTransport::open()
{
    close();
    m_port = std::make_unique<QSerialPort>();
    m_port->setPortName(m_device);
    if (!m_port->open(QIODevice::ReadWrite)) {
        const QString reason = m_port->errorString();
        m_port.reset();
        throw Error(tr("Cannot open the serial port %1: %2").arg(m_device, reason));
    }
    const bool configured = m_port->setBaudRate(m_baud) && m_port->setDataBits(QSerialPort::Data8)
        && m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop)
        && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        const QString reason = m_port->errorString();
        close();
        throw Error(tr("Cannot set the serial port %1 to %2 baud: %3").arg(m_device).arg(m_baud).arg(reason));
    }
    m_port->setRequestToSend(false);  // RTS off at open; a pty has no RTS, which is fine
    if (m_rs485 == Rs485::On)
        enableRs485();
    m_port->clearError();
}

// RTS raised only while sending. Devices without an RS-485 driver refuse the request, and then
// the line works as plain RS-232.
void SerialTransport::enableRs485()
{
    serial_rs485 config{};
    config.flags = SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    ioctl(int(m_port->handle()), TIOCSRS485, &config);
}

void SerialTransport::close()
{
    if (!m_port)
        return;
    if (m_port->isOpen()) {
        m_port->clear();
        m_port->close();
    }
    m_port.reset();
}

bool SerialTransport::isOpen() const { return m_port && m_port->isOpen(); }

qint64 SerialTransport::pending()
{
    return m_port ? m_port->bytesAvailable() : 0;
}

QByteArray SerialTransport::read(qint64 maxBytes)
{
    return m_port ? m_port->read(maxBytes) : QByteArray();
}

bool SerialTransport::waitForData(int msecs)
{
    if (!m_port)
        return false;
    if (m_port->bytesAvailable() > 0)
        return true;
    return m_port->waitForReadyRead(msecs) || m_port->bytesAvailable() > 0;
}

bool SerialTransport::write(const QByteArray &bytes)
{
    if (!m_port || m_port->write(bytes) != bytes.size())
        return false;
    // Hand the bytes to the device now; the reply wait must not be spent on our own send.
    while (m_port->bytesToWrite() > 0)
        if (!m_port->waitForBytesWritten(1000))
            return false;
    return true;
}

void SerialTransport::clear()
{
    if (m_port)
        m_port->clear();
}

bool SerialTransport::setDataTerminalReady(bool on)
{
    return m_port && m_port->setDataTerminalReady(on);
}

} // namespace pondra
