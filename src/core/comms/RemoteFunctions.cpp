/*
 * Describes the remote functions a scale exposes by number: the pages and rows that show them,
 * their names, the value range each accepts and how a read value is displayed. Labels are stored
 * untranslated and translated on lookup, so the page table is built once while names are rebuilt
 * per call in the current language. range() checks a short list of narrow functions first, then
 * maps functions to scale settings whose stored limits bound them. refusal() combines name() and
 * range() into a message for an out-of-range value.
 */
#include "comms/RemoteFunctions.h"

#include "common/Texts.h"
#include "model/ScaleSettingsTable.h"
#include "common/NumberFormat.h"

#include <QHash>

#include <algorithm>

namespace pondra::RemoteFunctions {

namespace {

// Each page has a title, column headings (empty for a single-column page) and rows that pair a
// label with one function number per column, where 0 marks an empty cell. On the Group Info page,
// for example, Total Visits fills only the Count column. Some numbers appear on several pages,
// such as 8, 42 and 50; buildNames() keeps the first occurrence.
QList<Page> buildPages()
{
    return {
        {QT_TRANSLATE_NOOP("pondra", "Standard Functions"),
         {},
         {{QT_TRANSLATE_NOOP("pondra", "Tot. Visits"), {31}},    {QT_TRANSLATE_NOOP("pondra", "All Weight"), {33}},
          {QT_TRANSLATE_NOOP("pondra", "Light Weight"), {34}},   {QT_TRANSLATE_NOOP("pondra", "Heavy Weight"), {35}},
          {QT_TRANSLATE_NOOP("pondra", "Grp 1 Cnt"), {11}},      {QT_TRANSLATE_NOOP("pondra", "Grp 1 Avg"), {12}},
          {QT_TRANSLATE_NOOP("pondra", "Grp 2 Cnt"), {13}},      {QT_TRANSLATE_NOOP("pondra", "Grp 2 Avg"), {14}},
          {QT_TRANSLATE_NOOP("pondra", "Grp 3 Cnt"), {15}},      {QT_TRANSLATE_NOOP("pondra", "Grp 3 Avg"), {16}},
          {QT_TRANSLATE_NOOP("pondra", "Reset Sort Cnt"), {17}}, {QT_TRANSLATE_NOOP("pondra", "Sort Count"), {8}},
          {QT_TRANSLATE_NOOP("pondra", "Sort Tot. Wt"), {9}},    {QT_TRANSLATE_NOOP("pondra", "Sort Avg Wt"), {10}},
          {QT_TRANSLATE_NOOP("pondra", "All ADG"), {36}},        {QT_TRANSLATE_NOOP("pondra", "Light ADG"), {37}},
          {QT_TRANSLATE_NOOP("pondra", "Heavy ADG"), {38}},      {QT_TRANSLATE_NOOP("pondra", "Temp. Min/Max"), {39}},
          {QT_TRANSLATE_NOOP("pondra", "Water Info"), {42}},     {QT_TRANSLATE_NOOP("pondra", "Sort Weight"), {50}},
          {QT_TRANSLATE_NOOP("pondra", "Sort Limit"), {7}},      {QT_TRANSLATE_NOOP("pondra", "Gate Trigger"), {5}},
          {QT_TRANSLATE_NOOP("pondra", "Sort %"), {21}},         {QT_TRANSLATE_NOOP("pondra", "Light %"), {22}},
          {QT_TRANSLATE_NOOP("pondra", "Heavy %"), {23}},        {QT_TRANSLATE_NOOP("pondra", "Weight 1"), {1}},
          {QT_TRANSLATE_NOOP("pondra", "Weight 2"), {2}},        {QT_TRANSLATE_NOOP("pondra", "Weight 3"), {3}},
          {QT_TRANSLATE_NOOP("pondra", "Weight 4"), {4}},        {QT_TRANSLATE_NOOP("pondra", "Sort Group"), {6}},
          {QT_TRANSLATE_NOOP("pondra", "Mark Group"), {19}},     {QT_TRANSLATE_NOOP("pondra", "Inventory"), {24}}}},
        {QT_TRANSLATE_NOOP("pondra", "Sort Info"),
         {},
         {{QT_TRANSLATE_NOOP("pondra", "Sort Count"), {8}},
          {QT_TRANSLATE_NOOP("pondra", "Sort Total Wt. (x 100)"), {9}},
          {QT_TRANSLATE_NOOP("pondra", "Sort Avg. Weight"), {10}},
          {QT_TRANSLATE_NOOP("pondra", "Reset Sort Count"), {17}}},
         false,
         true},
        {QT_TRANSLATE_NOOP("pondra", "Group Info"),
         {QT_TRANSLATE_NOOP("pondra", "Inventory"), QT_TRANSLATE_NOOP("pondra", "Avg"),
          QT_TRANSLATE_NOOP("pondra", "Count"), QT_TRANSLATE_NOOP("pondra", "Total")},
         {{QT_TRANSLATE_NOOP("pondra", "Group 1"), {25, 12, 11, 28}},
          {QT_TRANSLATE_NOOP("pondra", "Group 2"), {26, 14, 13, 29}},
          {QT_TRANSLATE_NOOP("pondra", "Group 3"), {27, 16, 15, 30}},
          {QT_TRANSLATE_NOOP("pondra", "Total Visits"), {0, 0, 31, 0}},
          {QT_TRANSLATE_NOOP("pondra", "Group 1 - Current Day"), {145, 132, 131, 148}},
          {QT_TRANSLATE_NOOP("pondra", "Group 2 - Current Day"), {146, 134, 133, 149}},
          {QT_TRANSLATE_NOOP("pondra", "Group 3 - Current Day"), {147, 136, 135, 150}},
          {QT_TRANSLATE_NOOP("pondra", "Total Visits - Cur"), {0, 0, 151, 0}}},
         false,
         true},
        {QT_TRANSLATE_NOOP("pondra", "Misc"),
         {},
         {{QT_TRANSLATE_NOOP("pondra", "Address"), {130}},
          {QT_TRANSLATE_NOOP("pondra", "Mode"), {168}},
          {QT_TRANSLATE_NOOP("pondra", "Sort Direction"), {169}},
          {QT_TRANSLATE_NOOP("pondra", "Trend Window"), {171}},
          {QT_TRANSLATE_NOOP("pondra", "Filter Level"), {172}},
          {QT_TRANSLATE_NOOP("pondra", "Filter Mode"), {173}},
          {QT_TRANSLATE_NOOP("pondra", "UI Display"), {154}},
          {QT_TRANSLATE_NOOP("pondra", "Output Option"), {156}},
          {QT_TRANSLATE_NOOP("pondra", "Weight Units"), {170}},
          {QT_TRANSLATE_NOOP("pondra", "Temp. Units"), {177}},
          {QT_TRANSLATE_NOOP("pondra", "Hold On Command"), {185}},
          {QT_TRANSLATE_NOOP("pondra", "Dynamic Gate Trigger"), {138}},
          {QT_TRANSLATE_NOOP("pondra", "Dynamic Trigger Value"), {139}},
          {QT_TRANSLATE_NOOP("pondra", "Tagged Animals Action"), {165}},
          {QT_TRANSLATE_NOOP("pondra", "Log All Animals"), {166}},
          {QT_TRANSLATE_NOOP("pondra", "Set Defaults"), {SetDefaults}}},
         false,
         true},
        {QT_TRANSLATE_NOOP("pondra", "Timing"),
         {},
         {{QT_TRANSLATE_NOOP("pondra", "Sort Gate Open Time"), {140}},
          {QT_TRANSLATE_NOOP("pondra", "Sort Gate Close Time"), {141}},
          {QT_TRANSLATE_NOOP("pondra", "Weigh Delay"), {142}},
          {QT_TRANSLATE_NOOP("pondra", "Entrance Gate Delay"), {143}},
          {QT_TRANSLATE_NOOP("pondra", "Entrance Gate Reopen Time"), {144}},
          {QT_TRANSLATE_NOOP("pondra", "Max Visit Length"), {152}},
          {QT_TRANSLATE_NOOP("pondra", "Max Visit Length Reset"), {153}},
          {QT_TRANSLATE_NOOP("pondra", "Marker Duration"), {155}},
          {QT_TRANSLATE_NOOP("pondra", "Hold Maximum Time"), {186}}},
         false,
         true},
        {QT_TRANSLATE_NOOP("pondra", "Info"),
         {QT_TRANSLATE_NOOP("pondra", "Current Day"), QT_TRANSLATE_NOOP("pondra", "Previous Day")},
         {{QT_TRANSLATE_NOOP("pondra", "Water Total"), {162, 42}},
          {QT_TRANSLATE_NOOP("pondra", "Water (last period)"), {43, 0}},
          {QT_TRANSLATE_NOOP("pondra", "Temperature Min"), {160, 40}},
          {QT_TRANSLATE_NOOP("pondra", "Temperature Max"), {161, 41}},
          {QT_TRANSLATE_NOOP("pondra", "Current Temp"), {39, 0}},
          {QT_TRANSLATE_NOOP("pondra", "Last Visit"), {178, 0}}},
         false,
         true},
        {QT_TRANSLATE_NOOP("pondra", "Calibration"),
         {QT_TRANSLATE_NOOP("pondra", "Scale"), QT_TRANSLATE_NOOP("pondra", "Water")},
         {{QT_TRANSLATE_NOOP("pondra", "Cal Value"), {157, 174}},
          {QT_TRANSLATE_NOOP("pondra", "Cal Zero"), {158, 0}},
          {QT_TRANSLATE_NOOP("pondra", "Cal Weight"), {159, 0}}},
         false,
         true},
        {QT_TRANSLATE_NOOP("pondra", "Other"),
         {},
         {{QT_TRANSLATE_NOOP("pondra", "Sort Wt 0"), {49}},
          {QT_TRANSLATE_NOOP("pondra", "Sort Wt 1"), {50}},
          {QT_TRANSLATE_NOOP("pondra", "Sort Wt 2"), {51}},
          {QT_TRANSLATE_NOOP("pondra", "ww Offset 0"), {46}},
          {QT_TRANSLATE_NOOP("pondra", "ww Offset 1"), {47}},
          {QT_TRANSLATE_NOOP("pondra", "ww Offset 2"), {48}},
          {QT_TRANSLATE_NOOP("pondra", "Feed 1 Counts"), {44}},
          {QT_TRANSLATE_NOOP("pondra", "Feed 2 Counts"), {45}},
          {QT_TRANSLATE_NOOP("pondra", "Hold Command Result"), {187}}},
         true,
         true},
        {QT_TRANSLATE_NOOP("pondra", "Idle Settings"),
         {},
         {{QT_TRANSLATE_NOOP("pondra", "Max Idle Time (min)"), {163}},
          {QT_TRANSLATE_NOOP("pondra", "Idle Switch Time (min)"), {164}},
          {QT_TRANSLATE_NOOP("pondra", "Auto Max Idle Time (min)"), {179}},
          {QT_TRANSLATE_NOOP("pondra", "Lower Max Idle Time (min)"), {180}},
          {QT_TRANSLATE_NOOP("pondra", "Upper Max Idle Time (min)"), {181}},
          {QT_TRANSLATE_NOOP("pondra", "Dynamic Idle Time"), {182}},
          {QT_TRANSLATE_NOOP("pondra", "By-Pass Gate Enabled"), {183}},
          {QT_TRANSLATE_NOOP("pondra", "Auto Idle Time Periods"), {184}}},
         false,
         true},
    };
}

// Indexed by key minus 1 for keys 1 to 18, so this array and WeightWatcherLabels must each hold
// exactly 18 labels in key order.
constexpr const char *StaticLabels[] = {QT_TRANSLATE_NOOP("pondra", "Weight 1"),
                                        QT_TRANSLATE_NOOP("pondra", "Weight 2"),
                                        QT_TRANSLATE_NOOP("pondra", "Weight 3"),
                                        QT_TRANSLATE_NOOP("pondra", "Weight 4"),
                                        QT_TRANSLATE_NOOP("pondra", "Gate Trigger"),
                                        QT_TRANSLATE_NOOP("pondra", "Sort Group"),
                                        QT_TRANSLATE_NOOP("pondra", "Sort Limit"),
                                        QT_TRANSLATE_NOOP("pondra", "Sort Count"),
                                        QT_TRANSLATE_NOOP("pondra", "Sort Total Wt. (x 100)"),
                                        QT_TRANSLATE_NOOP("pondra", "Sort Avg. Weight"),
                                        QT_TRANSLATE_NOOP("pondra", "Group 1 Count"),
                                        QT_TRANSLATE_NOOP("pondra", "Group 1 Avg"),
                                        QT_TRANSLATE_NOOP("pondra", "Group 2 Count"),
                                        QT_TRANSLATE_NOOP("pondra", "Group 2 Avg."),
                                        QT_TRANSLATE_NOOP("pondra", "Group 3 Count"),
                                        QT_TRANSLATE_NOOP("pondra", "Group 3 Avg"),
                                        QT_TRANSLATE_NOOP("pondra", "Reset Sort Count"),
                                        QT_TRANSLATE_NOOP("pondra", "Reset Group Values")};
// The same 18 keys under the other older mode; keys 7 and 18 carry N/A.
constexpr const char *WeightWatcherLabels[] = {
    QT_TRANSLATE_NOOP("pondra", "Sort Wt."),
    QT_TRANSLATE_NOOP("pondra", "Mid %"),
    QT_TRANSLATE_NOOP("pondra", "1st %"),
    QT_TRANSLATE_NOOP("pondra", "3rd %"),
    QT_TRANSLATE_NOOP("pondra", "Gate Trigger"),
    QT_TRANSLATE_NOOP("pondra", "Mark Group"),
    QT_TRANSLATE_NOOP("pondra", "N/A"),
    QT_TRANSLATE_NOOP("pondra", "Sort Count"),
    QT_TRANSLATE_NOOP("pondra", "Sort Total Wt. (x 100)"),
    QT_TRANSLATE_NOOP("pondra", "Sort Avg. Weight"),
    QT_TRANSLATE_NOOP("pondra", "Mid % Wt"),
    // xgettext:no-c-format
    QT_TRANSLATE_NOOP("pondra", "Mid % ADG"),
    QT_TRANSLATE_NOOP("pondra", "1st % Wt"),
    // xgettext:no-c-format
    QT_TRANSLATE_NOOP("pondra", "1st % ADG"),
    QT_TRANSLATE_NOOP("pondra", "3rd % Wt"),
    // xgettext:no-c-format
    QT_TRANSLATE_NOOP("pondra", "3rd % ADG"),
    QT_TRANSLATE_NOOP("pondra", "Reset Sort Count"),
    QT_TRANSLATE_NOOP("pondra", "N/A"),
};

// Functions that are a member of the scale's settings take that member's range.
struct SettingOf {
    int function;
    // Name of the setting member passed to findScaleSetting().
    const char *member;
    // Array index within that member, or -1 for a member that holds a single value.
    int element = -1;
};
// Searched linearly by function number. Element order need not follow function order: 21, 22 and
// 23 take SortPercentile elements 1, 0 and 2.
constexpr SettingOf SettingFunctions[] = {
    {1, "fixWeight", 0},
    {2, "fixWeight", 1},
    {3, "fixWeight", 2},
    {4, "fixWeight", 3},
    {5, "GateTriggerWeight"},
    {6, "fixSortGroup"},
    {7, "fixSortLimitCount"},
    {19, "fixMarkGroup"},
    {21, "SortPercentile", 1},
    {22, "SortPercentile", 0},
    {23, "SortPercentile", 2},
    {46, "OffsetWeight", 0},
    {47, "OffsetWeight", 1},
    {49, "WWWeight", 0},
    {50, "WWWeight", 1},
    {51, "WWWeight", 2},
    {130, "Address"},
    {138, "DynamicGateTrigger"},
    {139, "DynamicGateTriggerValue"},
    {140, "DivertGateResetDelay"},
    {141, "ResortDelay"},
    {142, "WeighDelay"},
    {143, "EntranceGateDelay"},
    {144, "EntranceGateReopenTime"},
    {152, "MaxVisitLength"},
    {153, "MaxVisitLengthReset"},
    {154, "UIDisplay"},
    {155, "MarkerDuration"},
    {156, "PigPurgeEnabled"},
    {157, "ValueCal"},
    {158, "ValueZero"},
    {159, "ValueWeight"},
    {163, "MaxIdleTime"},
    {164, "IdleSwitchTime"},
    {165, "TaggedAnimals"},
    {166, "LogNoTagAnimals"},
    {168, "Mode"},
    {169, "SortDirection"},
    {170, "Units"},
    {171, "TrendWindow"},
    {172, "FilterLevel"},
    {173, "FilterMode"},
    {179, "AutoMaxIdleTime"},
    {180, "LowerMaxIdleTime"},
    {181, "UpperMaxIdleTime"},
    {182, "DynamicIdleTimeFlag"},
    {183, "IdleKillScaleFlag"},
    {184, "AutoIdleTimePeriods"},
    {185, "HoldCommand"},
    {186, "HoldMaxTime"},
};

// Functions of no setting whose values are narrower than 16 bits.
struct Narrow {
    int function;
    Range range;
};
// Searched before SettingFunctions, so an entry here wins. A range of {0, 0} makes 0 the only
// value the reset and default functions accept.
constexpr Narrow NarrowFunctions[] = {
    {24, {0, 9999}}, // animals in the pen
    {177, {0, 1}},   // 0 Fahrenheit, 1 Celsius
    {ResetSortCount, {0, 0}},
    {ResetGroupValues, {0, 0}},
    {SetDefaults, {0, 0}},
};

// Walks every 220 page in order and names each function where it first appears, adding the column
// heading on multi-column pages. So 25 becomes "Group 1 Inventory" and 132 becomes "Group 1 -
// Current Day Avg", while 42 keeps "Water Info" from the first page rather than its Info page
// name.
QHash<int, QString> buildNames()
{
    QHash<int, QString> names;
    for (const Page &page : pages220())
        for (const Row &row : page.rows)
            for (int column = 0; column < row.functions.size(); ++column) {
                const int function = row.functions[column];
                // Zero marks an empty cell, and a function that is already named keeps its first
                // name.
                if (function == 0 || names.contains(function))
                    continue;
                // Labels are translation sources, so tr() runs here at lookup rather than when the
                // pages were built.
                QString text = tr(row.label);
                if (!page.columns.isEmpty())
                    text += QLatin1Char(' ') + tr(page.columns[column]);
                names.insert(function, text);
            }
    // The static-mode labels of keys 1 to 18 only fill numbers the pages left unnamed. For
    // example, 18 becomes "Reset Group Values", while 12 keeps "Grp 1 Avg" from the first page.
    const QList<Row> older = olderKeys(OlderMode::Static);
    for (const Row &row : older)
        if (!names.contains(row.functions.first()))
            names.insert(row.functions.first(), tr(row.label));
    return names;
}

} // namespace

const QList<Page> &pages220()
{
    // Built on the first call and shared afterwards; C++ runs the initialisation of a
    // function-local static once, even with concurrent callers.
    static const QList<Page> pages = buildPages();
    return pages;
}

QList<Row> olderKeys(OlderMode mode)
{
    QList<Row> rows;
    // Both arrays have the same element type and length, so either one binds to this reference.
    const auto &labels = mode == OlderMode::Static ? StaticLabels : WeightWatcherLabels;
    // Each row holds a single function, the key itself, labelled from the chosen array.
    for (int key = 1; key <= 18; ++key)
        rows.append({labels[key - 1], {key}});
    return rows;
}

QString name(int function)
{
    // Built on every call: the names follow the language chosen.
    const QString found = buildNames().value(function);
    // A number that no page or older key names, such as 200, is shown as "Function 200".
    return found.isEmpty() ? tr(QT_TRANSLATE_NOOP("pondra", "Function %1")).arg(function) : found;
}

Range range(int function)
{
    // The bounds returned for functions on neither list, and the limits that clamp a setting's
    // stored range.
    const Range full;
    for (const Narrow &n : NarrowFunctions)
        if (n.function == function)
            return n.range;
    for (const SettingOf &s : SettingFunctions)
        if (s.function == function)
            if (const ScaleSetting *setting = findScaleSetting(s.member, s.element))
                return {std::max<int>(setting->storedMinimum(), full.minimum),
                        std::min<int>(setting->storedMaximum(), full.maximum)};
    return full;
}

// 12, 14 and 16 are the three group averages, held in tenths; display() shows 1234 as 123.4, with
// one decimal.
bool inTenths(int function) { return function == 12 || function == 14 || function == 16; }

bool showsZero(int function)
{
    // Reset and default functions have no value to show, so display() prints 0 for them whatever
    // the scale returns.
    return function == ResetSortCount || function == ResetGroupValues || function == SetDefaults;
}

QString display(int function, quint16 value)
{
    if (showsZero(function))
        return QStringLiteral("0");
    if (inTenths(function))
        return formats::number(value / 10.0, 1);
    return QString::number(value);
}

// For function 177, whose range is 0 to 1, the value 2 yields "Temp. Units (function 177) takes
// values from 0 to 1; 2 was not sent."; an accepted value yields no text.
std::optional<QString> refusal(int function, qint64 value)
{
    const Range r = range(function);
    if (r.contains(value))
        return std::nullopt;
    return tr(QT_TRANSLATE_NOOP("pondra", "%1 (function %2) takes values from %3 to %4; %5 was not sent."))
        .arg(name(function))
        .arg(function)
        .arg(r.minimum)
        .arg(r.maximum)
        .arg(value);
}

} // namespace pondra::RemoteFunctions
