#include "comms/RemoteFunctions.h"

#include "common/Texts.h"
#include "model/ScaleSettingsTable.h"

#include <QHash>

#include <algorithm>

namespace pondra::RemoteFunctions {

namespace {

#define T(text) QT_TRANSLATE_NOOP("pondra", text)

QList<Page> buildPages()
{
    return {
        {T("Standard Functions"), {},
         {{T("Tot. Visits"), {31}}, {T("All Weight"), {33}}, {T("Light Weight"), {34}}, {T("Heavy Weight"), {35}},
          {T("Grp 1 Cnt"), {11}}, {T("Grp 1 Avg"), {12}}, {T("Grp 2 Cnt"), {13}}, {T("Grp 2 Avg"), {14}},
          {T("Grp 3 Cnt"), {15}}, {T("Grp 3 Avg"), {16}}, {T("Reset Sort Cnt"), {17}}, {T("Sort Count"), {8}},
          {T("Sort Tot. Wt"), {9}}, {T("Sort Avg Wt"), {10}}, {T("All ADG"), {36}}, {T("Light ADG"), {37}},
          {T("Heavy ADG"), {38}}, {T("Temp. Min/Max"), {39}}, {T("Water Info"), {42}}, {T("Sort Weight"), {50}},
          {T("Sort Limit"), {7}}, {T("Gate Trigger"), {5}}, {T("Sort %"), {21}}, {T("Light %"), {22}},
          {T("Heavy %"), {23}}, {T("Weight 1"), {1}}, {T("Weight 2"), {2}}, {T("Weight 3"), {3}},
          {T("Weight 4"), {4}}, {T("Sort Group"), {6}}, {T("Mark Group"), {19}}, {T("Inventory"), {24}}}},
        {T("Sort Info"), {},
         {{T("Sort Count"), {8}}, {T("Sort Total Wt. (x 100)"), {9}}, {T("Sort Avg. Weight"), {10}},
          {T("Reset Sort Count"), {17}}},
         false, true},
        {T("Group Info"), {T("Inventory"), T("Avg"), T("Count"), T("Total")},
         {{T("Group 1"), {25, 12, 11, 28}}, {T("Group 2"), {26, 14, 13, 29}}, {T("Group 3"), {27, 16, 15, 30}},
          {T("Total Visits"), {0, 0, 31, 0}}, {T("Group 1 - Current Day"), {145, 132, 131, 148}},
          {T("Group 2 - Current Day"), {146, 134, 133, 149}}, {T("Group 3 - Current Day"), {147, 136, 135, 150}},
          {T("Total Visits - Cur"), {0, 0, 151, 0}}},
         false, true},
        {T("Misc"), {},
         {{T("Address"), {130}}, {T("Mode"), {168}}, {T("Sort Direction"), {169}}, {T("Trend Window"), {171}},
          {T("Filter Level"), {172}}, {T("Filter Mode"), {173}}, {T("UI Display"), {154}},
          {T("Output Option"), {156}}, {T("Weight Units"), {170}}, {T("Temp. Units"), {177}},
          {T("Hold On Command"), {185}}, {T("Dynamic Gate Trigger"), {138}}, {T("Dynamic Trigger Value"), {139}},
          {T("Tagged Animals Action"), {165}}, {T("Log All Animals"), {166}}, {T("Set Defaults"), {SetDefaults}}},
         false, true},
        {T("Timing"), {},
         {{T("Sort Gate Open Time"), {140}}, {T("Sort Gate Close Time"), {141}}, {T("Weigh Delay"), {142}},
          {T("Entrance Gate Delay"), {143}}, {T("Entrance Gate Reopen Time"), {144}}, {T("Max Visit Length"), {152}},
          {T("Max Visit Length Reset"), {153}}, {T("Marker Duration"), {155}}, {T("Hold Maximum Time"), {186}}},
         false, true},
        {T("Info"), {T("Current Day"), T("Previous Day")},
         {{T("Water Total"), {162, 42}}, {T("Water (last period)"), {43, 0}}, {T("Temperature Min"), {160, 40}},
          {T("Temperature Max"), {161, 41}}, {T("Current Temp"), {39, 0}}, {T("Last Visit"), {178, 0}}},
         false, true},
        {T("Calibration"), {T("Scale"), T("Water")},
         {{T("Cal Value"), {157, 174}}, {T("Cal Zero"), {158, 0}}, {T("Cal Weight"), {159, 0}}},
         false, true},
        {T("Other"), {},
         {{T("Sort Wt 0"), {49}}, {T("Sort Wt 1"), {50}}, {T("Sort Wt 2"), {51}}, {T("ww Offset 0"), {46}},
          {T("ww Offset 1"), {47}}, {T("ww Offset 2"), {48}}, {T("Feed 1 Counts"), {44}},
          {T("Feed 2 Counts"), {45}}, {T("Hold Command Result"), {187}}},
         true, true},
        {T("Idle Settings"), {},
         {{T("Max Idle Time (min)"), {163}}, {T("Idle Switch Time (min)"), {164}},
          {T("Auto Max Idle Time (min)"), {179}}, {T("Lower Max Idle Time (min)"), {180}},
          {T("Upper Max Idle Time (min)"), {181}}, {T("Dynamic Idle Time"), {182}},
          {T("By-Pass Gate Enabled"), {183}}, {T("Auto Idle Time Periods"), {184}}},
         false, true},
    };
}

constexpr const char *StaticLabels[] = {
    T("Weight 1"), T("Weight 2"), T("Weight 3"), T("Weight 4"), T("Gate Trigger"), T("Sort Group"),
    T("Sort Limit"), T("Sort Count"), T("Sort Total Wt. (x 100)"), T("Sort Avg. Weight"), T("Group 1 Count"),
    T("Group 1 Avg"), T("Group 2 Count"), T("Group 2 Avg."), T("Group 3 Count"), T("Group 3 Avg"),
    T("Reset Sort Count"), T("Reset Group Values")};
constexpr const char *WeightWatcherLabels[] = {
    T("Sort Wt."), T("Mid %"), T("1st %"), T("3rd %"), T("Gate Trigger"), T("Mark Group"), T("N/A"),
    T("Sort Count"), T("Sort Total Wt. (x 100)"), T("Sort Avg. Weight"), T("Mid % Wt"), T("Mid % ADG"),
    T("1st % Wt"), T("1st % ADG"), T("3rd % Wt"), T("3rd % ADG"), T("Reset Sort Count"), T("N/A")};

#undef T

// Functions that are a member of the scale's settings take that member's range.
struct SettingOf {
    int function;
    const char *member;
    int element = -1;
};
constexpr SettingOf SettingFunctions[] = {
    {1, "fixWeight", 0}, {2, "fixWeight", 1}, {3, "fixWeight", 2}, {4, "fixWeight", 3},
    {5, "GateTriggerWeight"}, {6, "fixSortGroup"}, {7, "fixSortLimitCount"}, {19, "fixMarkGroup"},
    {21, "SortPercentile", 1}, {22, "SortPercentile", 0}, {23, "SortPercentile", 2},
    {46, "OffsetWeight", 0}, {47, "OffsetWeight", 1},
    {49, "WWWeight", 0}, {50, "WWWeight", 1}, {51, "WWWeight", 2},
    {130, "Address"}, {138, "DynamicGateTrigger"}, {139, "DynamicGateTriggerValue"},
    {140, "DivertGateResetDelay"}, {141, "ResortDelay"}, {142, "WeighDelay"}, {143, "EntranceGateDelay"},
    {144, "EntranceGateReopenTime"}, {152, "MaxVisitLength"}, {153, "MaxVisitLengthReset"}, {154, "UIDisplay"},
    {155, "MarkerDuration"}, {156, "PigPurgeEnabled"}, {157, "ValueCal"}, {158, "ValueZero"},
    {159, "ValueWeight"}, {163, "MaxIdleTime"}, {164, "IdleSwitchTime"}, {165, "TaggedAnimals"},
    {166, "LogNoTagAnimals"}, {168, "Mode"}, {169, "SortDirection"}, {170, "Units"}, {171, "TrendWindow"},
    {172, "FilterLevel"}, {173, "FilterMode"}, {179, "AutoMaxIdleTime"}, {180, "LowerMaxIdleTime"},
    {181, "UpperMaxIdleTime"}, {182, "DynamicIdleTimeFlag"}, {183, "IdleKillScaleFlag"},
    {184, "AutoIdleTimePeriods"}, {185, "HoldCommand"}, {186, "HoldMaxTime"},
};

// Functions of no setting whose values are narrower than 16 bits.
struct Narrow {
    int function;
    Range range;
};
constexpr Narrow NarrowFunctions[] = {
    {24, {0, 9999}},   // animals in the pen
    {177, {0, 1}},     // 0 Fahrenheit, 1 Celsius
    {ResetSortCount, {0, 0}}, {ResetGroupValues, {0, 0}}, {SetDefaults, {0, 0}},
};

QHash<int, QString> buildNames()
{
    QHash<int, QString> names;
    for (const Page &page : pages220())
        for (const Row &row : page.rows)
            for (int column = 0; column < row.functions.size(); ++column) {
                const int function = row.functions[column];
                if (function == 0 || names.contains(function))
                    continue;
                QString text = tr(row.label);
                if (!page.columns.isEmpty())
                    text += QLatin1Char(' ') + tr(page.columns[column]);
                names.insert(function, text);
            }
    const QList<Row> older = olderKeys(OlderMode::Static);
    for (const Row &row : older)
        if (!names.contains(row.functions.first()))
            names.insert(row.functions.first(), tr(row.label));
    return names;
}

} // namespace

const QList<Page> &pages220()
{
    static const QList<Page> pages = buildPages();
    return pages;
}

QList<Row> olderKeys(OlderMode mode)
{
    QList<Row> rows;
    const auto &labels = mode == OlderMode::Static ? StaticLabels : WeightWatcherLabels;
    for (int key = 1; key <= 18; ++key)
        rows.append({labels[key - 1], {key}});
    return rows;
}

QString name(int function)
{
    // Built on every call: the names follow the language chosen.
    const QString found = buildNames().value(function);
    return found.isEmpty() ? tr(QT_TRANSLATE_NOOP("pondra", "Function %1")).arg(function) : found;
}

Range range(int function)
{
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

bool inTenths(int function) { return function == 12 || function == 14 || function == 16; }

bool showsZero(int function)
{
    return function == ResetSortCount || function == ResetGroupValues || function == SetDefaults;
}

QString display(int function, quint16 value)
{
    if (showsZero(function))
        return QStringLiteral("0");
    if (inTenths(function))
        return QString::number(value / 10.0, 'f', 1);
    return QString::number(value);
}

std::optional<QString> refusal(int function, qint64 value)
{
    const Range r = range(function);
    if (r.contains(value))
        return std::nullopt;
    return tr(QT_TRANSLATE_NOOP("pondra", "%1 (function %2) takes values from %3 to %4; %5 was not sent."))
        .arg(name(function)).arg(function).arg(r.minimum).arg(r.maximum).arg(value);
}

} // namespace pondra::RemoteFunctions
