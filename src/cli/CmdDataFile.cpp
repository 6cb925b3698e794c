// pondra-cli commands on scale data files: dump, info, copy, export, merge, extract,
// delete-days, demo-farm.
#include "CliCommand.h"
#include "SettingGroups.h"

#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "common/DataFileLock.h"
#include "common/Error.h"
#include "demo/DemoFarm.h"
#include "common/Interaction.h"
#include "model/ScaleRecords.h"
#include "utilities/DataUtilities.h"

#include <QFile>
#include <QMap>
#include <QSet>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace pondra::cli {

namespace {

// Loads a data file that must exist. A damaged file keeps the records before the damage; its
// error is returned.
QString load(TScaleRecords &records, const QString &fileName)
{
    // A missing file is thrown to the caller as an Error, unlike damage. So every command that
    // loads its input stops here before it writes anything.
    if (!QFile::exists(fileName))
        throw Error(QStringLiteral("The data file \"%1\" does not exist.").arg(fileName));
    // An Error thrown while reading is caught and returned as its message, and the records read
    // before it stay in `records` for the caller to use. An empty return means the whole file
    // loaded; callers decide whether damage stops them or only turns the final status into a
    // failure.
    try {
        records.LoadFromFile(fileName);
    } catch (const Error &e) {
        return e.message();
    }
    return {};
}

// A file's scales as its records name them; the file stands alone, without a configuration.
TScaleList scalesOfFile(const TScaleRecords &records) { return utilities::scalesOfRecords(records); }

// The positional arguments when there are exactly `count` of them.
std::optional<QStringList> positional(const QCommandLineParser &parser, CliContext &ctx, int count)
{
    // Only the count is checked here; what each argument means is up to the command.
    const QStringList args = parser.positionalArguments();
    // The count must match exactly. For example, `copy` with one or three arguments is refused,
    // and the message names both the expected and the given count.
    if (args.size() == count)
        return args;
    ctx.err << "pondra-cli: expected " << count << " argument(s), got " << args.size() << "; see --help\n";
    return std::nullopt;
}

// A whole-number option within limits (its default when not given); reports a bad value.
std::optional<int> intOption(const QCommandLineParser &parser, CliContext &ctx, const QString &name, int fallback,
                             int low, int high)
{
    // An absent option returns `fallback` as it is, without the range check below.
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    // Base 0 lets toInt read decimal, 0x-prefixed hexadecimal and 0-prefixed octal, so "--groups
    // 0x81" and "--groups 129" give the same value.
    const int value = parser.value(name).toInt(&ok, 0);
    // Text that does not parse and a number outside the inclusive range fail alike. The message
    // goes to ctx.err here, so the caller only returns ExitCannotStart on nullopt.
    if (ok && value >= low && value <= high)
        return value;
    ctx.err << "pondra-cli: --" << name << " must be a whole number from " << low << " to " << high << '\n';
    return std::nullopt;
}

// ---- dump: JSON written as it goes, so that a large file needs no document in memory ----

class JsonObject {
public:
    // The constructor writes the opening brace and the destructor the closing one, so the object's
    // lifetime brackets its members in `m_out`. A nested object must go out of scope before the
    // enclosing object writes its next member.
    explicit JsonObject(QByteArray &out) : m_out(out) { m_out += '{'; }
    ~JsonObject() { m_out += '}'; }
    JsonObject(const JsonObject &) = delete;
    JsonObject &operator=(const JsonObject &) = delete;

