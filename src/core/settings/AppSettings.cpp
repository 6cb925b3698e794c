/*
 * Reads the user's settings into an AppSettings value at start-up and writes them back on closing.
 * While reading, LoadSettings stores some defaults and corrections straight into the QSettings, so
 * a first start leaves the keys in place. It also maps the stored port text to a serial device and
 * the language number to a catalogue code. SaveSettings flushes with sync and reports a failed
 * write as pondra::Error; the sibling program's settings are read through LoadSibling only.
 */
#include "settings/AppSettings.h"

#include "common/Error.h"
#include "common/Texts.h"
#include "common/Units.h"
#include "settings/SettingsValue.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace pondra {

namespace {

using namespace SettingsKeys;

// Keys are Latin-1 constants from SettingsKeys; every lookup here goes through this conversion.
QString keyName(const char *key)
{
    return QString::fromLatin1(key);
}

// The stored value, or the default, which is then written back.
template <typename T>
T readOrWriteDefault(QSettings &settings, const char *key, T fallback)
{
    // A stored value that reads as T is returned untouched; otherwise the fallback is stored under
    // the key, so the next start reads it back.
    if (const std::optional<T> value = readSetting<T>(settings, keyName(key)))
        return *value;
    writeSetting(settings, keyName(key), fallback);
    return fallback;
}

// The stored text, or the fallback when it is missing or empty (not written back).
QString textOr(const QSettings &settings, const char *key, const QString &fallback)
{
    // Unlike readOrWriteDefault, a missing text leaves the store as it is, and an empty stored
    // string counts as missing.
    const QString text = settings.value(keyName(key)).toString();
    return text.isEmpty() ? fallback : text;
}

// The port number of a "COMn" text: the number from the fourth character on.
std::optional<int> comPortNumber(const QString &text)
{
    bool ok = false;
    // The first three characters are skipped without checking them, so "COM5" gives 5, while
    // "COM", "COM0" or "/dev/ttyS0" give no number because the rest is empty, zero or not an
    // integer.
    const int number = text.mid(3).toInt(&ok);
    return ok && number > 0 ? std::optional<int>(number) : std::nullopt;
}

void loadComPort(QSettings &settings, AppSettings &values)
{
    // ComDevice is read first, so a device path found under the port key fills it only when no
    // device is stored.
    values.ComDevice = settings.value(keyName(ComDevice)).toString();
    const QString port = settings.value(keyName(ComPort)).toString();
    if (const std::optional<int> number = comPortNumber(port)) {
        values.ComPort = *number;
        return;
    }
    // A device path typed where the port belongs is kept as the device, not lost.
    if (values.ComDevice.isEmpty() && port.startsWith(QLatin1Char('/')))
        values.ComDevice = port;
    // Port text without a valid number is replaced by port 1 and rewritten as "COM1", so the bad
    // text is not read again.
    values.ComPort = 1;
    settings.setValue(keyName(ComPort), values.comPortText());
}

} // namespace

double AppSettings::weightFactor() const
{
    return Units::weightFactor(WeightUnits);
}

double AppSettings::waterFactor() const
{
    return Units::waterFactor(WaterUnits);
}

QString AppSettings::serialDevice() const
{
    // A set device wins; otherwise the port goes through serialDeviceForPort, so ComPort 2 gives
    // /dev/ttyS1.
    return ComDevice.isEmpty() ? serialDeviceForPort(comPortText()) : ComDevice;
}

QString defaultProgramFolder()
{
    // The application's own data folder, whatever name the running program object carries.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The folder is the data location followed by the organisation and application names, always
    // ending in '/'.
    return base + QLatin1Char('/') + keyName(Organization) + QLatin1Char('/') + keyName(Application) + QLatin1Char('/');
}

std::unique_ptr<QSettings> openUserSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, keyName(Organization),
                                       keyName(Application));
}

std::unique_ptr<QSettings> openSiblingSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, keyName(Organization),
                                       keyName(SiblingApplication));
}

