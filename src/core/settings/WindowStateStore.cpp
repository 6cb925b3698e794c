/*
 * Stores one window's geometry and control values in QSettings under keys of the form window/name,
 * with each getter reading the key its setter writes. The getters differ in how they treat missing
 * and unreadable values. Geometry, check boxes and indices give nothing in both cases. Numeric
 * fields give nothing only when the key is absent, and 0 when it is present but unreadable. Dates
 * fall back to today.
 */
#include "settings/WindowStateStore.h"

#include "settings/SettingsValue.h"

namespace pondra {

namespace {
// Geometry keys sit in the same group as control values, so a control must not be named Top, Left,
// Height or Width.
const QLatin1String TopKey("Top"), LeftKey("Left"), HeightKey("Height"), WidthKey("Width");
}

WindowStateStore::WindowStateStore(QSettings &settings, const QString &windowName)
    : m_settings(settings), m_window(windowName)
{
}

QString WindowStateStore::key(const QString &name) const
{
    // For window "Main" and name "Top" the key is "Main/Top", which QSettings treats as key Top
    // inside group Main.
    return m_window + QLatin1Char('/') + name;
}

std::optional<int> WindowStateStore::storedInteger(const QString &name) const
{
    return readSetting<int>(m_settings, key(name));
}

WindowStateStore::Geometry WindowStateStore::geometry() const
{
    return {storedInteger(TopKey), storedInteger(LeftKey), storedInteger(HeightKey), storedInteger(WidthKey)};
}

void WindowStateStore::setGeometry(int top, int left, int height, int width)
{
    writeSetting(m_settings, key(TopKey), top);
    writeSetting(m_settings, key(LeftKey), left);
    writeSetting(m_settings, key(HeightKey), height);
    writeSetting(m_settings, key(WidthKey), width);
}

std::optional<bool> WindowStateStore::checked(const QString &control) const
{
    return readSetting<bool>(m_settings, key(control));
}

void WindowStateStore::setChecked(const QString &control, bool checked)
{
    writeSetting(m_settings, key(control), checked);
}

std::optional<int> WindowStateStore::itemIndex(const QString &control) const
{
    return storedInteger(control);
}

void WindowStateStore::setItemIndex(const QString &control, int index)
{
    writeSetting(m_settings, key(control), index);
}

std::optional<int> WindowStateStore::pageIndex(const QString &control) const
{
    return storedInteger(control);
}

void WindowStateStore::setPageIndex(const QString &control, int index)
{
    writeSetting(m_settings, key(control), index);
}

QDate WindowStateStore::date(const QString &control) const
{
    // Read with the same ISO format setDate writes; empty or malformed text gives an invalid date
    // and so today.
    const QDate saved = QDate::fromString(m_settings.value(key(control)).toString(), Qt::ISODate);
    return saved.isValid() ? saved : QDate::currentDate();
}

void WindowStateStore::setDate(const QString &control, QDate date)
{
    m_settings.setValue(key(control), date.toString(Qt::ISODate));
}

std::optional<double> WindowStateStore::floatValue(const QString &control) const
{
    // The contains check tells an absent key (nothing) from a present but unreadable one, which
    // value_or turns into 0.
    if (!m_settings.contains(key(control)))
        return std::nullopt;
    return readSetting<double>(m_settings, key(control)).value_or(0.0);
}

void WindowStateStore::setFloatValue(const QString &control, double value)
{
    writeSetting(m_settings, key(control), value);
}

std::optional<int> WindowStateStore::integerValue(const QString &control) const
{
    if (!m_settings.contains(key(control)))
        return std::nullopt;
    return storedInteger(control).value_or(0);
}

void WindowStateStore::setIntegerValue(const QString &control, int value)
{
    writeSetting(m_settings, key(control), value);
}

} // namespace pondra
