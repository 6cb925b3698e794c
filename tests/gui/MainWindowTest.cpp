/*
 * Drives the main window end to end through its actions against a fresh temporary folder. Before
 * each test the fixture writes a data file of three scales over two days into a "farm" subfolder
 * and points a settings file at it and at a configuration file beside it. start() then builds a
 * window that reads that settings file. Tests queue file choices, answers and texts on the
 * scripted dialogs, trigger an action, and then check the questions and errors recorded, the
 * window state, the location tree, which actions are enabled, and the files on disk.
 */
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/FileRules.h"
#include "app/Gettext.h"
#include "gui/ExceptionsDialog.h"
#include "gui/LocationTree.h"
#include "gui/MainFrm.h"
#include "model/IniFile.h"
#include "settings/SingleInstance.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::gui;

namespace {

// Both pens sit in a room named "Room 1" under different barns, so a lookup of "Room 1" by node()
// would find whichever comes first. The tests only look up barns, pens, sites and scales, whose
// names are unique.
const Location PenA{QStringLiteral("Farm"), QStringLiteral("Barn 1"), QStringLiteral("Room 1"), QStringLiteral("Pen A")};
const Location PenB{QStringLiteral("Farm"), QStringLiteral("Barn 2"), QStringLiteral("Room 1"), QStringLiteral("Pen B")};

// SetUp runs before every test, so each test starts from the same three scales and six records in
// a new folder.
class MainWindowTest : public ::testing::Test {
protected:
    // QTemporaryDir deletes the folder and everything the window wrote into it when the fixture is
    // destroyed.
    QTemporaryDir dir;
    test::ScriptedDialogs dialogs;
    QString defaultData, defaultConfig, settingsFile;

    void SetUp() override
    {
        // "farm" holds the default data and configuration files. "other" is left empty so a test
        // can check exactly what an action creates there.
        QDir(dir.path()).mkpath(QStringLiteral("farm"));
        QDir(dir.path()).mkpath(QStringLiteral("other"));
        defaultData = dir.filePath(QStringLiteral("farm/SorvikData.pnd"));
        defaultConfig = dir.filePath(QStringLiteral("farm/SorvikConfig.ini"));
        settingsFile = dir.filePath(QStringLiteral("settings.ini"));
        // With the default two days this writes six records: scales 1 and 2 in Pen A under Barn 1,
        // and scale 3 in Pen B under Barn 2. The counts of 6 and 4 checked later depend on this.
        writeData(defaultData, {{1, QStringLiteral("A1"), PenA}, {2, QStringLiteral("A2"), PenA}, {3, QStringLiteral("B1"), PenB}});
        // The configuration file is not created here; the window writes it at start-up. The
        // QSettings object syncs when it goes out of scope at the end of SetUp, so a window built
        // afterwards reads both names.
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("DefaultDataFileName"), defaultData);
        settings.setValue(QStringLiteral("ScaleIniFileName"), defaultConfig);
    }

    // One scale's number, description and place, written once per day by writeData.
    struct ScaleSpec {
        int number;
        QString description;
        Location location;
    };
    // Records are written day by day: day 0 for every scale, then day 1. Each day passes 45000
    // plus its index, so the two days' records differ.
    static void writeData(const QString &file, const QList<ScaleSpec> &scales, int days = 2)
    {
        TScaleRecords records;
        for (int day = 0; day < days; ++day)
            for (const ScaleSpec &s : scales)
                records.append(test::dayRecord(s.number, 45000 + day, s.description, s.location));
        records.SaveToFile(file);
    }

    // Each call gives the window its own QSettings on the fixture's settings file. A window
    // therefore sees whatever SetUp or an earlier window stored there.
    std::unique_ptr<TMainFrm> start(CommandLine args = {})
    {
        auto frm = std::make_unique<TMainFrm>(std::make_unique<QSettings>(settingsFile, QSettings::IniFormat), args);
        return frm;
    }

