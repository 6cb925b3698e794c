/*
 * Describes each scale setting in one table: its place in the configuration, calibration,
 * fixed-weight or weight-watcher block, the first file version that carries it, its ini key and
 * order, and how a settings page shows it. The ScaleSetting methods convert between the stored
 * integer and the value shown for its kind, clamping on the way back. They also use the scale's
 * version number to decide whether a row is shown, editable, and which choice list it offers. Free
 * functions find rows by name and index or by page, and ScaleSettingsText turns the untranslated
 * captions, choices, page titles and units into display text. Version 220 separates older scales
 * from newer ones throughout.
 */
#include "model/ScaleSettingsTable.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pondra {

namespace {

// Choice lists end with nullptr, which is where choiceList stops reading. QT_TRANSLATE_NOOP only
// marks the text for translation, so these arrays hold source strings that are translated when
// shown. A row that also has a choicesFrom220 list (Mode, SortDirection) offers that list instead
// on scales of version 220 or later.
constexpr const char *modeChoices[] = {QT_TRANSLATE_NOOP("ScaleSettings", "WW"), QT_TRANSLATE_NOOP("ScaleSettings", "Static"), nullptr};
constexpr const char *modeChoices220[] = {QT_TRANSLATE_NOOP("ScaleSettings", "WW"), QT_TRANSLATE_NOOP("ScaleSettings", "Market"), nullptr};
constexpr const char *directionChoices[] = {QT_TRANSLATE_NOOP("ScaleSettings", "Normal"), QT_TRANSLATE_NOOP("ScaleSettings", "Reverse"), nullptr};
constexpr const char *directionChoices220[] = {QT_TRANSLATE_NOOP("ScaleSettings", "Right"), QT_TRANSLATE_NOOP("ScaleSettings", "Left"), nullptr};
// Also used by unit(), which picks the second entry when the weight factor is above 1.0 and the
// first entry otherwise.
constexpr const char *unitChoices[] = {QT_TRANSLATE_NOOP("ScaleSettings", "kgs"), QT_TRANSLATE_NOOP("ScaleSettings", "lbs"), nullptr};
constexpr const char *interfaceChoices[] = {QT_TRANSLATE_NOOP("ScaleSettings", "no"), QT_TRANSLATE_NOOP("ScaleSettings", "Standard"), QT_TRANSLATE_NOOP("ScaleSettings", "Enhanced"), nullptr};
// A row shows the index into this list, while the stored value is that index plus one (see
// OutputOption in shown and unclamped). This is why the Output Option row limits the stored value
// to 1..4.
constexpr const char *outputChoices[] = {QT_TRANSLATE_NOOP("ScaleSettings", "Spray Marker"), QT_TRANSLATE_NOOP("ScaleSettings", "Sort Gate"), QT_TRANSLATE_NOOP("ScaleSettings", "Pig Purge"), QT_TRANSLATE_NOOP("ScaleSettings", "Idle Alert"), nullptr};
constexpr const char *taggedChoices[] = {QT_TRANSLATE_NOOP("ScaleSettings", "No Action"), QT_TRANSLATE_NOOP("ScaleSettings", "Sort"), QT_TRANSLATE_NOOP("ScaleSettings", "Spray Mark"), nullptr};

// Stored codes of the Units field. shown() divides by ScaleUnitsLbs with integer division, so 22
// shows as 1 and 10 shows as 0; unclamped() maps a shown 1 back to 22 and any other value to 10.
constexpr int ScaleUnitsKg = 10;
constexpr int ScaleUnitsLbs = 22;
// Version numbers at or above this count as new scales in newScale, and so in every version rule,
// choice switch and page rule below.
constexpr int FirstNewScaleVersion = 220;

using K = SettingKind;
using P = SettingsPage;
using V = VersionRule;

// Each macro expands to designated initializers for name (the member's spelling) and access.
// Because C++ requires designated initializers in field declaration order, every row must list its
// fields in the order the table uses. ELEMENT binds one array element i; displayName then shows it
// as "member[i]".
#define MEMBER(Struct, member) .name = #member, .access = SettingAccess::of<&Struct::member>()
#define ELEMENT(Struct, member, i) .name = #member, .access = SettingAccess::of<&Struct::member, i>()
// Shorthand for rows of the configuration block, whose fields live in TScaleConfig.
#define CONFIG(member) MEMBER(TScaleConfig, member)

// clang-format off
const ScaleSetting table[] = {
    // ---- configuration block (command 3 / 4) ----
    {CONFIG(Address), .blockOffset = 0, .firstFileVersion = 0, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Address")},
    {CONFIG(Mode), .blockOffset = 1, .firstFileVersion = 0, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Operating Mode"), .kind = K::Choice,
     .page = P::General, .choices = modeChoices, .choicesFrom220 = modeChoices220, .readOnly = true},
    {CONFIG(SortDirection), .blockOffset = 2, .firstFileVersion = 0, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Sort Direction"), .kind = K::Choice,
     .page = P::General, .choices = directionChoices, .choicesFrom220 = directionChoices220, .readOnly = true},
    {CONFIG(Units), .blockOffset = 3, .firstFileVersion = 0, .iniKey = "ScaleUnits", .iniOrder = 1,
     .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Sorvik Units"), .kind = K::ScaleUnits, .page = P::General, .choices = unitChoices},
    {CONFIG(FilterLevel), .blockOffset = 4, .firstFileVersion = 0, .iniKey = "FilterLevel", .iniOrder = 2,
     .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Filter Value"), .page = P::Other},
    {CONFIG(FilterMode), .blockOffset = 29, .blockAfter = ConfigBlockLength::Original, .blockDefault = 0,
     .firstFileVersion = 7, .iniKey = "FilterMode", .iniOrder = 21,
     .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Filter Mode"), .page = P::Other},
    {CONFIG(TrendWindow), .blockOffset = 5, .firstFileVersion = 0, .iniKey = "TrendWindow", .iniOrder = 3},
    {CONFIG(UIDisplay), .blockOffset = 6, .firstFileVersion = 0, .iniKey = "UIDisplay", .iniOrder = 4,
     .caption = QT_TRANSLATE_NOOP("ScaleSettings", "User Interface Present"), .kind = K::Choice, .page = P::Other, .choices = interfaceChoices},
    {CONFIG(GateTriggerWeight), .blockOffset = 7, .firstFileVersion = 0, .iniKey = "GateTriggerWeight", .iniOrder = 5,
     .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Trigger Weight"), .kind = K::Weight, .page = P::Other},
    {CONFIG(DivertGateResetDelay), .blockOffset = 9, .firstFileVersion = 1, .iniKey = "SortGateOpenTime", .iniOrder = 6,
     .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Sort Gate Open Time"), .kind = K::Hundredths, .page = P::TimingCalibration},
    {CONFIG(ResortDelay), .blockOffset = 11, .firstFileVersion = 0, .iniKey = "SortGateCloseTime", .iniOrder = 7,
     .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Sort Gate Close Time"), .kind = K::Hundredths, .page = P::TimingCalibration},
    {CONFIG(WeighDelay), .blockOffset = 13, .firstFileVersion = 0, .iniKey = "WeighDelay", .iniOrder = 8,
     .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Weighing Delay"), .kind = K::Hundredths, .page = P::TimingCalibration},
    {CONFIG(EntranceGateDelay), .blockOffset = 15, .firstFileVersion = 0, .iniKey = "EntranceGateDelay", .iniOrder = 9,
     .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Entrance Gate Delay"), .kind = K::Hundredths, .page = P::TimingCalibration},
    {CONFIG(EntranceGateReopenTime), .blockOffset = 17, .firstFileVersion = 0, .iniKey = "EntranceGateReopenTime",
     .iniOrder = 10, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Entrance Gate Reopen Time"), .kind = K::Hundredths, .page = P::TimingCalibration},
    {CONFIG(MaxVisitLength), .blockOffset = 19, .firstFileVersion = 0, .iniKey = "MaxVisitLength", .iniOrder = 11,
     .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Maximum Visit Length"), .kind = K::Seconds,
     .page = P::TimingCalibration},
    // Kept by the program alone: neither the scale nor the data file holds it.
    {CONFIG(MaxVisitLengthReset), .iniKey = "MaxVisitLengthReset", .iniOrder = 18},
    {CONFIG(MarkerDuration), .blockOffset = 21, .firstFileVersion = 0, .iniKey = "MarkerDuration", .iniOrder = 12,
     .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Spray Marker Duration"), .kind = K::Hundredths, .page = P::TimingCalibration},
    {CONFIG(PigPurgeEnabled), .blockOffset = 23, .firstFileVersion = 0, .iniKey = "OutputOption", .iniOrder = 13,
     .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Output Option"), .kind = K::OutputOption, .page = P::Other, .choices = outputChoices,
     .minimum = 1, .maximum = 4},
    // Saved from the fixed-weight "Sort Limit" and "Sort Group".
    {CONFIG(SortLimitCount), .blockOffset = 24, .firstFileVersion = 0, .iniKey = "SortLimitCount", .iniOrder = 14},
    // Shares its key with fixSortGroup, which is written after it and so is what the file keeps.
    {CONFIG(SortGroup), .blockOffset = 26, .firstFileVersion = 0, .iniKey = "SortGroup", .iniOrder = 15},
    {CONFIG(fixMarkGroup), .blockOffset = 27, .firstFileVersion = 0, .iniKey = "MarkGroup", .iniOrder = 16,
     .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Mark Group"), .page = P::MarketMode},
    // Saved from the weight-watcher "Mark Group".
    {CONFIG(wwMarkGroup), .blockOffset = 28, .firstFileVersion = 0, .iniKey = "wwMarkGroup", .iniOrder = 17},
    {CONFIG(DynamicGateTrigger), .blockOffset = 34, .blockAfter = ConfigBlockLength::Original, .blockDefault = 1, .firstFileVersion = 5,
     .iniKey = "DynamicGateTrigger", .iniOrder = 22, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Dynamic Gate Trigger"), .kind = K::Flag,
     .page = P::Other, .versionRule = V::DisabledBelow220},
    {CONFIG(DynamicGateTriggerValue), .blockOffset = 35, .blockAfter = ConfigBlockLength::Original, .blockDefault = 6, .firstFileVersion = 5,
     .iniKey = "DynamicGateTriggerValue", .iniOrder = 23, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Dynamic Weight Minimum %"), .page = P::Other,
     .versionRule = V::DisabledBelow220, .maximum = 100},
    {CONFIG(TaggedAnimals), .blockOffset = 36, .blockAfter = ConfigBlockLength::Original, .blockDefault = 0, .firstFileVersion = 5,
     .iniKey = "TaggedAnimals", .iniOrder = 24, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Action for Tagged Animals"), .kind = K::Choice,
     .page = P::RfidEvents, .versionRule = V::HiddenBelow220, .choices = taggedChoices},
    {CONFIG(LogNoTagAnimals), .blockOffset = 37, .blockAfter = ConfigBlockLength::Original, .blockDefault = 0, .firstFileVersion = 5,
     .iniKey = "LogNoTagAnimals", .iniOrder = 25, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Include Untagged Animals"), .kind = K::Flag,
     .page = P::RfidEvents, .versionRule = V::HiddenBelow220},
    {CONFIG(MaxIdleTime), .blockOffset = 30, .blockAfter = ConfigBlockLength::Original, .blockDefault = 120, .firstFileVersion = 7,
     .iniKey = "MaxIdleTime", .iniOrder = 19, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Maximum Idle Time"), .page = P::IdleAlert,
     .versionRule = V::HiddenBelow220},
    {CONFIG(IdleSwitchTime), .blockOffset = 32, .blockAfter = ConfigBlockLength::Original, .blockDefault = 5, .firstFileVersion = 7,
     .iniKey = "IdleSwitchTime", .iniOrder = 20, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Idle Switch Time"), .page = P::IdleAlert,
     .versionRule = V::HiddenBelow220},
    {CONFIG(AutoMaxIdleTime), .blockOffset = 38, .blockAfter = ConfigBlockLength::Tagging, .blockDefault = 30, .firstFileVersion = 7,
     .iniKey = "AutoMaxIdleTime", .iniDefault = 30, .iniOrder = 26, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Calculated Maximum Idle Time"),
     .page = P::IdleAlert, .versionRule = V::HiddenBelow220},
    {CONFIG(LowerMaxIdleTime), .blockOffset = 40, .blockAfter = ConfigBlockLength::Tagging, .blockDefault = 10, .firstFileVersion = 7,
     .iniKey = "LowerMaxIdleTime", .iniDefault = 10, .iniOrder = 27, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Lower Limit"),
     .page = P::IdleAlert, .versionRule = V::HiddenBelow220},
    {CONFIG(UpperMaxIdleTime), .blockOffset = 42, .blockAfter = ConfigBlockLength::Tagging, .blockDefault = 150, .firstFileVersion = 7,
     .iniKey = "UpperMaxIdleTime", .iniDefault = 150, .iniOrder = 28, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Upper Limit"),
     .page = P::IdleAlert, .versionRule = V::HiddenBelow220},
    {CONFIG(DynamicIdleTimeFlag), .blockOffset = 44, .blockAfter = ConfigBlockLength::Tagging, .blockDefault = 1, .firstFileVersion = 7,
     .iniKey = "DynamicIdleTimeFlag", .iniDefault = 1, .iniOrder = 29, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Automatic Idle Time"),
     .kind = K::Flag, .page = P::IdleAlert, .versionRule = V::HiddenBelow220},
    {CONFIG(IdleKillScaleFlag), .blockOffset = 45, .blockAfter = ConfigBlockLength::Tagging, .blockDefault = 0, .firstFileVersion = 7,
     .iniKey = "IdleKillScaleFlag", .iniOrder = 30, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Release By-Pass Gate on Idle"), .kind = K::Flag,
     .page = P::IdleAlert, .versionRule = V::HiddenBelow220},
    {CONFIG(AutoIdleTimePeriods), .blockOffset = 46, .blockAfter = ConfigBlockLength::Tagging, .blockDefault = 6, .firstFileVersion = 7,
     .iniKey = "AutoIdleTimePeriods", .iniDefault = 6, .iniOrder = 31, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Periods for Calculation"),
     .page = P::IdleAlert, .versionRule = V::HiddenBelow220},
    // Hold on command: a shorter block leaves what the program held before.
    {CONFIG(HoldCommand), .blockOffset = 47, .blockAfter = ConfigBlockLength::Idle, .firstFileVersion = 8},
    {CONFIG(HoldMaxTime), .blockOffset = 48, .blockAfter = ConfigBlockLength::Idle, .firstFileVersion = 8},

    // ---- channel calibration block ----
    {MEMBER(TScaleCal, Channel), .blockOffset = 0, .blockWidth = 1, .firstFileVersion = 0},
    {MEMBER(TScaleCal, ValueCal), .blockOffset = 1, .firstFileVersion = 0, .iniKey = "CalValue", .iniOrder = 32,
     .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Calibration Value"), .page = P::TimingCalibration},
    {MEMBER(TScaleCal, ValueZero), .blockOffset = 3, .firstFileVersion = 0, .iniKey = "EmptyValue", .iniOrder = 33,
     .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Empty Value"), .page = P::TimingCalibration},
    {MEMBER(TScaleCal, ValueWeight), .blockOffset = 5, .firstFileVersion = 0, .iniKey = "WeightValue", .iniOrder = 34,
     .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Calibration Weight"), .kind = K::CalibrationWeight, .page = P::TimingCalibration},

    // ---- fixed weight block ----
    {ELEMENT(TScaleFixSetup, fixWeight, 0), .blockOffset = 0, .firstFileVersion = 0, .iniKey = "Weight1",
     .iniDefault = 727, .iniOrder = 35, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Weight 1"), .kind = K::Weight, .page = P::MarketMode},
    {ELEMENT(TScaleFixSetup, fixWeight, 1), .blockOffset = 2, .firstFileVersion = 0, .iniKey = "Weight2",
     .iniDefault = 909, .iniOrder = 36, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Weight 2"), .kind = K::Weight, .page = P::MarketMode},
    {ELEMENT(TScaleFixSetup, fixWeight, 2), .blockOffset = 4, .firstFileVersion = 0, .iniKey = "Weight3",
     .iniDefault = 1136, .iniOrder = 37, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Weight 3"), .kind = K::Weight, .page = P::MarketMode},
    {ELEMENT(TScaleFixSetup, fixWeight, 3), .blockOffset = 6, .firstFileVersion = 0, .iniKey = "Weight4",
     .iniDefault = 1364, .iniOrder = 38, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Weight 4"), .kind = K::Weight, .page = P::MarketMode},
    {MEMBER(TScaleFixSetup, fixSortLimitCount), .blockOffset = 8, .firstFileVersion = 0, .iniKey = "SortLimit",
     .iniOrder = 39, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Sort Limit"), .page = P::MarketMode},
    {MEMBER(TScaleFixSetup, fixSortGroup), .blockOffset = 10, .firstFileVersion = 0, .iniKey = "SortGroup",
     .iniDefault = 3, .iniOrder = 40, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Sort Group"), .page = P::MarketMode},

    // ---- weight-watcher block ----
    {ELEMENT(TWWWeightSetup, WWWeight, 0), .blockOffset = 0, .firstFileVersion = 0},
    {ELEMENT(TWWWeightSetup, WWWeight, 1), .blockOffset = 2, .firstFileVersion = 0, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Sort Weight"),
     .kind = K::Weight, .page = P::WeightWatcher},
    {ELEMENT(TWWWeightSetup, WWWeight, 2), .blockOffset = 4, .firstFileVersion = 0},
    {ELEMENT(TWWWeightSetup, WWWeight, 3), .blockOffset = 6, .firstFileVersion = 0},
    {ELEMENT(TWWWeightSetup, OffsetWeight, 0), .blockOffset = 8, .firstFileVersion = 0, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Offset Weight"),
     .kind = K::OffsetWeight, .page = P::WeightWatcher},
    {ELEMENT(TWWWeightSetup, OffsetWeight, 1), .blockOffset = 10, .firstFileVersion = 0},
    {ELEMENT(TWWWeightSetup, SortPercentile, 0), .blockOffset = 12, .firstFileVersion = 0, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Light %"),
     .page = P::WeightWatcher, .maximum = 100},
    {ELEMENT(TWWWeightSetup, SortPercentile, 1), .blockOffset = 13, .firstFileVersion = 0, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Sort %"),
     .page = P::WeightWatcher, .maximum = 100},
    {ELEMENT(TWWWeightSetup, SortPercentile, 2), .blockOffset = 14, .firstFileVersion = 0, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Heavy %"),
     .page = P::WeightWatcher, .maximum = 100},
    {MEMBER(TWWWeightSetup, WWTrendWindow), .blockOffset = 15, .firstFileVersion = 0, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Trend Window"),
     .page = P::WeightWatcher},
    {MEMBER(TWWWeightSetup, WWMarkGroup), .blockOffset = 16, .firstFileVersion = 0, .caption = QT_TRANSLATE_NOOP("ScaleSettings", "Mark Group"),
     .page = P::WeightWatcher},
};
// clang-format on

#undef CONFIG
#undef ELEMENT
#undef MEMBER

// Indexed by int(page), so each slot is the title of the page whose value is its position. The
// leading null gives an empty title from pageTitle.
constexpr const char *pageTitles[] = {nullptr, QT_TRANSLATE_NOOP("ScaleSettings", "General"), QT_TRANSLATE_NOOP("ScaleSettings", "Timing/Calibration"), QT_TRANSLATE_NOOP("ScaleSettings", "Other"),
                                      QT_TRANSLATE_NOOP("ScaleSettings", "Idle Alert"), QT_TRANSLATE_NOOP("ScaleSettings", "Market Mode"), QT_TRANSLATE_NOOP("ScaleSettings", "Weight Watcher"),
                                      QT_TRANSLATE_NOOP("ScaleSettings", "RFID/Events")};
// pageTitle uses this instead of "Market Mode" for scales below version 220, matching the "Static"
// entry of the pre-220 mode choices.
constexpr const char *staticModeTitle = QT_TRANSLATE_NOOP("ScaleSettings", "Static Mode");
// The unit shown for both Hundredths and Seconds kinds.
constexpr const char *secondsUnit = QT_TRANSLATE_NOOP("ScaleSettings", "Sec");

bool newScale(int versionNum) { return versionNum >= FirstNewScaleVersion; }

// Entries are stored cut toward zero, as the scale's settings always were (0.29 s may become 28).
qint64 truncated(double value) { return qint64(std::trunc(value)); }

} // namespace

// Used as the caption of rows that have none, e.g. "Address" for a plain member or "WWWeight[0]"
// for an ELEMENT row.
QString ScaleSetting::displayName() const
{
    const QString base = QLatin1String(name);
    // A negative access index marks a plain member; any other index is an array element and gets
    // the bracket suffix.
    return access.index < 0 ? base : QStringLiteral("%1[%2]").arg(base).arg(access.index);
}

// Only HiddenBelow220 rows can be hidden, e.g. MaxIdleTime on a version-210 scale.
// DisabledBelow220 rows stay visible and are only refused by enabledFor.
bool ScaleSetting::shownFor(int versionNum) const
{
    return versionRule != VersionRule::HiddenBelow220 || newScale(versionNum);
}

// readOnly rows (Mode, SortDirection) are never editable. DisabledBelow220 rows are editable only
// from version 220.
bool ScaleSetting::enabledFor(int versionNum) const
{
    return !readOnly && (versionRule != VersionRule::DisabledBelow220 || newScale(versionNum));
}

// Both limits at zero means the row gives no explicit range, and the range comes from access
// instead. A row with only a maximum, like the ones limited to 100, therefore gets 0 as its
// minimum. A range of exactly 0..0 cannot be written this way.
qint32 ScaleSetting::storedMinimum() const
{
    if (minimum != 0 || maximum != 0)
        return minimum;
    return access.lowest();
}

qint32 ScaleSetting::storedMaximum() const
{
    if (minimum != 0 || maximum != 0)
        return maximum;
    return access.highest();
}

// Turns a stored value s into the value shown, with f as the weight factor. For Weight, s=727 and
// f=1 give round(72.7)=73, and f=2 gives round(145.4)=145. CalibrationWeight keeps one decimal:
// s=1234, f=1 gives 123.4. OffsetWeight is not rounded. Hundredths turns 150 into 1.5.
double ScaleSetting::shown(qint32 s, double f) const
{
    switch (kind) {
    case SettingKind::Weight: return std::round(s * f / 10.0);
    case SettingKind::CalibrationWeight: return std::round(s * f) / 10.0;
    case SettingKind::OffsetWeight: return s * f / 10.0;
    case SettingKind::Hundredths: return s / 100.0;
    // Integer division, so only codes from 22 up show as nonzero (10 shows as 0, 22 as 1).
    case SettingKind::ScaleUnits: return s / ScaleUnitsLbs;
    case SettingKind::OutputOption: return s - 1;
    case SettingKind::Number:
    case SettingKind::Seconds:
    case SettingKind::Choice:
    case SettingKind::Flag: return s;
    }
    // Reached only for a kind value outside the listed enumerators; it shows the stored value
    // unchanged.
    return s;
}

// stored() is the inverse of shown(). Conversion happens in 64 bits before the clamp, so an
// out-of-range entry is clamped rather than narrowed first. For example, 150 entered for a row
// limited to 100 is stored as 100.
qint32 ScaleSetting::stored(double v, double f) const
{
    // A value the field cannot hold would wrap round to a wrong one: it is kept at the limit.
    return qint32(std::clamp<qint64>(unclamped(v, f), storedMinimum(), storedMaximum()));
}

// For Weight the shown value is rescaled and cut toward zero, so a round trip can shift the last
// stored digit. For example, 727 shows as 73 with f=1, and 73 comes back as 730.
qint64 ScaleSetting::unclamped(double v, double f) const
{
    switch (kind) {
    case SettingKind::Weight:
    case SettingKind::CalibrationWeight:
    case SettingKind::OffsetWeight: return truncated(v / f * 10.0);
    case SettingKind::Hundredths: return truncated(v * 100.0);
    // Any shown value other than 1 stores the kilogram code.
    case SettingKind::ScaleUnits: return qint64(v) == 1 ? ScaleUnitsLbs : ScaleUnitsKg;
    case SettingKind::OutputOption: return qint64(v) + 1;
    case SettingKind::Number:
    case SettingKind::Seconds:
    case SettingKind::Choice:
    // qint64(v) also cuts toward zero, so a fractional entry for these kinds loses its fraction.
    case SettingKind::Flag: return qint64(v);
    }
    return qint64(v);
}

// Matches the precision shown() produces. Weight is rounded to whole units there, so it has no
// decimals, while CalibrationWeight and OffsetWeight carry one and Hundredths two.
int ScaleSetting::decimals() const
{
    switch (kind) {
    case SettingKind::CalibrationWeight:
    case SettingKind::OffsetWeight: return 1;
    case SettingKind::Hundredths: return 2;
    default: return 0;
    }
}

// Returns untranslated source strings in list order; ScaleSettingsText::choice translates each
// one. A row without choices yields an empty list. For example, Mode at version 220 yields WW,
// Market, and below 220 it yields WW, Static.
QList<const char *> ScaleSetting::choiceList(int versionNum) const
{
    QList<const char *> list;
    const char *const *entries = choicesFrom220 && newScale(versionNum) ? choicesFrom220 : choices;
    for (; entries && *entries; ++entries)
        list.append(*entries);
    return list;
}

// The whole table in declaration order, which is not the iniOrder order.
std::span<const ScaleSetting> scaleSettings() { return table; }

// Linear search; both the name and the access index must match, so a plain member needs the
// negative index its access carries. Returns the first match, or nullptr when none matches. name
// must not be null, because it goes to strcmp.
const ScaleSetting *findScaleSetting(const char *name, int index)
{
    for (const ScaleSetting &s : table)
        if (std::strcmp(s.name, name) == 0 && s.access.index == index)
            return &s;
    return nullptr;
}

// Rows come back in table order, so a page lists its settings as the table declares them, not by
// block offset or iniOrder.
QList<const ScaleSetting *> pageSettings(SettingsPage page)
{
    QList<const ScaleSetting *> list;
    for (const ScaleSetting &s : table)
        if (s.page == page)
            list.append(&s);
    return list;
}

namespace ScaleSettingsText {

// Rows without a caption fall back to their member name, which is untranslated.
QString caption(const ScaleSetting &setting)
{
    return setting.caption ? QCoreApplication::translate(Context, setting.caption) : setting.displayName();
}

// Translates one entry of a choice list, or of the local choice arrays, in the same context as the
// captions.
QString choice(const char *text) { return QCoreApplication::translate(Context, text); }

// The Market Mode page is the only one whose title depends on the version.
QString pageTitle(SettingsPage page, int versionNum)
{
    if (page == SettingsPage::MarketMode && !newScale(versionNum))
        return QCoreApplication::translate(Context, staticModeTitle);
    const char *title = pageTitles[int(page)];
    return title ? QCoreApplication::translate(Context, title) : QString();
}

// Only the Idle Alert and RFID/Events pages depend on the version. Every table row placed on them
// is HiddenBelow220, so hiding the page matches hiding its rows.
bool pageShownFor(SettingsPage page, int versionNum)
{
    return (page != SettingsPage::IdleAlert && page != SettingsPage::RfidEvents) || newScale(versionNum);
}

// The three weight kinds use the unit list: a factor of exactly 1.0 gives the first entry, and
// only a factor above it gives the second. Timing kinds get the seconds label, and every other
// kind gets no unit.
QString unit(const ScaleSetting &setting, double weightFactor)
{
    switch (setting.kind) {
    case SettingKind::Weight:
    case SettingKind::CalibrationWeight:
    case SettingKind::OffsetWeight: return choice(unitChoices[weightFactor > 1.0 ? 1 : 0]);
    case SettingKind::Hundredths:
    case SettingKind::Seconds: return QCoreApplication::translate(Context, secondsUnit);
    default: return {};
    }
}

} // namespace ScaleSettingsText

} // namespace pondra
