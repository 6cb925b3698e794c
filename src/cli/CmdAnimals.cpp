// pondra-cli animals: the animal database of a data folder (summarize, import, exports,
// delete with undo, re-summarize, backup and restore, verify and rebuild).
#include "CliCommand.h"

#include "animals/AnimalDatabase.h"
#include "animals/Backup.h"
#include "animals/EventStaging.h"
#include "animals/Exports.h"
#include "animals/Maintenance.h"
#include "animals/Summarizer.h"
#include "animals/TableRepair.h"
#include "common/Interaction.h"
#include "common/Units.h"
#include "settings/AppSettings.h"

#include <QFileInfo>
#include <QSettings>

#include <functional>
#include <map>
#include <memory>

namespace pondra::cli {

namespace {

// Callers throw the returned value; the message starts with the option's dashed name, e.g.
// "--units must be kg or lbs".
Error badOption(const QString &name, const QString &problem)
{
    return Error(QStringLiteral("--%1 %2").arg(name, problem));
}

// The options and arguments of one run, with the settings it reads and writes.
struct Run {
    // Run is built on the stack of run() and lives only while one command runs, so these
    // references stay valid.
    const QCommandLineParser &parser;
    CliContext &ctx;
    QStringList args;  // after COMMAND
    // Either the INI file given with --settings or the user's own settings; the export options
    // load from it and backup receives it.
    std::unique_ptr<QSettings> settings;
    // Filled in run() after `settings` is opened, since the aggregate is created before that.
    AppSettings user;  // read once from `settings`
    // run() sets its folder before any command runs; the tables themselves are opened only by
    // open().
    AnimalDatabase db;

    bool has(const char *name) const { return parser.isSet(QLatin1String(name)); }
    QString text(const char *name) const { return parser.value(QLatin1String(name)); }

