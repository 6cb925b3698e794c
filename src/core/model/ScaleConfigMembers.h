#pragma once

#include "model/ScaleRecord.h"

#include <span>

namespace pondra {

// One named member of a scale's configuration. The table of them serves every place that lists
// the configuration by name (JSON output) or sets it by name (NAME=VALUE), so the names cannot
// drift apart. The member's width (8 or 16 bits) is its type, handed to `visit`.
class ScaleConfigMember {
public:
    enum class Where { ScaleAndFile, FileOnly };

    constexpr ScaleConfigMember(const char *name, quint8 TScaleConfig::*member, Where where = Where::ScaleAndFile)
        : m_name(name), m_byte(member), m_where(where)
    {
    }
    constexpr ScaleConfigMember(const char *name, quint16 TScaleConfig::*member, Where where = Where::ScaleAndFile)
        : m_name(name), m_word(member), m_where(where)
    {
    }

    const char *name() const { return m_name; }
    // Carried in the scale's configuration block; a file-only member is kept by the program alone.
    bool onScale() const { return m_where == Where::ScaleAndFile; }
    // Calls `f` with the member of `config` itself (const when `config` is).
    template <class Config, class F> void visit(Config &config, F &&f) const
    {
        if (m_byte)
            f(config.*m_byte);
        else
            f(config.*m_word);
    }

private:
    const char *m_name;
    quint8 TScaleConfig::*m_byte = nullptr;
    quint16 TScaleConfig::*m_word = nullptr;
    Where m_where;
};

// Every member of TScaleConfig, in the order of its declaration (the data file's order).
std::span<const ScaleConfigMember> scaleConfigMembers();

} // namespace pondra