    // Returned by value although copying is deleted. C++17 guaranteed elision builds the result in
    // place, so the nested object writes exactly one '{' and, when it dies, one '}'.
    JsonObject object(const char *name)
    {
        key(name);
        return JsonObject(m_out);
    }
    void number(const char *name, qint64 value)
    {
        key(name);
        // Integers are written in decimal, with a minus sign when negative.
        m_out += QByteArray::number(value);
    }
    void real(const char *name, double value)
    {
        key(name);
        // JSON has no NaN or infinity, so such a value is written as null rather than as text a
        // JSON parser would reject.
        if (!std::isfinite(value)) {
            m_out += "null";
            return;
        }
        char text[32];
        // to_chars without a format writes the shortest text that reads back to the same double.
        // 32 bytes hold any such text, and the returned pointer marks where the digits end.
        const char *end = std::to_chars(text, text + sizeof text, value).ptr;
        m_out.append(text, end - text);
    }
    void text(const char *name, const QString &value)
    {
        key(name);
        m_out += '"';
        for (char c : value.toUtf8()) {
            if (c == '"' || c == '\\') {
                m_out += '\\';
                m_out += c;
            } else if (uchar(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(uchar(c)));
                m_out += escaped;
            } else {
                m_out += c;
            }
        }
        m_out += '"';
    }
    // Takes any range whose elements convert to qint64, such as a std::array or a QList. An empty
    // range writes [].
    template <typename Values> void numbers(const char *name, const Values &values)
    {
        key(name);
        m_out += '[';
        bool first = true;
        for (auto v : values) {
            if (!first)
                m_out += ',';
            first = false;
            m_out += QByteArray::number(qint64(v));
        }
        m_out += ']';
    }
    void slotValues(const char *name, const SlotArray &values)
    {
        // The slots are copied into a fixed array of SlotArray::Size values so that numbers() can
        // iterate them.
        std::array<qint32, SlotArray::Size> all;
        values.copyTo(all.data());
        numbers(name, all);
    }

private:
    void key(const char *name)
    {
        // Every key but the first of this object is preceded by a comma. `m_first` belongs to each
        // object, so a nested object starts its own count.
        if (!m_first)
            m_out += ',';
        m_first = false;
        m_out += '"';
        m_out += name;
        m_out += "\":";
    }

