#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <cmath>
#include <optional>
#include <type_traits>

namespace pondra {

// A stored setting of type T (bool, int or double), or nothing when it is missing or holds a
// value of another type.
template <typename T>
std::optional<T> readSetting(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    if constexpr (std::is_same_v<T, bool>) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        const int number = value.toInt(&ok);
        return ok ? std::optional<bool>(number != 0) : std::nullopt;
    } else if constexpr (std::is_same_v<T, int>) {
        const int number = value.toInt(&ok);
        return ok ? std::optional<int>(number) : std::nullopt;
    } else {
        static_assert(std::is_same_v<T, double>);
        const double number = value.toDouble(&ok);
        return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
}

// Writes a setting; booleans are kept as 0 and 1, as the program always stored them.
template <typename T>
void writeSetting(QSettings &settings, const QString &key, const T &value)
{
    if constexpr (std::is_same_v<T, bool>)
        settings.setValue(key, int(value));
    else
        settings.setValue(key, value);
}

} // namespace pondra
