#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace pondra {

// The transfer's debug list: progress lines kept only in debug mode.
class DebugList {
public:
    explicit DebugList(bool enabled) : m_enabled(enabled) {}

    bool enabled() const { return m_enabled; }
    void add(const QString &line)
    {
        if (m_enabled)
            m_lines.append(line);
    }
    // One "Name - value" line per pair.
    void addValues(std::initializer_list<std::pair<const char *, qint64>> values)
    {
        if (!m_enabled)
            return;
        for (const auto &[name, value] : values)
            m_lines.append(QStringLiteral("%1 - %2").arg(QLatin1String(name)).arg(value));
    }
    const QStringList &lines() const { return m_lines; }

private:
    bool m_enabled;
    QStringList m_lines;
};

} // namespace pondra