    // Refers to the caller's buffer, which must outlive this object because the destructor still
    // appends to it.
    QByteArray &m_out;
    bool m_first = true;
};

// Hands the members of a setting group to a JSON object: a number, a list of numbers or a group.
class JsonMembers {
public:
    explicit JsonMembers(JsonObject &o) : m_o(o) {}
    // Called once per member of a setting group. Arithmetic values go to number(); anything else
    // is taken as iterable and goes to numbers().
    template <class T> void operator()(const char *name, const T &value)
    {
        if constexpr (std::is_arithmetic_v<T>)
            m_o.number(name, value);
        else
            m_o.numbers(name, value);
    }
    template <class T, class Members> void object(const char *name, const T &value, Members members)
    {
        // The inner object is closed by its destructor when this function returns, after `members`
        // has written the group's fields into it.
        JsonObject inner = m_o.object(name);
        JsonMembers io(inner);
        members(io, value);
    }
    // The elements of an array member arrive one by one and are written as one list.
    template <class G> void setting(const ScaleSetting &s, const G &group)
    {
        // A negative index marks a plain member, which is written at once.
        if (s.access.index < 0) {
            m_o.number(s.name, s.value(group));
            return;
        }
        // Array elements are buffered until the one with index count - 1 arrives. With count 3,
        // elements 0, 1 and 2 are written together as one list at index 2, and the buffer is
        // emptied for the next array. This relies on one array's elements arriving in order, with
        // no other member between them.
        m_elements.append(s.value(group));
        if (s.access.index == s.access.count - 1) {
            m_o.numbers(s.name, m_elements);
            m_elements.clear();
        }
    }

private:
    JsonObject &m_o;
    QList<qint64> m_elements;
};

// Writes one record as a JSON object. The order of calls here is the order of fields in the
// output, and `o` closes when the function returns.
void dumpRecord(QByteArray &out, const TScaleRecord &r)
{
    JsonObject o(out);
    o.number("Version", r.Version);
    o.real("Date", r.Date);
    o.text("Description", r.Description);
    o.text("Site", r.Site);
    o.text("Barn", r.Barn);
    o.text("Room", r.Room);
    o.text("Pen", r.Pen);
    o.number("Number", r.Number);
    o.number("Inventory", r.Inventory);
    // Each setting group goes through its member list, so that it becomes a nested object with its
    // own fields.
    JsonMembers io(o);
    io.object("ScaleConfig", r.ScaleConfig, PONDRA_MEMBERS(configMembers));
    io.object("ScaleCal", r.ScaleCal, PONDRA_MEMBERS(calMembers));
    io.object("ScaleFixSetup", r.ScaleFixSetup, PONDRA_MEMBERS(fixedMembers));
    io.object("WWWeightSetup", r.WWWeightSetup, PONDRA_MEMBERS(wwMembers));
    io.object("ScaleCountInfo", r.ScaleCountInfo, PONDRA_MEMBERS(countMembers));
    io.object("ScaleProfileInfo", r.ScaleProfileInfo, PONDRA_MEMBERS(profileMembers));
    o.number("DailyHitCount", r.DailyHitCount);
    o.slotValues("DailyHits", r.DailyHits);
    o.number("GroupHitCount", r.GroupHitCount);
    o.slotValues("GroupHits", r.GroupHits);
    o.slotValues("Temperature", r.Temperature);
    o.slotValues("Water", r.Water);
    o.slotValues("Visits", r.Visits);
    o.number("TempMax", r.TempMax);
    o.number("TempMin", r.TempMin);
    o.number("WaterTotal", r.WaterTotal);
}

// Prints the file as a JSON array of record objects on standard output. A damaged file still dumps
// the records read before the damage; the message then goes to ctx.err and the command fails.
int runDump(const QCommandLineParser &parser, CliContext &ctx)
{
    const auto args = positional(parser, ctx, 1);
    if (!args)
        return ExitCannotStart;
    TScaleRecords records;
    const QString damage = load(records, args->at(0));
    // Standard output is opened through QFile so that the bytes of the buffer are written as they
    // are.
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot write to standard output."));
    // The array is built in a buffer that is written out whenever it grows past 1 << 20 = 1048576
    // bytes. Memory therefore stays bounded however many records the file holds.
    QByteArray block = "[";
    for (int i = 0; i < records.count(); ++i) {
        // Every record starts on a new line, and every record after the first is preceded by a
        // comma.
        block += i == 0 ? "\n" : ",\n";
        dumpRecord(block, records.at(i));
        if (block.size() > (1 << 20)) {
            out.write(block);
            block.clear();
        }
    }
    // An empty file gives "[]" on one line; otherwise the closing bracket gets its own line.
    block += records.isEmpty() ? "]\n" : "\n]\n";
    out.write(block);
    out.flush();
    if (damage.isEmpty())
        return ExitOk;
    ctx.err << "pondra-cli dump: " << damage << '\n';
    return ExitFailure;
}

// ---- info ----

struct ScaleSummary {
    // The record with the newest date seen so far for the scale, or null before the first one. It
    // points into the loaded records, which must stay alive while the summaries are read.
    const TScaleRecord *last = nullptr;
    // Whole days, so several records of one day count once.
    QSet<int> days;
    // The earliest date seen for the scale.
    double first = 0.0;
};

// Prints one line for the file and then a block per scale, in ascending scale number because QMap
// keeps its keys sorted.
int runInfo(const QCommandLineParser &parser, CliContext &ctx)
{
    const auto args = positional(parser, ctx, 1);
    if (!args)
        return ExitCannotStart;
    TScaleRecords records;
    const QString damage = load(records, args->at(0));
    QMap<int, ScaleSummary> scales;
    for (const TScaleRecord &r : records) {
        // operator[] inserts an empty summary the first time a scale number appears.
        ScaleSummary &s = scales[r.Number];
        // A null `last` means the summary is new, so the first record seeds both the first date
        // and the last record.
        if (!s.last || r.Date < s.first)
            s.first = r.Date;
        // >= lets a later record with the same date replace an earlier one as the last.
        if (!s.last || r.Date >= s.last->Date)
            s.last = &r;
        s.days.insert(DayNumber::wholeDay(r.Date));
    }
    ctx.out << args->at(0) << ": " << records.count() << " records of " << scales.size() << " scales\n";
    for (auto it = scales.cbegin(); it != scales.cend(); ++it) {
        // Every entry was created by the loop above, and its first record set `last`, so the
        // pointer is never null here.
        const TScaleRecord &last = *it->last;
        // The description and location come from the scale's newest record. The median weight is
        // PercentileWeight(50) divided by ten, so 1234 prints as 123.4 kg.
        ctx.out << "Scale " << it.key() << " \"" << last.Description << "\"  " << last.Site << " / " << last.Barn
                << " / " << last.Room << " / " << last.Pen << '\n'
                << "  days held: " << it->days.size() << ", first day: " << shortDate(it->first)
                << ", last day: " << shortDate(last.Date) << ", last median weight: "
                << QString::number(last.PercentileWeight(50) / 10.0, 'f', 1) << " kg\n";
    }
    if (damage.isEmpty())
        return ExitOk;
    ctx.err << "pondra-cli info: " << damage << '\n';
    return ExitFailure;
}

// ---- copy ----

int runCopy(const QCommandLineParser &parser, CliContext &ctx)
{
    const auto args = positional(parser, ctx, 2);
    if (!args)
        return ExitCannotStart;
    TScaleRecords records;
    const QString damage = load(records, args->at(0));
    // The lock on the destination is taken before saving and held until the function returns.
    const DataFileLock lock(args->at(1));
    // A non-empty result names the file under which a damaged earlier destination was kept.
    const QString kept = records.SaveToFile(args->at(1));
    ctx.out << "Saved " << records.count() << " records to " << args->at(1) << '\n';
    if (!kept.isEmpty())
        ctx.out << "The damaged original was kept as " << kept << '\n';
    if (damage.isEmpty())
        return ExitOk;
    // A damaged source still saves the records read before the damage, and the failure status
    // tells that they are not all.
    ctx.err << "pondra-cli copy: " << damage << " Only these records were saved.\n";
    return ExitFailure;
}

// ---- the choice of days of merge, extract, export and delete-days ----

// --scale N chooses every day of scale N, --day N:YYYY-MM-DD one day of it. Nothing when neither
// is given.
std::optional<utilities::DayChoice> dayChoice(const QCommandLineParser &parser, const TScaleRecords &records)
{
    // Both options may be repeated; values() returns every given value in order.
    const QStringList scales = parser.values(QStringLiteral("scale"));
    const QStringList days = parser.values(QStringLiteral("day"));
    // Returning nullopt rather than an empty choice lets callers tell "nothing chosen" apart from
    // a choice that matches no record.
    if (scales.isEmpty() && days.isEmpty())
        return std::nullopt;
    utilities::DayChoice choice;
    for (const QString &text : scales) {
        bool ok = false;
        const int number = text.toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("--scale %1: a scale number is expected").arg(text));
        // "--scale 4 --scale 7" chooses every day of both scales in `records`. A value that is no
        // whole number throws before anything is chosen.
        choice.chooseAll(number, records);
    }
    for (const QString &text : days) {
        // The text is split at the first colon: the scale number comes before it and an ISO date
        // after it. Without a colon, indexOf gives -1 and the check below throws.
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        bool ok = false;
        const int number = text.left(colon).toInt(&ok);
        const QDate date = QDate::fromString(text.mid(colon + 1), Qt::ISODate);
        if (colon < 0 || !ok || !date.isValid())
            throw Error(QStringLiteral("--day %1: SCALE:YYYY-MM-DD is expected").arg(text));
        // The date is reduced to its whole day so that it matches days taken from record dates.
        choice.choose(number, DayNumber::wholeDay(DayNumber::fromDate(date)));
    }
    return choice;
}

