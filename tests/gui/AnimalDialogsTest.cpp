/*
 * Tests that drive the animal dialogs of the GUI much as a user would. Each test builds a fresh
 * AnimalFarm with staged and summarized visits and a started FarmSession. It sets widgets found by
 * their object names, clicks buttons and waits on the dialog's JobBar::finished signal. It then
 * checks the tables or files against what pondra-cli produces from the same starting tables.
 * test::ScriptedDialogs is shared within a test: it records each question and error shown, and its
 * answers list must be set before the click that asks, in the order the questions come.
 */
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/Gettext.h"
#include "animals/AnimalDatabase.h"
#include "animals/EventStaging.h"
#include "animals/Summarizer.h"
#include "common/DayNumber.h"
#include "gui/animals/AnimalExportDialog.h"
#include "gui/animals/BackupDialog.h"
#include "gui/animals/MaintenanceDialogs.h"
#include "gui/framework/JobBar.h"
#include "session/FarmSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::gui;

// Lets googletest print a QString that fails a comparison as quoted text.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Every row of a table as text, in a fixed order, so two databases can be compared.
QStringList rows(const AnimalDatabase &db, const QString &table, const QString &order)
{
    // Table and order are pasted into the SQL text rather than bound, so callers pass only the
    // fixed names used below.
    QSqlQuery query = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order), {}, table);
    QStringList all;
    while (query.next()) {
        QStringList fields;
        // Each column is turned into text and the row joined with '|', so a row whose first field
        // is 2 reads "2|…" and can be matched by a pattern.
        for (int i = 0; i < query.record().count(); ++i)
            fields << query.value(i).toString();
        all << fields.join(QLatin1Char('|'));
    }
    return all;
}
// Ordering by tag and entry time makes two databases with the same rows give equal lists whatever
// order the rows were written in.
QStringList events(const AnimalDatabase &db) { return rows(db, QStringLiteral("EventLog"), QStringLiteral("\"Tag No\", \"Entry Time\"")); }
// Daily rows are ordered by feeder, date and tag for the same reason.
QStringList daily(const AnimalDatabase &db) { return rows(db, QStringLiteral("PigTable"), QStringLiteral("feeder, date, tag")); }
int eventsOfScale(const AnimalDatabase &db, int scale)
{
    // Counts the events stored under a given "Pen No", which these tests use as the scale number.
    return db.value(QStringLiteral("SELECT count(*) FROM EventLog WHERE \"Pen No\" = ?"), {scale}, QStringLiteral("EventLog")).toInt();
}

