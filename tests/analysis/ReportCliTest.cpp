// pondra-cli report, run as the real program on a demo farm.
#include "analysis/GridText.h"
#include "analysis/Inventory.h"
#include "analysis/RoomMonitor.h"
#include "common/DayNumber.h"
#include "demo/DemoFarm.h"
#include "model/ScaleList.h"

#include "../reports/PdfText.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;

namespace {

// Writes one demo farm into a temporary folder for the whole suite and runs pondra-cli report
// against its configuration and data file.
class ReportCli : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held in a static pointer so the folder lives from the suite's first test to its last. It
        // is deleted with its files in TearDownTestSuite.
        folder = new QTemporaryDir;
        // Done once per suite, so every test reads the same farm and a test that changes a file
        // must restore it.
        demo::writeDemoFarm(folder->path(), 3, 40, 11);
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    // Path of a file inside the suite's temporary farm folder.
    static QString path(const char *name) { return QDir(folder->path()).filePath(QString::fromUtf8(name)); }

    static test::ProcessResult report(const QStringList &args)
    {
        // The case's own arguments come first, then the demo configuration, the data file and the
        // fixed kgs, F and Gallons units, so every run uses the same units.
        return test::runProgram(QStringLiteral("pondra-cli"),
                                QStringList{QStringLiteral("report")} + args
                                    + QStringList{QStringLiteral("--config"), path("SorvikConfig.ini"),
                                                  QStringLiteral("--data"), path("SorvikData.pnd"),
                                                  QStringLiteral("--weight-units"), QStringLiteral("kgs"),
                                                  QStringLiteral("--temp-units"), QStringLiteral("F"),
                                                  QStringLiteral("--water-units"), QStringLiteral("Gallons")});
    }

    // The scales of the demo farm with their records, combined, as the report selects them.
    static TScaleList selected(const QList<int> &numbers)
    {
        // Loads the same files the program reads, takes the scales in the order given, attaches
        // each one's records and combines them. This lets the core's tables be compared with the
        // program's output.
        TScaleRecords records;
        records.LoadFromFile(path("SorvikData.pnd"));
        TScaleList all;
        all.LoadFromIni(path("SorvikConfig.ini"));
        TScaleList list;
        for (int number : numbers) {
            TScale scale = all.at(all.IndexOfNumber(number));
            TScaleList::LoadScaleRecords(scale, records);
            list.append(scale);
        }
        list.CombineScales();
        return list;
    }

    static QTemporaryDir *folder;
};
QTemporaryDir *ReportCli::folder = nullptr;

QString firstLine(const QByteArray &out)
{
    // Everything before the first line break, which is the header row of a text report.
    return QString::fromUtf8(out.left(out.indexOf('\n')));
}

} // namespace

TEST_F(ReportCli, EveryAnalysisPrintsItsTable)
{
    struct Case {
        QStringList args;
        const char *header;
    } cases[] = {
        {{QStringLiteral("distribution"), QStringLiteral("--data-type"), QStringLiteral("hits")},
         "\"Series\"\t\"Weight (kgs)\"\t\"Hits\""},
        {{QStringLiteral("growth"), QStringLiteral("--percentiles"), QStringLiteral("10,90")},
         "\"Date \"\t\"Median\"\t\"Heavies\"\t\"Lights\"\t\"Custom 10%\"\t\"Custom 90%\""},
        {{QStringLiteral("market"), QStringLiteral("--data-type"), QStringLiteral("percent")},
         "\"Date \"\t\"% Under\"\t\"% OK\"\t\"% Over\""},
        {{QStringLiteral("daily-summary")}, "\"Group\"\t\"Inventory\""},
        {{QStringLiteral("traffic"), QStringLiteral("--data-type"), QStringLiteral("hits")},
         "\"Date \"\t\"Total\"\t\"Grp 0\"\t\"Grp 1\"\t\"Grp 2\"\t\"Grp 3\"\t\"Grp 4\""},
        {{QStringLiteral("data-view"), QStringLiteral("--increment"), QStringLiteral("2")},
         "\"Weight\"\t\"Hits\"\t\"Percentage\"\t\"Est. Inv.\""},
        {{QStringLiteral("room"), QStringLiteral("--chart-type"), QStringLiteral("hourly"), QStringLiteral("--display"),
          QStringLiteral("1day")},
         "\"Date \"\t\"Inventory\"\t\"Visits\"\t\"Water\"\t\"Temp. (°F)\""},
    };
    // Each header row is tab-separated with every cell quoted, and more than three line breaks
    // shows that the table also has rows.
    for (const Case &c : cases) {
        const test::ProcessResult result = report(c.args);
        ASSERT_EQ(result.exitCode, 0) << c.args.join(' ').toStdString() << ": " << result.err.toStdString();
        EXPECT_EQ(firstLine(result.out), QString::fromUtf8(c.header)) << c.args.first().toStdString();
        EXPECT_GT(result.out.count('\n'), 3) << c.args.first().toStdString();
    }
}

