// pondra-cli report, run as the real program on a demo farm.
#include "analysis/GridText.h"
#include "analysis/Inventory.h"
#include "analysis/RoomMonitor.h"
#include "demo/DemoFarm.h"

#include "../reports/PdfText.h"
#include "TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;

namespace {

class ReportCli : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        demo::writeDemoFarm(folder->path(), 3, 40, 11);
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    static QString path(const char *name) { return QDir(folder->path()).filePath(QString::fromUtf8(name)); }

    static test::ProcessResult report(const QStringList &args)
    {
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
    const QString table = analysis::gridText(analysis::inventoryTable(selected({3, 1})));
    EXPECT_TRUE(QString::fromUtf8(inventory.out).startsWith(table));
    EXPECT_EQ(table.count(QLatin1Char('\n')), 41) << "a header and one row per demo day";

    const test::ProcessResult room = report({QStringLiteral("room"), QStringLiteral("--scales"), QStringLiteral("2")});
    ASSERT_EQ(room.exitCode, 0);
    const TScaleList one = selected({2});
    const analysis::RoomChoices daily;
    EXPECT_TRUE(QString::fromUtf8(room.out).startsWith(analysis::gridText(analysis::roomTable(
        one.combined(), daily, analysis::DisplayUnits::fromSettings(QStringLiteral("kgs"), 0, QStringLiteral("Gallons")),
        analysis::roomRange(one.combined(), daily)))));
}

TEST_F(ReportCli, PrintedReportsAreWrittenAsPdf)
{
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
    EXPECT_TRUE(text.contains(QRegularExpression(last.join(QStringLiteral("\\s+")))))
        << "the last day's row: " << last.join(QLatin1Char(' ')).toStdString();

    const test::ProcessResult none = report({QStringLiteral("room"), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("no printed report of room")) << none.err.toStdString();
}

TEST_F(ReportCli, FeedPhasesComeFromTheConfigurationFile)
{
    QFile config(path("SorvikConfig.ini"));
    const QByteArray original = test::readAll(config.fileName());
    test::writeAll(config.fileName(), original + "\n[Phase Feed  0]\nDescription=Grower\nWeight=80\nNumber=1\n");
    const test::ProcessResult result = report({QStringLiteral("phases")});
    test::writeAll(config.fileName(), original);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = QString::fromUtf8(result.out).split(QLatin1Char('\n'));
    EXPECT_EQ(lines[0], QStringLiteral("\"Phase\"\t\"Feed Description\"\t\"Weight\"\t\"Date All\"\t\"Date Heavy\"\t\"Date Light\""));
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
    for (const Case &c : cases) {
        const test::ProcessResult result = report(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << c.message;
    }
    const test::ProcessResult missing = test::runProgram(
        QStringLiteral("pondra-cli"), {QStringLiteral("report"), QStringLiteral("inventory"), QStringLiteral("--config"),
                                       path("SorvikConfig.ini"), QStringLiteral("--data"), path("nothing.pnd")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("nothing.pnd"));
}
