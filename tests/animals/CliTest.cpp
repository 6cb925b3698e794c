/*
 * Runs the pondra-cli program as a child process over a temporary data folder and checks exit
 * codes, printed text and written files. The "animals" commands import fixed-width event lines,
 * summarize them, export CSV and back up. Failures must exit non-zero and name the table, file or
 * folder involved. The report test writes a tag row and three daily rows through the library, runs
 * the animal-performance report to PDF, and checks the result. It reads the text back with pdfText
 * and counts images with poppler's pdfimages.
 */
#include "AnimalFixture.h"
#include "animals/Performance.h"
#include "animals/TestControl.h"

#include "../reports/PdfText.h"

#include <QDir>
#include <QTemporaryDir>

namespace pondra::test {

namespace {

class AnimalsCliTest : public ::testing::Test {
protected:
    // Every call gets "animals --db <dir> --settings <dir>/settings.ini" in front of its
    // arguments, so all runs of a test share one data folder and settings file.
    ProcessResult animals(const QStringList &args)
    {
        return runProgram(QStringLiteral("pondra-cli"),
                          QStringList{QStringLiteral("animals"), QStringLiteral("--db"), dir.path(), QStringLiteral("--settings"),
                                      QDir(dir.path()).filePath(QStringLiteral("settings.ini"))}
                              + args);
    }
    // Absolute path of a file in the temporary folder.
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(AnimalsCliTest, ImportsSummarizesExportsAndBacksUp)
{
    const QDate day(2024, 3, 1);
    // Two visits by tag 77 on scale 4, at 8:00 for 90 seconds and at 9:00 for 30 seconds, as
    // fixed-width columns.
    writeAll(path(QStringLiteral("Events.dat")),
             QString::asprintf("  4 %15s %10lld %10lld %5d %5d %5d %5d\n  4 %15s %10lld %10lld %5d %5d %5d %5d\n", "77",
                               at(day, 8), at(day, 8) + 90, 3000, 2900, 1100, 0, "77", at(day, 9), at(day, 9) + 30, 2900,
                               2850, 1120, 0)
                 .toLatin1());
    // The second import of the same file must stage no visits, and summarizing again must not
    // double the day's row.
    for (int run = 0; run < 2; ++run) {
        ProcessResult imported = animals({QStringLiteral("import-events"), path(QStringLiteral("Events.dat"))});
        ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
        EXPECT_TRUE(imported.out.contains(run == 0 ? "Staged 2 visits" : "Staged 0 visits")) << imported.out.toStdString();
        ProcessResult summarized = animals({QStringLiteral("summarize")});
        ASSERT_EQ(summarized.exitCode, 0) << summarized.err.toStdString();
    }
    ProcessResult exported = animals({QStringLiteral("export-daily"), QStringLiteral("--out"), path(QStringLiteral("d.csv")),
                                      QStringLiteral("--units"), QStringLiteral("kg"), QStringLiteral("--date-format"),
                                      QStringLiteral("yyyy-MM-dd"), QStringLiteral("--no-header")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // The single daily line shows 2 visits and occupancy 120, the 90 and 30 seconds added
    // together, with a CRLF ending.
    EXPECT_EQ(readAll(path(QStringLiteral("d.csv"))),
              QByteArray("    4,    \"_000000000000077\", 000000000000077, 2024-03-01,      2,       120,    110.0,    1\r\n"));
    // Exporting to a file that already exists fails without --overwrite.
    ProcessResult again = animals({QStringLiteral("export-daily"), QStringLiteral("--out"), path(QStringLiteral("d.csv"))});
    EXPECT_NE(again.exitCode, 0) << "an existing file is kept unless --overwrite";

    // The "Event Data" group writes EVENTLOG.DB into the new bk folder.
    ProcessResult backup = animals({QStringLiteral("backup"), path(QStringLiteral("bk")), QStringLiteral("--group"),
                                    QStringLiteral("Event Data")});
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    EXPECT_TRUE(backup.out.contains("Files backed up successfully"));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("bk/EVENTLOG.DB"))));
}

// An empty "WeightUnits" means pounds for every reader: both exports come out as with --units lbs.
TEST_F(AnimalsCliTest, AnEmptyWeightUnitsSettingExportsPounds)
{
    const QDate day(2024, 3, 1);
    writeAll(path(QStringLiteral("Events.dat")),
             QString::asprintf("  4 %15s %10lld %10lld %5d %5d %5d %5d\n", "77", at(day, 8), at(day, 8) + 90, 3000, 2900,
                               1100, 0)
                 .toLatin1());
    // The settings file holds the key with an empty value, not a missing key.
    writeAll(path(QStringLiteral("settings.ini")), "[General]\nWeightUnits=\n");
    ASSERT_EQ(animals({QStringLiteral("import-events"), path(QStringLiteral("Events.dat"))}).exitCode, 0);
    ASSERT_EQ(animals({QStringLiteral("summarize")}).exitCode, 0);

    for (const QString &kind : {QStringLiteral("export-daily"), QStringLiteral("export-events")}) {
        // Exports one kind to a named file with no header, adding the given unit arguments, and
        // returns the file's bytes.
        auto exportAs = [&](const QString &file, const QStringList &units) {
            const ProcessResult result = animals(QStringList{kind, QStringLiteral("--out"), path(file),
                                                             QStringLiteral("--no-header")} + units);
            EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
            return readAll(path(file));
        };
        const QByteArray fromSetting = exportAs(kind + QStringLiteral("-setting.csv"), {});
        const QByteArray inPounds =
            exportAs(kind + QStringLiteral("-lbs.csv"), {QStringLiteral("--units"), QStringLiteral("lbs")});
        // Byte-for-byte equal output shows the empty setting is read exactly as --units lbs.
        EXPECT_EQ(fromSetting.toStdString(), inPounds.toStdString()) << kind.toStdString();
        // 242.0 is 110.0 × 2.2, so finding it, and not 110.0, tells pounds from kilograms.
        EXPECT_TRUE(fromSetting.contains("242.0")) << kind.toStdString() << ": " << fromSetting.toStdString();
        EXPECT_FALSE(fromSetting.contains("110.0")) << kind.toStdString();
    }
}

TEST_F(AnimalsCliTest, FailuresNameTheTableOrFolderAndExitNonZero)
{
    // Arguments for one run and a piece of text that must appear in its output.
    struct Case {
        QStringList args;
        QByteArray message;
    };
    // Each case fails differently: a name that is no animal table, and a verify in a folder with
    // no table files. Also a missing import file, an undo with no re-summarize file, a backup into
    // the data folder itself, and an unknown command.
    const QList<Case> cases = {
        {{QStringLiteral("verify"), QStringLiteral("Sows")}, "\"Sows\" is not an animal table"},
        {{QStringLiteral("verify"), QStringLiteral("PigTable")}, "PIGTABLE.DB"},
        {{QStringLiteral("import-events"), path(QStringLiteral("missing.dat"))}, "missing.dat"},
        {{QStringLiteral("undo-resummarize")}, "ReSumPigtable.db"},
        {{QStringLiteral("backup"), dir.path()}, "Backup/Restore Directory is same as the current Directory"},
        {{QStringLiteral("fold")}, "unknown command"},
    };
    for (const Case &c : cases) {
        const ProcessResult result = animals(c.args);
        EXPECT_NE(result.exitCode, 0) << c.args.join(' ').toStdString();
        // The message is looked for in both streams together, so either may carry it.
        EXPECT_TRUE((result.err + result.out).contains(c.message)) << (result.err + result.out).toStdString();
    }
}

// The animal performance report prints one animal's chosen sections, as the window's Print does.
TEST_F(AnimalsCliTest, ReportPrintsAnAnimalsPerformanceWithTheChosenSections)
{
    {
        // The database lives only in this block, so it is closed before the CLI opens the same
        // folder.
        AnimalDatabase db;
        db.SetAnimalDataPath(dir.path(), true);
        const QDate first(2024, 3, 1);
        // Animal "Crafted" with tag 4242 on scale 3, starting on the first day.
        postTagRow(db, std::nullopt, {3, QStringLiteral("4242"), QStringLiteral("Crafted"), first, {}, {}});
        // Weights 1000, 1040 and 1100 on days 0, 2 and 5 of the test.
        for (const auto &[offset, weight] : QList<QPair<int, int>>{{0, 1000}, {2, 1040}, {5, 1100}})
            saveDailyRow(db, std::nullopt, {3, QStringLiteral("Crafted"), QStringLiteral("4242"), first.addDays(offset), 0, 4,
                                            900, weight, 1});
    }
    // Runs the report for scale 3 in kilograms with the given sections, animal and PDF name.
    auto report = [&](const QString &sections, const QString &pdf, const QString &animal = QStringLiteral("Crafted")) {
        return runProgram(QStringLiteral("pondra-cli"),
                          {QStringLiteral("report"), QStringLiteral("animal-performance"), QStringLiteral("--db"), dir.path(),
                           QStringLiteral("--scale"), QStringLiteral("3"), QStringLiteral("--animal"), animal,
                           QStringLiteral("--weight-units"), QStringLiteral("kgs"), QStringLiteral("--sections"), sections,
                           QStringLiteral("--pdf"), path(pdf)});
    };
    // The charts are the report's only pictures.
    auto pictures = [&](const QString &pdf) {
        // pdfimages -list prints one line per image, each containing " image ".
        return runPoppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path(pdf)}).count(QStringLiteral(" image "));
    };