// A farm whose animal tables hold `perDay` visits a day of three tagged pigs and one unknown
// animal on each of scales 1 and 2 over four days.
class AnimalFarm {
public:
    // The inner block destroys the AnimalDatabase used to fill the tables before FarmSession opens
    // the same folder.
    explicit AnimalFarm(int perDay = 4)
    {
        {
            AnimalDatabase db;
            db.SetAnimalDataPath(farm.dir.path(), true);
            QList<VisitEvent> visits;
            const qint64 start = DayNumber::toScaleSeconds(DayNumber::fromDate(QDate(2026, 11, 2)));
            for (int scale = 1; scale <= 2; ++scale)
                for (int day = 0; day < 4; ++day)
                    for (int n = 0; n < perDay; ++n) {
                        // Every fourth visit (n % 4 == 3) gets tag "0", the unknown animal; the
                        // others get 9000 + scale * 10 + n % 4, e.g. scale 2, n = 1 gives 9021, so
                        // each scale has three tagged pigs.
                        const QString tag = n % 4 == 3 ? QStringLiteral("0") : QString::number(9000 + scale * 10 + n % 4);
                        // Entries start one hour into each day, 400 seconds apart: day 1, n = 2
                        // gives start + 86400 + 3600 + 800.
                        const qint64 entry = start + day * 86400 + 3600 + n * 400;
                        // Exit is 120 seconds after entry; the value 900 + day * 8 + n % 7 differs
                        // by day and visit, e.g. day 3, n = 5 gives 929.
                        visits << VisitEvent{tag, entry, entry + 120, 2000, 1900, 900 + day * 8 + n % 7, scale, 0};
                    }
            // The staged events are summarized into the daily rows of PigTable, so both tables
            // hold data before the session opens.
            stageEvents(db, visits);
            Progress progress;
            SummarizeEvents(db, progress);
        }
        // The session is built from the farm's settings with an empty command line and must be
        // started before its tables are used.
        session = std::make_unique<FarmSession>(farm.settings(), CommandLine{});
        session->start();
    }
    QString path(const QString &name) const { return farm.dir.filePath(name); }
    // pondra-cli animals on a folder, with this farm's settings.
    test::ProcessResult cli(const QString &folder, const QStringList &args) const
    {
        // The fixed arguments select the animals command on the given folder with this farm's
        // settings file; the caller's arguments follow them.
        return test::runProgram(QStringLiteral("pondra-cli"), QStringList{QStringLiteral("animals"), QStringLiteral("--db"), folder,
                                                                          QStringLiteral("--settings"), farm.settingsFile()}
                                                                  + args);
    }
    // A copy of the animal tables in a folder of its own, for pondra-cli to work on.
    QString copyTables(const QString &name) const
    {
        const QString folder = path(name);
        QDir().mkpath(folder);
        // Both upper- and lower-case table extensions are copied. QFile::copy does not overwrite,
        // so the name should be a folder not used before.
        for (const QString &file : QDir(farm.dir.path()).entryList({QStringLiteral("*.DB"), QStringLiteral("*.db")}, QDir::Files))
            QFile::copy(QDir(farm.dir.path()).filePath(file), QDir(folder).filePath(file));
        return folder;
    }

    test::FarmFolder farm;
    std::unique_ptr<FarmSession> session;
};

// Clicks OK and waits for the work; returns whether the dialog closed accepted.
bool okAndWait(AnimalDialog &dialog)
{
    // Both spies are created before the click so signals raised during or right after it are
    // caught.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QSignalSpy finished(&dialog.jobBar(), &JobBar::finished);
    dialog.buttons()->button(QDialogButtonBox::Ok)->click();
    // Gives up after 20 seconds of waiting for the job to finish; accepted is then checked to have
    // been emitted exactly once.
    if (!finished.wait(20000))
        return false;
    return accepted.count() == 1;
}

void selectScales(RangePanel *range, int from, int to)
{
    // Switches to a selected range with only the scale criterion on, so tag and date limits never
    // narrow the result.
    range->findChild<QRadioButton *>(QStringLiteral("RangeSelected"))->setChecked(true);
    range->findChild<QCheckBox *>(QStringLiteral("ScaleCheck"))->setChecked(true);
    for (const char *name : {"TagCheck", "DateCheck"})
        range->findChild<QCheckBox *>(QLatin1String(name))->setChecked(false);
    range->findChild<QSpinBox *>(QStringLiteral("ScaleFrom"))->setValue(from);
    range->findChild<QSpinBox *>(QStringLiteral("ScaleTo"))->setValue(to);
}

