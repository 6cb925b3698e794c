// The desktop program's window-free rules.
#include "app/AppState.h"
#include "app/ComPorts.h"
#include "app/FileRules.h"
#include "app/Gettext.h"
#include "app/MenuRules.h"

#include "TestSupport.h"
#include "common/DataFileLock.h"
#include "common/Error.h"

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::app;

// UpdateMenus turns a selection state into menu flags. Each expected state changes only some
// fields of a default MenuState, and the whole state is compared, so any extra flag makes a case
// fail.
TEST(MenuRulesTest, EnablingFollowsSelectionAndFiles)
{
    struct Case {
        const char *name;
        SelectionState selection;
        MenuState expected;
    };
    MenuState none;
    none.newSiteVisible = true;
    none.transferEnabled = true;

    MenuState site;
    site.newScaleEnabled = true;
    site.newBarnVisible = true;
    site.deleteEnabled = false;

    MenuState emptyRoom;
    emptyRoom.newScaleEnabled = true;
    emptyRoom.newPenVisible = true;
    emptyRoom.deleteEnabled = true;

    MenuState pen;
    pen.newScaleEnabled = true;

    MenuState scale;
    scale.newEnabled = false;
    scale.propertiesEnabled = true;
    scale.notesEnabled = true;
    scale.deleteEnabled = true;

    // The default state is also what several selected nodes expect.
    MenuState several;  // the starting state: nothing that needs one node

    MenuState otherFile = none;
    otherFile.openDefaultEnabled = true;
    otherFile.setCurrentAsDefaultEnabled = true;
    otherFile.transferEnabled = false;
    otherFile.commtestVisible = true;

    const Case cases[] = {
        {"nothing selected", {0, false, 0, false, true, false}, none},
        {"site with barns", {1, false, SiteLevel, true, true, false}, site},
        {"empty room", {1, false, RoomLevel, false, true, false}, emptyRoom},
        {"pen with scales", {1, false, PenLevel, true, true, false}, pen},
        {"scale", {1, true, 4, false, true, false}, scale},
        {"several nodes", {3, true, 4, false, true, false}, several},
        {"other data file, debug", {0, false, 0, false, false, true}, otherFile},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UpdateMenus(c.selection), c.expected) << c.name;
}

TEST(FileRulesTest, ConfigurationFollowsTheDataFile)
{
    // A data file with a matching .ini uses it; without one, temp.ini in the same folder is used.
    QTemporaryDir dir;
    const QString withIni = dir.filePath(QStringLiteral("Farm.pnd"));
    test::writeAll(dir.filePath(QStringLiteral("Farm.ini")), "[Scale 1]\n");
    EXPECT_EQ(configFileForDataFile(withIni), dir.filePath(QStringLiteral("Farm.ini")));
    EXPECT_EQ(configFileForDataFile(dir.filePath(QStringLiteral("Other.pnd"))), dir.filePath(QStringLiteral("temp.ini")));
    // A dot in a folder name is not taken as an extension, so ".ini" is appended.
    EXPECT_EQ(changeFileExt(QStringLiteral("/a.b/data"), QStringLiteral(".ini")), QStringLiteral("/a.b/data.ini"));
    EXPECT_EQ(changeFileExt(QStringLiteral("/x/data.pnt"), QStringLiteral(".ini")), QStringLiteral("/x/data.ini"));
    // The check ignores letter case.
    EXPECT_TRUE(isTempConfig(QStringLiteral("/x/TEMP.INI")));
    EXPECT_EQ(notesFileName(withIni, 12), dir.filePath(QStringLiteral("Scale12.txt")));
}

// The first adoption copies temp.ini to Barn.ini; a second adoption after temp.ini changes leaves
// Barn.ini as it was. A config that is not temp.ini is returned unchanged.
TEST(FileRulesTest, AdoptingATempConfigNeverOverwrites)
{
    QTemporaryDir dir;
    const QString temp = dir.filePath(QStringLiteral("temp.ini"));
    const QString data = dir.filePath(QStringLiteral("Barn.pnd"));
    test::writeAll(temp, "[Scale 1]\nNumber=1\n");
    EXPECT_EQ(adoptConfigForDataFile(temp, data), dir.filePath(QStringLiteral("Barn.ini")));
    EXPECT_EQ(test::readAll(dir.filePath(QStringLiteral("Barn.ini"))), QByteArray("[Scale 1]\nNumber=1\n"));
    test::writeAll(temp, "[Scale 9]\n");
    adoptConfigForDataFile(temp, data);
    EXPECT_EQ(test::readAll(dir.filePath(QStringLiteral("Barn.ini"))), QByteArray("[Scale 1]\nNumber=1\n"));
    const QString own = dir.filePath(QStringLiteral("Own.ini"));
    EXPECT_EQ(adoptConfigForDataFile(own, data), own);
}

