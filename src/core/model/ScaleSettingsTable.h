#pragma once

#include "model/ScaleRecord.h"

#include <QList>
#include <QString>

#include <span>
#include <type_traits>
#include <utility>

namespace pondra {

// The four setting groups a scale carries and each of its day records keeps a snapshot of.
enum class SettingsGroup { Config, Calibration, FixedWeight, WeightWatcher };

// Lengths of the configuration block as the generations of scales send it.
namespace ConfigBlockLength {
inline constexpr int Original = 29;
inline constexpr int Tagging = 38;
inline constexpr int Idle = 47;
} // namespace ConfigBlockLength

// How a stored value is shown to the farmer. F is the program's weight factor (2.2 in lbs).
enum class SettingKind {
    Number,             // shown as stored: counts, groups, percentages, idle times
    Seconds,            // whole seconds, shown as stored
    Weight,             // tenths of a kg: round(s × F / 10) ↔ truncate(shown / F × 10)
    CalibrationWeight,  // tenths of a kg with one decimal: round(s × F) / 10
    OffsetWeight,       // signed tenths of a kg, not rounded: s × F / 10
    Hundredths,         // hundredths of a second: s / 100 ↔ truncate(shown × 100)
    ScaleUnits,         // 10 "kgs", 22 "lbs"; the list index is s div 22
    OutputOption,       // list of four, index s − 1
    Choice,             // list, index s
    Flag,               // 0 or 1
};

// The pages of the scale property editors.
enum class SettingsPage { None, General, TimingCalibration, Other, IdleAlert, MarketMode, WeightWatcher, RfidEvents };

// What an older scale (VersionNum below 220) does with a member.
enum class VersionRule { Always, HiddenBelow220, DisabledBelow220 };

// The four groups of one scale, for code that works on all of them at once (the editors).
struct ScaleSettingGroups {
    TScaleConfig ScaleConfig;
    TScaleCal ScaleCal;
    TScaleFixSetup ScaleFixSetup;
    TWWWeightSetup WWWeightSetup;

    // Copies the groups out of (and back into) anything holding them: a TScale or a TScaleRecord.
    template <class Holder> static ScaleSettingGroups of(const Holder &h)
    {
        return {h.ScaleConfig, h.ScaleCal, h.ScaleFixSetup, h.WWWeightSetup};
    }
    template <class Holder> void storeInto(Holder &h) const
    {
        h.ScaleConfig = ScaleConfig;
        h.ScaleCal = ScaleCal;
        h.ScaleFixSetup = ScaleFixSetup;
        h.WWWeightSetup = WWWeightSetup;
    }
    friend bool operator==(const ScaleSettingGroups &, const ScaleSettingGroups &) = default;
};

namespace detail {
template <class> struct MemberOf;
template <class C, class T> struct MemberOf<T C::*> {
    using Owner = C;
    using Type = T;
};
template <class T> struct Element {
    using Type = T;
    static constexpr int Count = 0;
};
template <class T, size_t N> struct Element<std::array<T, N>> {
    using Type = T;
    static constexpr int Count = int(N);
};
template <class G> struct GroupOf {};
template <> struct GroupOf<TScaleConfig> { static constexpr SettingsGroup value = SettingsGroup::Config; };
template <> struct GroupOf<TScaleCal> { static constexpr SettingsGroup value = SettingsGroup::Calibration; };
template <> struct GroupOf<TScaleFixSetup> { static constexpr SettingsGroup value = SettingsGroup::FixedWeight; };
template <> struct GroupOf<TWWWeightSetup> { static constexpr SettingsGroup value = SettingsGroup::WeightWatcher; };
template <class G> concept SettingsStruct = requires { GroupOf<G>::value; };
template <SettingsStruct G> constexpr SettingsGroup groupOf() { return GroupOf<G>::value; }
} // namespace detail

// Reaches one field (or one element of an array field) of a settings struct without knowing its type.
struct SettingAccess {
    SettingsGroup group;
    int index;  // element of an array member; -1 for a single value
    int count;  // elements of the array member; 0 for a single value
    int bits;
    bool isSigned;
    qint32 (*get)(const void *group);
    void (*set)(void *group, qint32 value);

    // The range the field's own type holds.
    qint32 lowest() const { return isSigned ? -(qint32(1) << (bits - 1)) : 0; }
    qint32 highest() const { return isSigned ? (qint32(1) << (bits - 1)) - 1 : (qint32(1) << bits) - 1; }

    template <auto Member, int Index = -1> static constexpr SettingAccess of()
    {
        using Traits = detail::MemberOf<decltype(Member)>;
        using Owner = typename Traits::Owner;
        using Field = typename detail::Element<typename Traits::Type>::Type;
        return {detail::groupOf<Owner>(),
                Index,
                detail::Element<typename Traits::Type>::Count,
                int(sizeof(Field) * 8),
                std::is_signed_v<Field>,
                [](const void *g) { return qint32(field<Member, Index>(*static_cast<const Owner *>(g))); },
                [](void *g, qint32 v) { field<Member, Index>(*static_cast<Owner *>(g)) = Field(v); }};
    }

private:
    template <auto Member, int Index, class Owner> static constexpr auto &field(Owner &g)
    {
        if constexpr (Index < 0)
            return g.*Member;
        else
            return (g.*Member)[Index];
    }
};

// One member of a scale's settings: where each codec keeps it and how the editors show it. The
// table of them (scaleSettings()) is the one list the data file, the configuration file, the
// command set's blocks, pondra-cli and the property editors walk.
struct ScaleSetting {
    static constexpr int NotInBlock = -1;
    static constexpr int NotInDataFile = -1;
    static constexpr int KeepWhenAbsent = -1;