// A daily export over all data is compared with the command line's, then an events export of scale
// 2 with zero tags included.
TEST(AnimalDialogs, ExportsWriteWhatTheCommandLineWrites)
{
    AnimalFarm farm;
    test::ScriptedDialogs dialogs;

    auto *daily = new AnimalExportDialog(*farm.session, AnimalExportDialog::Daily);
    daily->fileEdit()->setText(farm.path(QStringLiteral("daily.csv")));
    daily->rangePanel()->findChild<QRadioButton *>(QStringLiteral("RangeAll"))->setChecked(true);
    daily->findChild<QCheckBox *>(QStringLiteral("ZeroTags"))->setChecked(false);
    ASSERT_TRUE(okAndWait(*daily));
    // The command line reads the farm folder itself, after the dialog's export has finished.
    const test::ProcessResult cliDaily = farm.cli(farm.farm.dir.path(), {QStringLiteral("export-daily"), QStringLiteral("--out"),
                                                                         farm.path(QStringLiteral("cli-daily.csv"))});
    ASSERT_EQ(cliDaily.exitCode, 0) << cliDaily.err.constData();
    const QByteArray written = test::readAll(farm.path(QStringLiteral("daily.csv")));
    EXPECT_EQ(written.count('\n'), 1 + 2 * 3 * 4);  // the header and each tagged pig's days
    EXPECT_EQ(written, test::readAll(farm.path(QStringLiteral("cli-daily.csv"))));

    // An existing file is replaced only after the question; Cancel keeps the dialog and the file.
    auto *eventsDialog = new AnimalExportDialog(*farm.session, AnimalExportDialog::Events);
    QPointer<AnimalExportDialog> alive(eventsDialog);
    // Points the events export at the daily file just written, so the dialog must ask before
    // overwriting it.
    eventsDialog->fileEdit()->setText(farm.path(QStringLiteral("daily.csv")));
    dialogs.answers = {QMessageBox::Cancel};
    eventsDialog->buttons()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialogs.questionsAsked.last(), QStringLiteral("File exists.  Over-write?"));
    EXPECT_FALSE(eventsDialog->jobBar().isRunning());
    EXPECT_EQ(test::readAll(farm.path(QStringLiteral("daily.csv"))), written);

    eventsDialog->fileEdit()->setText(farm.path(QStringLiteral("events.csv")));
    selectScales(eventsDialog->rangePanel(), 2, 2);
    eventsDialog->findChild<QCheckBox *>(QStringLiteral("ZeroTags"))->setChecked(true);
    ASSERT_TRUE(okAndWait(*eventsDialog));
    const test::ProcessResult cliEvents = farm.cli(
        farm.farm.dir.path(), {QStringLiteral("export-events"), QStringLiteral("--out"), farm.path(QStringLiteral("cli-events.csv")),
                               QStringLiteral("--scale-from"), QStringLiteral("2"), QStringLiteral("--scale-to"),
                               QStringLiteral("2"), QStringLiteral("--zero-tags")});
    ASSERT_EQ(cliEvents.exitCode, 0) << cliEvents.err.constData();
    const QByteArray eventsWritten = test::readAll(farm.path(QStringLiteral("events.csv")));
    // Zero tags are kept, so the file holds a header line plus every event of scale 2, tag "0"
    // visits included.
    EXPECT_EQ(eventsWritten.count('\n'), 1 + eventsOfScale(farm.session->animals(), 2));
    EXPECT_EQ(eventsWritten, test::readAll(farm.path(QStringLiteral("cli-events.csv"))));
}