    const ProcessResult all = report(QStringLiteral("summary,daily,consumption,weight"), QStringLiteral("all.pdf"));
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_TRUE(all.out.contains("Wrote")) << all.out.toStdString();
    const QString text = pdfText(path(QStringLiteral("all.pdf")));
    // Days 0 to 5 make the 6 days on test. 1.667 matches the 10.0 kg gain from 100.0 to 110.0
    // spread over those 6 days.
    for (const char *expected : {"Animal: Crafted", "Feeder: 3", "Total Consumed:", "Days On Test:", "6", "Avg Daily Gain:",
                                 "1.667", "Occupancy", "110.0"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    // With every section there are two charts; daily alone has none and weight alone has one.
    EXPECT_EQ(pictures(QStringLiteral("all.pdf")), 2);

    ASSERT_EQ(report(QStringLiteral("daily"), QStringLiteral("daily.pdf")).exitCode, 0);
    const QString daily = pdfText(path(QStringLiteral("daily.pdf")));
    EXPECT_FALSE(daily.contains(QLatin1String("Total Consumed:"))) << daily.toStdString();
    EXPECT_TRUE(daily.contains(QLatin1String("Visits")));
    EXPECT_EQ(pictures(QStringLiteral("daily.pdf")), 0);
    ASSERT_EQ(report(QStringLiteral("weight"), QStringLiteral("weight.pdf")).exitCode, 0);
    EXPECT_EQ(pictures(QStringLiteral("weight.pdf")), 1);

    // An unknown animal and an unknown section both fail, each naming what was wrong.
    const ProcessResult unknown = report(QStringLiteral("summary"), QStringLiteral("x.pdf"), QStringLiteral("Nobody"));
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_TRUE(unknown.err.contains("\"Nobody\"")) << unknown.err.toStdString();
    const ProcessResult badSection = report(QStringLiteral("summary,pie"), QStringLiteral("x.pdf"));
    EXPECT_NE(badSection.exitCode, 0);
    EXPECT_TRUE(badSection.err.contains("--sections")) << badSection.err.toStdString();
    // Neither failing run leaves a PDF behind.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("x.pdf"))));
}

} // namespace pondra::test