TEST_F(ReportCli, TablesAreThoseOfTheCore)
{
    const test::ProcessResult inventory = report({QStringLiteral("inventory"), QStringLiteral("--scales"),
                                                  QStringLiteral("3,1")});
    ASSERT_EQ(inventory.exitCode, 0) << inventory.err.toStdString();
    // The program's output must begin with exactly the grid text of the core inventory table for
    // the same scales, in the order 3, 1.
    const QString table = analysis::gridText(analysis::inventoryTable(selected({3, 1})));
    EXPECT_TRUE(QString::fromUtf8(inventory.out).startsWith(table));
    EXPECT_EQ(table.count(QLatin1Char('\n')), 41) << "a header and one row per demo day";

    const test::ProcessResult room = report({QStringLiteral("room"), QStringLiteral("--scales"), QStringLiteral("2")});
    ASSERT_EQ(room.exitCode, 0);
    const TScaleList one = selected({2});
    // Default room choices, with the kgs and Gallons units the report is given, rebuild the table
    // the program prints.
    const analysis::RoomChoices daily;
    EXPECT_TRUE(QString::fromUtf8(room.out).startsWith(analysis::gridText(analysis::roomTable(
        one.combined(), daily, analysis::DisplayUnits::fromSettings(QStringLiteral("kgs"), 0, QStringLiteral("Gallons")),
        analysis::roomRange(one.combined(), daily)))));
}

