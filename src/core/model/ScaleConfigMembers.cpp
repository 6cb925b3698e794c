/*
 * Builds one constant table that pairs each TScaleConfig member's text name with a pointer to that
 * member, and hands it out as a span. The macro turns each identifier into both the name string
 * and the member pointer, so a name and its member always agree.
 */
#include "model/ScaleConfigMembers.h"

#include <array>

namespace pondra {

namespace {

// __VA_OPT__ adds the comma only when a Where value follows. In the table below,
// MaxVisitLengthReset is the one entry marked FileOnly, so it is kept by the program and not sent
// in the scale's block.
#define PONDRA_MEMBER(name, ...) ScaleConfigMember(#name, &TScaleConfig::name __VA_OPT__(, ) __VA_ARGS__)
constexpr std::array members{
    PONDRA_MEMBER(Address), PONDRA_MEMBER(Mode), PONDRA_MEMBER(SortDirection), PONDRA_MEMBER(Units),
    PONDRA_MEMBER(FilterLevel), PONDRA_MEMBER(FilterMode), PONDRA_MEMBER(TrendWindow), PONDRA_MEMBER(UIDisplay),
    PONDRA_MEMBER(GateTriggerWeight), PONDRA_MEMBER(DivertGateResetDelay), PONDRA_MEMBER(ResortDelay),
    PONDRA_MEMBER(WeighDelay), PONDRA_MEMBER(EntranceGateDelay), PONDRA_MEMBER(EntranceGateReopenTime),
    PONDRA_MEMBER(MaxVisitLength), PONDRA_MEMBER(MaxVisitLengthReset, ScaleConfigMember::Where::FileOnly),
    PONDRA_MEMBER(MarkerDuration), PONDRA_MEMBER(PigPurgeEnabled), PONDRA_MEMBER(SortLimitCount),
    PONDRA_MEMBER(SortGroup), PONDRA_MEMBER(fixMarkGroup), PONDRA_MEMBER(wwMarkGroup),
    PONDRA_MEMBER(DynamicGateTrigger), PONDRA_MEMBER(DynamicGateTriggerValue), PONDRA_MEMBER(TaggedAnimals),
    PONDRA_MEMBER(LogNoTagAnimals), PONDRA_MEMBER(MaxIdleTime), PONDRA_MEMBER(IdleSwitchTime),
    PONDRA_MEMBER(AutoMaxIdleTime), PONDRA_MEMBER(LowerMaxIdleTime), PONDRA_MEMBER(UpperMaxIdleTime),
    PONDRA_MEMBER(DynamicIdleTimeFlag), PONDRA_MEMBER(IdleKillScaleFlag), PONDRA_MEMBER(AutoIdleTimePeriods),
    PONDRA_MEMBER(HoldCommand), PONDRA_MEMBER(HoldMaxTime),
};
#undef PONDRA_MEMBER

} // namespace

std::span<const ScaleConfigMember> scaleConfigMembers() { return members; }

} // namespace pondra