// Used by the commands that cannot run without a choice, so that a missing choice becomes an
// Error.
utilities::DayChoice requiredChoice(const QCommandLineParser &parser, const TScaleRecords &records)
{
    auto choice = dayChoice(parser, records);
    if (!choice)
        throw Error(QStringLiteral("Choose the days with --scale N or --day N:YYYY-MM-DD."));
    return *choice;
}

// ---- export ----

int runExport(const QCommandLineParser &parser, CliContext &ctx)
{
    const auto args = positional(parser, ctx, 2);
    if (!args)
        return ExitCannotStart;
    // Checked separately because intOption would otherwise return its fallback of 0 for a missing
    // mask.
    if (!parser.isSet(QStringLiteral("groups"))) {
        ctx.err << "pondra-cli export: --groups MASK is required\n";
        return ExitCannotStart;
    }
    // The mask is the sum of the chosen parts from the help text, at most 1 + 2 + ... + 256 = 511.
    // For example, 129 = 1 + 128 writes the locations and the daily data.
    const auto groups = intOption(parser, ctx, QStringLiteral("groups"), 0, 0, 511);
    if (!groups)
        return ExitCannotStart;
    const bool all = parser.isSet(QStringLiteral("all"));
    // Without --all, at least one of --scale or --day must be present. This is checked before the
    // file is read.
    if (!all && !parser.isSet(QStringLiteral("scale")) && !parser.isSet(QStringLiteral("day"))) {
        ctx.err << "pondra-cli export: choose the records with --all, --scale N or --day N:YYYY-MM-DD\n";
        return ExitCannotStart;
    }
    TScaleRecords records;
    const QString damage = load(records, args->at(0));
    // A day choice takes precedence. When --scale or --day is given, --all is ignored and only the
    // chosen days are exported.
    if (const auto choice = dayChoice(parser, records))
        utilities::exportDays(records, scalesOfFile(records), *choice, args->at(1), *groups);
    else
        records.ExportText(args->at(1), *groups, all);
    if (damage.isEmpty())
        return ExitOk;
    ctx.err << "pondra-cli export: " << damage << '\n';
    return ExitFailure;
}