    // Searches the whole tree for an exact match and returns the first one. It returns nullptr
    // when nothing matches, which the tests use to show a node has gone.
    static QTreeWidgetItem *node(TMainFrm &frm, const QString &text)
    {
        const auto found = frm.tree().findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Every text must name an existing node, because node() returns nullptr otherwise. The first
    // text is then made current with NoUpdate, so the selection built here is not changed.
    static void select(TMainFrm &frm, const QStringList &texts)
    {
        frm.tree().clearSelection();
        for (const QString &text : texts)
            node(frm, text)->setSelected(true);
        // An empty list leaves nothing selected and does not touch the current item.
        if (!texts.isEmpty())
            frm.tree().setCurrentItem(node(frm, texts.first()), 0, QItemSelectionModel::NoUpdate);
    }
    static bool enabled(TMainFrm &frm, Command c) { return frm.action(c)->isEnabled(); }
};

TEST_F(MainWindowTest, StartupShowsTheDefaultFarm)
{
    auto frm = start();
    // "[*]" is Qt's placeholder for the modified mark. "(Default)" appears while the default data
    // file is open.
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("SorvikData.pnd[*] - Pondra - (Default)"));
    EXPECT_EQ(frm->statusPanel(0), QStringLiteral("Offline"));
    EXPECT_EQ(frm->statusPanel(1), QString());
    EXPECT_EQ(frm->statusPanel(2), defaultData);
    // One node per scale number, not per record: the six records give three nodes.
    EXPECT_EQ(LocationTree::scaleNodes(frm->tree()).size(), 3);
    // Refresh Data at start-up wrote the scales to the configuration file.
    const IniFile ini(defaultConfig);
    EXPECT_EQ(ini.readString(QStringLiteral("Scale 2"), QStringLiteral("Description")), QStringLiteral("A2"));
    // Disconnect stays disabled while the status reads Offline.
    EXPECT_FALSE(enabled(*frm, Command::Disconnect));
}

TEST_F(MainWindowTest, NoTwoEntriesOfAMenuShareAKeyboardLetter)
{
    auto frm = start();
    QList<QMenu *> menus = frm->findChildren<QMenu *>();
    // The pop-up menu is added explicitly so it is checked too. If it is also a child it is simply
    // checked twice.
    menus.append(frm->popupMenu());
    for (const QMenu *menu : menus)
        EXPECT_EQ(test::mnemonicClashes(*menu), QString()) << menu->title().toStdString();
}

TEST_F(MainWindowTest, CommandsFollowTheSelection)
{
    auto frm = start();
    // With nothing selected only site-level creation is offered.
    select(*frm, {});
    EXPECT_TRUE(frm->action(Command::NewSite)->isVisible());
    EXPECT_FALSE(enabled(*frm, Command::NewScale));
    EXPECT_FALSE(enabled(*frm, Command::Delete));

    // With a barn selected, New Room shows in place of New Site.
    select(*frm, {QStringLiteral("Barn 1")});
    EXPECT_TRUE(frm->action(Command::NewRoom)->isVisible());
    EXPECT_FALSE(frm->action(Command::NewSite)->isVisible());
    EXPECT_TRUE(enabled(*frm, Command::NewScale));
    EXPECT_FALSE(enabled(*frm, Command::Delete));  // it has rooms below it

    select(*frm, {QStringLiteral("A1")});
    EXPECT_TRUE(enabled(*frm, Command::Notes));
    EXPECT_TRUE(enabled(*frm, Command::Delete));
    EXPECT_FALSE(enabled(*frm, Command::NewScale));
    EXPECT_TRUE(frm->menuState().propertiesEnabled);
    // Scale Properties has its window: enabled for one scale, in the menu and the pop-up menu.
    EXPECT_TRUE(enabled(*frm, Command::ScaleProperties));
    EXPECT_EQ(frm->popupProperties()->isEnabled(), enabled(*frm, Command::ScaleProperties));
    // Installing a handler leaves the command enabled and keeps the pop-up entry in step with it.
    frm->setHandler(Command::ScaleProperties, [](TMainFrm &) {});
    EXPECT_TRUE(enabled(*frm, Command::ScaleProperties));
    EXPECT_TRUE(frm->popupProperties()->isEnabled());

    // Two scales in different barns: every single-scale command turns off.
    select(*frm, {QStringLiteral("A1"), QStringLiteral("B1")});
    EXPECT_FALSE(enabled(*frm, Command::Notes));
    EXPECT_FALSE(enabled(*frm, Command::Delete));
    EXPECT_FALSE(enabled(*frm, Command::ScaleProperties));
    EXPECT_FALSE(enabled(*frm, Command::NewScale));
}

