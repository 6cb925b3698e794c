/*
 * Tests of the program settings. LoadSettings reads an INI-format QSettings into an AppSettings,
 * fills in defaults and writes some of them back. SaveSettings writes the program state back, and
 * LoadSibling reads another program's settings. Each test gets a fresh temporary folder holding
 * both the settings file and the data folder, so stored values never leak between tests. The tests
 * also pin down the unit factors, the mapping from COM port to serial device, and the language
 * codes.
 */
#include "settings/AppSettings.h"

#include "common/Units.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;

namespace {

class AppSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The trailing slash matters: the default file names are formed by appending the file name
    // directly to this folder.
    QString folder = dir.filePath("Pondra/");
    QSettings settings{dir.filePath("Pondra.conf"), QSettings::IniFormat};

    // A load is expected to create the folder and write values back into settings, so the tests
    // inspect settings after each load.
    AppSettings load() { return LoadSettings(settings, folder); }
};

// One rule for every reader of "WeightUnits": an empty value is the default, pounds.
TEST(WeightUnits, AnEmptyValueMeansPounds)
{
    // The pounds factor 2.2 applies both to "lbs" and to the empty value; "kgs" and "kg" both give
    // 1.0.
    const QList<std::pair<QString, double>> cases = {{"lbs", 2.2}, {"", 2.2}, {"kgs", 1.0}, {"kg", 1.0}};
    for (const auto &[text, factor] : cases) {
        EXPECT_DOUBLE_EQ(Units::weightFactor(text), factor) << text.toStdString();
        AppSettings s;
        s.WeightUnits = text;
        // The member factor must agree with Units::weightFactor for the same text.
        EXPECT_DOUBLE_EQ(s.weightFactor(), factor) << text.toStdString();
    }
}

TEST_F(AppSettingsTest, EmptySettingsWriteTheMarkedDefaults)
{
    const AppSettings s = load();
    EXPECT_EQ(s.WeightUnits, "lbs");
    EXPECT_DOUBLE_EQ(s.weightFactor(), 2.2);
    EXPECT_EQ(s.WaterUnits, "Gallons");
    EXPECT_DOUBLE_EQ(s.waterFactor(), 1.0);
    // The default file names sit inside the data folder.
    EXPECT_EQ(s.DefaultDataFileName, folder + "SorvikData.pnd");
    EXPECT_EQ(s.ScaleIniFileName, folder + "SorvikConfig.ini");
    EXPECT_EQ(s.serialDevice(), "/dev/ttyS0");
    // Loading creates the data folder.
    EXPECT_TRUE(QDir(folder).exists());

    // Exactly these twelve keys are written on a first load. The units and file names are defaults
    // held in memory only, so they are not among them.
    QStringList written{"CommsEnabled", "ComPort", "DistFormBinSize", "DistFormNormalize", "ExeDir",
                              "Language", "ShowControllerStatus", "ShowSplashScreen", "TempUnits",
                              "TransferEventInfo", "TransferProfileInfo", "WorkOffline"};
    QStringList keys = settings.allKeys();
    keys.sort();
    written.sort();
    EXPECT_EQ(keys, written);
    EXPECT_EQ(settings.value("ComPort").toString(), "COM1");
    EXPECT_EQ(settings.value("DistFormBinSize").toDouble(), 10.0);
    EXPECT_EQ(settings.value("ShowSplashScreen").toInt(), 1);
    EXPECT_EQ(settings.value("WorkOffline").toInt(), 0);
    // ExeDir is written as the data folder.
    EXPECT_EQ(settings.value("ExeDir").toString(), folder);
}

TEST_F(AppSettingsTest, StoredValuesAreReadAndUnreadableOnesReplaced)
{
    settings.setValue("CommsEnabled", 0);
    settings.setValue("WeightUnits", "kgs");
    settings.setValue("WaterUnits", "Liters");
    // A text stored where a number belongs cannot be read, so the default 0 replaces it and is
    // written back as "0".
    settings.setValue("TempUnits", "Celsius");  // of another type: default, written back
    settings.setValue("Language", 12);
    settings.setValue("ShowSplashScreen", "false");
    settings.setValue("DistFormBinSize", 12.5);
    settings.setValue("DefaultDataFileName", "/farm/data.pnd");
    settings.setValue("Modem", "/dev/ttyACM0");
    settings.setValue("ExeDir", "/somewhere/else/");

    const AppSettings s = load();
    // Communication is on after loading even though the stored value is off.
    EXPECT_TRUE(s.CommsEnabled);
    EXPECT_EQ(settings.value("CommsEnabled").toInt(), 0);  // forced on in memory only
    EXPECT_DOUBLE_EQ(s.weightFactor(), 1.0);
    // Liters gives a factor of 3.78, against 1.0 for Gallons.
    EXPECT_DOUBLE_EQ(s.waterFactor(), 3.78);
    EXPECT_EQ(s.TempUnits, 0);
    EXPECT_EQ(settings.value("TempUnits").toString(), "0");
    EXPECT_EQ(s.Language, 12);
    // The text "false" is read as false.
    EXPECT_FALSE(s.ShowSplashScreen);
    EXPECT_DOUBLE_EQ(s.DistFormBinSize, 12.5);
    EXPECT_EQ(s.DefaultDataFileName, "/farm/data.pnd");
    EXPECT_EQ(s.Modem, "/dev/ttyACM0");
    // A stored ExeDir is replaced by the data folder on every load.
    EXPECT_EQ(settings.value("ExeDir").toString(), folder);
}

