/*
 * Simulates the serial line that several scales share. receive() passes each byte to the frame
 * assembler while the line is online, and to the modem's AT command reader otherwise. A whole
 * request goes to answer(), which checks its checksum and asks the addressed scale for a payload.
 * It then spoils the reply by fault rates drawn from one seeded generator. The partial frame, the
 * partial command line, the '+' count and the call state persist across receive() calls, so frames
 * and commands may arrive split over several calls.
 */
#include "SimLine.h"

#include "comms/Commands.h"
#include "comms/Frame.h"
#include "common/Error.h"

namespace pondra::scalesim {

namespace {
// Bytes chopped from an event-log reply by the shortlog fault, never more than the payload holds.
constexpr qsizetype ShortLogBytes = 12;
} // namespace

FaultRates FaultRates::parse(const QString &list)
{
    FaultRates rates;
    const QMap<QString, double *> names{{QStringLiteral("drop"), &rates.drop},
                                        {QStringLiteral("address"), &rates.address},
                                        {QStringLiteral("echo"), &rates.echo},
                                        {QStringLiteral("checksum"), &rates.checksum},
                                        {QStringLiteral("stray"), &rates.stray},
                                        {QStringLiteral("cut"), &rates.cut},
                                        {QStringLiteral("shortlog"), &rates.shortLog}};
    for (const QString &item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = item.section(QLatin1Char('='), 0, 0).trimmed();
        const QString rateText = item.section(QLatin1Char('='), 1).trimmed();
        bool ok = true;
        const double rate = rateText.isEmpty() ? 1.0 : rateText.toDouble(&ok);
        if (!names.contains(name))
            throw Error(QStringLiteral("unknown fault \"%1\" (known: %2)").arg(name, names.keys().join(QLatin1String(", "))));
        if (!ok || rate < 0.0 || rate > 1.0)
            throw Error(QStringLiteral("the rate of fault \"%1\" must be a number from 0 to 1").arg(name));
        *names[name] = rate;
    }
    return rates;
}

SimLine::SimLine(std::vector<std::unique_ptr<SimScale>> scales, FaultRates faults, quint32 seed, ModemSetup modem)
    : m_scales(std::move(scales)), m_faults(faults), m_rng(seed), m_modem(std::move(modem))
{
}

// Returns the first scale with the address, or null when none has it.
SimScale *SimLine::scale(quint8 address) const
{
    for (const auto &s : m_scales)
        if (s->address() == address)
            return s.get();
    return nullptr;
}

void SimLine::log(const QString &text) const
{
    if (m_log)
        m_log(text);
}

// The standard's Mersenne twister gives every platform the same faults for the same seed.
bool SimLine::fires(double rate)
{
    // Scales the 32-bit draw into [0, 1), so rate 0 never fires and rate 1 always does. For
    // example, rate 0.25 fires for draws below 1073741824.
    const double draw = double(m_rng()) / 4294967296.0;
    return draw < rate;
}

QList<SimLine::Output> SimLine::receive(const QByteArray &bytes)
{
    QList<Output> out;
    // The mode is checked for each byte because one chunk can switch it, e.g. "+++" followed by
    // "ATH".
    for (char byte : bytes) {
        if (online())
            receiveFrameByte(byte, out);
        else
            receiveCommandByte(byte, out);
    }
    return out;
}

void SimLine::receiveFrameByte(char byte, QList<Output> &out)
{
    if (m_frame.isEmpty()) {
        // A request starts with its top bit set; anything else between frames is noise, except
        // the modem's escape "+++".
        if (!(quint8(byte) & 0x80)) {
            // Counts consecutive '+' bytes; any other noise byte restarts the count, and a frame
            // start clears it below.
            m_pluses = byte == '+' ? m_pluses + 1 : 0;
            if (m_modem.enabled && m_pluses == 3) {
                m_pluses = 0;
                m_online = false;
                log(QStringLiteral("modem: escape to command mode"));
                out.append({QByteArrayLiteral("\r\nOK\r\n"), 0, false});
            }
            return;
        }
        m_pluses = 0;
    }
    m_frame.append(byte);
    // The third byte is the payload length, so a frame is start, command, length, payload and
    // checksum: a length of 2 completes at 6 bytes.
    if (m_frame.size() >= 3 && m_frame.size() == 4 + quint8(m_frame[2])) {
        const QByteArray frame = m_frame;
        m_frame.clear();
        answer(frame, out);
    }
}

void SimLine::answer(const QByteArray &frame, QList<Output> &out)
{
    const qsizetype last = frame.size() - 1;
    if (Frame::checksum(frame.constData(), last) != quint8(frame[last]))
        return;  // a garbled request gets no answer, as on the real line
    // The low seven bits of the start byte hold the address less one: 0x80 asks scale 1, 0x81 asks
    // scale 2.
    const quint8 address = quint8((quint8(frame[0]) & 0x7F) + 1);
    const quint8 command = quint8(frame[1]);
    SimScale *target = scale(address);
    // An unknown address, or a command the scale leaves unanswered, gives no output.
    if (!target)
        return;
    const QByteArray payload = frame.mid(3, last - 3);
    log(QStringLiteral("scale %1: command %2 %3").arg(address).arg(command).arg(QString::fromLatin1(payload.toHex())));
    std::optional<QByteArray> data = target->handle(command, payload);
    if (!data)
        return;
    // Drawn only when asked for, so the faults above keep their draws for a seed.
    if (command == Command::EventLog && m_faults.shortLog > 0 && fires(m_faults.shortLog)) {
        // Less than one visit record (25 bytes): the frame stays whole, the last record does not.
        data->chop(std::min<qsizetype>(ShortLogBytes, data->size()));
        log(QStringLiteral("fault: event-log reply %1 bytes short").arg(ShortLogBytes));
    }
    // Every fault is drawn for every reply, so one fault's rate does not shift another's.
    const bool drop = fires(m_faults.drop), wrongAddress = fires(m_faults.address), wrongEcho = fires(m_faults.echo),
               badSum = fires(m_faults.checksum), stray = fires(m_faults.stray), cut = fires(m_faults.cut);
    if (drop) {
        log(QStringLiteral("fault: reply dropped"));
        return;
    }
    // Off by one in address or command, so the frame is well formed but belongs to another
    // request.
    QByteArray reply = Frame::reply(wrongAddress ? quint8(address + 1) : address,
                                    wrongEcho ? quint8(command + 1) : command, *data);
    if (badSum)
        reply[reply.size() - 1] = char(reply[reply.size() - 1] ^ 0x5A);
    // Keeps half the frame, e.g. 7 of 15 bytes.
    if (cut)
        reply.truncate(reply.size() / 2);
    // take() removes a delay set by delayOnce(), so it applies once, and gives 0 when none was
    // set.
    out.append({reply, int(m_delayOnce.take(command)), true});
    // The stray bytes come 15 ms after the reply and are not marked as a reply.
    if (stray)
        out.append({QByteArrayLiteral("\x11\x22\x33"), 15, false});
}

void SimLine::receiveCommandByte(char byte, QList<Output> &out)
{
    // CR or LF ends a command, so CRLF gives one command and an ignored empty line; bytes past 256
    // are dropped.
    if (byte != '\r' && byte != '\n') {
        if (m_commandLine.size() < 256)
            m_commandLine.append(byte);
        return;
    }
    const QString line = QString::fromLatin1(m_commandLine).trimmed();
    m_commandLine.clear();
    if (!line.isEmpty())
        out.append({modemCommand(line), 0, false});
}

QByteArray SimLine::modemCommand(const QString &line)
{
    const QString command = line.toUpper();
    if (!command.startsWith(QLatin1String("AT")))
        return QByteArrayLiteral("\r\nERROR\r\n");
    if (command.startsWith(QLatin1String("ATD"))) {
        // The number keeps its case; a leading T or P (tone or pulse dialling) is stripped before
        // comparing with the busy and no-carrier numbers.
        QString number = line.mid(3).trimmed();
        if (number.startsWith(QLatin1Char('T'), Qt::CaseInsensitive) || number.startsWith(QLatin1Char('P'), Qt::CaseInsensitive))
            number = number.mid(1).trimmed();
        log(QStringLiteral("modem: dialling %1").arg(number));
        if (!m_modem.busyNumber.isEmpty() && number == m_modem.busyNumber)
            return QByteArrayLiteral("\r\nBUSY\r\n");
        if (!m_modem.noCarrierNumber.isEmpty() && number == m_modem.noCarrierNumber)
            return QByteArrayLiteral("\r\nNO CARRIER\r\n");
        // Connecting discards any frame half received before the escape.
        m_online = m_callUp = true;
        m_frame.clear();
        return QByteArrayLiteral("\r\nCONNECT 9600\r\n");
    }
    // Only reached in command mode, so hanging up clears the call and leaves m_online false.
    if (command.startsWith(QLatin1String("ATH"))) {
        if (m_callUp)
            log(QStringLiteral("modem: hung up"));
        m_callUp = false;
        return QByteArrayLiteral("\r\nOK\r\n");
    }
    // Without a call up, ATO falls through to a plain OK.
    if (command == QLatin1String("ATO") && m_callUp) {
        m_online = true;
        return QByteArrayLiteral("\r\nCONNECT 9600\r\n");
    }
    return QByteArrayLiteral("\r\nOK\r\n");
}

} // namespace pondra::scalesim
