// pondra-cli transfer: the unattended daily transfer of all scales, as the program's start-up
// transfer runs it, for a nightly timer.
#include "CliCommand.h"

#include "animals/AnimalDatabase.h"
#include "common/DataFileLock.h"
#include "common/Error.h"
#include "common/Interaction.h"
#include "settings/AppSettings.h"
#include "transfer/AutomaticTransfer.h"
#include "transfer/DataTransfer.h"

#include <QFileInfo>
#include <QSettings>

#include <optional>

namespace pondra::cli {

namespace {

// Connection notices and the messages the transfer shows go to stderr; nothing is asked.
class StderrMessages : public Questions {
public:
    explicit StderrMessages(QTextStream &err) : m_err(err) {}
    // Every question the transfer raises is answered No, so an unattended run never waits for
    // input and takes the declining branch each time.
    Answer ask(const QString &, bool) override { return Answer::No; }
    void notify(const QString &message) override
    {
        m_err << "pondra-cli transfer: " << message << '\n';
        m_err.flush();
    }

private:
    QTextStream &m_err;
};

// Only `--visits` and `--debug` are plain switches. The other four options take a value, shown in
// help under the given value name.
void declare(QCommandLineParser &parser)
{
    parser.addOptions({
        {QStringLiteral("config"), QStringLiteral("The scale configuration file (default: the setting \"ScaleIniFileName\")."), QStringLiteral("INI")},
        {QStringLiteral("data"), QStringLiteral("The scale data file (default: the setting \"DefaultDataFileName\")."), QStringLiteral("FILE")},
        {QStringLiteral("port"), QStringLiteral("Serial device of the direct cable (default: the setting \"ComPort\")."), QStringLiteral("DEVICE")},
        {QStringLiteral("visits"), QStringLiteral("Transfer the visit events of tag-reading scales into the animal database too.")},
        {QStringLiteral("debug"), QStringLiteral("Print the transfer's debug list and show every failure as it happens.")},
        {QStringLiteral("scales"), QStringLiteral("Transfer only the scales with these numbers."), QStringLiteral("N,...")},
    });
}

// The connection settings of the user's settings, with the port of the command line.
CommsSettings commsSettings(const AppSettings &settings, const QCommandLineParser &parser)
{
    // Starts from the stored connection settings. `--port` replaces only the direct cable's device
    // and leaves every other connection setting as the user saved it.
    CommsSettings comms = CommsSettingsFrom(settings);
    if (parser.isSet(QStringLiteral("port")))
        comms.directPort = parser.value(QStringLiteral("port"));
    return comms;
}

// Splits on commas and drops empty items, then trims and parses each item. A number counts only if
// one of the given connectable scales has it. For example, "2, 5" with scales 2 and 5 gives {2,5},
// while "2,9" throws on "9". Repeated numbers collapse in the set.
QSet<int> scaleNumbers(const QString &text, const QList<TScale> &scales)
{
    QSet<int> numbers;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = item.trimmed().toInt(&ok);
        const bool known = std::any_of(scales.begin(), scales.end(), [&](const TScale &s) { return s.Number == number; });
        if (!ok || !known)
            throw Error(QStringLiteral("--scales: \"%1\" is not the number of a scale with a connection").arg(item));
        numbers.insert(number);
    }
    return numbers;
}

void printAnimalTotals(const QString &dataFile, CliContext &ctx)
{
    // The animal database is opened in the data file's own directory, so the totals describe the
    // database next to that file.
    AnimalDatabase db;
    db.SetAnimalDataPath(QFileInfo(dataFile).absolutePath(), true);
    const auto count = [&](const char *sql, const char *table) {
        return db.value(QLatin1String(sql), {}, QLatin1String(table)).toLongLong();
    };
    // Distinct tags in PigTable count animals, while all PigTable rows count the per-day animal
    // rows, so the two numbers differ when an animal has several days.
    ctx.out << "Animal database: " << count("SELECT COUNT(*) FROM EventLog", "EventLog") << " visit events, "
            << count("SELECT COUNT(DISTINCT tag) FROM PigTable", "PigTable") << " animals, "
            << count("SELECT COUNT(*) FROM PigTable", "PigTable") << " daily animal rows\n";
}

QString outcomeText(const ScaleOutcome &outcome)
{
    switch (outcome.state) {
    case ScaleOutcome::Transferred:
        // The visit-event count is shown only when it is positive, so a scale without visits reads
        // just "transferred".
        return outcome.events > 0 ? QStringLiteral("transferred, %1 visit events").arg(outcome.events)
                                  : QStringLiteral("transferred");
    case ScaleOutcome::Failed: return QStringLiteral("FAILED: ") + outcome.reason;
    case ScaleOutcome::Skipped: return QStringLiteral("skipped");
    case ScaleOutcome::NotReached: return QStringLiteral("FAILED: not reached, the run ended before it");
    }
    // Reached only for a state value outside the four cases handled above.
    return QString();
}

int run(const QCommandLineParser &parser, CliContext &ctx)
{
    const auto settingsStore = openUserSettings();
    const AppSettings settings = LoadSettings(*settingsStore);
    // Command-line values take precedence; the user's settings fill in whatever was not given.
    const QString config = parser.isSet(QStringLiteral("config")) ? parser.value(QStringLiteral("config")) : settings.ScaleIniFileName;
    const QString dataFile = parser.isSet(QStringLiteral("data")) ? parser.value(QStringLiteral("data")) : settings.DefaultDataFileName;
    const CommsSettings comms = commsSettings(settings, parser);

    // With offline mode on, the command stops before reading any file or touching a port.
    if (comms.workOffline) {
        ctx.err << "pondra-cli transfer: \"Work Offline\" is on in the settings, so no scale is called\n";
        return ExitCannotStart;
    }
    if (!QFileInfo::exists(config)) {
        ctx.err << "pondra-cli transfer: the scale configuration file \"" << config << "\" does not exist\n";
        return ExitCannotStart;
    }
    TScaleList list;
    list.LoadFromIni(config);
    const QList<TScale> scales = DataTransfer::scalesToTransfer(list);
    // Nothing to call means the run cannot start, which is reported the same way as a missing
    // configuration file.
    if (scales.isEmpty()) {
        ctx.err << "pondra-cli transfer: no scale in \"" << config << "\" has a connection (ConnectType 1 or 2)\n";
        return ExitCannotStart;
    }
    TransferOptions options = AutomaticTransferOptions(parser.isSet(QStringLiteral("visits")), parser.isSet(QStringLiteral("debug")));
    // Numbers are checked only against scales that have a connection, so a configured but
    // unconnected scale is rejected here.
    if (parser.isSet(QStringLiteral("scales"))) {
        options.selectedOnly = true;
        try {
            options.selectedNumbers = scaleNumbers(parser.value(QStringLiteral("scales")), scales);
        } catch (const Error &e) {
            ctx.err << "pondra-cli transfer: " << e.message() << '\n';
            return ExitCannotStart;
        }
    }

    // From reading the data file to writing the configuration, no other run writes them.
    std::optional<DataFileLock> lock;
    // The lock lives until `run` returns, covering the load, the transfer and the configuration
    // save. If it cannot be taken, nothing is read or written.
    try {
        lock.emplace(dataFile);
    } catch (const Error &e) {
        ctx.err << "pondra-cli transfer: " << e.message() << '\n';
        return ExitCannotStart;
    }
    TScaleRecords records;
    // A load error is reported but not fatal; the transfer goes on with whatever records were
    // read.
    try {
        records.LoadFromFile(dataFile);
    } catch (const Error &e) {
        // The records before the damage are kept; saving keeps the damaged original beside.
        ctx.err << "pondra-cli transfer: " << e.message() << '\n';
    }

    StderrMessages messages(ctx.err);
    Progress progress;
    // `RunTransfer` merges into `records`, which the configuration update below depends on.
    const TransferResult result = RunTransfer(list, records, dataFile, comms, options, progress, &messages);

    for (const QString &line : result.debugList)
        ctx.out << line << '\n';
    bool anyTransferred = false;
    for (const ScaleOutcome &outcome : result.scales) {
        const QString line = QStringLiteral("Scale %1 - %2: %3").arg(outcome.number).arg(outcome.description, outcomeText(outcome));
        (outcome.state == ScaleOutcome::Failed || outcome.state == ScaleOutcome::NotReached ? ctx.err : ctx.out) << line << '\n';
        // Used only to tell a total connection failure from a partial one in the exit code.
        anyTransferred = anyTransferred || outcome.state == ScaleOutcome::Transferred;
    }
    for (const QString &line : result.exceptions)
        ctx.out << "Alarm: " << line << '\n';
    for (const QString &failure : result.fileFailures)
        ctx.err << "pondra-cli transfer: " << failure << '\n';
    ctx.out << result.merged << " records merged into " << dataFile << '\n';

    // As after the program's start-up transfer: the scales follow their newest records.
    bool configSaved = true;
    try {
        // Rebuilding the scale list from the merged records must follow the transfer. A save error
        // is reported but does not hide the transfer's own result.
        list.LoadFromRecords(records);
        list.SaveToIni(config);
    } catch (const Error &e) {
        ctx.err << "pondra-cli transfer: " << e.message() << '\n';
        configSaved = false;
    }
    // The totals are printed only when visit events were part of the transfer.
    if (options.withVisitData())
        printAnimalTotals(dataFile, ctx);

    // A connection failure with no scale transferred counts as not started. Otherwise success
    // needs both a complete transfer and a saved configuration, so an unsaved configuration after
    // a full transfer still returns `ExitFailure`.
    if (result.connectionFailed && !anyTransferred)
        return ExitCannotStart;
    return result.complete() && configSaved ? ExitOk : ExitFailure;
}

// Registration happens during static initialisation of this file, so the command exists before
// `main` parses the command line.
const bool registered = registerCommand({
    QStringLiteral("transfer"),
    QStringLiteral("Transfers yesterday's data of every scale (and with --visits the visit events) unattended"),
    declare,
    run,
});

} // namespace
} // namespace pondra::cli
