// The Options dialog, the notes window and its report, the Exceptions window, About and the
// copy helpers.
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "../reports/PdfText.h"
#include "common/Error.h"
#include "app/Gettext.h"
#include "gui/AboutDialog.h"
#include "gui/HelpWindow.h"
#include "gui/CopyHelpers.h"
#include "gui/ExceptionsDialog.h"
#include "gui/NotesWindow.h"
#include "gui/OptionsDialog.h"
#include "reports/Report.h"
#include "settings/AppSettings.h"
#include "settings/PendingAlarms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardItemModel>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTemporaryDir>
#include <qcustomplot.h>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::gui;

namespace {

// Each test gets its own temporary folder and a ScriptedDialogs. The tests fill its queued answers
// and file choices, and read back the questions, errors and file-dialog start folders it recorded.
// Each test also gets an INI settings store inside that folder.
class WindowsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::ScriptedDialogs dialogs;
    // Members are built in declaration order, so dir exists before the store is given a path
    // inside it. The settings file goes away with the folder.
    QSettings store{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    // Notes windows look for their text files in this file's folder, so every notes file made here
    // lands in dir too.
    QString dataFile() const { return dir.filePath(QStringLiteral("SorvikData.pnd")); }
};

// The stored ComPort 2 names COM2, which the first list lacks: nothing is selected, and OK leaves
// the number as it was. Once COM2 is listed it is selected. Picking the device path at index 2
// then stores it in ComDevice while ComPort keeps 2.
TEST_F(WindowsTest, OptionsPortListKeepsAPortThatIsNotPresent)
{
    AppSettings settings;
    settings.ComPort = 2;
    OptionsDialog options(settings, store, false);
    options.setPortEntries({QStringLiteral("COM1"), QStringLiteral("COM3")});
    EXPECT_EQ(options.portList()->count(), 2);
    // With no entry current, the OK below must not change the stored port.
    EXPECT_EQ(options.portList()->currentIndex(), -1);
    options.accept();
    EXPECT_EQ(settings.ComPort, 2);

    options.setPortEntries({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB0")});
    EXPECT_EQ(options.portList()->currentText(), QStringLiteral("COM2"));
    options.portList()->setCurrentIndex(2);
    options.accept();
    EXPECT_EQ(settings.ComDevice, QStringLiteral("/dev/ttyUSB0"));
    // serialDevice() follows ComDevice here even though ComPort still holds 2.
    EXPECT_EQ(settings.serialDevice(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(settings.ComPort, 2);
}

TEST_F(WindowsTest, OptionsPortListShowsTheDeviceInUse)
{
    // A pseudo-terminal is not among the serial ports the system lists; it is still what the
    // program talks to, so it is listed and selected.
    AppSettings settings;
    settings.ComDevice = QStringLiteral("/dev/pts/7");
    OptionsDialog options(settings, store, false);
    options.setPortEntries({QStringLiteral("COM1")});
    // One listed port plus the device in use makes two entries.
    EXPECT_EQ(options.portList()->count(), 2);
    EXPECT_EQ(options.portList()->currentText(), QStringLiteral("/dev/pts/7"));
    options.accept();
    EXPECT_EQ(settings.serialDevice(), QStringLiteral("/dev/pts/7"));
}

// OK copies the controls into the AppSettings the dialog was given. Of what this test changes,
// only the two default file names reach the store at once.
TEST_F(WindowsTest, OptionsOkStoresTheControls)
{
    AppSettings settings;
    settings.ShowControllerStatus = true;
    OptionsDialog options(settings, store, false);
    options.weightUnits()->setCurrentIndex(options.weightUnits()->findData(QStringLiteral("kgs")));
    options.showControllerStatus()->setChecked(false);
    options.dataFileEdit()->setText(QStringLiteral("/farm/New.pnd"));
    options.configFileEdit()->setText(QStringLiteral("/farm/New.ini"));
    options.accept();
    EXPECT_EQ(settings.WeightUnits, QStringLiteral("kgs"));
    // The kgs unit gives a weight factor of 1.0.
    EXPECT_DOUBLE_EQ(settings.weightFactor(), 1.0);
    EXPECT_FALSE(settings.ShowControllerStatus);
    // The default files are stored at once; the rest waits for the program to close.
    EXPECT_EQ(store.value(QStringLiteral("DefaultDataFileName")).toString(), QStringLiteral("/farm/New.pnd"));
    EXPECT_EQ(store.value(QStringLiteral("ScaleIniFileName")).toString(), QStringLiteral("/farm/New.ini"));
    EXPECT_FALSE(store.contains(QStringLiteral("WeightUnits")));

    // A second dialog over fresh settings checks that Cancel keeps the defaults (lbs, language 0)
    // and undoes a live language switch.
    AppSettings untouched;
    OptionsDialog cancelled(untouched, store, false);
    cancelled.weightUnits()->setCurrentIndex(cancelled.weightUnits()->findData(QStringLiteral("kgs")));
    // Picking a language switches the interface at once; Cancel goes back to the one before.
    EXPECT_EQ(cancelled.language()->itemText(6), QStringLiteral("Français"));
    cancelled.language()->setCurrentIndex(6);
    // setCurrentIndex does not emit activated, which only a user's choice sends, so the signal is
    // emitted by hand to run the dialog's language switch.
    emit cancelled.language()->activated(6);
    // The language change arrives as a posted event. Sending it now lets the retranslated title be
    // checked without an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(cancelled.windowTitle(), QStringLiteral("Configuration des options"));
    // Retranslating the combo boxes must not lose the weight unit already picked.
    EXPECT_EQ(cancelled.weightUnits()->currentData().toString(), QStringLiteral("kgs"));
    cancelled.reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // Language 0 was active before the dialog, and reject puts it back.
    EXPECT_EQ(app::currentLanguage(), 0);
    EXPECT_EQ(cancelled.windowTitle(), QStringLiteral("Options Setup"));
    EXPECT_EQ(untouched.WeightUnits, QStringLiteral("lbs"));
    EXPECT_EQ(untouched.Language, 0);
}

// Three scripted file choices feed the three browse calls in order. Each holds a path without
// extension and the index of the filter picked.
TEST_F(WindowsTest, OptionsBrowseAppliesTheFileNameRules)
{
    AppSettings settings;
    OptionsDialog options(settings, store, false);
    dialogs.files = {UserDialogs::FileChoice{QStringLiteral("/farm/Main"), 0},
                     UserDialogs::FileChoice{QStringLiteral("/farm/Bare"), 2},
                     UserDialogs::FileChoice{QStringLiteral("/farm/Setup"), 0}};
    options.browseDataFile();
    // Filter 0 of the data dialog appends .pnd to the bare name.
    EXPECT_EQ(options.dataFileEdit()->text(), QStringLiteral("/farm/Main.pnd"));
    options.browseDataFile();  // "All Files" with no extension: not taken
    EXPECT_EQ(options.dataFileEdit()->text(), QStringLiteral("/farm/Main.pnd"));
    // The second dialog starts in the folder of the name already in the edit: /farm, from
    // /farm/Main.pnd.
    EXPECT_EQ(dialogs.fileDialogStarts.value(1), QStringLiteral("/farm")) << "the folder of the file named";
    options.browseConfigFile();
    // The config dialog's first filter appends .ini instead.
    EXPECT_EQ(options.configFileEdit()->text(), QStringLiteral("/farm/Setup.ini"));
}

// Three paths are checked. Cancel on an unchanged window asks nothing and writes nothing. OK
// writes the text at once. Closing a changed window asks one question, and the answer decides both
// the save and whether the window stays open.
TEST_F(WindowsTest, NotesAreSavedByOkOrAskedForBeforeTheyAreClosed)
{
    const QString file = dir.filePath(QStringLiteral("Scale4.txt"));
    {
        auto *notes = new NotesWindow(4, dataFile(), store, nullptr, QStringLiteral("Finisher 4"));
        EXPECT_EQ(notes->windowTitle(), QStringLiteral("Notes - Finisher 4"));
        EXPECT_TRUE(notes->editor()->toPlainText().isEmpty());
        notes->cancelButton()->click();  // nothing changed: no question, no file
        EXPECT_TRUE(dialogs.questionsAsked.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    {
        auto *notes = new NotesWindow(4, dataFile(), store);
        notes->editor()->setPlainText(QStringLiteral("Vaccinated\nGate sticks"));
        notes->okButton()->click();
        // The saved file ends with a newline that the editor text lacks.
        EXPECT_EQ(test::readAll(file), QByteArray("Vaccinated\nGate sticks\n"));
        EXPECT_TRUE(dialogs.questionsAsked.isEmpty());
    }
    // how labels the failure output, and closeBox chooses the window's close box over the Cancel
    // button. answer is the scripted reply, while saved and closed are the expected outcomes.
    struct Case {
        const char *how;
        bool closeBox;
        QMessageBox::StandardButton answer;
        bool saved, closed;
    } cases[] = {{"Cancel, then Save", false, QMessageBox::Save, true, true},
                 {"Cancel, then Discard", false, QMessageBox::Discard, false, true},
                 {"Cancel, then Cancel", false, QMessageBox::Cancel, false, false},
                 {"close box, then Save", true, QMessageBox::Save, true, true},
                 {"close box, then Cancel", true, QMessageBox::Cancel, false, false}};
    for (const Case &c : cases) {
        // Each case starts from the same one-line file and an empty question log.
        test::writeAll(file, "Old\n");
        dialogs.questionsAsked.clear();
        auto *notes = new NotesWindow(4, dataFile(), store);
        notes->show();
        // The file's trailing newline is not shown in the editor.
        EXPECT_EQ(notes->editor()->toPlainText(), QStringLiteral("Old"));
        // Appending marks the document modified, and that is what makes closing ask.
        notes->editor()->appendPlainText(QStringLiteral("New"));
        // One answer is queued for the single question each close asks.
        dialogs.answers = {c.answer};
        if (c.closeBox)
            notes->close();
        else
            notes->cancelButton()->click();
        EXPECT_EQ(dialogs.questionsAsked, QStringList({"Save changes?"})) << c.how;
        EXPECT_EQ(test::readAll(file), c.saved ? QByteArray("Old\nNew\n") : QByteArray("Old\n")) << c.how;
        EXPECT_EQ(notes->isVisible(), !c.closed) << c.how;
        // A window that stayed open is still modified. Clearing the flag lets it close without
        // asking a question for which no answer is queued.
        if (!c.closed) {
            notes->editor()->document()->setModified(false);
            notes->close();
        }
    }
}

// Two windows for the same scale number, with data files in different folders, read different
// Scale4.txt files. fileName reports the one next to its own data file.
TEST_F(WindowsTest, NotesFollowTheDataFileFolder)
{
    QTemporaryDir other;
    test::writeAll(other.filePath(QStringLiteral("Scale4.txt")), "Other folder\n");
    test::writeAll(dir.filePath(QStringLiteral("Scale4.txt")), "First folder\n");
    auto *first = new NotesWindow(4, dataFile(), store);
    auto *second = new NotesWindow(4, other.filePath(QStringLiteral("Elsewhere.pnd")), store);
    EXPECT_EQ(first->editor()->toPlainText(), QStringLiteral("First folder"));
    EXPECT_EQ(second->editor()->toPlainText(), QStringLiteral("Other folder"));
    EXPECT_EQ(second->fileName(), other.filePath(QStringLiteral("Scale4.txt")));
    first->close();
    second->close();
}

// The report is saved as a PDF and its extracted text is searched. It must hold the heading, a
// caption naming scale 7's notes file, and each non-empty line of the notes.
TEST_F(WindowsTest, NotesReportHoldsTitleCaptionAndLines)
{
    auto *notes = new NotesWindow(7, dataFile(), store);
    notes->editor()->setPlainText(QStringLiteral("Water line checked\nSort gate recalibrated\n\nNew feeder 12 May"));
    const QString pdf = dir.filePath(QStringLiteral("notes.pdf"));
    notes->notesReport().savePdf(pdf);
    notes->close();
    const QString text = test::pdfText(pdf);
    for (const char *expected : {"Pondra", "Notes - Scale7.txt", "Water line checked", "Sort gate recalibrated",
                                 "New feeder 12 May"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// Alarms stay on disk until the dialog is accepted: reject leaves the file, and accept removes it.
TEST_F(WindowsTest, ExceptionsOkRemovesTheAlarms)
{
    const PendingAlarms alarms(dir.path());
    alarms.append(QStringLiteral("Scale 3: scale fault"));
    {
        ExceptionsDialog shown(alarms);
        EXPECT_TRUE(shown.text()->toPlainText().contains(QStringLiteral("Scale 3: scale fault")));
        shown.reject();  // closed without OK: shown again next time
    }
    EXPECT_TRUE(alarms.exists());
    ExceptionsDialog confirmed(alarms);
    confirmed.accept();
    EXPECT_FALSE(alarms.exists());
}

TEST_F(WindowsTest, AboutNamesVersionAndPlatform)
{
    // The pattern asks for four dot-separated numbers, then For, then a platform name starting
    // with a non-space character.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+\\.\\d+\\.\\d+ For \\S")).match(AboutDialog::versionText()).hasMatch())
        << AboutDialog::versionText().toStdString();
}

// The help index must exist where the program looks for it. Showing it creates a visible
// QTextBrowser under the given owner, holding the page text styled by the shared sheet, and
// reports no error through the dialogs.
TEST_F(WindowsTest, HelpOpensTheShippedPages)
{
    ASSERT_TRUE(QFileInfo::exists(HelpWindow::indexFile())) << HelpWindow::indexFile().toStdString();
    QWidget owner;
    HelpWindow::show(&owner, QStringLiteral("index"));
    auto *browser = owner.findChild<QTextBrowser *>();
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Serial ports")));
    // The pages take their look from the shared style sheet.
    const QTextCursor heading = browser->document()->find(QStringLiteral("Pondra"));
    ASSERT_FALSE(heading.isNull());
    // This fixed colour can only come from the style sheet, so matching it shows the sheet was
    // applied to the page.
    EXPECT_EQ(heading.charFormat().foreground().color(), QColor(QStringLiteral("#00695c")));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// CopyGridText writes the header labels quoted and tab-separated, followed by unquoted data rows.
// CopyChart renders the plot to a bitmap file of the widget's size and throws Error when the file
// cannot be written.
TEST_F(WindowsTest, CopyHelpersWriteTableTextAndChartBitmap)
{
    // A 2×2 model with header labels and two data rows.
    QStandardItemModel table(2, 2);
    table.setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Weight")});
    table.setItem(0, 0, new QStandardItem(QStringLiteral("1/2/2024")));
    table.setItem(0, 1, new QStandardItem(QStringLiteral("101.5")));
    table.setItem(1, 0, new QStandardItem(QStringLiteral("1/3/2024")));
    table.setItem(1, 1, new QStandardItem(QStringLiteral("102.0")));
    const QString text = dir.filePath(QStringLiteral("grid.txt"));
    CopyGridText(table, text);
    const QString written = QString::fromUtf8(test::readAll(text));
    EXPECT_TRUE(written.startsWith(QStringLiteral("\"Date\"\t\"Weight\""))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("1/3/2024\t102.0")));

    QCustomPlot chart;
    chart.resize(300, 200);
    // Three points of y = x squared, with the axes rescaled to fit them.
    chart.addGraph()->setData({1, 2, 3}, {1, 4, 9});
    chart.rescaleAxes();
    const QString bitmap = dir.filePath(QStringLiteral("chart.bmp"));
    CopyChart(chart, bitmap);
    const QImage image(bitmap);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(300, 200));
    // The corner pixel lies outside the drawn graph, so it shows the white background.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    // No folder named missing exists under dir, so the write fails.
    EXPECT_THROW(CopyChart(chart, dir.filePath(QStringLiteral("missing/chart.bmp"))), Error);
}

} // namespace