    // An unset option gives the fallback without checking it against the bounds; a set one must
    // parse and lie in [low, high], so "--past 40000" with high 36500, or "--past abc", throws.
    int number(const char *name, int fallback, int low, int high) const
    {
        if (!has(name))
            return fallback;
        bool ok = false;
        const int value = text(name).toInt(&ok);
        if (!ok || value < low || value > high)
            throw badOption(QLatin1String(name), QStringLiteral("must be a whole number from %1 to %2").arg(low).arg(high));
        return value;
    }
    // Only ISO dates are read, and a day that does not exist, such as the 30th of February, fails
    // isValid and throws.
    QDate date(const char *name, const QDate &fallback) const
    {
        if (!has(name))
            return fallback;
        const QDate value = QDate::fromString(text(name), Qt::ISODate);
        if (!value.isValid())
            throw badOption(QLatin1String(name), QStringLiteral("must be a date written YYYY-MM-DD"));
        return value;
    }
    // Exactly one positional value after the command is required; none or two both throw. Commands
    // that never call this ignore extra values.
    QString argument(const QString &what) const
    {
        if (args.size() != 1)
            throw Error(QStringLiteral("expected %1 after the command; see --help").arg(what));
        return args.first();
    }
    // Without --units the factor comes from the user's settings; with it, only the names kg and
    // lbs are passed on to Units.
    double conv() const
    {
        if (!has("units"))
            return user.weightFactor();
        const QString units = text("units");
        if (units != QLatin1String("kg") && units != QLatin1String("lbs"))
            throw badOption(QStringLiteral("units"), QStringLiteral("must be kg or lbs"));
        return Units::weightFactor(units);
    }
    // "Selected" with the ticked parts when any range option is given, otherwise "All".
    AnimalRange range() const
    {
        AnimalRange range;
        range.scaleChecked = has("scale-from") || has("scale-to");
        range.tagChecked = has("tag-from") || has("tag-to");
        range.dateChecked = has("date-from") || has("date-to");
        range.animalChecked = has("animal-from") || has("animal-to");
        // One range option is enough to make the whole range "Selected"; each part is ticked only
        // by its own options.
        range.selected = range.scaleChecked || range.tagChecked || range.dateChecked || range.animalChecked;
        // Every bound is filled even for unticked parts, so "--scale-from 5" alone gives scales 5
        // to 255.
        range.scales = {number("scale-from", 1, 1, 255), number("scale-to", 255, 1, 255)};
        // Tag bounds stay text and are not checked here.
        range.tags = {has("tag-from") ? text("tag-from") : QStringLiteral("0"),
                      has("tag-to") ? text("tag-to") : QStringLiteral("999999999999999")};
        // An unset --animal-from leaves the parser's value for an unset option as the low end; the
        // high end is one U+FFFF character, so it sorts after ordinary ids.
        range.animals = {text("animal-from"), has("animal-to") ? text("animal-to") : QString(QChar(0xFFFF))};
        // A badly written date throws here even when its part ends up unused.
        range.dates = {date("date-from", QDate(1970, 1, 1)), date("date-to", QDate(9999, 12, 31))};
        return range;
    }
    // The output file; an existing one is replaced only when asked to.
    QString outputFile(const QString &fallback) const
    {
        // --out wins over the saved name; an existing file is refused unless --overwrite is given,
        // before any work starts.
        const QString file = has("out") ? text("out") : fallback;
        if (file.isEmpty())
            throw Error(QStringLiteral("Please enter a file name."));
        if (QFileInfo::exists(file) && !has("overwrite"))
            throw Error(QStringLiteral("%1 exists; add --overwrite to replace it.").arg(file));
        return file;
    }
    // Problems opening the tables are printed but not thrown, so the command goes on with what did
    // open.
    void open()
    {
        for (const QString &problem : db.OpenAnimalTables())
            ctx.err << "pondra-cli animals: " << problem << '\n';
    }
};

// Progress printed as the phases change; Ctrl-C is not caught, the work commits in steps.
class StatusLines : public Progress {
public:
    // Prints each status on its own line; the other Progress members keep their base behaviour.
    explicit StatusLines(QTextStream &out) : m_out(out) {}
    void setStatus(const QString &text) override { m_out << text << '\n'; }

private:
    QTextStream &m_out;
};

// Answers the overwrite questions with --answer; creating a missing folder is always yes.
class OptionAnswers : public Questions {
public:
    OptionAnswers(QTextStream &out, Answer overwrite) : m_out(out), m_overwrite(overwrite) {}
    // Only questions that allow "to all" (the overwrite questions) take the --answer choice; every
    // other question gets Yes. The question and the answer are echoed so the output shows each
    // decision.
    Answer ask(const QString &question, bool allowAll) override
    {
        const Answer answer = allowAll ? m_overwrite : Answer::Yes;
        static const std::map<Answer, const char *> names = {
            {Answer::Yes, "yes"}, {Answer::No, "no"}, {Answer::YesToAll, "yes-to-all"}, {Answer::NoToAll, "no-to-all"},
            {Answer::Cancel, "cancel"}};
        m_out << question << ' ' << names.at(answer) << '\n';
        return answer;
    }
    void notify(const QString &message) override { m_out << message << '\n'; }

private:
    QTextStream &m_out;
    Answer m_overwrite;
};

// Without --answer the answer is "no". Matching is case-sensitive, and cancel cannot be chosen
// here.
Answer overwriteAnswer(const Run &run)
{
    const QString text = run.has("answer") ? run.text("answer") : QStringLiteral("no");
    static const std::map<QString, Answer> answers = {{QStringLiteral("yes"), Answer::Yes},
                                                      {QStringLiteral("no"), Answer::No},
                                                      {QStringLiteral("yes-to-all"), Answer::YesToAll},
                                                      {QStringLiteral("no-to-all"), Answer::NoToAll}};
    const auto found = answers.find(text);
    if (found == answers.end())
        throw badOption(QStringLiteral("answer"), QStringLiteral("must be yes, no, yes-to-all or no-to-all"));
    return found->second;
}

// Without --group every backup group is chosen; each given value may name a group by its index or
// by its name, ignoring case.
QList<int> chosenGroups(const Run &run)
{
    const QStringList given = run.parser.values(QStringLiteral("group"));
    QList<int> groups;
    for (int i = 0; i < backupGroups().size(); ++i) {
        const BackupGroup &group = backupGroups().at(i);
        if (given.isEmpty() || given.contains(QString::number(i))
            || given.contains(QLatin1String(group.name), Qt::CaseInsensitive))
            groups << i;
    }
    // A value that matches no group, or the same group given twice, leaves fewer groups than
    // values: {"1", "7"} yields only group 1, and 1 < 2 throws.
    if (groups.size() < given.size())
        throw badOption(QStringLiteral("group"), QStringLiteral("must be 0 to 4 or a group name"));
    return groups;
}

// --table decides outright. Otherwise the existing delete side files decide: both together throw,
// only daily gives PigTable, and any other case, none included, gives EventLog.
AnimalTable undoTable(const Run &run)
{
    if (run.has("table")) {
        const QString table = run.text("table");
        if (table == QLatin1String("events"))
            return AnimalTable::EventLog;
        if (table == QLatin1String("daily"))
            return AnimalTable::PigTable;
        throw badOption(QStringLiteral("table"), QStringLiteral("must be events or daily"));
    }
    const bool events = hasDeleteUndo(run.db, AnimalTable::EventLog);
    const bool daily = hasDeleteUndo(run.db, AnimalTable::PigTable);
    if (events && daily)
        throw Error(QStringLiteral("Both the event and the daily delete can be undone; choose one with --table."));
    return daily ? AnimalTable::PigTable : AnimalTable::EventLog;
}

// Rejected events go to stderr, yet the exit status stays ExitOk.
int summarize(Run &run)
{
    run.open();
    StatusLines progress(run.ctx.out);
    const SummarizeResult result = SummarizeEvents(run.db, progress);
    run.ctx.out << "Summarized " << result.folded << " of " << result.staged << " staged events; "
                << result.remaining << " left staged\n";
    if (result.rejected > 0)
        run.ctx.err << "pondra-cli summarize: " << rejectedNotice(run.db, result.rejected) << '\n';
    return ExitOk;
}

// The file argument is checked before the tables are opened, so a missing argument leaves the
// database untouched. The current time is the reference for which entry times count as past.
int importEvents(Run &run)
{
    const QString file = run.argument(QStringLiteral("the events file"));
    run.open();
    const ImportResult result = importEventsFile(run.db, file, QDateTime::currentDateTime());
    run.ctx.out << "Staged " << result.staged << " visits from " << file << "; " << result.alreadyRecorded
                << " already recorded, " << result.notStageable << " without a past entry time\n";
    return ExitOk;
}

// The choices the daily and event exports share: saved settings first, then the options.
template <typename Options>
Options exportOptions(Run &run)
{
    // Saved settings load first and the command line overrides them; the zero-tag, header and
    // date-format fields take the command-line value even when their option is absent, and only
    // the file name falls back to the saved one.
    run.open();
    Options options;
    options.load(*run.settings);
    options.fileName = run.outputFile(options.fileName);
    options.range = run.range();
    options.includeZeroTag = run.has("zero-tags");
    options.fileHeader = !run.has("no-header");
    options.conv = run.conv();
    options.dateFormat = run.text("date-format");
    return options;
}

// Adds the one option that only the daily export has, then prints the row count the export
// returns.
int exportDaily(Run &run)
{
    auto options = exportOptions<DailyExportOptions>(run);
    options.onTestOnly = run.has("on-test-only");
    Progress progress;
    run.ctx.out << "Exported " << exportDailyData(run.db, options, progress) << " daily rows to " << options.fileName << '\n';
    return ExitOk;
}

int exportEvents(Run &run)
{
    const auto options = exportOptions<EventExportOptions>(run);
    Progress progress;
    run.ctx.out << "Exported " << exportEventData(run.db, options, progress) << " events to " << options.fileName << '\n';
    return ExitOk;
}

// --scale is required here even though number() has a fallback.
int lastWeight(Run &run)
{
    if (!run.has("scale"))
        throw Error(QStringLiteral("Please select a scale (--scale ADDRESS)."));
    run.open();
    LastWeightOptions options;
    options.scale = run.number("scale", 1, 1, 255);
    // Without --out the file name comes from the settings and today's date.
    options.fileName = run.has("out") ? run.text("out") : defaultLastWeightFile(*run.settings, QDate::currentDate());
    const QDate today = QDate::currentDate();
    // Either date option selects an explicit period whose missing end is today, so --date-from
    // alone runs up to today; otherwise --past DAYS, 1 by default, ends today.
    options.period = run.has("date-from") || run.has("date-to")
        ? Bounds<QDate>{run.date("date-from", today), run.date("date-to", today)}
        : pastPeriod(run.number("past", 1, 0, 36500), today);
    // The file is appended to unless --overwrite asks for it to be replaced.
    options.append = !run.has("overwrite");
    options.headings = run.has("headings");
    options.conv = run.conv();
    options.dateFormat = run.text("date-format");
    run.ctx.out << exportLastWeights(run.db, options) << " Records Exported\n";
    return ExitOk;
}

// The removed rows are kept in the table's delete side file, whose path is printed for
// undo-delete.
int deleteRows(Run &run, AnimalTable table)
{
    run.open();
    Progress progress;
    const DeleteResult result = deleteRange(run.db, table, run.range(), progress);
    run.ctx.out << "Deleted " << result.deleted << " rows of " << AnimalSchema::table(table).name << "; saved for undo in "
                << run.db.filePath(AnimalSchema::deleteSideFile(table)) << '\n';
    return ExitOk;
}

// undoTable() runs after open() because it checks the side files of the opened database.
int undoDeleteCommand(Run &run)
{
    run.open();
    const AnimalTable table = undoTable(run);
    run.ctx.out << "Brought back " << undoDelete(run.db, table) << " rows of " << AnimalSchema::table(table).name << '\n';
    return ExitOk;
}

// The daily rows it replaces are kept in a side file that undo-resummarize brings back.
int resummarize(Run &run)
{
    run.open();
    StatusLines progress(run.ctx.out);
    const ReSummarizeResult result = reSummarize(run.db, run.range(), progress);
    run.ctx.out << "Re-summarized " << result.events << " events; " << result.dailyRowsSaved
                << " daily rows replaced (kept for undo in " << AnimalSchema::reSummarizeSideFile() << ")\n";
    return ExitOk;
}

int undoResummarize(Run &run)
{
    run.open();
    run.ctx.out << "Brought back " << undoReSummarize(run.db) << " daily rows\n";
    return ExitOk;
}

// The --answer and --group values are both checked while the call's arguments are evaluated, so a
// bad value throws before any file is copied.
int backup(Run &run)
{
    const QString folder = run.argument(QStringLiteral("the backup folder"));
    run.open();
    OptionAnswers answers(run.ctx.out, overwriteAnswer(run));
    Progress progress;
    const QStringList copied = backupAnimalTables(run.db, folder, chosenGroups(run), answers, *run.settings, progress);
    run.ctx.out << "Backed up " << copied.size() << " files to " << folder << '\n';
    return ExitOk;
}

int restore(Run &run)
{
    const QString folder = run.argument(QStringLiteral("the backup folder"));
    run.open();
    OptionAnswers answers(run.ctx.out, overwriteAnswer(run));
    Progress progress;
    const QStringList restored = restoreAnimalTables(run.db, folder, chosenGroups(run), answers, progress);
    run.ctx.out << "Restored " << restored.size() << " files from " << folder << '\n';
    return ExitOk;
}

// Does not open the database; the table name only resolves to a file in the data folder. The exit
// status is ExitFailure unless the check ran and its status is 0.
int verify(Run &run)
{
    const QString file = animalTableFile(run.db.folder(), run.argument(QStringLiteral("the table")));
    const VerifyResult result = verifyTable(file);
    run.ctx.out << file << ": " << result.text << '\n';
    for (const QString &problem : result.problems)
        run.ctx.out << "  " << problem << '\n';
    return result.checked && result.status == 0 ? ExitOk : ExitFailure;
}

// A failed rebuild goes to stderr with ExitFailure; on success the message also names the file
// kept as the original.
int rebuild(Run &run)
{
    const QString file = animalTableFile(run.db.folder(), run.argument(QStringLiteral("the table")));
    Progress progress;
    const RebuildResult result = rebuildTable(file, progress);
    if (!result.success) {
        run.ctx.err << file << ": " << result.text << ' ' << result.detail << '\n';
        return ExitFailure;
    }
    run.ctx.out << file << ": " << result.text << ' ' << result.rows << " rows kept, " << result.dropped
                << " repeating a key left out; the original is kept as " << result.original << '\n';
    return ExitOk;
}

// Maps each command name to its handler; the static map is built on first use. The two delete
// commands share deleteRows and differ only in the table.
const std::map<QString, std::function<int(Run &)>> &commands()
{
    static const std::map<QString, std::function<int(Run &)>> all = {
        {QStringLiteral("summarize"), summarize},
        {QStringLiteral("import-events"), importEvents},
        {QStringLiteral("export-daily"), exportDaily},
        {QStringLiteral("export-events"), exportEvents},
        {QStringLiteral("last-weight"), lastWeight},
        {QStringLiteral("delete-events"), [](Run &run) { return deleteRows(run, AnimalTable::EventLog); }},
        {QStringLiteral("delete-daily"), [](Run &run) { return deleteRows(run, AnimalTable::PigTable); }},
        {QStringLiteral("undo-delete"), undoDeleteCommand},
        {QStringLiteral("resummarize"), resummarize},
        {QStringLiteral("undo-resummarize"), undoResummarize},
        {QStringLiteral("backup"), backup},
        {QStringLiteral("restore"), restore},
        {QStringLiteral("verify"), verify},
        {QStringLiteral("rebuild"), rebuild},
    };
    return all;
}

// Every option is declared for all commands at once; each handler reads only the options it uses
// and ignores the rest.
void declare(QCommandLineParser &parser)
{
    parser.addPositionalArgument(
        QStringLiteral("COMMAND"),
        QStringLiteral("summarize | import-events FILE | export-daily | export-events | last-weight | delete-events | "
                       "delete-daily | undo-delete | resummarize | undo-resummarize | backup FOLDER | restore FOLDER | "
                       "verify TABLE | rebuild TABLE"));
    const QList<QCommandLineOption> options = {
        {QStringLiteral("db"), QStringLiteral("The data folder holding the animal tables (required)."), QStringLiteral("FOLDER")},
        {QStringLiteral("settings"), QStringLiteral("An INI file to use instead of the user's settings."), QStringLiteral("FILE")},
        {QStringLiteral("scale-from"), QStringLiteral("Range: first scale address."), QStringLiteral("N")},
        {QStringLiteral("scale-to"), QStringLiteral("Range: last scale address."), QStringLiteral("N")},
        {QStringLiteral("tag-from"), QStringLiteral("Range: first tag."), QStringLiteral("TAG")},
        {QStringLiteral("tag-to"), QStringLiteral("Range: last tag."), QStringLiteral("TAG")},
        {QStringLiteral("date-from"), QStringLiteral("Range or period: first day."), QStringLiteral("YYYY-MM-DD")},
        {QStringLiteral("date-to"), QStringLiteral("Range or period: last day."), QStringLiteral("YYYY-MM-DD")},
        {QStringLiteral("animal-from"), QStringLiteral("export-daily range: first animal id."), QStringLiteral("ID")},
        {QStringLiteral("animal-to"), QStringLiteral("export-daily range: last animal id."), QStringLiteral("ID")},
        {QStringLiteral("out"), QStringLiteral("Exports: the file to write."), QStringLiteral("FILE")},
        {QStringLiteral("overwrite"), QStringLiteral("Exports: replace an existing file (last-weight: instead of appending).")},
        {QStringLiteral("zero-tags"), QStringLiteral("Exports: include visits without a tag.")},
        {QStringLiteral("no-header"), QStringLiteral("Exports: leave out the header line.")},
        {QStringLiteral("on-test-only"), QStringLiteral("export-daily: only days on test.")},
        {QStringLiteral("units"), QStringLiteral("Weights in kg or lbs (default: the user's setting)."), QStringLiteral("UNIT")},
        {QStringLiteral("date-format"), QStringLiteral("Date format of the exports (default: the short date)."), QStringLiteral("FORMAT")},
        {QStringLiteral("scale"), QStringLiteral("last-weight: the scale address."), QStringLiteral("N")},
        {QStringLiteral("past"), QStringLiteral("last-weight: the past DAYS up to today (default 1)."), QStringLiteral("DAYS")},
        {QStringLiteral("headings"), QStringLiteral("last-weight: write column headings into a new file.")},
        {QStringLiteral("table"), QStringLiteral("undo-delete: events or daily."), QStringLiteral("TABLE")},
        {QStringLiteral("group"), QStringLiteral("backup/restore: a group, 0-4 or its name (repeatable; default all)."), QStringLiteral("GROUP")},
        {QStringLiteral("answer"), QStringLiteral("backup/restore: answer to each overwrite question: yes, no (default), yes-to-all, no-to-all."), QStringLiteral("ANSWER")},
    };
    parser.addOptions(options);
}

// The command name and --db are checked before any settings or tables are opened, so a bad command
// line touches nothing.
int run(const QCommandLineParser &parser, CliContext &ctx)
{
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        throw Error(QStringLiteral("a COMMAND is needed; see --help"));
    const auto command = commands().find(positional.first());
    if (command == commands().end())
        throw Error(QStringLiteral("unknown command \"%1\"; see --help").arg(positional.first()));
    if (!parser.isSet(QStringLiteral("db")))
        throw Error(QStringLiteral("--db FOLDER is needed: the folder of the animal tables"));

    // Settings start null and the user settings empty; both are filled below, in that order,
    // because LoadSettings needs the opened store.
    Run state{parser, ctx, positional.mid(1), nullptr, {}, {}};
    state.settings = parser.isSet(QStringLiteral("settings"))
        ? std::make_unique<QSettings>(parser.value(QStringLiteral("settings")), QSettings::IniFormat)
        : openUserSettings();
    state.user = LoadSettings(*state.settings);
    state.db.SetAnimalDataPath(parser.value(QStringLiteral("db")), false);
    return command->second(state);
}

// Registers the "animals" command during static initialisation, before main runs.
const bool registered = registerCommand({QStringLiteral("animals"),
                                         QStringLiteral("Works on the animal database of a data folder"), declare, run});

} // namespace

} // namespace pondra::cli
