// pondra-scalesim: scale controllers on a serial line, for trying and testing the program
// without a barn. Opens a pseudo-terminal (its device path is the first line on stdout) or
// serves a given serial device until stopped.

#include "SimLine.h"

#include "common/Error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMultiMap>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace pondra;
using namespace pondra::scalesim;

namespace {

// Eight data bits plus one start and one stop bit make ten bit times per byte, so 10e9 / 9600
// gives 1041666 ns (integer division), about 1.04 ms a byte.
constexpr qint64 ByteNs = 10 * 1000000000LL / 9600;  // 8N1: ten bit times at 9600 baud
// The poll timeout in the serve loop: after 200 ms with no input the line is told it is idle.
constexpr int IdleMs = 200;

// Uses the monotonic clock, so changes to the wall clock do not disturb pacing; sleepUntil waits
// on the same clock.
qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Waits for an absolute deadline rather than a duration, so a run of sleeps in sendOutputs does
// not gather drift. A deadline already past returns at once, and an interrupted sleep is simply
// resumed.
void sleepUntil(qint64 ns)
{
    timespec ts{time_t(ns / 1000000000LL), long(ns % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

// Puts a terminal into raw mode: cfmakeraw turns off echo, line editing and byte translation and
// sets eight data bits with no parity. Clearing CSTOPB leaves one stop bit, giving 8N1 at 9600
// baud both ways. CLOCAL makes the port ignore the modem control lines.
void makeRaw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return;  // not a terminal: a plain file or socket is served as it is
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~CSTOPB;
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    tcsetattr(fd, TCSANOW, &t);
}

// The port being served: `fd` is the handle the loop polls, reads and writes; `path` is what is
// printed for the client to open.
struct Line {
    int fd = -1;
    int keepOpen = -1;  // our own handle on the pty's terminal side, so it survives client closes
    QString path;
};

// Opens a pseudo-terminal's controlling side; the printed path names its terminal side, which the
// client opens. Any failure in opening, granting or unlocking throws with the system's error text.
Line openPty()
{
    Line line;
    line.fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (line.fd < 0 || grantpt(line.fd) != 0 || unlockpt(line.fd) != 0)
        throw Error(QStringLiteral("cannot open a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    line.path = QString::fromLocal8Bit(ptsname(line.fd));
    // The terminal side gets the raw 9600 settings here, before any client opens it. If this open
    // fails, the line is still served, just without that handle.
    line.keepOpen = ::open(ptsname(line.fd), O_RDWR | O_NOCTTY);
    if (line.keepOpen >= 0)
        makeRaw(line.keepOpen);
    return line;
}

// Opens a named serial device for reading and writing without making it the controlling terminal.
// A failed open throws with the path and the system's error text.
Line openDevice(const QString &path)
{
    Line line;
    line.path = path;
    line.fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (line.fd < 0)
        throw Error(QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    makeRaw(line.fd);
    return line;
}

// Loops until every byte is written, since write may take only part of the data. An interrupted
// write is retried; any other error, or a write of zero bytes, returns false.
bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// `pace` selects byte-by-byte sending at line speed; `latencyNs` is the turnaround added before
// each reply.
struct Timing {
    bool pace = false;
    qint64 latencyNs = 0;
};

// Sends the line's answers: each after its gap (a reply after the controller's turnaround),
// byte by byte at 9600 baud when pacing. Returns when the line is free again.
qint64 sendOutputs(int fd, const QList<SimLine::Output> &outputs, qint64 requestEnd, qint64 lineFree, const Timing &timing)
{
    for (const SimLine::Output &out : outputs) {
        // A reply may not start before the request has arrived plus the turnaround; any other
        // output starts as soon as the line is free; neither overlaps an earlier output. Example:
        // request ended at 100 ms, latency 20 ms, line free at 90 ms, gap 5 ms: start = max(90,
        // 120) + 5 = 125 ms.
        qint64 start = std::max(lineFree, out.isReply ? requestEnd + timing.latencyNs : lineFree);
        start += qint64(out.gapMs) * 1000000LL;
        sleepUntil(start);
        if (!timing.pace) {
            // Unpaced, the whole output goes in one write and the line counts as free from the
            // moment the write returns.
            writeAll(fd, out.bytes.constData(), out.bytes.size());
            lineFree = nowNs();
            continue;
        }
        // A byte is in the receiver once its stop bit has passed.
        qint64 at = start;
        // Each byte is written when its stop bit would end, so a 25-byte reply takes 25 × 1041666
        // ns, about 26 ms. The line is free after the last byte's time, and the next output waits
        // for that.
        for (char byte : out.bytes) {
            at += ByteNs;
            sleepUntil(at);
            writeAll(fd, &byte, 1);
        }
        lineFree = at;
    }
    return lineFree;
}

QList<int> parseAddresses(const QString &text)
{
    QList<int> addresses;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int address = item.trimmed().toInt(&ok);
        if (!ok || address < 1 || address > 128)
            throw Error(QStringLiteral("scale address \"%1\" is not a number from 1 to 128").arg(item));
        if (!addresses.contains(address))
            addresses.append(address);
    }
    if (addresses.isEmpty())
        throw Error(QStringLiteral("--scales names no address"));
    return addresses;
}

// Turns "1=V2.21,2=V2.19" into a map by address; a later item for the same address replaces the
// earlier one. Everything after the first '=' is the version. An item without a number before '='
// or without a version throws. An empty option gives an empty map.
QMap<int, QString> parseVersions(const QString &text)
{
    QMap<int, QString> versions;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int address = item.section(QLatin1Char('='), 0, 0).trimmed().toInt(&ok);
        const QString version = item.section(QLatin1Char('='), 1).trimmed();
        if (!ok || version.isEmpty())
            throw Error(QStringLiteral("--versions item \"%1\" is not ADDRESS=VERSION").arg(item));
        versions[address] = version;
    }
    return versions;
}

// Reads an option as a whole number from 0 to 60000. An option that is not set and has no default
// reads as empty, fails toInt and throws, so callers use it only for options that are set or that
// have defaults.
int nonNegative(const QCommandLineParser &args, const QString &name)
{
    bool ok = false;
    const int value = args.value(name).toInt(&ok);
    if (!ok || value < 0 || value > 60000)
        throw Error(QStringLiteral("--%1 must be a number from 0 to 60000").arg(name));
    return value;
}

// Items "ADDRESS<separator>REST" of a list option, by address.
QMultiMap<int, QString> addressItems(const QString &text, const QString &option, QChar separator)
{
    // A multimap keeps every item for an address: "1:49,1:50:10" gives two entries for address 1,
    // each the trimmed text after the first separator.
    QMultiMap<int, QString> items;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int address = item.section(separator, 0, 0).trimmed().toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("--%1 item \"%2\" does not start with a scale address").arg(option, item));
        items.insert(address, item.section(separator, 1).trimmed());
    }
    return items;
}

// The test conditions of the options --status, --silent and --zero-rank, and the visit logs of
// --visits and --future-visits.
void applyConditions(std::vector<std::unique_ptr<SimScale>> &scales, const QCommandLineParser &args, quint32 seed)
{
    // --status items use '=' and --silent items use ':', and the rest of a silent item still holds
    // "COMMAND[:FROM]".
    const auto statuses = addressItems(args.value(QStringLiteral("status")), QStringLiteral("status"), QLatin1Char('='));
    const auto silent = addressItems(args.value(QStringLiteral("silent")), QStringLiteral("silent"), QLatin1Char(':'));
    const QList<int> zeroRank = args.isSet(QStringLiteral("zero-rank")) ? parseAddresses(args.value(QStringLiteral("zero-rank"))) : QList<int>();
    for (auto &scale : scales) {
        SimScale::Quirks quirks;
        const int address = scale->address();
        if (statuses.contains(address)) {
            bool ok = false;
            // Base 0 accepts 0x30 as hex, a leading 0 as octal and plain digits as decimal. The
            // cast keeps only the low eight bits.
            quirks.statusBits = quint8(statuses.value(address).toUInt(&ok, 0));
            if (!ok)
                throw Error(QStringLiteral("--status for scale %1 needs a number of bits").arg(address));
        }
        for (const QString &item : silent.values(address)) {
            bool commandOk = false, fromOk = true;
            const int command = item.section(QLatin1Char(':'), 0, 0).toInt(&commandOk);
            const QString from = item.section(QLatin1Char(':'), 1);
            // A missing FROM counts as interval 0, so every request of that command goes
            // unanswered; fromOk starts true so that case passes. "1:49:50" gives silentFrom[49] =
            // 50.
            quirks.silentFrom[command] = from.isEmpty() ? 0 : from.toInt(&fromOk);
            if (!commandOk || !fromOk)
                throw Error(QStringLiteral("--silent item for scale %1 is not ADDRESS:COMMAND[:FROM]").arg(address));
        }
        // The quirks are built afresh for each scale and replace whatever it had, so a scale no
        // option names ends with default quirks.
        quirks.zeroRankCount = zeroRank.contains(address);
        scale->setQuirks(quirks);
        // Either option rebuilds the log. Without --visits, each scale keeps its current number of
        // logged events. --future-visits defaults to 0. Every scale gets the same seed.
        if (args.isSet(QStringLiteral("visits")) || args.isSet(QStringLiteral("future-visits")))
            scale->setVisitLog(args.isSet(QStringLiteral("visits")) ? nonNegative(args, QStringLiteral("visits")) : int(scale->events().size()),
                               nonNegative(args, QStringLiteral("future-visits")), seed);
    }
}

// All options are parsed and checked before the port is opened, so a bad option throws before any
// path is printed.
int serve(const QCommandLineParser &args)
{
    const QList<int> addresses = parseAddresses(args.value(QStringLiteral("scales")));
    const QMap<int, QString> versions = parseVersions(args.value(QStringLiteral("versions")));
    bool ok = false;
    // One seed drives both the scales' state and the faults, so equal seeds repeat a run.
    const quint32 seed = args.value(QStringLiteral("seed")).toUInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("--seed must be a whole number"));
    const int latencyMs = args.value(QStringLiteral("latency")).toInt(&ok);
    if (!ok || latencyMs < 0)
        throw Error(QStringLiteral("--latency must be a number of milliseconds"));
    const FaultRates faults = FaultRates::parse(args.value(QStringLiteral("faults")));
    ModemSetup modem;
    modem.enabled = args.isSet(QStringLiteral("modem"));
    modem.busyNumber = args.value(QStringLiteral("busy-number"));
    modem.noCarrierNumber = args.value(QStringLiteral("no-carrier-number"));
    const Timing timing{args.isSet(QStringLiteral("pace")), qint64(latencyMs) * 1000000LL};

    std::vector<std::unique_ptr<SimScale>> scales = makeScales(addresses, versions, seed);
    // Conditions and visit timing must be set while this function still owns the scales; after the
    // move into SimLine the vector is empty.
    applyConditions(scales, args, seed);
    if (args.isSet(QStringLiteral("visit-seconds"))) {
        const int seconds = nonNegative(args, QStringLiteral("visit-seconds"));
        if (seconds < 2)
            throw Error(QStringLiteral("--visit-seconds must be at least 2"));
        for (auto &scale : scales)
            scale->setVisitSeconds(seconds);
    }
    SimLine line(std::move(scales), faults, seed, modem);
    // Each "COMMAND:MS" item, e.g. "49:700", needs a command from 0 to 255 and a delay of at least
    // 0 ms.
    for (const QString &item : args.value(QStringLiteral("late-once")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool commandOk = false, msOk = false;
        const int command = item.section(QLatin1Char(':'), 0, 0).toInt(&commandOk);
        const int ms = item.section(QLatin1Char(':'), 1).toInt(&msOk);
        if (!commandOk || !msOk || command < 0 || command > 255 || ms < 0)
            throw Error(QStringLiteral("--late-once item \"%1\" is not COMMAND:MS").arg(item));
        line.delayOnce(quint8(command), ms);
    }
    if (args.isSet(QStringLiteral("verbose")))
        line.setLog([](const QString &text) { std::fprintf(stderr, "pondra-scalesim: %s\n", qPrintable(text)); });

    const QString device = args.value(QStringLiteral("device"));
    const Line port = device.isEmpty() ? openPty() : openDevice(device);
    // Flushed at once because stdout is block-buffered when it is a pipe, and a parent process
    // reads this first line to find the device.
    std::printf("%s\n", qPrintable(port.path));
    std::fflush(stdout);

    // `rxClock` is when the last received byte has fully arrived on the simulated line; `lineFree`
    // is when the last output has finished sending.
    qint64 rxClock = 0;
    qint64 lineFree = 0;
    char buffer[4096];
    for (;;) {
        pollfd p{port.fd, POLLIN, 0};
        const int ready = poll(&p, 1, IdleMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            line.idle();
            continue;
        }
        const ssize_t n = ::read(port.fd, buffer, sizeof buffer);
        // EIO is taken to mean no client on the pty; the 10 ms sleep keeps the loop from spinning
        // until one opens it.
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EIO)) {
            if (errno == EIO)
                usleep(10000);  // no client on the pty at the moment
            continue;
        }
        // End of file, or any read error not handled above, ends the simulator with status 0.
        if (n <= 0)
            return 0;
        const qint64 now = nowNs();
        // The request's bytes take their line time to arrive when pacing.
        rxClock = timing.pace ? std::max(rxClock, now) + qint64(n) * ByteNs : now;
        // The line's outputs for these bytes, possibly none, are sent starting no earlier than the
        // end of the request. The returned free time carries over to the next chunk.
        lineFree = sendOutputs(port.fd, line.receive(QByteArray(buffer, int(n))), rxClock, std::max(lineFree, rxClock), timing);
    }
}

} // namespace

