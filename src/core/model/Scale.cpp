/*
 * Reads and writes one scale's settings in its own INI section and builds the starting settings of
 * a scale the program adds. SectionReader and SectionWriter expose the same integer, text and
 * setting calls, so visitKeys drives both through one key list in one order. Table settings with
 * an INI key follow the fixed keys, sorted by their iniOrder. After reading, the connection flag
 * is cleared and the configuration address is taken from the Address key. Assign copies a scale
 * but keeps this scale's records ahead of the other's.
 */
#include "model/Scale.h"

#include "model/IniFile.h"
#include "model/ScaleSettingsTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pondra {

namespace {

constexpr int MaxLocationLength = TScaleRecord::MaxTextLength;

// Reads the keys of a scale section into a scale. Each integer is stored into its field's width.
class SectionReader {
public:
    SectionReader(const IniFile &ini, const QString &section) : m_ini(ini), m_section(section) {}

    template <typename T>
    void integer(const char *key, T &field, int fallback)
    {
        // The int from the file is cast to the field's own width, so for the quint8 Address a
        // stored 257 becomes 1. A double field such as LastData gets the whole number unchanged.
        field = T(m_ini.readInteger(m_section, QLatin1String(key), fallback));
    }
    void setting(const ScaleSetting &setting, TScale &scale)
    {
        setting.setValue(scale, m_ini.readInteger(m_section, QLatin1String(setting.iniKey), setting.iniDefault));
    }
    void text(const char *key, QString &field, const QString &fallback, int maxLength = -1)
    {
        field = m_ini.readString(m_section, QLatin1String(key), fallback);
        if (maxLength >= 0)
            field.truncate(maxLength);
    }

private:
    const IniFile &m_ini;
    // Holds a reference to the caller's section name, so a reader must not outlive that string.
    const QString &m_section;
};

// A day number as the whole day the file keeps; a value no int can hold is written as 0.
int wholeDayForFile(double day)
{
    // Converting a NaN, infinite or out-of-range double to int is undefined behaviour, so such
    // days are written as 0. Others are cut toward zero: 45000.7 becomes 45000.
    if (!std::isfinite(day) || day <= double(std::numeric_limits<int>::min())
        || day >= double(std::numeric_limits<int>::max()))
        return 0;
    return int(day);
}

// Writes the keys of a scale section.
class SectionWriter {
public:
    SectionWriter(IniFile &ini, const QString &section) : m_ini(ini), m_section(section) {}

    template <typename T>
    void integer(const char *key, const T &field, int)
    {
        // Only LastData is a floating-point field among the integer keys, so it is written as a
        // whole day.
        if constexpr (std::is_floating_point_v<T>)
            m_ini.writeInteger(m_section, QLatin1String(key), wholeDayForFile(field));
        else
            m_ini.writeInteger(m_section, QLatin1String(key), int(field));
    }
    void setting(const ScaleSetting &setting, const TScale &scale)
    {
        m_ini.writeInteger(m_section, QLatin1String(setting.iniKey), setting.value(scale));
    }
    // The fallback and length limit matter only when reading; a text is written whole.
    void text(const char *key, const QString &field, const QString &, int = -1)
    {
        m_ini.writeString(m_section, QLatin1String(key), field);
    }

private:
    IniFile &m_ini;
    const QString &m_section;
};

// The settings the file keeps, in the order of their keys in a scale section.
const QList<const ScaleSetting *> &settingsInFileOrder()
{
    static const QList<const ScaleSetting *> order = [] {
        QList<const ScaleSetting *> list;
        for (const ScaleSetting &s : scaleSettings())
            if (s.iniKey)
                list.append(&s);
        // stable_sort keeps the settings table's order among settings that share an iniOrder.
        std::stable_sort(list.begin(), list.end(), [](auto *a, auto *b) { return a->iniOrder < b->iniOrder; });
        return list;
    }();
    return order;
}

// The keys of a scale section in the order they are written, with the defaults used when
// reading. One list serves reading and writing, so the two cannot drift apart.
template <typename Scale, typename Io>
void visitKeys(Scale &s, Io &io)
{
    const QString none = QStringLiteral("None");
    io.integer("LastData", s.LastData, 0);
    io.text("DataFile", s.DataFile, QString());
    io.text("Description", s.Description, QStringLiteral("Unknown"));
    io.text("Site", s.Site, none, MaxLocationLength);
    io.text("Barn", s.Barn, none, MaxLocationLength);
    io.text("Room", s.Room, none, MaxLocationLength);
    io.text("Pen", s.Pen, none, MaxLocationLength);
    io.integer("ConnectType", s.Connection.ConnectType, 0);
    // When reading, ConnectType has just been read, so this tests the file's value. A non-modem
    // scale neither reads nor writes these keys, so its modem fields keep their values and any
    // such keys already in the file stay as they are.
    if (s.Connection.ConnectType == TScaleConnection::Modem) {
        io.text("PhoneNumber", s.Connection.PhoneNumber, QString());
        io.text("ModemSetupString", s.Connection.ModemSetupString, QString());
        io.text("ConnectString", s.Connection.ConnectString, QString());
    }
    io.integer("VersionNum", s.VersionNum, 0);
    io.text("Version", s.Version, QString());
    io.integer("Number", s.Number, 0);
    io.integer("Address", s.Address, 1);
    io.integer("Inventory", s.Inventory, 0);
    io.integer("LastStatus", s.LastStatus, 0);

    for (const ScaleSetting *setting : settingsInFileOrder())
        io.setting(*setting, s);
}

} // namespace

TScaleConfig newScaleConfig(quint8 address)
{
    TScaleConfig c;
    c.Address = address;
    c.Units = 1;
    c.FilterLevel = 10;
    c.TrendWindow = 3;
    c.GateTriggerWeight = 200;
    c.DivertGateResetDelay = 300;
    c.ResortDelay = 50;
    c.WeighDelay = 200;
    c.EntranceGateDelay = 100;
    c.EntranceGateReopenTime = 50;
    c.MaxVisitLength = 60;
    c.MarkerDuration = 100;
    c.SortGroup = 3;
    return c;
}

TScaleCal newScaleCal()
{
    TScaleCal cal;
    cal.ValueCal = 863;
    cal.ValueZero = 28609;
    cal.ValueWeight = 454;
    return cal;
}

void TScale::setLocation(const Location &location)
{
    Site = location.Site.left(MaxLocationLength);
    Barn = location.Barn.left(MaxLocationLength);
    Room = location.Room.left(MaxLocationLength);
    Pen = location.Pen.left(MaxLocationLength);
}

void TScale::LoadFromIni(const IniFile &ini)
{
    SectionReader reader(ini, SectionName);
    visitKeys(*this, reader);
    // Connected has no key, so a scale that was just loaded is never shown as connected.
    Connection.Connected = false;
    ScaleConfig.Address = Address;
}

void TScale::SaveToIni(IniFile &ini) const
{
    SectionWriter writer(ini, SectionName);
    visitKeys(*this, writer);
}

void TScale::Assign(const TScale &other)
{
    // Without this check, Records would be moved out and then copied from the now-empty
    // other.Records, losing every record.
    if (this == &other)
        return;
    // The records are moved aside because the assignment below replaces Records with the other
    // scale's list; the other's records are then appended after them.
    TScaleRecords records = std::move(Records);
    *this = other;
    for (const TScaleRecord &record : other.Records)
        records.append(record);
    Records = std::move(records);
}

} // namespace pondra
