#pragma once

// The named members of a scale's setting groups, one list per group, in declaration order. Every
// command that writes a group as JSON or sets it from NAME=VALUE walks these lists, so the names
// cannot drift apart. `io(name, member)` receives each member (const when the group is);
// `io.object(name, member, list)` receives a nested group with its own list.

#include "model/ScaleSettingsTable.h"

// A member list as a value that can be handed on (a function template cannot be).
#define PONDRA_MEMBERS(list) [](auto &io, auto &v) { list(io, v); }

namespace pondra::cli {

// The members of a settings group come from the settings table: `io.setting(setting, group)`
// receives each, elements of an array member one by one in order.
template <class IO, class G> void settingMembers(IO &io, G &group, bool onScaleOnly = false)
{
    forEachSetting<std::remove_const_t<G>>([&](const ScaleSetting &s) {
        if (s.onScale() || !onScaleOnly)
            io.setting(s, group);
    });
}

template <class IO, class C> void configMembers(IO &io, C &c) { settingMembers(io, c); }
// The configuration members the scale itself carries (a file-only member is the program's own).
template <class IO, class C> void onScaleConfigMembers(IO &io, C &c) { settingMembers(io, c, true); }
template <class IO, class C> void calMembers(IO &io, C &c) { settingMembers(io, c); }
template <class IO, class F> void fixedMembers(IO &io, F &f) { settingMembers(io, f); }
template <class IO, class W> void wwMembers(IO &io, W &w) { settingMembers(io, w); }

template <class IO, class T> void tripleMembers(IO &io, T &t)
{
    io("Count", t.Count); io("Total", t.Total); io("Average", t.Average);
}

template <class IO, class I> void countMembers(IO &io, I &i)
{
    io.object("SortedInfo", i.SortedInfo, PONDRA_MEMBERS(tripleMembers));
    io.object("Group1Info", i.Group1Info, PONDRA_MEMBERS(tripleMembers));
    io.object("Group2Info", i.Group2Info, PONDRA_MEMBERS(tripleMembers));
    io.object("Group3Info", i.Group3Info, PONDRA_MEMBERS(tripleMembers));
}

template <class IO, class P> void profileMembers(IO &io, P &p)
{
    io("PenQuartile0", p.PenQuartile0); io("PenQuartile1", p.PenQuartile1); io("PenQuartile2", p.PenQuartile2);
    io("PenADG0", p.PenADG0); io("PenADG1", p.PenADG1); io("PenADG2", p.PenADG2);
    io("PenTrend0", p.PenTrend0); io("PenTrend1", p.PenTrend1); io("PenTrend2", p.PenTrend2);
}

} // namespace pondra::cli
