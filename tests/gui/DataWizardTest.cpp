/*
 * Drives the merge, extract, export and delete wizards page by page against a demo farm session,
 * checking their validation messages, the summary text and what each leaves in the session and on
 * disk. Each test opens a DemoSession, ticks scales and days through widgets found by object name,
 * advances with next() and ends with finish, which clicks Finish and waits on the JobBar's
 * finished signal because the work runs after the click. Scripted dialogs collect the errors shown
 * and answer the questions asked. pondra-cli reads back extracted files and produces the export to
 * compare against, and the last test cancels each wizard while its job runs and checks nothing
 * changed.
 */
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/Gettext.h"
#include "common/DayNumber.h"
#include "demo/DemoFarm.h"
#include "gui/framework/JobBar.h"
#include "gui/utilities/DataWizards.h"
#include "session/FarmSession.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::gui;

namespace {

// The day before today as a whole day number; the ten-day demo farm holds yesterday() - 9 up to
// yesterday(), as the merge counts show.
int yesterday() { return DayNumber::wholeDay(DayNumber::today()) - 1; }
// ISO date text for a day number, the form given to the CLI's --day option below.
QString isoDay(int day) { return DayNumber::toDate(day).toString(Qt::ISODate); }

// A demo farm of three scales over ten days, opened as a session.
class DemoSession {
public:
    // Writes the demo farm into a temporary folder, then opens and starts it as a session with an
    // empty command line; tests read its records right after.
    explicit DemoSession(int scales = 3, int days = 10, quint32 seed = 1)
    {
        demo::writeDemoFarm(farm.dir.path(), scales, days, seed);
        session = std::make_unique<FarmSession>(farm.settings(), CommandLine{});
        session->start();
    }
    // Counts records of one scale number on one whole day; in these tests 0 means the day is
    // absent and 1 present once.
    int count(int number, int day) const
    {
        int n = 0;
        for (const TScaleRecord &r : session->records())
            n += r.Number == number && DayNumber::wholeDay(r.Date) == day ? 1 : 0;
        return n;
    }
    test::FarmFolder farm;
    // Declared after farm, so the session is destroyed before the folder it opened.
    std::unique_ptr<FarmSession> session;
};

// Ticks rows by index, not scale number: row 0 is scale 1; the ASSERT_NE ends this helper, not the
// calling test.
void tickScales(DayWizard &wizard, const QList<int> &rows)
{
    auto *list = wizard.findChild<QListWidget *>(QStringLiteral("ScaleList"));
    ASSERT_NE(list, nullptr);
    for (int row : rows)
        list->item(row)->setCheckState(Qt::Checked);
}

// On the current date page: "Selected Dates" with exactly these days ticked.
void chooseDays(DayWizard &wizard, const QList<int> &days)
{
    // Each date item carries its day number in UserRole, so days are matched by number whatever
    // the shown text; days not listed are left as they were.
    QWizardPage *page = wizard.currentPage();
    page->findChild<QRadioButton *>(QStringLiteral("SelectedDates"))->setChecked(true);
    auto *dates = page->findChild<QListWidget *>(QStringLiteral("DateList"));
    for (int i = 0; i < dates->count(); ++i)
        if (days.contains(dates->item(i)->data(Qt::UserRole).toInt()))
            dates->item(i)->setCheckState(Qt::Checked);
}

// Finish on the last page, then waits for the work; returns whether the wizard was accepted.
bool finish(DayWizard &wizard)
{
    // The spies are made before the click so a signal emitted during it is counted; the wait is
    // capped at 20 seconds.
    EXPECT_EQ(wizard.currentId(), int(DayWizard::SummaryPage));
    QSignalSpy accepted(&wizard, &QDialog::accepted);
    QSignalSpy finished(&wizard.jobBar(), &JobBar::finished);
    wizard.button(QWizard::FinishButton)->click();
    EXPECT_TRUE(finished.wait(20000));
    return accepted.count() == 1;
}

TEST(DataWizards, MergeAddsExactlyTheChosenDaysAndKeepsTheFarmsOwn)
{
    DemoSession farm;
    test::FarmFolder other;
    demo::writeDemoFarm(other.dir.path(), 2, 14, 7);  // the same places and names, other weights
    const int before = farm.session->records().count();
    // The first record's day and 50th-percentile weight, to show later that the farm's own value
    // survives for a day both files hold.
    const double kept = farm.session->records().at(0).Date;
    const int keptWeight = farm.session->records().at(0).PercentileWeight(50);
    QSignalSpy records(farm.session.get(), &FarmSession::recordsChanged);

    test::ScriptedDialogs dialogs;
    auto *wizard = new MergeWizard(*farm.session);
    wizard->show();
    EXPECT_EQ(test::mnemonicClashes(*wizard), QString()); // Browse beside Qt's own Back and Next
    wizard->next();  // no file yet
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Please select a valid data file to merge in")});
    wizard->fileEdit()->setText(other.dataFile());
    wizard->next();
    ASSERT_EQ(wizard->currentId(), int(DayWizard::ScalesPage));
    wizard->next();  // nothing ticked
    EXPECT_EQ(dialogs.errors.last(), QStringLiteral("Please select one or more scales to merge in"));
    // Rows 0 and 1: scales 1 and 2.
    tickScales(*wizard, {0, 1});
    wizard->next();
    wizard->next();  // scale 1: all its 14 days
    chooseDays(*wizard, {yesterday() - 12, yesterday() - 13, yesterday()});  // scale 2: two new days, one held
    wizard->next();
    const QString summary = wizard->findChild<QLabel *>(QStringLiteral("Summary"))->text();
    // 17 = 14 days of scale 1 + 3 chosen days of scale 2; the farm already holds 10 + 1 = 11 of
    // them, so 4 + 2 = 6 are added.
    EXPECT_TRUE(summary.contains(QStringLiteral("17 records: 14 days of 2 scales"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("6 records will be added"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("11 days the farm's data already holds"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Only restoring a copy of the data file undoes the merge.")));
    ASSERT_TRUE(finish(*wizard));

    // Scale 1 gains its four older days, scale 2 the two it did not hold; the farm's days win.
    EXPECT_EQ(farm.session->records().count(), before + 4 + 2);
    EXPECT_EQ(farm.count(1, yesterday() - 13), 1);
    EXPECT_EQ(farm.count(2, yesterday() - 12), 1);
    // Scale 2 was not given yesterday() - 11, and scale 3 was not ticked, so neither gains a day.
    EXPECT_EQ(farm.count(2, yesterday() - 11), 0);
    EXPECT_EQ(farm.count(3, yesterday() - 12), 0);
    // The farm's record for the first record's scale and day after the merge; its weight must
    // still be the farm's.
    const int index = farm.session->records().IndexOfScaleDay(farm.session->records().at(0).Number, kept);
    EXPECT_EQ(farm.session->records().at(index).PercentileWeight(50), keptWeight);
    // After a merge the records stay modified, unlike after the delete below.
    EXPECT_TRUE(farm.session->records().Modified());
    EXPECT_GE(records.count(), 1);
}

TEST(DataWizards, ExtractWritesTheChosenDaysToANewFile)
{
    DemoSession farm;
    test::ScriptedDialogs dialogs;
    auto *wizard = new ExtractWizard(*farm.session);
    wizard->show();
    // Row 1 is scale 2.
    tickScales(*wizard, {1});
    wizard->next();
    chooseDays(*wizard, {yesterday(), yesterday() - 3});
    wizard->next();
    ASSERT_EQ(wizard->currentId(), int(DayWizard::TargetPage));
    EXPECT_EQ(test::mnemonicClashes(*wizard), QString()); // the file page beside the wizard's buttons
    // The farm's own data file is refused as a target.
    wizard->fileEdit()->setText(farm.farm.dataFile());
    wizard->next();
    EXPECT_EQ(dialogs.errors.last(), QStringLiteral("File name cannot be the same as the data file names"));
    const QString typed = farm.farm.dir.filePath(QStringLiteral("extract"));
    wizard->fileEdit()->setText(typed);
    // A name without suffix is taken with a notice through the error channel, and the file written
    // is typed + .dat.
    wizard->next();
    EXPECT_EQ(dialogs.errors.last(), QStringLiteral("added .dat"));
    ASSERT_TRUE(finish(*wizard));

    // pondra-cli dump prints the file's records as a JSON array, read back here.
    const test::ProcessResult dump = test::runProgram(QStringLiteral("pondra-cli"), {QStringLiteral("dump"), typed + ".dat"});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.constData();
    const QJsonArray written = QJsonDocument::fromJson(dump.out).array();
    ASSERT_EQ(written.size(), 2);
    QSet<int> days;
    for (const QJsonValue &r : written) {
        EXPECT_EQ(r[QStringLiteral("Number")].toInt(), 2);
        days.insert(int(r[QStringLiteral("Date")].toDouble()));
    }
    EXPECT_EQ(days, (QSet<int>{yesterday(), yesterday() - 3}));
    EXPECT_EQ(farm.count(2, yesterday()), 1);  // the farm keeps them
}

TEST(DataWizards, ExportEqualsTheCommandLineExportOfTheSameChoice)
{
    DemoSession farm;
    test::ScriptedDialogs dialogs;
    auto *wizard = new ExportWizard(*farm.session);
    wizard->show();
    const QString file = farm.farm.dir.filePath(QStringLiteral("wizard.csv"));
    wizard->fileEdit()->setText(file);
    wizard->next();
    wizard->next();  // no data type ticked
    EXPECT_EQ(dialogs.errors.last(), QStringLiteral("Please check the data type to export"));
    wizard->findChild<QCheckBox *>(QStringLiteral("Locations"))->setChecked(true);
    wizard->findChild<QCheckBox *>(QStringLiteral("Daily Data"))->setChecked(true);
    // Locations and Daily Data together give 129, the value passed to --groups below.
    EXPECT_EQ(wizard->groupMask(), 1 + 128);
    wizard->next();
    // Rows 0 and 2: scales 1 and 3.
    tickScales(*wizard, {0, 2});
    wizard->next();
    wizard->next();  // scale 1: all dates
    // Scale 3 keeps only the day before yesterday.
    chooseDays(*wizard, {yesterday() - 1});
    wizard->next();
    ASSERT_TRUE(finish(*wizard));

    const QString cliFile = farm.farm.dir.filePath(QStringLiteral("cli.csv"));
    // The same choice from the command line: every day of scale 1, and scale 3 on one day as
    // 3:date; the two files must match byte for byte.
    const test::ProcessResult cli = test::runProgram(
        QStringLiteral("pondra-cli"), {QStringLiteral("export"), farm.farm.dataFile(), cliFile, QStringLiteral("--groups"),
                                       QStringLiteral("129"), QStringLiteral("--scale"), QStringLiteral("1"),
                                       QStringLiteral("--day"), QStringLiteral("3:") + isoDay(yesterday() - 1)});
    ASSERT_EQ(cli.exitCode, 0) << cli.err.constData();
    const QByteArray written = test::readAll(file);
    // Finisher 1 and 3 belong to the ticked scales; Finisher 2 must be absent.
    EXPECT_TRUE(written.contains("\"Finisher 3\"") && written.contains("\"Finisher 1\""));
    EXPECT_FALSE(written.contains("\"Finisher 2\""));
    EXPECT_EQ(written, test::readAll(cliFile));
}

TEST(DataWizards, DeleteRemovesTheChosenDaysAndSaves)
{
    DemoSession farm;
    test::ScriptedDialogs dialogs;
    const int before = farm.session->records().count();
    auto *wizard = new DeleteWizard(*farm.session);
    wizard->show();
    tickScales(*wizard, {0, 1});
    wizard->next();
    wizard->next();  // scale 1: every day
    chooseDays(*wizard, {yesterday() - 2});
    wizard->next();
    // 11 records: scale 1's ten days plus scale 2's one chosen day.
    EXPECT_TRUE(wizard->findChild<QLabel *>(QStringLiteral("Summary"))->text().contains(QStringLiteral("11 records")));
    ASSERT_TRUE(finish(*wizard));

    EXPECT_EQ(farm.session->records().count(), before - 11);
    EXPECT_EQ(farm.count(2, yesterday() - 2), 0);
    EXPECT_EQ(farm.count(2, yesterday() - 1), 1);
    EXPECT_TRUE(farm.session->scales().ContainsNumber(1));  // configured without records
    TScaleRecords saved;
    // Loading the data file again shows the delete was saved, not only applied in the session.
    saved.LoadFromFile(farm.farm.dataFile());
    EXPECT_EQ(saved.count(), before - 11);
    EXPECT_FALSE(farm.session->records().Modified());
}

TEST(DataWizards, AnOpenWizardFollowsTheLanguage)
{
    DemoSession farm;
    test::ScriptedDialogs dialogs;
    auto *wizard = new ExportWizard(*farm.session);
    wizard->show();
    wizard->fileEdit()->setText(farm.farm.dir.filePath(QStringLiteral("out.csv")));
    wizard->next();
    ASSERT_EQ(wizard->currentId(), int(DayWizard::TypePage));
    auto *locations = wizard->findChild<QCheckBox *>(QStringLiteral("Locations"));
    auto *scales = wizard->findChild<QListWidget *>(QStringLiteral("ScaleList"));
    // Texts from a window title, the shown page, a checkbox, a page not shown, a list item built
    // from data, a context menu and Qt's own Next button, so each kind of retranslation is
    // checked.
    const auto texts = [&] {
        return QStringList{wizard->windowTitle(), wizard->currentPage()->title(), locations->text(),
                           wizard->page(DayWizard::FilePage)->title(), scales->item(0)->text(),
                           scales->findChild<QMenu *>()->actions().first()->text(),
                           wizard->button(QWizard::NextButton)->text()};
    };
    const QStringList english = texts();
    EXPECT_EQ(english, (QStringList{QStringLiteral("Export Data Wizard"), QStringLiteral("Select Data Type"),
                                    QStringLiteral("Locations"), QStringLiteral("Select File"),
                                    QStringLiteral("Scale 1 - Finisher 1"), QStringLiteral("Select &All"),
                                    QStringLiteral("&Next >")}));

    // Index 2 selects German here; the LanguageChange events are posted, so they are delivered
    // before the texts are read.
    ASSERT_TRUE(app::SelectLanguage(2));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Assistent: Daten exportieren"), QStringLiteral("Datenart wählen"),
                                    QStringLiteral("Standorte"), QStringLiteral("Datei wählen"),
                                    QStringLiteral("Waage 1 - Finisher 1"), QStringLiteral("Alle &auswählen"),
                                    QStringLiteral("&Weiter >")}));
    // Index 0 returns to English, and every text must match the first reading.
    ASSERT_TRUE(app::SelectLanguage(0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(texts(), english);
    delete wizard;
}

TEST(DataWizards, CancelInTheMiddleChangesNothing)
{
    // Sixty days give each job more work; run() checks the job is still running when Cancel is
    // clicked.
    DemoSession farm(3, 60);
    test::ScriptedDialogs dialogs;
    const QByteArray fileBefore = test::readAll(farm.farm.dataFile());
    const int before = farm.session->records().count();
    const QString target = farm.farm.dir.filePath(QStringLiteral("kept.dat"));
    // A target that already exists with known content, to show a cancelled extract or export
    // leaves it as it was and no .part file behind.
    test::writeAll(target, "old");

    // QPointer turns null if the wizard is deleted, showing that Cancel during the work does not
    // close it.
    auto run = [](DayWizard *wizard) {
        QPointer<DayWizard> alive(wizard);
        QSignalSpy finished(&wizard->jobBar(), &JobBar::finished);
        wizard->button(QWizard::FinishButton)->click();
        EXPECT_TRUE(wizard->jobBar().isRunning());
        wizard->button(QWizard::CancelButton)->click();  // Cancel while the work runs
        EXPECT_TRUE(finished.wait(20000));
        EXPECT_TRUE(alive);  // the wizard stays open
        delete wizard;
    };
    auto *remove = new DeleteWizard(*farm.session);
    remove->show();
    tickScales(*remove, {0, 1, 2});
    // One date page per ticked scale, three, then the summary page: four steps.
    for (int page = 0; page < 4; ++page)
        remove->next();
    run(remove);

    // Yes to the overwrite question the extract asks on leaving its file page.
    dialogs.answers = {QMessageBox::Yes};
    auto *extract = new ExtractWizard(*farm.session);
    extract->show();
    tickScales(*extract, {0});
    extract->next();
    extract->next();
    extract->fileEdit()->setText(target);
    extract->next();
    EXPECT_EQ(dialogs.questionsAsked.last(), QStringLiteral("File exists (%1). Do you want to over-write this file?").arg(target));
    run(extract);

    test::FarmFolder other;
    // Ninety days in the file to merge in, a longer job again.
    demo::writeDemoFarm(other.dir.path(), 2, 90, 5);
    auto *merge = new MergeWizard(*farm.session);
    merge->show();
    merge->fileEdit()->setText(other.dataFile());
    merge->next();
    tickScales(*merge, {0, 1});
    for (int page = 0; page < 3; ++page)
        merge->next();
    run(merge);

    dialogs.answers = {QMessageBox::Yes};
    auto *exporter = new ExportWizard(*farm.session);
    exporter->show();
    exporter->fileEdit()->setText(target);
    exporter->next();
    exporter->findChild<QCheckBox *>(QStringLiteral("Daily Data"))->setChecked(true);
    exporter->next();
    tickScales(*exporter, {0, 1, 2});
    for (int page = 0; page < 4; ++page)
        exporter->next();
    run(exporter);

    // After all four cancels the session, the data file and the existing target are as before.
    EXPECT_EQ(farm.session->records().count(), before);
    EXPECT_FALSE(farm.session->records().Modified());
    EXPECT_EQ(test::readAll(farm.farm.dataFile()), fileBefore);
    EXPECT_EQ(test::readAll(target), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(target + ".part"));
}

} // namespace
