#pragma once

#include <QString>

#include <memory>

class QSettings;

namespace pondra {

// Where the per-user settings live: organisation "Ferrault", application "Pondra" (native
// format, ~/.config/Ferrault/Pondra.conf). Window states are groups named after each window.
namespace SettingsKeys {
inline constexpr char Organization[] = "Ferrault";
inline constexpr char Application[] = "Pondra";
inline constexpr char SiblingApplication[] = "Ixen";

inline constexpr char CommsEnabled[] = "CommsEnabled";
inline constexpr char ExeDir[] = "ExeDir";
inline constexpr char ComPort[] = "ComPort";
inline constexpr char ComDevice[] = "ComDevice";
inline constexpr char WeightUnits[] = "WeightUnits";
inline constexpr char TempUnits[] = "TempUnits";
inline constexpr char Language[] = "Language";
inline constexpr char WaterUnits[] = "WaterUnits";
inline constexpr char ShowSplashScreen[] = "ShowSplashScreen";
inline constexpr char ShowControllerStatus[] = "ShowControllerStatus";
inline constexpr char WorkOffline[] = "WorkOffline";
inline constexpr char DefaultDataFileName[] = "DefaultDataFileName";
inline constexpr char ScaleIniFileName[] = "ScaleIniFileName";
inline constexpr char TransferProfileInfo[] = "TransferProfileInfo";
inline constexpr char TransferEventInfo[] = "TransferEventInfo";
inline constexpr char DistFormBinSize[] = "DistFormBinSize";
inline constexpr char DistFormNormalize[] = "DistFormNormalize";
inline constexpr char Modem[] = "Modem";
inline constexpr char IxenDelay[] = "IxenDelay";
} // namespace SettingsKeys

inline constexpr char DefaultDataFile[] = "SorvikData.pnd";
inline constexpr char DefaultConfigFile[] = "SorvikConfig.ini";

// Every user setting, holding its default until loaded.
struct AppSettings {
    bool CommsEnabled = true;
    QString ExeDir;                 // the program folder, ending in '/'
    int ComPort = 1;                // "COM%d" in the settings
    QString ComDevice;              // a serial device without a port number; wins over ComPort
    QString WeightUnits = QStringLiteral("lbs");
    int TempUnits = 0;              // 0 Fahrenheit, 1 Celsius
    int Language = 0;
    QString WaterUnits = QStringLiteral("Gallons");
    bool ShowSplashScreen = true;
    bool ShowControllerStatus = true;
    bool WorkOffline = false;
    QString DefaultDataFileName;
    QString ScaleIniFileName;
    bool TransferProfileInfo = true;
    bool TransferEventInfo = false;
    double DistFormBinSize = 10.0;
    bool DistFormNormalize = false;
    QString Modem;

    double weightFactor() const;    // 2.2 for pounds ("lbs" or empty), else 1.0
    double waterFactor() const;     // 3.78 for "Liters", else 1.0
    QString comPortText() const { return QStringLiteral("COM%1").arg(ComPort); }
    // The serial device of direct links: ComDevice when set, else the device of ComPort.
    QString serialDevice() const;
};

// The sibling program that shares the serial port, known by its own settings.
struct SiblingProgram {
    bool present = false;           // its settings exist
    QString ExeDir;                 // its folder
    int IxenDelay = 0;              // milliseconds to wait after asking it to free the port
};

// The per-user data folder that stands for the program's own folder: the default data and
// configuration files live there. Ends in '/'.
QString defaultProgramFolder();

// The user's settings and the sibling program's settings, in the native format.
std::unique_ptr<QSettings> openUserSettings();
std::unique_ptr<QSettings> openSiblingSettings();

// Reads every setting; a value that is missing or unreadable takes its default, and the
// defaults marked for it are written back at once. "CommsEnabled" always comes back on.
// `programFolder` ends in '/' and is created when missing.
AppSettings LoadSettings(QSettings &settings, const QString &programFolder = defaultProgramFolder());
// Writes the settings the program keeps on closing ("ScaleIniFileName" and "ExeDir" are not
// among them); throws pondra::Error naming the settings file when it cannot be written.
void SaveSettings(QSettings &settings, const AppSettings &values);

SiblingProgram LoadSibling(const QSettings &siblingSettings);

// The serial device for a "ComPort" text: "COMn" maps to /dev/ttyS(n-1), so COM1..COM4 are
// /dev/ttyS0../dev/ttyS3; any other text (a full device path such as /dev/ttyUSB0 or a pty)
// is the device itself.
QString serialDeviceForPort(const QString &port);

// The message catalogue code of a "Language" value ("en" for 0 ... "ru" for 12); empty for any
// other value, which leaves the interface in its built-in language.
QString languageCode(int language);
// The "Language" value of a catalogue code; -1 for a code of no language.
int languageNumber(const QString &code);

} // namespace pondra