TEST_F(MainWindowTest, DefaultFileAgainstAnotherFile)
{
    auto frm = start();
    // A no-op handler is installed first. The test then shows the command enabled with the default
    // file open and disabled once another file is open.
    frm->setHandler(Command::TransferData, [](TMainFrm &) {});
    EXPECT_FALSE(enabled(*frm, Command::OpenDefault));
    EXPECT_FALSE(enabled(*frm, Command::SetCurrentAsDefault));
    EXPECT_TRUE(enabled(*frm, Command::TransferData));

    const QString other = dir.filePath(QStringLiteral("other/Old.pnd"));
    writeData(other, {{5, QStringLiteral("Nursery"), PenB}});
    // The queued choice is what the Open file dialog returns.
    dialogs.files.append(UserDialogs::FileChoice{other, 0});
    frm->action(Command::Open)->trigger();
    // The file dialog starts in the folder of the data file that is currently open.
    EXPECT_EQ(dialogs.fileDialogStarts, QStringList({dir.filePath(QStringLiteral("farm"))}));
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(enabled(*frm, Command::OpenDefault));
    EXPECT_TRUE(enabled(*frm, Command::SetCurrentAsDefault));
    EXPECT_FALSE(enabled(*frm, Command::TransferData));
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Old.pnd[*] - Pondra"));
    EXPECT_EQ(frm->statusPanel(2), other);
    // No "Old.ini" beside it: the scales go to "temp.ini" in that folder.
    EXPECT_EQ(frm->state().currentConfigFile, dir.filePath(QStringLiteral("other/temp.ini")));
    EXPECT_EQ(IniFile(frm->state().currentConfigFile).readString(QStringLiteral("Scale 1"), QStringLiteral("Description")),
              QStringLiteral("Nursery"));
    EXPECT_EQ(LocationTree::scaleNodes(frm->tree()).size(), 1);

    // Going back to the default reloads its three scales, and the command disables itself again.
    frm->action(Command::OpenDefault)->trigger();
    EXPECT_EQ(frm->state().currentDataFile, defaultData);
    EXPECT_EQ(LocationTree::scaleNodes(frm->tree()).size(), 3);
    EXPECT_FALSE(enabled(*frm, Command::OpenDefault));
}

TEST_F(MainWindowTest, OpenOfADamagedFileShowsTheErrorAndKeepsWhatWasRead)
{
    auto frm = start();
    const QString damaged = dir.filePath(QStringLiteral("other/Damaged.pnd"));
    // One day for two scales gives two records.
    writeData(damaged, {{5, QStringLiteral("Nursery"), PenB}, {6, QStringLiteral("Grower"), PenB}}, 1);
    const QByteArray bytes = test::readAll(damaged);
    // After cutting the last 40 bytes, only one record can be read back, as the count of 1 below
    // shows.
    test::writeAll(damaged, bytes.left(bytes.size() - 40));
    dialogs.files.append(UserDialogs::FileChoice{damaged, 0});
    frm->action(Command::Open)->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1);
    // Either message is accepted, depending on where the cut falls.
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("Stream read error"))
                || dialogs.errors.first().contains(QStringLiteral("Invalid property value")))
        << dialogs.errors.first().toStdString();
    // The damaged file still becomes the current file, holding what could be read.
    EXPECT_EQ(frm->state().currentDataFile, damaged);
    EXPECT_EQ(frm->state().records.count(), 1);
    EXPECT_TRUE(node(*frm, QStringLiteral("Nursery")));
    EXPECT_FALSE(node(*frm, QStringLiteral("A1")));  // no node of the emptied list is left
}

TEST_F(MainWindowTest, OpenRefusesAFileThatIsNotADataFileAndChangesNothing)
{
    auto frm = start();
    const QString notes = dir.filePath(QStringLiteral("other/notes.txt"));
    test::writeAll(notes, "Feed delivery on Monday.\n");
    dialogs.files.append(UserDialogs::FileChoice{notes, 0});
    frm->action(Command::Open)->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().endsWith(QStringLiteral("\"%1\" is not a Pondra data file.").arg(notes)))
        << dialogs.errors.first().toStdString();
    EXPECT_EQ(frm->state().currentDataFile, defaultData);
    // The six default records stay loaded.
    EXPECT_EQ(frm->state().records.count(), 6);
    EXPECT_TRUE(node(*frm, QStringLiteral("A1")));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("other"))).entryList(QDir::Files), QStringList({"notes.txt"}))
        << "no animal tables beside it";
}

