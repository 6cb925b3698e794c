#include "model/Scale.h"

#include "model/IniFile.h"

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
        field = T(m_ini.readInteger(m_section, QLatin1String(key), fallback));
    }
    void text(const char *key, QString &field, const QString &fallback, int maxLength = -1)
    {
        field = m_ini.readString(m_section, QLatin1String(key), fallback);
        if (maxLength >= 0)
            field.truncate(maxLength);
    }

private:
    const IniFile &m_ini;
    const QString &m_section;
};

// A day number as the whole day the file keeps; a value no int can hold is written as 0.
int wholeDayForFile(double day)
{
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
        if constexpr (std::is_floating_point_v<T>)
            m_ini.writeInteger(m_section, QLatin1String(key), wholeDayForFile(field));
        else
            m_ini.writeInteger(m_section, QLatin1String(key), int(field));
    }
    void text(const char *key, const QString &field, const QString &, int = -1)
    {
        m_ini.writeString(m_section, QLatin1String(key), field);
    }

private:
    IniFile &m_ini;
    const QString &m_section;
};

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

    auto &c = s.ScaleConfig;
    io.integer("ScaleUnits", c.Units, 0);
    io.integer("FilterLevel", c.FilterLevel, 0);
    io.integer("TrendWindow", c.TrendWindow, 0);
    io.integer("UIDisplay", c.UIDisplay, 0);
    io.integer("GateTriggerWeight", c.GateTriggerWeight, 0);
    io.integer("SortGateOpenTime", c.DivertGateResetDelay, 0);
    io.integer("SortGateCloseTime", c.ResortDelay, 0);
    io.integer("WeighDelay", c.WeighDelay, 0);
    io.integer("EntranceGateDelay", c.EntranceGateDelay, 0);
    io.integer("EntranceGateReopenTime", c.EntranceGateReopenTime, 0);
    io.integer("MaxVisitLength", c.MaxVisitLength, 0);
    io.integer("MarkerDuration", c.MarkerDuration, 0);
    io.integer("OutputOption", c.PigPurgeEnabled, 0);
    io.integer("SortLimitCount", c.SortLimitCount, 0);
    io.integer("SortGroup", c.SortGroup, 0);  // shared with fixSortGroup below
    io.integer("MarkGroup", c.fixMarkGroup, 0);
    io.integer("wwMarkGroup", c.wwMarkGroup, 0);
    io.integer("MaxVisitLengthReset", c.MaxVisitLengthReset, 0);
    io.integer("MaxIdleTime", c.MaxIdleTime, 0);
    io.integer("IdleSwitchTime", c.IdleSwitchTime, 0);
    io.integer("FilterMode", c.FilterMode, 0);
    io.integer("DynamicGateTrigger", c.DynamicGateTrigger, 0);
    io.integer("DynamicGateTriggerValue", c.DynamicGateTriggerValue, 0);
    io.integer("TaggedAnimals", c.TaggedAnimals, 0);
    io.integer("LogNoTagAnimals", c.LogNoTagAnimals, 0);
    io.integer("AutoMaxIdleTime", c.AutoMaxIdleTime, 30);
    io.integer("LowerMaxIdleTime", c.LowerMaxIdleTime, 10);
    io.integer("UpperMaxIdleTime", c.UpperMaxIdleTime, 150);
    io.integer("DynamicIdleTimeFlag", c.DynamicIdleTimeFlag, 1);
    io.integer("IdleKillScaleFlag", c.IdleKillScaleFlag, 0);
    io.integer("AutoIdleTimePeriods", c.AutoIdleTimePeriods, 6);

    io.integer("CalValue", s.ScaleCal.ValueCal, 0);
    io.integer("EmptyValue", s.ScaleCal.ValueZero, 0);
    io.integer("WeightValue", s.ScaleCal.ValueWeight, 0);

    auto &f = s.ScaleFixSetup;
    io.integer("Weight1", f.fixWeight[0], 727);
    io.integer("Weight2", f.fixWeight[1], 909);
    io.integer("Weight3", f.fixWeight[2], 1136);
    io.integer("Weight4", f.fixWeight[3], 1364);
    io.integer("SortLimit", f.fixSortLimitCount, 0);
    io.integer("SortGroup", f.fixSortGroup, 3);  // written last, so the file keeps this one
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
    if (this == &other)
        return;
    TScaleRecords records = std::move(Records);
    *this = other;
    for (const TScaleRecord &record : other.Records)
        records.append(record);
    Records = std::move(records);
}

} // namespace pondra