TEST(AnimalDialogs, DeleteMatchesTheCommandLineAndIsUndone)
{
    AnimalFarm farm;
    test::ScriptedDialogs dialogs;
    const QStringList before = events(farm.session->animals());
    ASSERT_GT(eventsOfScale(farm.session->animals(), 2), 0);
    // The copy is taken before the deletion so the command line starts from the same tables as the
    // dialog.
    const QString cliFolder = farm.copyTables(QStringLiteral("cli"));

    // Undo is disabled while nothing has been deleted yet.
    auto *remove = new DeleteDataDialog(*farm.session, AnimalTable::EventLog);
    EXPECT_FALSE(remove->undoButton()->isEnabled());
    selectScales(remove->rangePanel(), 2, 2);
    dialogs.answers = {QMessageBox::Yes};
    ASSERT_TRUE(okAndWait(*remove));
    EXPECT_EQ(dialogs.questionsAsked.last(), QStringLiteral("The selected data is about to be deleted.  Are you sure?"));
    const test::ProcessResult cli = farm.cli(cliFolder, {QStringLiteral("delete-events"), QStringLiteral("--scale-from"),
                                                         QStringLiteral("2"), QStringLiteral("--scale-to"), QStringLiteral("2")});
    ASSERT_EQ(cli.exitCode, 0) << cli.err.constData();
    AnimalDatabase cliDb;
    cliDb.SetAnimalDataPath(cliFolder, true);
    const QStringList left = events(farm.session->animals());
    EXPECT_EQ(eventsOfScale(farm.session->animals(), 2), 0);
    EXPECT_GT(eventsOfScale(farm.session->animals(), 1), 0);
    // Both the dialog and the command line must have deleted the same scale 2 events and kept the
    // scale 1 events.
    EXPECT_EQ(left, events(cliDb));
    EXPECT_EQ(daily(farm.session->animals()), daily(cliDb));  // the daily rows stay

    auto *undo = new DeleteDataDialog(*farm.session, AnimalTable::EventLog);
    // A new dialog offers undo, so the record of the last delete outlives the dialog that made it.
    ASSERT_TRUE(undo->undoButton()->isEnabled());
    dialogs.answers = {QMessageBox::Ok};
    QSignalSpy finished(&undo->jobBar(), &JobBar::finished);
    undo->undoButton()->click();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(dialogs.questionsAsked.last(), QStringLiteral("Continue to undo deletions?"));
    // Undo brings the event table back to every row it held before the delete.
    EXPECT_EQ(events(farm.session->animals()), before);
}

TEST(AnimalDialogs, ResummarizeRebuildsWhatTheCommandLineRebuilds)
{
    AnimalFarm farm;
    test::ScriptedDialogs dialogs;
    // Hand-edited daily rows of scale 1 are rebuilt from the events; scale 2 stays as edited.
    farm.session->animals().exec(QStringLiteral("UPDATE PigTable SET weight = 1, visits = 99"), {}, QStringLiteral("PigTable"));
    // Counts daily rows whose first field is 2, taken here as the rows of scale 2, which the
    // rebuild must leave as edited.
    const int scale2Rows = int(daily(farm.session->animals()).filter(QRegularExpression(QStringLiteral("^2\\|"))).size());
    ASSERT_GT(scale2Rows, 0);
    const QString cliFolder = farm.copyTables(QStringLiteral("cli"));
    auto *dialog = new ResummarizeDialog(*farm.session);
    selectScales(dialog->rangePanel(), 1, 1);
    dialogs.answers = {QMessageBox::Yes, QMessageBox::No};  // sure; no backup first
    ASSERT_TRUE(okAndWait(*dialog));
    const test::ProcessResult cli = farm.cli(cliFolder, {QStringLiteral("resummarize"), QStringLiteral("--scale-from"),
                                                         QStringLiteral("1"), QStringLiteral("--scale-to"), QStringLiteral("1")});
    ASSERT_EQ(cli.exitCode, 0) << cli.err.constData();
    AnimalDatabase cliDb;
    cliDb.SetAnimalDataPath(cliFolder, true);
    const QStringList rebuilt = daily(farm.session->animals());
    EXPECT_EQ(rebuilt, daily(cliDb));
    // Only rows that kept the edit still contain "|99|", so the count equals the scale 2 rows only
    // if every scale 1 row was rebuilt from its events.
    EXPECT_EQ(rebuilt.filter(QStringLiteral("|99|")).size(), scale2Rows) << "scale 2's edited rows stay";
}