TEST_F(MainWindowTest, OpenDefaultAfterSaveAsReturnsToTheDefaultConfiguration)
{
    auto frm = start();
    IniFile config(defaultConfig);
    // Connection settings are written straight into the default configuration: ConnectType "2" for
    // each scale, and a phone number of "555" plus the scale number, so scale 1 gets "5551".
    for (const TScale &scale : frm->state().scales) {
        config.writeString(scale.SectionName, QStringLiteral("ConnectType"), QStringLiteral("2"));
        config.writeString(scale.SectionName, QStringLiteral("PhoneNumber"), QStringLiteral("555%1").arg(scale.Number));
    }
    config.save();
    const QString copy = dir.filePath(QStringLiteral("other/Copy.pnd"));
    dialogs.files.append(UserDialogs::FileChoice{copy, 0});
    frm->action(Command::SaveAs)->trigger();
    frm->action(Command::OpenDefault)->trigger();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(frm->state().currentDataFile, defaultData);
    EXPECT_EQ(frm->state().currentConfigFile, defaultConfig);
    // Returning to the default uses the stored configuration name, not one derived from the data
    // file's name.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("farm/SorvikData.ini"))));
    ASSERT_EQ(frm->state().scales.count(), 3);
    // The "2" written above reads back as Modem.
    EXPECT_EQ(frm->state().scales.at(0).Connection.ConnectType, TScaleConnection::Modem);
    EXPECT_EQ(frm->state().scales.at(0).Connection.PhoneNumber, QStringLiteral("5551"));
}

TEST_F(MainWindowTest, SaveAsWritesTheDataAndCarriesTheFeedSections)
{
    auto frm = start();
    IniFile config(defaultConfig);
    config.writeString(QStringLiteral("Feed 1"), QStringLiteral("Description"), QStringLiteral("Starter"));
    config.writeInteger(QStringLiteral("Feed 1"), QStringLiteral("Weight"), 30);
    config.save();
    // No extension is given here; the data file gets ".pnd" and the configuration ".ini".
    const QString copy = dir.filePath(QStringLiteral("other/Copy"));
    dialogs.files.append(UserDialogs::FileChoice{copy, 0});
    frm->action(Command::SaveAs)->trigger();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    // The target is new, so no overwrite question is asked.
    EXPECT_TRUE(dialogs.questionsAsked.isEmpty());
    EXPECT_EQ(frm->state().currentDataFile, copy + QStringLiteral(".pnd"));
    TScaleRecords written;
    written.LoadFromFile(copy + QStringLiteral(".pnd"));
    EXPECT_EQ(written.count(), 6);
    const IniFile copied(copy + QStringLiteral(".ini"));
    EXPECT_EQ(copied.readString(QStringLiteral("Scale 3"), QStringLiteral("Description")), QStringLiteral("B1"));
    EXPECT_EQ(copied.readString(QStringLiteral("Feed 1"), QStringLiteral("Description")), QStringLiteral("Starter"));
    // The copy is now current rather than the default, so Open Default becomes available.
    EXPECT_TRUE(enabled(*frm, Command::OpenDefault));
}

TEST_F(MainWindowTest, SaveAsOntoTheDefaultFileAsksFirst)
{
    auto frm = start();
    const QString other = dir.filePath(QStringLiteral("other/Old.pnd"));
    writeData(other, {{5, QStringLiteral("Nursery"), PenB}});
    dialogs.files.append(UserDialogs::FileChoice{other, 0});
    frm->action(Command::Open)->trigger();
    const QByteArray before = test::readAll(defaultData);
    dialogs.files.append(UserDialogs::FileChoice{defaultData, 0});
    // Answers are used in the order they are queued. Cancel turns down the overwrite.
    dialogs.answers.append(QMessageBox::Cancel);
    frm->action(Command::SaveAs)->trigger();
    EXPECT_EQ(dialogs.questionsAsked, QStringList({"Over-write the main data file?"}));
    // After the cancelled overwrite, the default file is byte for byte as before and the current
    // file is unchanged.
    EXPECT_EQ(test::readAll(defaultData), before);
    EXPECT_EQ(frm->state().currentDataFile, other);
}

