#pragma once

#include "model/ScaleRecords.h"

namespace pondra {

class IniFile;

// How a scale is reached and whether it is connected now.
struct TScaleConnection {
    enum Type : quint8 { None = 0, Direct = 1, Modem = 2 };
    bool Connected = false;
    quint8 ConnectType = None;
    QString PhoneNumber;
    QString ModemSetupString;
    QString ConnectString;
};

// The operating settings and calibration a scale added by the program starts with.
TScaleConfig newScaleConfig(quint8 address);
TScaleCal newScaleCal();

// One configured scale: its place in the location tree, how it is reached, its settings, and
// its own copies of its day records.
class TScale {
public:
    QString SectionName;
    bool Selected = false;
    QString DataFile;
    QString Version;
    qint32 VersionNum = 0;
    TScaleConnection Connection;
    bool ConfigChanged = false;     // marks used while rebuilding and writing settings
    bool ScaleChanged = false;
    double LastData = 0.0;
    qint32 Number = 0;
    QString Description;
    QString Site, Barn, Room, Pen;
    quint8 Address = 1;
    qint32 Inventory = 0;
    TScaleConfig ScaleConfig;
    TScaleCal ScaleCal;
    TScaleFixSetup ScaleFixSetup;
    TWWWeightSetup WWWeightSetup;
    TScaleRecords Records;
    quint8 LastStatus = 0;

    Location location() const { return {Site, Barn, Room, Pen}; }
    void setLocation(const Location &location);  // each text cut to 20 characters

    void LoadFromIni(const IniFile &ini);
    void SaveToIni(IniFile &ini) const;
    // Copies every field and appends copies of the other scale's records to this one's.
    void Assign(const TScale &other);
};

} // namespace pondra