TEST(AnimalDialogs, CancelInTheMiddleOfEachLongOperationChangesNothing)
{
    // With 400 visits a day the tables hold 2 × 4 × 400 = 3200 events, so each job is still
    // running when Cancel is clicked.
    AnimalFarm farm(400);
    test::ScriptedDialogs dialogs;
    // A backup of every table, then the live tables move on, so a restore would change them.
    const QString full = farm.path(QStringLiteral("full"));
    auto *backupAll = new BackupDialog(*farm.session, BackupDialog::Backup);
    backupAll->folderEdit()->setText(full);
    backupAll->checkAll();
    dialogs.answers = {QMessageBox::Yes};
    ASSERT_TRUE(okAndWait(*backupAll));
    // Scale 2 events are deleted after the full backup, so a completed restore would bring them
    // back and fail the checks below.
    farm.session->animals().exec(QStringLiteral("DELETE FROM EventLog WHERE \"Pen No\" = 2"), {}, QStringLiteral("EventLog"));
    const QStringList eventsBefore = events(farm.session->animals());
    const QStringList dailyBefore = daily(farm.session->animals());
    const QString older = farm.path(QStringLiteral("older"));
    QDir().mkpath(older);
    // The older folder already holds an EVENTLOG.DB with the text "old", so a backup there must
    // overwrite it and a cancelled one must leave it.
    test::writeAll(QDir(older).filePath(QStringLiteral("EVENTLOG.DB")), "old");
    const QString kept = farm.path(QStringLiteral("kept.csv"));
    test::writeAll(kept, "old");

    auto cancelled = [&](AnimalDialog *dialog, QList<QMessageBox::StandardButton> answers) {
        QPointer<AnimalDialog> alive(dialog);
        // Backup dialogs may have no RangeAll button; findChild then returns null and the range is
        // left alone.
        if (auto *all = dialog->findChild<QRadioButton *>(QStringLiteral("RangeAll")))
            all->setChecked(true);
        dialogs.answers = answers;
        QSignalSpy finished(&dialog->jobBar(), &JobBar::finished);
        dialog->buttons()->button(QDialogButtonBox::Ok)->click();
        // The job must run in the background, or Cancel could not interrupt it.
        EXPECT_TRUE(dialog->jobBar().isRunning());
        dialog->buttons()->button(QDialogButtonBox::Cancel)->click();  // asks the work to stop
        EXPECT_TRUE(finished.wait(30000));
        EXPECT_TRUE(alive) << "the dialog stays open";
        // The dialog is deleted through the QPointer once it is known to be still open.
        delete alive.data();
    };
    cancelled(new DeleteDataDialog(*farm.session, AnimalTable::EventLog), {QMessageBox::Yes});
    cancelled(new ResummarizeDialog(*farm.session), {QMessageBox::Yes, QMessageBox::No});
    auto *exporter = new AnimalExportDialog(*farm.session, AnimalExportDialog::Events);
    exporter->fileEdit()->setText(kept);
    cancelled(exporter, {QMessageBox::Ok});
    auto *backup = new BackupDialog(*farm.session, BackupDialog::Backup);
    backup->folderEdit()->setText(older);
    backup->checkAll();
    // YesToAll answers every overwrite question for the files already in the folder.
    cancelled(backup, {QMessageBox::YesToAll});
    auto *restore = new BackupDialog(*farm.session, BackupDialog::Restore);
    restore->folderEdit()->setText(full);
    restore->checkAll();
    cancelled(restore, {QMessageBox::YesToAll});

    // After all five cancelled jobs the database is open, both tables and both old files are as
    // before, and no ".part" file remains in the farm folder.
    EXPECT_TRUE(farm.session->animals().isOpen());
    EXPECT_EQ(events(farm.session->animals()), eventsBefore);
    EXPECT_EQ(daily(farm.session->animals()), dailyBefore);
    EXPECT_EQ(test::readAll(kept), QByteArray("old"));
    EXPECT_EQ(QDir(older).entryList(QDir::Files), QStringList{QStringLiteral("EVENTLOG.DB")});
    EXPECT_EQ(test::readAll(QDir(older).filePath(QStringLiteral("EVENTLOG.DB"))), QByteArray("old"));
    EXPECT_TRUE(QDir(farm.farm.dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
}

TEST(AnimalDialogs, AnOpenDialogFollowsTheLanguage)
{
    AnimalFarm farm;
    auto *dialog = new DeleteDataDialog(*farm.session, AnimalTable::EventLog);
    dialog->show();
    auto *scale = dialog->findChild<QCheckBox *>(QStringLiteral("ScaleCheck"));
    const auto texts = [&] { return QStringList{dialog->windowTitle(), dialog->undoButton()->text(), scale->text()}; };
    const QStringList english = texts();
    EXPECT_EQ(english, (QStringList{QStringLiteral("Delete Event Data"), QStringLiteral("&Undo last Delete"), QStringLiteral("&Scale")}));
    // Language 2 gives the German texts checked below; posted LanguageChange events are delivered
    // at once so the open dialog retranslates before its texts are read.
    ASSERT_TRUE(app::SelectLanguage(2));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Besuchsdaten löschen"), QStringLiteral("Letztes Löschen &rückgängig"),
                                    QStringLiteral("&Waage")}));
    // Switching back to language 0 must restore the exact English texts.
    ASSERT_TRUE(app::SelectLanguage(0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(texts(), english);
    delete dialog;
}

TEST(AnimalDialogs, BackupShowsWhereAndRestoreBringsTheTablesBack)
{
    AnimalFarm farm;
    test::ScriptedDialogs dialogs;
    const QStringList before = events(farm.session->animals());
    const QString folder = farm.path(QStringLiteral("backup"));

    auto *backup = new BackupDialog(*farm.session, BackupDialog::Backup);
    // The farm folder itself is refused as the backup folder.
    backup->folderEdit()->setText(farm.farm.dir.path());
    backup->groupList()->item(3)->setCheckState(Qt::Checked);  // "Event Data"
    backup->buttons()->button(QDialogButtonBox::Ok)->click();
    // The spy is created after the click, so the finish of the refused job is expected to arrive
    // later, and the wait catches it.
    QSignalSpy failed(&backup->jobBar(), &JobBar::finished);
    ASSERT_TRUE(failed.wait(20000));
    EXPECT_EQ(dialogs.errors.last(), QStringLiteral("Backup/Restore Directory is same as the current Directory"));

    // Browse takes the scripted file choice and shows the folder with native separators.
    dialogs.files = {UserDialogs::FileChoice{folder, 0}};
    backup->findChild<QPushButton *>(QStringLiteral("Browse"))->click();
    EXPECT_EQ(backup->folderEdit()->text(), QDir::toNativeSeparators(folder));
    dialogs.answers = {QMessageBox::Yes};  // create the folder
    ASSERT_TRUE(okAndWait(*backup));
    // The folder is remembered for the next backup.
    auto *next = new BackupDialog(*farm.session, BackupDialog::Backup);
    // A new backup dialog starts with the folder used last, in the form it was stored.
    EXPECT_EQ(next->folderEdit()->text(), folder);
    delete next;
    EXPECT_EQ(dialogs.questionsAsked.last(), QStringLiteral("Directory does not exist.  Create it?"));
    // Only the event data group was checked, so one file is backed up, and the message names the
    // folder.
    EXPECT_TRUE(dialogs.errors.last().startsWith(QStringLiteral("Files backed up successfully\n\n1 files ")));
    EXPECT_TRUE(dialogs.errors.last().contains(QDir::toNativeSeparators(folder)));
    const test::ProcessResult cli = farm.cli(farm.farm.dir.path(), {QStringLiteral("backup"), farm.path(QStringLiteral("cli-backup")),
                                                                    QStringLiteral("--group"), QStringLiteral("3")});
    ASSERT_EQ(cli.exitCode, 0) << cli.err.constData();
    // The command line's backup of group 3 must yield the same file names as the dialog's.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QDir(farm.path(QStringLiteral("cli-backup"))).entryList(QDir::Files));

    farm.session->animals().exec(QStringLiteral("DELETE FROM EventLog"), {}, QStringLiteral("EventLog"));
    auto *restore = new BackupDialog(*farm.session, BackupDialog::Restore);
    restore->folderEdit()->setText(folder);
    EXPECT_TRUE(restore->groupList()->item(3)->text().startsWith(QStringLiteral("Event Data (")));
    // The backup holds no daily data, so checking group 2 is undone and an error is shown.
    restore->groupList()->item(2)->setCheckState(Qt::Checked);  // no daily data in the backup
    EXPECT_EQ(restore->groupList()->item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialogs.errors.last(), QStringLiteral("Restore file does not exist"));
    restore->groupList()->item(3)->setCheckState(Qt::Checked);
    dialogs.answers = {QMessageBox::Yes};
    // A completed restore reopens the animal tables, and the session signals it exactly once.
    QSignalSpy reopened(farm.session.get(), &FarmSession::animalsChanged);
    ASSERT_TRUE(okAndWait(*restore));
    EXPECT_TRUE(dialogs.questionsAsked.last().startsWith(QStringLiteral("Restore file (")));
    EXPECT_EQ(reopened.count(), 1);
    EXPECT_EQ(events(farm.session->animals()), before);
}

TEST(AnimalDialogs, TableRepairListsTheTablesAndSaysWhatItFoundAndDid)
{
    AnimalFarm farm;
    test::ScriptedDialogs dialogs;
    const QStringList before = daily(farm.session->animals());
    auto *repair = new TableRepairDialog(*farm.session);
    QStringList listed;
    for (int i = 0; i < repair->tableList()->count(); ++i)
        listed << repair->tableList()->itemText(i);
    EXPECT_TRUE(listed.contains(QStringLiteral("PIGTABLE.DB")) && listed.contains(QStringLiteral("EVENTLOG.DB"))) << listed.join(' ').toStdString();
    // The table list opens on ErrorLog.DB; choosing PIGTABLE.DB sets the path and the record and
    // field counts shown.
    EXPECT_EQ(repair->tableList()->currentText(), QStringLiteral("ErrorLog.DB"));
    repair->tableList()->setCurrentText(QStringLiteral("PIGTABLE.DB"));
    EXPECT_EQ(repair->tablePath(), farm.session->animals().filePath(AnimalTable::PigTable));
    EXPECT_EQ(repair->findChild<QLabel *>(QStringLiteral("Records:"))->text(), QString::number(before.size()));
    EXPECT_EQ(repair->findChild<QLabel *>(QStringLiteral("Fields:"))->text(), QStringLiteral("9"));

    QSignalSpy finished(&repair->jobBar(), &JobBar::finished);
    // Verify and rebuild share one spy; each wait catches the next finished signal.
    repair->verify();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(repair->messagePanel()->text(), QStringLiteral("Verification Successful. Table has no errors."));
    repair->rebuild();
    ASSERT_TRUE(finished.wait(20000));
    // Only the first two lines of the message are compared; the rebuild keeps every row and leaves
    // the old table as Backup.Db in the farm folder.
    EXPECT_EQ(repair->messagePanel()->text().section(QLatin1Char('\n'), 0, 1),
              QStringLiteral("Rebuild was successful.\n%1 rows kept, 0 repeating a key left out; the table as it was is kept as %2.")
                  .arg(before.size())
                  .arg(QDir::toNativeSeparators(farm.path(QStringLiteral("Backup.Db")))));
    EXPECT_TRUE(farm.session->animals().isOpen());
    EXPECT_EQ(daily(farm.session->animals()), before);

    // A table in another folder, chosen by its file.
    const QString other = farm.copyTables(QStringLiteral("other"));
    // byDirectory takes its table from the scripted file choice, here a copy in another folder.
    dialogs.files = {UserDialogs::FileChoice{QDir(other).filePath(QStringLiteral("EVENTLOG.DB")), 0}};
    repair->byDirectory();
    EXPECT_EQ(repair->tablePath(), QDir(other).filePath(QStringLiteral("EVENTLOG.DB")));
    delete repair;
}

} // namespace