TEST_F(MainWindowTest, SetCurrentAsDefaultAdoptsTheTempConfiguration)
{
    auto frm = start();
    const QString other = dir.filePath(QStringLiteral("other/Old.pnd"));
    writeData(other, {{5, QStringLiteral("Nursery"), PenB}});
    dialogs.files.append(UserDialogs::FileChoice{other, 0});
    frm->action(Command::Open)->trigger();
    // Before this the scales of Old.pnd live in "other/temp.ini", as another test shows.
    frm->action(Command::SetCurrentAsDefault)->trigger();
    const QString adopted = dir.filePath(QStringLiteral("other/Old.ini"));
    EXPECT_EQ(frm->state().currentConfigFile, adopted);
    EXPECT_EQ(IniFile(adopted).readString(QStringLiteral("Scale 1"), QStringLiteral("Description")), QStringLiteral("Nursery"));
    // The configuration name is stored in the settings at once.
    EXPECT_EQ(QSettings(settingsFile, QSettings::IniFormat).value(QStringLiteral("ScaleIniFileName")).toString(), adopted);
    EXPECT_EQ(frm->state().settings.DefaultDataFileName, other);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Old.pnd[*] - Pondra - (Default)"));
    // The current file is now the default, so the command disables itself.
    EXPECT_FALSE(enabled(*frm, Command::SetCurrentAsDefault));
    // The default data file name itself is stored when the program closes.
    frm->close();
    EXPECT_EQ(QSettings(settingsFile, QSettings::IniFormat).value(QStringLiteral("DefaultDataFileName")).toString(), other);
}

TEST_F(MainWindowTest, DraggingAPenToAnotherBarnRewritesItsScales)
{
    auto frm = start();
    frm->resize(800, 600);
    frm->show();
    QTreeWidgetItem *penA = node(*frm, QStringLiteral("Pen A"));
    // dropOn is given only the target, so the pen to drag is made the current item first.
    frm->tree().setCurrentItem(penA);
    test::dropOn(frm->tree(), node(*frm, QStringLiteral("Barn 2")));

    const IniFile ini(defaultConfig);
    for (const QString &section : {QStringLiteral("Scale 1"), QStringLiteral("Scale 2")}) {
        // The pen is dropped straight under a barn and takes the room level. Farm/Barn 1/Room
        // 1/Pen A becomes Barn "Barn 2" with Room "Pen A".
        EXPECT_EQ(ini.readString(section, QStringLiteral("Barn")), QStringLiteral("Barn 2"));
        EXPECT_EQ(ini.readString(section, QStringLiteral("Room")), QStringLiteral("Pen A"));
    }
    // Scale 3 was already in Barn 2 and keeps its pen.
    EXPECT_EQ(ini.readString(QStringLiteral("Scale 3"), QStringLiteral("Barn")), QStringLiteral("Barn 2"));
    EXPECT_EQ(ini.readString(QStringLiteral("Scale 3"), QStringLiteral("Pen")), QStringLiteral("Pen B"));
    EXPECT_FALSE(frm->state().records.Modified());  // the records keep their place until the next save

    // Saving the default file stamps the scales' new place on their records before writing them.
    frm->action(Command::Save)->trigger();
    TScaleRecords onDisk;
    onDisk.LoadFromFile(defaultData);
    // After the save every record shows Barn 2: the moved scales' records and scale 3's own.
    for (const TScaleRecord &record : onDisk)
        EXPECT_EQ(record.Barn, QStringLiteral("Barn 2")) << record.Number;
}

TEST_F(MainWindowTest, OpenKeepsTheConnectionSettingsOfTheFilesOwnConfiguration)
{
    auto frm = start();
    const QString other = dir.filePath(QStringLiteral("other/Dialled.pnd"));
    writeData(other, {{5, QStringLiteral("Far barn"), PenB}});
    IniFile own(dir.filePath(QStringLiteral("other/Dialled.ini")));
    // The file's own configuration holds only the number and the connection. Its description comes
    // from the data when the file is opened, as the last check shows.
    own.writeString(QStringLiteral("Scale 5"), QStringLiteral("Number"), QStringLiteral("5"));
    own.writeString(QStringLiteral("Scale 5"), QStringLiteral("ConnectType"), QStringLiteral("2"));
    own.writeString(QStringLiteral("Scale 5"), QStringLiteral("PhoneNumber"), QStringLiteral("5551234"));
    own.save();
    dialogs.files.append(UserDialogs::FileChoice{other, 0});
    frm->action(Command::Open)->trigger();
    ASSERT_EQ(frm->state().scales.count(), 1);
    EXPECT_EQ(frm->state().scales.at(0).Connection.PhoneNumber, QStringLiteral("5551234"));
    EXPECT_EQ(IniFile(own.path()).readString(QStringLiteral("Scale 5"), QStringLiteral("PhoneNumber")),
              QStringLiteral("5551234"));
    EXPECT_EQ(IniFile(own.path()).readString(QStringLiteral("Scale 5"), QStringLiteral("Description")),
              QStringLiteral("Far barn"));
}