TEST_F(ReportCli, PrintedReportsAreWrittenAsPdf)
{
    // Written into the shared folder and checked through its extracted text.
    const QString pdf = path("inventory.pdf");
    const test::ProcessResult result = report({QStringLiteral("inventory"), QStringLiteral("--scales"),
                                               QStringLiteral("3,1"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const TScaleList scales = selected({3, 1});
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(analysis::scalesCaption(QStringLiteral("Inventory"), scales))) << "the title";
    EXPECT_TRUE(text.contains(scales.at(0).Description + QStringLiteral(" - ") + scales.at(1).Description))
        << "the scales line";
    const analysis::TextTable table = analysis::inventoryTable(scales);
    const QStringList last = table.rows.last();
    // The extracted PDF text separates cells by any whitespace, so the last row's cells are joined
    // with \s+ into one pattern.
    EXPECT_TRUE(text.contains(QRegularExpression(last.join(QStringLiteral("\\s+")))))
        << "the last day's row: " << last.join(QLatin1Char(' ')).toStdString();
}

TEST_F(ReportCli, DayReportsPrintTheirTitleScalesAndNumbers)
{
    struct Case {
        const char *kind;
        const char *title;  // as pdftotext reads it ("ffi" is one glyph)
    } cases[] = {
        {"daily-summary", "Daily Summary"}, {"traffic", "Scale Tra"}, {"data-view", "Data Viewer"}, {"room", "Room Monitor"},
    };
    // Scales 2 and 3, combined as the reports select them, give the descriptions expected on the
    // scales line.
    const TScaleList scales = selected({2, 3});
    for (const Case &c : cases) {
        const QStringList args{QString::fromLatin1(c.kind), QStringLiteral("--scales"), QStringLiteral("2,3")};
        const QString pdf = path("day.pdf");
        // Only the room report needs --table to print its table; without it the room page holds
        // charts.
        const QStringList page = QLatin1String(c.kind) == QLatin1String("room") ? QStringList{QStringLiteral("--table")}
                                                                               : QStringList{};
        const test::ProcessResult printed = report(args + page + QStringList{QStringLiteral("--pdf"), pdf});
        ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
        const QString text = test::pdfText(pdf);
        EXPECT_TRUE(text.contains(QLatin1String(c.title))) << c.kind;
        EXPECT_TRUE(text.contains(scales.at(0).Description + QStringLiteral(" - ") + scales.at(1).Description)) << c.kind;
        // The first row of the text report (its numbers) is on the printed page too.
        const QStringList rows = QString::fromUtf8(report(args).out).split(QLatin1Char('\n'));
        ASSERT_GT(rows.size(), 2) << c.kind;
        const QStringList cells = rows.at(1).split(QLatin1Char('\t'));
        // Dot does not match a line break here, so the first and last cells of the text report's
        // first data row must appear on one line of the PDF text, in that order.
        EXPECT_TRUE(text.contains(QRegularExpression(QRegularExpression::escape(cells.first()) + QStringLiteral(".*\\b")
                                                     + QRegularExpression::escape(cells.last()) + QStringLiteral("\\b"))))
            << c.kind << ": " << rows.at(1).toStdString();
    }
}

TEST_F(ReportCli, FeedPhasesComeFromTheConfigurationFile)
{
    QFile config(path("SorvikConfig.ini"));
    const QByteArray original = test::readAll(config.fileName());
    // Appends a feed phase section to the shared configuration for this run only.
    test::writeAll(config.fileName(), original + "\n[Phase Feed  0]\nDescription=Grower\nWeight=80\nNumber=1\n");
    const test::ProcessResult result = report({QStringLiteral("phases")});
    // The original file is written back before any ASSERT can return early, so the other tests
    // still see the unchanged demo configuration.
    test::writeAll(config.fileName(), original);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = QString::fromUtf8(result.out).split(QLatin1Char('\n'));
    EXPECT_EQ(lines[0], QStringLiteral("\"Phase\"\t\"Feed Description\"\t\"Weight\"\t\"Date All\"\t\"Date Heavy\"\t\"Date Light\""));
    // The new phase's number, description and weight open the first row; the dates that follow are
    // not checked.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1\tGrower\t80\t")));
}

TEST_F(ReportCli, MistakesAreReported)
{
    struct Case {
        QStringList args;
        int exitCode;
        const char *message;
    } cases[] = {
        {{QStringLiteral("histogram")}, 2, "name one analysis"},
        {{QStringLiteral("inventory"), QStringLiteral("--scales"), QStringLiteral("9")}, 1, "no scale 9"},
        {{QStringLiteral("distribution"), QStringLiteral("--day"), QStringLiteral("soon")}, 1, "--day must be a date"},
        {{QStringLiteral("data-view"), QStringLiteral("--day"), QStringLiteral("1999-01-01")}, 1, "no data of"},
        {{QStringLiteral("room"), QStringLiteral("--chart-type"), QStringLiteral("hourly"),
          QStringLiteral("--per-animal")}, 1, "Must be on Daily chart type"},
        {{QStringLiteral("traffic"), QStringLiteral("--weights"), QStringLiteral("1,2")}, 1, "--weights takes 4 numbers"},
    };
    // An unknown analysis exits with 2 and every other mistake with 1. Each writes its message to
    // stderr and nothing to stdout.
    for (const Case &c : cases) {
        const test::ProcessResult result = report(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << c.message;
    }
    // Without the fixture's units, a data file that does not exist fails with exit code 1 and a
    // message naming it.
    const test::ProcessResult missing = test::runProgram(
        QStringLiteral("pondra-cli"), {QStringLiteral("report"), QStringLiteral("inventory"), QStringLiteral("--config"),
                                       path("SorvikConfig.ini"), QStringLiteral("--data"), path("nothing.pnd")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("nothing.pnd"));
}

TEST(ReportCliValues, RecordsOutsideTheCalendarAreSkippedHugeCountsSumAndADamagedFileFails)
{
    // Uses its own folder and files rather than the shared demo farm, so the damaged data file
    // written below cannot affect other tests.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("SorvikConfig.ini"));
    const QString data = folder.filePath(QStringLiteral("SorvikData.pnd"));
    TScaleList scales;
    TScaleRecords records;
    // Each scale gets one record on the day before the --today the reports are run with.
    const double day = DayNumber::fromDate(QDate(2024, 3, 1));
    for (int number = 1; number <= 2; ++number) {
        TScale scale;
        scale.Number = number;
        scale.Address = quint8(number);
        scale.Description = QStringLiteral("Pen %1").arg(number);
        scales.append(scale);
        TScaleRecord r;
        r.Version = TScaleRecord::CurrentVersion;
        r.Number = number;
        r.Description = scale.Description;
        r.Date = day;
        r.Inventory = 100;
        r.DailyHitCount = 5000;
        r.DailyHits.set(300, 2000000000);  // two scales overflow a 32-bit sum
        r.Visits.set(60, 2000000000);
        r.updateDerived();
        records.append(r);
    }
    // Copies of scale 1's and scale 2's records become records 3 and 4. One is dated far before
    // any calendar day and the other at a far-future date.
    TScaleRecord farPast = records.at(0), farFuture = records.at(1);
    farPast.Date = -1e300;
    farFuture.Date = DayNumber::fromDate(QDate(9999, 12, 31));
    records.append(farPast);
    records.append(farFuture);
    // Both scales and all four records are saved in the program's own file formats before any
    // report runs.
    scales.SaveToIni(config);
    records.SaveToFile(data);

    // --today is fixed, so the warnings and results do not depend on the day the test runs.
    const auto report = [&](const QString &kind) {
        return test::runProgram(QStringLiteral("pondra-cli"),
                                {QStringLiteral("report"), kind, QStringLiteral("--config"), config, QStringLiteral("--data"),
                                 data, QStringLiteral("--today"), QStringLiteral("2024-03-02"), QStringLiteral("--weight-units"),
                                 QStringLiteral("kgs")});
    };
    // Each analysis must still succeed while warning on stderr about both out-of-calendar records,
    // numbered from 1 together with their scale.
    for (const QString &kind : {QStringLiteral("distribution"), QStringLiteral("growth"), QStringLiteral("market"),
                                QStringLiteral("phases"), QStringLiteral("daily-summary"), QStringLiteral("traffic"),
                                QStringLiteral("inventory"), QStringLiteral("data-view"), QStringLiteral("room")}) {
        const test::ProcessResult result = report(kind);
        EXPECT_EQ(result.exitCode, 0) << kind.toStdString() << ": " << result.err.toStdString();
        EXPECT_TRUE(result.err.contains("Record 3 (scale 1") && result.err.contains("Record 4 (scale 2"))
            << kind.toStdString() << ": " << result.err.toStdString();
    }

    QByteArray bytes = test::readAll(data);
    // Cutting the last 100 bytes leaves a file whose reading fails, so the report exits with 1 and
    // passes on the stream error.
    bytes.chop(100);
    test::writeAll(data, bytes);
    const test::ProcessResult damaged = report(QStringLiteral("daily-summary"));
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_TRUE(damaged.err.contains("Stream read error")) << damaged.err.toStdString();
}

namespace {

// Each printed report holds its title, the scales line and the numbers the text report shows
// for the same options.
TEST_F(ReportCli, PrintedAnalysesHoldTheirTitleScalesAndNumbers)
{
    struct Case {
        QStringList args;
        const char *title;
        QStringList shown;  // parts of the text report that the PDF repeats
    };
    const QStringList scales{QStringLiteral("--scales"), QStringLiteral("1,2")};
    // Runs the text report of a kind for scales 1 and 2 and returns its standard output.
    auto textOf = [&](const char *kind) { return report(QStringList{QLatin1String(kind)} + scales).out; };
    // Finds the first line that starts with start. When none does, the returned placeholder cannot
    // be found in the PDF, so that check fails.
    auto lineWith = [](const QString &all, const QString &start) {
        for (const QString &line : all.split(QLatin1Char('\n')))
            if (line.startsWith(start))
                return line.trimmed();
        return QStringLiteral("<no line %1>").arg(start);
    };
    // The second line of a text report, its first data row, split into cells.
    auto firstRow = [](const QString &all) { return all.split(QLatin1Char('\n')).value(1).split(QLatin1Char('\t')); };
    // The text reports are run once up front, so their lines can be looked for in each printed
    // case.
    const QString distribution = textOf("distribution"), growth = textOf("growth"), market = textOf("market");
    const QList<Case> cases{
        {{QStringLiteral("distribution")}, "Animal Distribution", {lineWith(distribution, QStringLiteral("Median = "))}},
        {{QStringLiteral("growth")}, "Animal Growth", {lineWith(growth, QStringLiteral("ADG's based upon"))}},
        {{QStringLiteral("growth"), QStringLiteral("--table")}, "Animal Growth", {firstRow(growth).value(1)}},
        {{QStringLiteral("market")}, "Market Predictor",
         {lineWith(market, QStringLiteral("Inventory: ")), firstRow(market).value(0), QStringLiteral("Low: 113.00 kgs")}},
        {{QStringLiteral("phases")}, "Feed Phasing", {QStringLiteral("Feed Description")}},
    };
    for (const Case &c : cases) {
        const QString pdf = path("printed.pdf");
        // Removed first, so a PDF left by the previous case cannot satisfy this case's checks.
        QFile::remove(pdf);
        const test::ProcessResult result = report(c.args + scales + QStringList{QStringLiteral("--pdf"), pdf});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QString printed = test::pdfText(pdf);
        // Every printed report also shows its title and the scales line for scales 1 and 2, which
        // the demo farm names Finisher 1 and Finisher 2.
        for (const QString &part : QStringList{QString::fromUtf8(c.title), QStringLiteral("Finisher 1 - Finisher 2")} + c.shown)
            EXPECT_TRUE(printed.contains(part)) << c.title << ": " << part.toStdString() << "\n" << printed.toStdString();
    }
}

// The printed reports with a chart hold it as an image, as the window's print does: drawn off
// screen from the same results.
TEST_F(ReportCli, PrintedChartsAreImagesInThePdf)
{
    const struct {
        QStringList args;
        int images;
    } cases[] = {
        {{QStringLiteral("distribution")}, 1},
        {{QStringLiteral("growth")}, 1},
        {{QStringLiteral("daily-summary")}, 1},
        {{QStringLiteral("traffic")}, 1},
        {{QStringLiteral("room")}, 3},
        {{QStringLiteral("room"), QStringLiteral("--charts"), QStringLiteral("water,visits")}, 2},
        {{QStringLiteral("room"), QStringLiteral("--table")}, 0},
        {{QStringLiteral("inventory")}, 0},
    };
    // A chart page holds one image per chart. The room report prints three by default, two when
    // --charts names two, and none with --table; the inventory report has no chart.
    for (const auto &c : cases) {
        const QString pdf = path("chart.pdf");
        QFile::remove(pdf);
        const test::ProcessResult result = report(c.args + QStringList{QStringLiteral("--pdf"), pdf});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(test::pdfImageCount(pdf), c.images) << c.args.join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