// ---- merge, extract, delete-days ----

int runMerge(const QCommandLineParser &parser, CliContext &ctx)
{
    const auto args = positional(parser, ctx, 2);
    if (!args)
        return ExitCannotStart;
    TScaleRecords records, incoming;
    // A missing target is allowed and starts from no records. A damaged target stops the command
    // before anything is saved, so its records after the damage are not lost by rewriting it.
    if (QFile::exists(args->at(0))) {
        const QString targetDamage = load(records, args->at(0));
        if (!targetDamage.isEmpty()) {
            ctx.err << "pondra-cli merge: " << targetDamage << " Nothing was merged.\n";
            return ExitFailure;
        }
    }
    // The incoming file is still merged when damaged; its damage only turns the final status into
    // a failure.
    const QString damage = load(incoming, args->at(1));
    // The days are chosen against the incoming file, because the options name its scales and days.
    const utilities::DayChoice choice = requiredChoice(parser, incoming);
    Progress progress;
    // result.numbers maps each incoming scale number to the number it got in the target. Only
    // pairs that differ are reported below.
    const auto result = utilities::mergeDays(records, scalesOfFile(records), incoming, choice, progress);
    // The target is rewritten even when no record was added.
    records.SaveToFile(args->at(0));
    ctx.out << "Merged " << result.added << " records into " << args->at(0) << "; " << result.dropped
            << " days already there were kept\n";
    for (auto it = result.numbers.cbegin(); it != result.numbers.cend(); ++it)
        if (it.key() != it.value())
            ctx.out << "Scale " << it.key() << " of " << args->at(1) << " became scale " << it.value() << '\n';
    if (damage.isEmpty())
        return ExitOk;
    ctx.err << "pondra-cli merge: " << damage << '\n';
    return ExitFailure;
}

int runExtract(const QCommandLineParser &parser, CliContext &ctx)
{
    const auto args = positional(parser, ctx, 2);
    if (!args)
        return ExitCannotStart;
    TScaleRecords records;
    const QString damage = load(records, args->at(0));
    // A missing --scale or --day throws here, after the source has been read.
    const utilities::DayChoice choice = requiredChoice(parser, records);
    // The returned count is printed as the number of records written.
    const int written = utilities::extractDays(records, scalesOfFile(records), choice, args->at(1));
    ctx.out << "Extracted " << written << " records to " << args->at(1) << '\n';
    if (damage.isEmpty())
        return ExitOk;
    ctx.err << "pondra-cli extract: " << damage << '\n';
    return ExitFailure;
}

int runDeleteDays(const QCommandLineParser &parser, CliContext &ctx)
{
    const auto args = positional(parser, ctx, 1);
    if (!args)
        return ExitCannotStart;
    TScaleRecords records;
    const QString damage = load(records, args->at(0));
    // Damage refuses the whole command, because saving would rewrite the file with only the
    // records before the damage.
    if (!damage.isEmpty()) {
        ctx.err << "pondra-cli delete-days: " << damage << " Nothing was deleted.\n";
        return ExitFailure;
    }
    // requiredChoice throws when neither --scale nor --day is given, so nothing is deleted without
    // a choice.
    const int removed = utilities::deleteDays(records, requiredChoice(parser, records));
    // The file is rewritten only when some record was removed.
    if (removed > 0)
        records.SaveToFile(args->at(0));
    ctx.out << "Deleted " << removed << " records from " << args->at(0) << '\n';
    return ExitOk;
}

// ---- demo-farm ----

int runDemoFarm(const QCommandLineParser &parser, CliContext &ctx)
{
    const auto args = positional(parser, ctx, 1);
    if (!args)
        return ExitCannotStart;
    // Defaults are 8 scales, 365 days and seed 1. The allowed ranges are 1 to 250, 1 to 3650 and 0
    // to the largest int.
    const auto scales = intOption(parser, ctx, QStringLiteral("scales"), 8, 1, 250);
    const auto days = intOption(parser, ctx, QStringLiteral("days"), 365, 1, 3650);
    const auto seed = intOption(parser, ctx, QStringLiteral("seed"), 1, 0, std::numeric_limits<int>::max());
    // All three options are read before this check, so each bad value gets its own message.
    if (!scales || !days || !seed)
        return ExitCannotStart;
    // The seed's range keeps it non-negative, so the cast to quint32 keeps its value.
    demo::writeDemoFarm(args->at(0), *scales, *days, quint32(*seed));
    ctx.out << "Wrote a demo farm of " << *scales << " scales over " << *days << " days to " << args->at(0) << '\n';
    return ExitOk;
}