TEST_F(MainWindowTest, DeletingAScaleMarksTheDataModified)
{
    auto frm = start();
    select(*frm, {QStringLiteral("B1")});
    // Yes answers the delete question.
    dialogs.answers.append(QMessageBox::Yes);
    frm->action(Command::Delete)->trigger();
    EXPECT_EQ(dialogs.questionsAsked,
              QStringList({"Delete the scale \"B1\"?  This will delete the scale and all associated data."}));
    EXPECT_TRUE(frm->isWindowModified()) << "the title marks the unsaved change";
    EXPECT_TRUE(frm->state().records.Modified());
    // Scale 3's two daily records are removed, leaving 6 - 2 = 4.
    EXPECT_EQ(frm->state().records.count(), 4);
    EXPECT_FALSE(node(*frm, QStringLiteral("B1")));
    // The scale's section is removed from the configuration as well.
    EXPECT_FALSE(IniFile(defaultConfig).hasSection(QStringLiteral("Scale 3")));
    EXPECT_FALSE(enabled(*frm, Command::Notes));  // until the next selection

    select(*frm, {QStringLiteral("A1")});
    // No keeps the scale and its node.
    dialogs.answers.append(QMessageBox::No);
    frm->action(Command::Delete)->trigger();
    EXPECT_TRUE(node(*frm, QStringLiteral("A1")));
}

TEST_F(MainWindowTest, ClosingWithChangesAsksSaveDiscardOrCancel)
{
    const QByteArray original = test::readAll(defaultData);
    struct Case {
        QMessageBox::StandardButton answer;
        bool staysOpen;
        bool written;
    } cases[] = {{QMessageBox::Cancel, true, false}, {QMessageBox::Discard, false, false}, {QMessageBox::Save, false, true}};
    for (const Case &c : cases) {
        // The file is restored each round, because the Save case rewrites it.
        test::writeAll(defaultData, original);
        auto frm = start();
        frm->show();
        select(*frm, {QStringLiteral("B1")});
        // The first answer confirms the delete; the second answers the question asked on close.
        // That is why the close question is read at index 1.
        dialogs.answers = {QMessageBox::Yes, c.answer};
        dialogs.questionsAsked.clear();
        frm->action(Command::Delete)->trigger();
        const bool closed = frm->close();
        EXPECT_EQ(dialogs.questionsAsked.value(1), QStringLiteral("Data has been modified, do you wish to save it?"));
        EXPECT_EQ(closed, !c.staysOpen) << c.answer;
        EXPECT_EQ(frm->isVisible(), c.staysOpen) << c.answer;
        TScaleRecords onDisk;
        onDisk.LoadFromFile(defaultData);
        // A saved file lost scale 3's two records. An unsaved one still holds all six.
        EXPECT_EQ(onDisk.count(), c.written ? 4 : 6) << c.answer;
    }
}

