/*
 * Places a dial-up call over a serial port, then passes reads and writes straight through to it.
 * open() checks the number and sends an ATDT command. It then reads the modem's result lines
 * through awaitResult(), which splits buffered text into lines and skips blank and echoed ones,
 * until classify() recognises a final code or the dial timeout runs out. close() hangs up only a
 * connected call, using the escape sequence and ATH, then releases the port; m_result carries the
 * dial result between the two.
 */
#include "comms/ModemTransport.h"

#include "common/Error.h"
#include "common/Texts.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

namespace pondra {

ModemTransport::ModemTransport(QString device, int baud, QString number, ModemTiming timing)
    : m_port(std::move(device), baud, SerialTransport::Rs485::Off), m_number(std::move(number)), m_timing(timing)
{
}

QString ModemTransport::description() const
{
    return QStringLiteral("modem %1 calling %2").arg(m_port.description(), m_number);
}

QString ModemTransport::checkedNumber(const QString &number)
{
    static const QRegularExpression dialable(QStringLiteral("^[0-9*#+,;WwPpTt!@() -]*$"));
    // For " 123-45 " the result is "123-45"; an empty or blank number is refused.
    const QString trimmed = number.trimmed();
    // ';' would return the modem to command mode, so it is refused like any other command text.
    if (trimmed.isEmpty() || !dialable.match(trimmed).hasMatch() || trimmed.contains(QLatin1Char(';')))
        throw Error(tr("The phone number \"%1\" cannot be dialled").arg(number));
    return trimmed;
}

void ModemTransport::status(const QString &text) const
{
    if (m_status)
        m_status(text);
}

QString ModemTransport::resultText(DialResult result)
{
    switch (result) {
    case DialResult::Connected: return QStringLiteral("CONNECT");
    case DialResult::Busy: return QStringLiteral("BUSY");
    case DialResult::NoCarrier: return QStringLiteral("NO CARRIER");
    case DialResult::NoDialtone: return QStringLiteral("NO DIALTONE");
    case DialResult::NoAnswer: return QStringLiteral("NO ANSWER");
    case DialResult::Error: return QStringLiteral("ERROR");
    case DialResult::TimedOut: return tr("no answer from the modem");
    case DialResult::NotDialled: break;
    }
    return tr("not dialled");
}

ModemTransport::DialResult ModemTransport::classify(const QString &line)
{
    // This is a prefix match because the modem may follow CONNECT with more text. Any unrecognised
    // line yields NotDialled, which open() takes to mean it should keep waiting.
    if (line.startsWith(QLatin1String("CONNECT")))
        return DialResult::Connected;
    if (line == QLatin1String("BUSY"))
        return DialResult::Busy;
    if (line == QLatin1String("NO CARRIER"))
        return DialResult::NoCarrier;
    if (line == QLatin1String("NO DIALTONE") || line == QLatin1String("NO DIAL TONE"))
        return DialResult::NoDialtone;
    if (line == QLatin1String("NO ANSWER"))
        return DialResult::NoAnswer;
    if (line == QLatin1String("ERROR"))
        return DialResult::Error;
    return DialResult::NotDialled;
}

QString ModemTransport::awaitResult(int msecs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        qsizetype end;
        // Splits at the first '\r' if there is one, otherwise at '\n'. With
        // "ATDT1\r\r\nCONNECT\r\n", the echo and the blank line are dropped, "CONNECT" is
        // returned, and "\n" stays buffered for the next call.
        while ((end = m_lineBuffer.indexOf('\r')) >= 0 || (end = m_lineBuffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromLatin1(m_lineBuffer.left(end)).trimmed();
            m_lineBuffer.remove(0, end + 1);
            // Blank lines and the modem's echo of our own command are not results.
            if (!line.isEmpty() && !line.startsWith(QLatin1String("AT"), Qt::CaseInsensitive))
                return line;
        }
        const qint64 left = msecs - clock.elapsed();
        // Lines already buffered are still returned when no time is left; a buffer over 4096 bytes
        // with no line end also ends the wait with an empty result.
        if (left <= 0 || m_lineBuffer.size() > 4096)
            return {};
        if (m_port.waitForData(int(left)))
            m_lineBuffer += m_port.read(4096);
    }
}

void ModemTransport::open()
{
    // The number is checked before the port opens, so a bad number throws with nothing to release.
    const QString number = checkedNumber(m_number);
    m_result = DialResult::NotDialled;
    m_lineBuffer.clear();
    m_port.open();
    status(tr("Dialing: %1").arg(number));
    status(tr("Using: %1").arg(m_port.description()));
    // Stale input is discarded so that only answers to this ATDT are read.
    m_port.clear();
    m_port.write("ATDT" + number.toLatin1() + '\r');
    QElapsedTimer clock;
    clock.start();
    while (m_result == DialResult::NotDialled) {
        // The remaining time shrinks with each line, so lines that classify as NotDialled cannot
        // stretch the call past dialTimeoutMs.
        const QString line = awaitResult(int(m_timing.dialTimeoutMs - clock.elapsed()));
        if (line.isEmpty()) {
            m_result = DialResult::TimedOut;
            break;
        }
        status(line);
        m_result = classify(line);
    }
    if (m_result != DialResult::Connected) {
        // The failing result stays in m_result after the throw, so result() can report why the
        // call failed.
        const DialResult failed = m_result;
        m_port.close();
        m_result = failed;
        throw Error(tr("The call to %1 failed: %2").arg(number, resultText(failed)));
    }
    m_lineBuffer.clear();
}

void ModemTransport::close()
{
    if (!m_port.isOpen())
        return;
    // Only a connected call needs hanging up; otherwise the port is simply closed.
    if (m_result == DialResult::Connected) {
        status(tr("Hanging up"));
        m_port.setDataTerminalReady(false);  // a pty has no DTR: the escape below still hangs up
        QThread::msleep(m_timing.guardMs);
        m_port.write("+++");
        QThread::msleep(m_timing.guardMs);
        m_lineBuffer.clear();
        m_port.clear();
        m_port.write("ATH\r");
        // The modem's answer to the hang-up is the notice that the line is closed.
        QElapsedTimer clock;
        clock.start();
        QString line;
        // Lines other than OK, such as NO CARRIER, are skipped until OK arrives or hangUpTimeoutMs
        // runs out. The status only reflects whether the last wait produced a line.
        while (line != QLatin1String("OK") && clock.elapsed() < m_timing.hangUpTimeoutMs)
            line = awaitResult(int(m_timing.hangUpTimeoutMs - clock.elapsed()));
        status(line.isEmpty() ? tr("No answer to the hang-up") : tr("Call ended"));
        QThread::msleep(m_timing.closeWaitMs);
        m_port.setDataTerminalReady(true);
    }
    m_result = DialResult::NotDialled;
    m_port.close();
}

} // namespace pondra
