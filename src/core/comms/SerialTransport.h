#pragma once

#include "comms/Transport.h"

#include <memory>

class QSerialPort;

namespace pondra {

// A serial device at 9600 baud, 8 data bits, no parity, 1 stop bit. On a direct cable the RS-485
// driver is switched to raise RTS only while sending, where the device supports it (a pty or an
// adapter without RS-485 works as a plain line). Must be opened and used on one thread.
class SerialTransport : public Transport {
public:
    enum class Rs485 { On, Off };
    SerialTransport(QString device, int baud, Rs485 rs485);
    ~SerialTransport() override;

    void open() override;
    void close() override;
    qint64 pending() override;
    QByteArray read(qint64 maxBytes) override;
    bool waitForData(int msecs) override;
    bool write(const QByteArray &bytes) override;
    void clear() override;
    int replyTimeoutMs() const override { return ReplyTimeout::DirectMs; }
    QString description() const override { return m_device; }

    // Sets the data-terminal-ready line; false when the device has no such line.
    bool setDataTerminalReady(bool on);
    bool isOpen() const;

private:
    void enableRs485();

    QString m_device;
    int m_baud;
    Rs485 m_rs485;
    std::unique_ptr<QSerialPort> m_port;
};

} // namespace pondra