TEST_F(AppSettingsTest, ComPortTextSelectsThePortOrFallsBackToCom1)
{
    // One stored ComPort text, with the port number, device and stored text expected after a load.
    struct Case {
        const char *stored;
        int port;
        const char *device;
        const char *storedAfter;
    };
    // "COMn" with n of 1 or more gives port n and /dev/ttyS(n-1), so COM12 gives ttyS11. Missing
    // digits, a bad number or 0 fall back to port 1 and rewrite the value as "COM1". A device path
    // is used as the device, while the stored port becomes "COM1".
    const Case cases[] = {
        {"COM12", 12, "/dev/ttyS11", "COM12"},
        {"COM3", 3, "/dev/ttyS2", "COM3"},
        {"COMx", 1, "/dev/ttyS0", "COM1"},
        {"COM", 1, "/dev/ttyS0", "COM1"},
        {"COM0", 1, "/dev/ttyS0", "COM1"},
        {"/dev/ttyUSB0", 1, "/dev/ttyUSB0", "COM1"},  // a device path is kept as the device
    };
    for (const Case &c : cases) {
        // Clearing first keeps each case from seeing the previous case's keys.
        settings.clear();
        settings.setValue("ComPort", c.stored);
        const AppSettings s = load();
        EXPECT_EQ(s.ComPort, c.port) << c.stored;
        EXPECT_EQ(s.serialDevice(), c.device) << c.stored;
        EXPECT_EQ(settings.value("ComPort").toString(), c.storedAfter) << c.stored;
    }

    settings.clear();
    settings.setValue("ComPort", "COM2");
    // A stored ComDevice wins over the device the port number would give.
    settings.setValue("ComDevice", "/dev/pts/7");
    EXPECT_EQ(load().serialDevice(), "/dev/pts/7");

    EXPECT_EQ(serialDeviceForPort("COM4"), "/dev/ttyS3");
    // The mapping on its own: a COM name becomes its ttyS device, and anything else passes through
    // unchanged.
    EXPECT_EQ(serialDeviceForPort("/dev/ttyUSB1"), "/dev/ttyUSB1");
}

TEST_F(AppSettingsTest, SaveSettingsWritesTheProgramStateBack)
{
    AppSettings s = load();
    s.ComPort = 5;
    s.WeightUnits = "kgs";
    s.TempUnits = 1;
    s.Language = 3;
    s.WaterUnits = "Liters";
    s.ShowSplashScreen = false;
    s.WorkOffline = true;
    s.TransferEventInfo = true;
    s.DistFormBinSize = 7.5;
    s.DistFormNormalize = true;
    s.DefaultDataFileName = "/farm/other.pnd";
    s.ScaleIniFileName = "/farm/other.ini";
    s.Modem = "/dev/ttyACM1";
    s.ComDevice = "/dev/ttyUSB2";
    // The loaded and changed state is saved, then a fresh load reads it back.
    SaveSettings(settings, s);

    // ScaleIniFileName is never saved, so the reload gets the default again.
    EXPECT_FALSE(settings.contains("ScaleIniFileName"));
    const AppSettings back = load();
    EXPECT_EQ(back.ComPort, 5);
    // The saved ComDevice outranks the ttyS4 device that port 5 would give.
    EXPECT_EQ(back.serialDevice(), "/dev/ttyUSB2");
    EXPECT_EQ(back.WeightUnits, "kgs");
    EXPECT_EQ(back.TempUnits, 1);
    EXPECT_EQ(back.Language, 3);
    EXPECT_EQ(back.WaterUnits, "Liters");
    EXPECT_FALSE(back.ShowSplashScreen);
    EXPECT_TRUE(back.WorkOffline);
    EXPECT_TRUE(back.TransferEventInfo);
    EXPECT_DOUBLE_EQ(back.DistFormBinSize, 7.5);
    EXPECT_TRUE(back.DistFormNormalize);
    EXPECT_EQ(back.DefaultDataFileName, "/farm/other.pnd");
    EXPECT_EQ(back.ScaleIniFileName, folder + "SorvikConfig.ini");
    EXPECT_EQ(back.Modem, "/dev/ttyACM1");

    // An empty ComDevice removes the key rather than storing an empty value.
    s.ComDevice.clear();
    SaveSettings(settings, s);
    EXPECT_FALSE(settings.contains("ComDevice"));
}

TEST_F(AppSettingsTest, SiblingProgramIsPresentOnlyWithItsSettings)
{
    // No file exists at this path, so the sibling reads as absent.
    const QSettings absent(dir.filePath("Ixen.conf"), QSettings::IniFormat);
    EXPECT_FALSE(LoadSibling(absent).present);

    QSettings ixen(dir.filePath("Ixen.conf"), QSettings::IniFormat);
    ixen.setValue("ExeDir", "/opt/ixen/");
    ixen.setValue("IxenDelay", 1500);
    // Writes the values to the file before they are read.
    ixen.sync();
    const SiblingProgram sibling = LoadSibling(ixen);
    EXPECT_TRUE(sibling.present);
    EXPECT_EQ(sibling.ExeDir, "/opt/ixen/");
    EXPECT_EQ(sibling.IxenDelay, 1500);
}

TEST(LanguageCode, CoversTheThirteenCatalogues)
{
    // Codes run from 0 to 12; 13 and negative numbers give an empty code.
    EXPECT_EQ(languageCode(0), "en");
    EXPECT_EQ(languageCode(2), "de");
    EXPECT_EQ(languageCode(12), "ru");
    EXPECT_EQ(languageCode(13), "");
    EXPECT_EQ(languageCode(-1), "");
}

} // namespace