    const char *name;  // the struct member's name; elements of an array share it
    SettingAccess access;
    int blockOffset = NotInBlock;  // byte offset in the group's reply block
    int blockWidth = 0;            // bytes on the wire when narrower than the field; 0: the field's
    // Carried only when the reply block is longer than this (older scales send shorter blocks);
    // 0 when every block holds it.
    int blockAfter = 0;
    // The value a shorter block leaves, or KeepWhenAbsent to keep what the struct held.
    int blockDefault = KeepWhenAbsent;
    int firstFileVersion = NotInDataFile;  // the first data file record version holding it
    const char *iniKey = nullptr;          // the configuration file key, if the file keeps it
    int iniDefault = 0;
    int iniOrder = 0;                      // position among the keys as the file writes them
    const char *caption = nullptr;         // as the property page shows it (untranslated)
    SettingKind kind = SettingKind::Number;
    SettingsPage page = SettingsPage::None;
    VersionRule versionRule = VersionRule::Always;
    const char *const *choices = nullptr;  // null-terminated list for Choice, ScaleUnits, OutputOption
    const char *const *choicesFrom220 = nullptr;  // the list a scale of 220 and above shows, if other
    bool readOnly = false;                 // shown, never written back
    int minimum = 0;                       // stored value range; both 0: the field's own range
    int maximum = 0;

    SettingsGroup group() const { return access.group; }
    // "fixWeight[2]" for an array element, else the name.
    QString displayName() const;
    // Carried by the scale in its reply block.
    bool onScale() const { return blockOffset != NotInBlock; }
    int wireBytes() const { return blockWidth ? blockWidth : access.bits / 8; }
    bool inDataFile(int version) const { return firstFileVersion != NotInDataFile && version >= firstFileVersion; }
    bool inBlockOfLength(int length) const { return onScale() && (blockAfter == 0 || length > blockAfter); }
    // Shown on its page for a scale of this VersionNum; and editable there.
    bool shownFor(int versionNum) const;
    bool enabledFor(int versionNum) const;

    qint32 storedMinimum() const;
    qint32 storedMaximum() const;
    // The stored value as shown (a list index for the list kinds) and back; `weightFactor` is
    // 2.2 in lbs, 1.0 in kg.
    double shown(qint32 stored, double weightFactor) const;
    qint32 stored(double shown, double weightFactor) const;
    // Decimals the shown value has.
    int decimals() const;
    // The list entries (untranslated) a scale of this VersionNum shows; empty for a non-list kind.
    QList<const char *> choiceList(int versionNum) const;

    // The value in any settings struct of its group, or in anything holding the four groups.
    template <class G> qint32 value(const G &holder) const { return access.get(address(holder)); }
    template <class G> void setValue(G &holder, qint32 v) const { access.set(address(holder), v); }
    template <class G> bool belongsTo() const
    {
        if constexpr (detail::SettingsStruct<G>)
            return group() == detail::groupOf<G>();
        else
            return true;
    }

private:
    qint64 unclamped(double shown, double weightFactor) const;
    template <class G> const void *address(const G &h) const
    {
        if constexpr (detail::SettingsStruct<G>) {
            Q_ASSERT(belongsTo<G>());
            return &h;
        } else {
            switch (group()) {
            case SettingsGroup::Config: return &h.ScaleConfig;
            case SettingsGroup::Calibration: return &h.ScaleCal;
            case SettingsGroup::FixedWeight: return &h.ScaleFixSetup;
            case SettingsGroup::WeightWatcher: return &h.WWWeightSetup;
            }
            return nullptr;
        }
    }
    template <class G> void *address(G &h) const { return const_cast<void *>(address(std::as_const(h))); }
};

// Every member of the four groups: by group (configuration, calibration, fixed weight, weight
// watcher), each in declaration order, which is the data file's order.
std::span<const ScaleSetting> scaleSettings();
// The member of that name (and element), or nullptr.
const ScaleSetting *findScaleSetting(const char *name, int index = -1);
// The members a page shows, in the table's order.
QList<const ScaleSetting *> pageSettings(SettingsPage page);

// Calls `f(setting)` for each member of `G`'s group (every member when G holds all four).
template <class G, class F> void forEachSetting(F &&f)
{
    for (const ScaleSetting &s : scaleSettings())
        if (s.belongsTo<G>())
            f(s);
}

namespace ScaleSettingsText {
// Context of the captions, page titles and list entries in the message catalogue.
inline constexpr char Context[] = "ScaleSettings";
QString caption(const ScaleSetting &setting);
QString choice(const char *text);
// The page title; "Market Mode" is "Static Mode" on a scale below 220.
QString pageTitle(SettingsPage page, int versionNum);
// Whether a page is shown at all for a scale of this VersionNum.
bool pageShownFor(SettingsPage page, int versionNum);
// What follows a shown value: the PC's weight unit for weights, "Sec" for times, else nothing.
QString unit(const ScaleSetting &setting, double weightFactor);
} // namespace ScaleSettingsText

} // namespace pondra