TEST_F(MainWindowTest, NewLocationsAndScales)
{
    auto frm = start();
    select(*frm, {});
    dialogs.texts = {QStringLiteral("Hill Farm")};
    // New Site selects the new node, so New Barn goes under it and New Scale under that barn.
    frm->action(Command::NewSite)->trigger();
    QTreeWidgetItem *site = node(*frm, QStringLiteral("Hill Farm"));
    ASSERT_TRUE(site);
    EXPECT_TRUE(site->isSelected());
    dialogs.texts = {QStringLiteral("Shed")};
    frm->action(Command::NewBarn)->trigger();
    dialogs.texts = {QStringLiteral("Weaner scale")};
    frm->action(Command::NewScale)->trigger();
    // The existing scales hold numbers 1 to 3, and the new scale is looked up as number 4.
    const int index = frm->state().scales.IndexOfNumber(4);
    ASSERT_GE(index, 0);
    // The scale was created at barn level, so its room and pen stay empty.
    EXPECT_EQ(frm->state().scales.at(index).location(), (Location{"Hill Farm", "Shed", "", ""}));
    EXPECT_EQ(IniFile(defaultConfig).readString(frm->state().scales.at(index).SectionName, QStringLiteral("Barn")),
              QStringLiteral("Shed"));

    // An empty location is deleted without a question, and disappears at the next rebuild anyway.
    for (const QString &name : {QStringLiteral("Empty Farm"), QStringLiteral("Unused Farm")}) {
        // Clearing the selection each time keeps the new site at the top level. After the loop the
        // last site made, "Unused Farm", is the one selected.
        select(*frm, {});
        dialogs.texts = {name};
        frm->action(Command::NewSite)->trigger();
    }
    // The selected empty site is deleted without a question.
    frm->action(Command::Delete)->trigger();
    EXPECT_FALSE(node(*frm, QStringLiteral("Unused Farm")));
    EXPECT_TRUE(dialogs.questionsAsked.isEmpty());
    // The rebuild keeps only locations that hold a scale. "Empty Farm" goes, while "Hill Farm"
    // stays because of its scale.
    frm->action(Command::RefreshData)->trigger();
    EXPECT_FALSE(node(*frm, QStringLiteral("Empty Farm")));
    EXPECT_TRUE(node(*frm, QStringLiteral("Hill Farm")));
}

TEST_F(MainWindowTest, PendingAlarmsAreShownUntilConfirmed)
{
    auto frm = start();
    // The pending alarms are read from this file in the data file's folder.
    const QString alarms = dir.filePath(QStringLiteral("farm/Exceptions.txt"));
    test::writeAll(alarms, "Scale 2: scale fault\n");
    QString shown;
    // The zero-delay timer fires inside the modal dialog's own event loop. It reads the text and
    // accepts the dialog so that ShowPendingAlarms can return.
    QTimer::singleShot(0, [&shown] {
        if (auto *dialog = qobject_cast<ExceptionsDialog *>(QApplication::activeModalWidget())) {
            shown = dialog->text()->toPlainText();
            dialog->accept();
        }
    });
    frm->ShowPendingAlarms();
    // The line's trailing newline is not part of the text shown.
    EXPECT_EQ(shown, QStringLiteral("Scale 2: scale fault"));
    // Confirming the dialog removes the file, so the alarms are not shown again.
    EXPECT_FALSE(QFileInfo::exists(alarms));
    frm->ShowPendingAlarms();  // nothing left: returns without a window
}

TEST_F(MainWindowTest, ArgumentTenClosesAfterStartup)
{
    CommandLine args;
    args.CloseAfterStartup = true;
    auto frm = start(args);
    frm->show();
    // One pass of the event queue, after which the window is expected hidden.
    QCoreApplication::processEvents();
    EXPECT_FALSE(frm->isVisible());
}

TEST_F(MainWindowTest, LanguageSwitchTranslatesTheOpenWindow)
{
    auto frm = start();
    // Language 2 gives the German texts checked below.
    ASSERT_TRUE(app::SelectLanguage(2));
    // Delivers the posted language-change events now, so the open window retranslates before the
    // checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(frm->action(Command::Open)->text(), QStringLiteral("Ö&ffnen..."));
    EXPECT_EQ(frm->menuBar()->actions().first()->text(), QStringLiteral("&Datei"));
    EXPECT_EQ(frm->statusPanel(0), QStringLiteral("Nicht verbunden"));
    EXPECT_EQ(frm->tree().headerItem()->text(1), QStringLiteral("Letzte Daten"));
    // The weight column's unit comes from the options, not from the translation alone.
    EXPECT_EQ(frm->tree().headerItem()->text(2), QStringLiteral("Gewicht (lb)")) << "the unit as Options names it";
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("SorvikData.pnd[*] - Pondra - (Standard)"));
    EXPECT_EQ(SingleInstance::alreadyRunningMessage(),
              QStringLiteral("Pondra läuft bereits. Diese zweite Instanz wird beendet."));

    EXPECT_FALSE(app::SelectLanguage(13));  // out of range: stays German
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(frm->menuBar()->actions().first()->text(), QStringLiteral("&Datei"));

    // The language setting is not undone by the fixture, so it is set back to English here.
    ASSERT_TRUE(app::SelectLanguage(0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(frm->menuBar()->actions().first()->text(), QStringLiteral("&File"));
}

} // namespace