// Adds the FILE argument that every command here except demo-farm takes first.
void declareFile(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The scale data file."));
}

// Declares the repeatable --scale and --day options that dayChoice reads.
void declareChoice(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("scale"), QStringLiteral("Choose every day of scale N (repeatable)."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("day"), QStringLiteral("Choose one day of a scale (repeatable)."),
                      QStringLiteral("N:YYYY-MM-DD")});
}

// The lambda runs when this namespace-scope constant is initialized. It registers each command
// with its name, its help text, the function that declares its arguments and options, and its
// runner.
const bool registered = [] {
    registerCommand({QStringLiteral("dump"), QStringLiteral("Every record of a data file as JSON"), declareFile, runDump});
    registerCommand({QStringLiteral("info"), QStringLiteral("A summary of a data file per scale"), declareFile, runInfo});
    registerCommand({QStringLiteral("copy"), QStringLiteral("Loads a data file and saves it under another name"),
                     [](QCommandLineParser &parser) {
                         declareFile(parser);
                         parser.addPositionalArgument(QStringLiteral("OUT"), QStringLiteral("The file to write."));
                     },
                     runCopy});
    registerCommand({QStringLiteral("export"), QStringLiteral("The text export of a data file"),
                     [](QCommandLineParser &parser) {
                         declareFile(parser);
                         parser.addPositionalArgument(QStringLiteral("OUT"), QStringLiteral("The text file to write."));
                         // The parts run from 1 to 256, so choosing all of them gives 511, the
                         // largest mask runExport accepts.
                         parser.addOption({QStringLiteral("groups"),
                                           QStringLiteral("Sum of the parts to write: 1 locations, 2 calibration, "
                                                          "4 configuration, 8 static weight setup, 16 weight watcher "
                                                          "setup, 32 group counts, 64 weight profile, 128 daily data, "
                                                          "256 group data."),
                                           QStringLiteral("MASK")});
                         parser.addOption({QStringLiteral("all"),
                                           QStringLiteral("Write every record (otherwise only the days chosen "
                                                          "with --scale and --day).")});
                         declareChoice(parser);
                     },
                     runExport});
    registerCommand({QStringLiteral("merge"),
                     QStringLiteral("Merges chosen days of another data file into a data file (a day it "
                                    "already holds is kept)"),
                     [](QCommandLineParser &parser) {
                         declareFile(parser);
                         parser.addPositionalArgument(QStringLiteral("OTHER"), QStringLiteral("The file to merge in."));
                         declareChoice(parser);
                     },
                     runMerge});
    registerCommand({QStringLiteral("extract"), QStringLiteral("Writes chosen days of a data file into a new data file"),
                     [](QCommandLineParser &parser) {
                         declareFile(parser);
                         parser.addPositionalArgument(QStringLiteral("OUT"), QStringLiteral("The data file to write."));
                         declareChoice(parser);
                     },
                     runExtract});
    registerCommand({QStringLiteral("delete-days"), QStringLiteral("Deletes chosen days from a data file"),
                     [](QCommandLineParser &parser) {
                         declareFile(parser);
                         declareChoice(parser);
                     },
                     runDeleteDays});
    registerCommand({QStringLiteral("demo-farm"),
                     QStringLiteral("Writes a demo farm: SorvikConfig.ini and SorvikData.pnd"),
                     [](QCommandLineParser &parser) {
                         parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("Where to write it."));
                         parser.addOption({QStringLiteral("scales"), QStringLiteral("Number of scales (default 8)."),
                                           QStringLiteral("N")});
                         parser.addOption({QStringLiteral("days"),
                                           QStringLiteral("Days of data ending yesterday (default 365)."),
                                           QStringLiteral("D")});
                         parser.addOption({QStringLiteral("seed"), QStringLiteral("Random seed (default 1)."),
                                           QStringLiteral("S")});
                     },
                     runDemoFarm});
    // The work of this initializer is the registration above; the value only gives the constant
    // something to hold.
    return true;
}();

} // namespace
} // namespace pondra::cli