AppSettings LoadSettings(QSettings &settings, const QString &programFolder)
{
    AppSettings values;
    // cleanPath drops a trailing slash, so one is added back before the folder is joined to the
    // default file names below; mkpath creates missing parent folders too, and its result is not
    // checked.
    QString folder = QDir::cleanPath(programFolder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QDir().mkpath(folder);

    // The stored flag is only filled in when missing; the running value is forced on whatever the
    // store holds.
    readOrWriteDefault(settings, CommsEnabled, true);
    values.CommsEnabled = true;  // every start-up turns communication back on

    values.ExeDir = folder;
    // ExeDir is written only when it differs, so repeated starts from the same folder leave the
    // key alone.
    if (settings.value(keyName(ExeDir)).toString() != folder)
        settings.setValue(keyName(ExeDir), folder);

    loadComPort(settings, values);
    values.WeightUnits = textOr(settings, WeightUnits, values.WeightUnits);
    values.TempUnits = readOrWriteDefault(settings, TempUnits, values.TempUnits);
    values.Language = readOrWriteDefault(settings, Language, values.Language);
    values.WaterUnits = textOr(settings, WaterUnits, values.WaterUnits);
    values.ShowSplashScreen = readOrWriteDefault(settings, ShowSplashScreen, values.ShowSplashScreen);
    values.ShowControllerStatus = readOrWriteDefault(settings, ShowControllerStatus, values.ShowControllerStatus);
    values.WorkOffline = readOrWriteDefault(settings, WorkOffline, values.WorkOffline);
    // With no stored name, the data and configuration files default to the program folder; these
    // defaults are not written back.
    values.DefaultDataFileName = textOr(settings, DefaultDataFileName, folder + QLatin1String(DefaultDataFile));
    values.ScaleIniFileName = textOr(settings, ScaleIniFileName, folder + QLatin1String(DefaultConfigFile));
    values.TransferProfileInfo = readOrWriteDefault(settings, TransferProfileInfo, values.TransferProfileInfo);
    values.TransferEventInfo = readOrWriteDefault(settings, TransferEventInfo, values.TransferEventInfo);
    values.DistFormBinSize = readOrWriteDefault(settings, DistFormBinSize, values.DistFormBinSize);
    values.DistFormNormalize = readOrWriteDefault(settings, DistFormNormalize, values.DistFormNormalize);
    // Modem has no default: a missing key gives an empty text.
    values.Modem = settings.value(keyName(Modem)).toString();
    return values;
}

void SaveSettings(QSettings &settings, const AppSettings &values)
{
    writeSetting(settings, keyName(CommsEnabled), values.CommsEnabled);
    settings.setValue(keyName(ComPort), values.comPortText());
    // An empty ComDevice removes the key instead of storing an empty text.
    if (values.ComDevice.isEmpty())
        settings.remove(keyName(ComDevice));
    else
        settings.setValue(keyName(ComDevice), values.ComDevice);
    settings.setValue(keyName(WeightUnits), values.WeightUnits);
    writeSetting(settings, keyName(TempUnits), values.TempUnits);
    settings.setValue(keyName(WaterUnits), values.WaterUnits);
    writeSetting(settings, keyName(ShowSplashScreen), values.ShowSplashScreen);
    writeSetting(settings, keyName(WorkOffline), values.WorkOffline);
    writeSetting(settings, keyName(ShowControllerStatus), values.ShowControllerStatus);
    writeSetting(settings, keyName(TransferProfileInfo), values.TransferProfileInfo);
    writeSetting(settings, keyName(TransferEventInfo), values.TransferEventInfo);
    writeSetting(settings, keyName(DistFormBinSize), values.DistFormBinSize);
    writeSetting(settings, keyName(DistFormNormalize), values.DistFormNormalize);
    writeSetting(settings, keyName(Language), values.Language);
    settings.setValue(keyName(DefaultDataFileName), values.DefaultDataFileName);
    settings.setValue(keyName(Modem), values.Modem);
    // sync forces the write now, so a failure shows in status() and becomes a pondra::Error naming
    // the settings file.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw Error(tr("The settings could not be written to \"%1\".").arg(settings.fileName()));
}

SiblingProgram LoadSibling(const QSettings &siblingSettings)
{
    SiblingProgram sibling;
    // The sibling counts as present when its settings file exists or its store holds any key;
    // otherwise the other fields keep their defaults.
    sibling.present = QFileInfo::exists(siblingSettings.fileName()) || !siblingSettings.allKeys().isEmpty();
    if (!sibling.present)
        return sibling;
    sibling.ExeDir = siblingSettings.value(keyName(ExeDir)).toString();
    // A missing or unreadable delay reads as 0.
    sibling.IxenDelay = readSetting<int>(siblingSettings, keyName(IxenDelay)).value_or(0);
    return sibling;
}

QString serialDeviceForPort(const QString &port)
{
    // Only text starting with "COM" in any letter case and carrying a number above zero is mapped,
    // so "com3" becomes /dev/ttyS2; anything else, "COM0" included, is returned as the device
    // itself.
    if (port.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        if (const std::optional<int> number = comPortNumber(port))
            return QStringLiteral("/dev/ttyS%1").arg(*number - 1);
    return port;
}

QString languageCode(int language)
{
    static const char *const codes[] = {"en", "es", "de", "nl", "da", "pt", "fr",
                                        "sv", "it", "ja", "zh", "ko", "ru"};
    // The index is the stored Language value; any value outside the table, negatives included,
    // gives an empty code.
    if (language < 0 || language >= int(std::size(codes)))
        return {};
    return QString::fromLatin1(codes[language]);
}

int languageNumber(const QString &code)
{
    // The empty code past the table's end stops the scan, so a code matching no entry gives -1.
    for (int language = 0; !languageCode(language).isEmpty(); ++language)
        if (languageCode(language) == code)
            return language;
    return -1;
}

} // namespace pondra