TEST(FileRulesTest, BrowsedNamesGetTheFilterExtension)
{
    const QStringList data{QStringLiteral(".pnd"), QStringLiteral(".dat"), QString()};
    const QStringList ini{QStringLiteral(".ini"), QString()};
    struct Case {
        QString chosen;
        int filter;
        QStringList extensions;
        bool bareAllowed;
        std::optional<QString> expected;
    } cases[] = {
        {"/f/farm", 0, data, false, QStringLiteral("/f/farm.pnd")},
        {"/f/farm", 1, data, false, QStringLiteral("/f/farm.dat")},
        {"/f/farm", 2, data, false, std::nullopt},  // "All Files" takes no bare name
        {"/f/farm.pnd", 1, data, false, QStringLiteral("/f/farm.pnd")},
        {"/f/farm.db", 0, data, false, QStringLiteral("/f/farm.db")},  // dot third-last
        {"/f/farm.x", 0, data, false, QStringLiteral("/f/farm.x.pnd")},
        {"/f/setup", 0, ini, true, QStringLiteral("/f/setup.ini")},
        {"/f/setup", 1, ini, true, QStringLiteral("/f/setup")},
        {"", 0, ini, true, std::nullopt},
    };
    // The chosen filter's extension is added to a bare name; an empty extension takes a bare name
    // only when bareAllowed is set. "farm.x" gains ".pnd" where "farm.db" does not, and an empty
    // name gives nothing.
    for (const Case &c : cases)
        EXPECT_EQ(browsedFileName(c.chosen, c.filter, c.extensions, c.bareAllowed), c.expected) << c.chosen.toStdString();
}

TEST(ComPortsTest, DevicesAndEntriesMapBothWays)
{
    // Each ttySn becomes COM(n+1), with or without "/dev/"; numbered entries are ordered by number
    // (COM3 before COM11) and other devices follow.
    EXPECT_EQ(ComPorts::entriesForDevices({"/dev/ttyUSB0", "/dev/ttyS2", "ttyS0", "/dev/ttyS10"}),
              QStringList({"COM1", "COM3", "COM11", "/dev/ttyUSB0"}));
    EXPECT_EQ(ComPorts::entryForSettings(2, QString()), QStringLiteral("COM2"));
    EXPECT_EQ(ComPorts::entryForSettings(2, QStringLiteral("/dev/pts/4")), QStringLiteral("/dev/pts/4"));

    struct Case {
        QString entry;
        int port;
        QString device;
    } cases[] = {
        {"COM3", 3, ""},                   // a numbered port clears the device
        {"/dev/ttyUSB1", 2, "/dev/ttyUSB1"},  // a device keeps the number
        {"/dev/ttyS4", 5, ""},             // a built-in device is stored as its number
        {"COMX", 2, "/dev/old"},           // not a number: nothing changes
        {"", 2, "/dev/old"},
    };
    // Every case starts from port 2 and "/dev/old", so cases that must change nothing can be
    // checked.
    for (const Case &c : cases) {
        int port = 2;
        QString device = QStringLiteral("/dev/old");
        ComPorts::applyEntry(c.entry, port, device);
        EXPECT_EQ(port, c.port) << c.entry.toStdString();
        EXPECT_EQ(device, c.device) << c.entry.toStdString();
    }
}

TEST(GettextTest, CataloguesTranslateAndDamagedOnesAreRefused)
{
    // Lookups return the translation, or an empty string when the text is not in the catalogue.
    MoCatalog german;
    ASSERT_TRUE(german.load(catalogueFile(QStringLiteral("de"))));
    EXPECT_EQ(german.lookup("&File"), QStringLiteral("&Datei"));
    EXPECT_TRUE(german.lookup("no such text").isEmpty());

    QTemporaryDir dir;
    const QByteArray good = test::readAll(catalogueFile(QStringLiteral("de")));
    struct Case { const char *name; QByteArray bytes; } cases[] = {
        {"empty", QByteArray()},
        {"wrong magic", QByteArray(28, 'x')},
        {"cut short", good.left(good.size() / 2)},
        {"table past the end", good.left(20)},
    };
    // Every damaged catalogue must fail to load and leave the catalog empty.
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        test::writeAll(path, c.bytes);
        MoCatalog catalog;
        EXPECT_FALSE(catalog.load(path)) << c.name;
        EXPECT_TRUE(catalog.isEmpty()) << c.name;
    }
}

// The data file is locked only while records hold unsaved changes, and released once they are
// saved or discarded.
TEST(ChangesLockTest, UnsavedChangesKeepOtherRunsFromTheDataFile)
{
    const QTemporaryDir dir;
    AppState state;
    state.currentDataFile = dir.filePath(QStringLiteral("farm.pnd"));
    // Another run's attempt, with a lock file of its own as another process makes it.
    QLockFile otherRun(DataFileLock::lockFileName(state.currentDataFile));

    // With nothing modified, no lock is taken.
    followChanges(state);
    EXPECT_FALSE(state.changesLock.held());
    state.records.setModified(true);
    followChanges(state);
    EXPECT_TRUE(state.changesLock.held());
    // tryLock(0) returns at once, showing that another run cannot take the data file while the
    // changes are held.
    EXPECT_FALSE(otherRun.tryLock(0));

    state.records.setModified(false);  // saved or discarded
    followChanges(state);
    EXPECT_FALSE(state.changesLock.held());
    EXPECT_TRUE(otherRun.tryLock(0));
}