// QCommandLineParser::process handles --help and unknown options itself and exits. Any
// std::exception raised while serving is printed on stderr and ends the program with status 2.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pondra-scalesim"));
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral(
        "Simulates scale controllers on a serial line. Without --device it opens a pseudo-terminal "
        "and prints its path as the first line on stdout; then it serves until stopped."));
    args.addHelpOption();
    // The entries with a fourth string carry defaults: --scales 1, --seed 1, --latency 0 and
    // --future-visits 0.
    args.addOptions({
        {QStringLiteral("device"), QStringLiteral("Serve this serial device instead of a new pseudo-terminal."), QStringLiteral("PATH")},
        {QStringLiteral("scales"), QStringLiteral("Scale addresses on the line (1..128)."), QStringLiteral("LIST"), QStringLiteral("1")},
        {QStringLiteral("versions"), QStringLiteral("Firmware version per address, e.g. 1=V2.21,2=V2.19 (default V2.21)."), QStringLiteral("LIST")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the scales' state and of the faults."), QStringLiteral("S"), QStringLiteral("1")},
        {QStringLiteral("modem"), QStringLiteral("Act as a Hayes modem: answer AT commands, connect on ATD.")},
        {QStringLiteral("busy-number"), QStringLiteral("With --modem: dialling this number answers BUSY."), QStringLiteral("NUMBER")},
        {QStringLiteral("no-carrier-number"), QStringLiteral("With --modem: dialling this number answers NO CARRIER."), QStringLiteral("NUMBER")},
        {QStringLiteral("pace"), QStringLiteral("Receive and send at the speed of 9600 baud 8N1.")},
        {QStringLiteral("latency"), QStringLiteral("The controller's turnaround before each reply."), QStringLiteral("MS"), QStringLiteral("0")},
        {QStringLiteral("late-once"), QStringLiteral("The first reply to a command comes late: COMMAND:MS on top of the turnaround, e.g. 49:700."), QStringLiteral("LIST")},
        {QStringLiteral("faults"), QStringLiteral("Spoil replies: drop, address, echo, checksum, stray, cut, each with an optional =RATE (0..1), e.g. checksum=0.3,stray=0.1."), QStringLiteral("LIST")},
        {QStringLiteral("verbose"), QStringLiteral("Log every request, modem calls, hang-ups and faults on stderr.")},
        {QStringLiteral("visits"), QStringLiteral("Visits logged yesterday by each tag-reading scale (default 40 to 59)."), QStringLiteral("N")},
        {QStringLiteral("future-visits"), QStringLiteral("Visits each tag-reading scale logs dated a day ahead of its clock."), QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("status"), QStringLiteral("Condition bits a scale reports, e.g. 2=0x30 (0x10 limp mode, 0x20 proximity switch fail, 0x40 idle alert)."), QStringLiteral("LIST")},
        {QStringLiteral("silent"), QStringLiteral("Requests a scale leaves unanswered: ADDRESS:COMMAND, or ADDRESS:COMMAND:FROM for room data from interval FROM on, e.g. 1:49:50."), QStringLiteral("LIST")},
        {QStringLiteral("visit-seconds"), QStringLiteral("An animal walks onto each platform every N seconds (default 20)."), QStringLiteral("N")},
        {QStringLiteral("zero-rank"), QStringLiteral("Scales whose weight tables report a count of 0."), QStringLiteral("LIST")},
    });
    args.process(app);
    try {
        return serve(args);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "pondra-scalesim: %s\n", e.what());
        return 2;
    }
}
