// The daily summary, traffic, inventory, data viewer and room monitor windows on a demo farm,
// checked against pondra-cli report; their printed reports; the last weight report.
#include "../comms/SimProcess.h"
#include "../reports/PdfText.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "analysis/GridText.h"
#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "demo/DemoFarm.h"
#include "gui/analysis/DailySummaryWindow.h"
#include "gui/analysis/DataViewerWindow.h"
#include "gui/analysis/InventoryWindow.h"
#include "gui/analysis/LastWeightDialog.h"
#include "gui/analysis/RoomMonitorWindow.h"
#include "gui/analysis/TrafficWindow.h"
#include "gui/analysis/WeightColumn.h"
#include "gui/framework/ChartHost.h"
#include "gui/framework/JobBar.h"
#include "gui/framework/TableView.h"
#include "gui/framework/TextTableModel.h"
#include "animals/AnimalDatabase.h"
#include "comms/ConnectionManager.h"
#include "reports/Report.h"
#include "session/FarmSession.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <qcustomplot.h>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::gui;

namespace {

class AnalysisTwo : public ::testing::Test {
protected:
    void SetUp() override
    {
        demo::writeDemoFarm(farm.dir.path(), 3, 40, 11);
        session = std::make_unique<FarmSession>(farm.settings(), CommandLine{});
        session->start();
        context = std::make_unique<CommandContext>(
            CommandContext{*session, nullptr, ScaleSelection::all(session->scales()), -1});
    }

    // The text pondra-cli report prints for the same farm, scales and units.
    QString cli(const QStringList &args, const analysis::DisplayUnits &units) const
    {
        const test::ProcessResult result = test::runProgram(
            QStringLiteral("pondra-cli"),
            QStringList{QStringLiteral("report")} + args
                + QStringList{QStringLiteral("--config"), farm.config(), QStringLiteral("--data"), farm.dataFile(),
                              QStringLiteral("--weight-units"), units.weightUnit, QStringLiteral("--temp-units"),
                              units.celsius ? QStringLiteral("C") : QStringLiteral("F"), QStringLiteral("--water-units"),
                              units.waterFactor == 1.0 ? QStringLiteral("Gallons") : QStringLiteral("Liters")});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return QString::fromUtf8(result.out);
    }

    // The report as PDF text.
    QString pdf(const reports::Report &report) const
    {
        const QString file = farm.dir.filePath(QStringLiteral("report.pdf"));
        report.savePdf(file);
        return test::pdfText(file);  // laid out: compare numbers and words, not runs of blanks
    }

    test::ScriptedDialogs dialogs;
    test::FarmFolder farm{QStringLiteral("/dev/null"), 0};
    std::unique_ptr<FarmSession> session;
    std::unique_ptr<CommandContext> context;
};

// A day list item as --day takes it.
QString isoDay(const QString &shortDate)
{
    return DayNumber::toDate(parseShortDate(shortDate).value_or(0.0)).toString(Qt::ISODate);
}

void expectStartsWith(const QString &text, const QString &prefix)
{
    EXPECT_TRUE(text.startsWith(prefix)) << "expected\n" << prefix.toStdString() << "\nin\n" << text.toStdString();
}

TEST_F(AnalysisTwo, DailySummaryShowsTheReportsGroupsAndPrintsThem)
{
    DailySummaryWindow window(*context);
    ASSERT_GT(window.dayList()->count(), 30);
    window.dayList()->setCurrentRow(5);
    window.dataType()->button(1)->click();
    const QString day = window.dayList()->currentItem()->text();
    const analysis::DailySummaryView &view = window.view();
    ASSERT_TRUE(view.drawn);
    QString expected = QStringLiteral("\"Group\"\t\"Percentage\"\n");
    for (int g = 0; g < 5; ++g)
        expected += QStringLiteral("Group %1\t%2\n").arg(g).arg(view.bars.points[g].x());
    expectStartsWith(cli({QStringLiteral("daily-summary"), QStringLiteral("--data-type"), QStringLiteral("percentage"),
                          QStringLiteral("--day"), isoDay(day)},
                         window.units()),
                     expected);

    const QString text = pdf(window.report());
    EXPECT_TRUE(text.contains(QStringLiteral("Daily Summary")));
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("Data for: ") + day));
    EXPECT_TRUE(text.contains(QStringLiteral("Percentage Values")));
    EXPECT_TRUE(text.contains(session->scales().at(0).Description));
    EXPECT_TRUE(text.contains(QString::number(view.bars.points[4].x())));
}

TEST_F(AnalysisTwo, DailySummaryThresholdsFollowTheDraggedColumnAndTheColumnTheFields)
{
    DailySummaryWindow window(*context);
    WeightColumn *column = window.column();
    column->resize(30, 340);
    const double factor = window.units().weightFactor;
    column->dragBorder(1, 170);  // half way up: 85 kg
    EXPECT_DOUBLE_EQ(window.weight(1)->value(), std::round(85 * factor * 100) / 100);
    column->dragBorder(0, 300);  // not above its upper neighbour
    EXPECT_EQ(column->areaHeights()[0], 170);
    window.weight(3)->setValue(0);  // a threshold of 0 does not move the column
    EXPECT_GT(column->areaHeights()[3], 170);
    window.weight(3)->setValue(150 * factor);
    EXPECT_EQ(column->areaHeights()[3], 300);
}

TEST_F(AnalysisTwo, TrafficTableIsTheReportsAndABarClickMovesTheLinkedWindows)
{
    TrafficWindow window(*context);
    window.dataType()->button(2)->click();
    const analysis::TrafficView &view = window.view();
    ASSERT_GT(view.table.rows.size(), 30);
    expectStartsWith(cli({QStringLiteral("traffic"), QStringLiteral("--data-type"), QStringLiteral("hits")},
                         window.units()),
                     analysis::gridText(window.table()->table()));

    DailySummaryWindow *summary = window.zoomDailySummary();
    DataViewerWindow *viewer = window.zoomDataView();
    const QString day = view.table.rows.at(10).at(0);
    window.selectBar(parseShortDate(day).value(), 12);
    EXPECT_EQ(summary->dayList()->currentItem()->text(), day);
    EXPECT_EQ(viewer->dayList()->currentItem()->text(), day);
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith(QStringLiteral("Selected: ")));

    const QString text = pdf(window.report());
    EXPECT_TRUE(text.contains(QStringLiteral("Scale Tra"))) << "(the PDF joins \"ffi\")";
    EXPECT_TRUE(text.contains(session->scales().at(2).Description));
    EXPECT_TRUE(text.contains(view.table.rows.at(0).at(1))) << "the table's numbers";
}

TEST_F(AnalysisTwo, DataViewerIsTheReportsAndWarnsWithoutAConnectionForCurrentData)
{
    DataViewerWindow window(*context);
    window.dayList()->setCurrentRow(3);
    window.increment()->setValue(5);
    window.showDay(parseShortDate(window.dayList()->item(3)->text()).value(), 0);
    const QString day = window.dayList()->currentItem()->text();
    expectStartsWith(cli({QStringLiteral("data-view"), QStringLiteral("--day"), isoDay(day), QStringLiteral("--increment"),
                          QStringLiteral("5")},
                         window.units()),
                     analysis::gridText(window.table()->table()));
    const QString text = pdf(window.report());
    EXPECT_TRUE(text.contains(QStringLiteral("Data for ") + day));
    EXPECT_TRUE(text.contains(QStringLiteral("Total Hits: ") + window.view().totalHits));

    window.dayList()->setCurrentRow(window.dayList()->count() - 1);  // the empty entry: the scale's own
    window.showDay(0, 0);
    EXPECT_EQ(dialogs.errors.value(0), QStringLiteral("Scale must be connected before getting current data"));
    EXPECT_EQ(window.table()->table().rows.size(), 1);
}

TEST_F(AnalysisTwo, InventoryEditGoesIntoTheDataFileAndOtherWindowsFollow)
{
    InventoryWindow window(*context);
    DailySummaryWindow summary(*context);
    const analysis::TextTable &table = window.model()->table();
    expectStartsWith(cli({QStringLiteral("inventory")}, window.units()), analysis::gridText(table));
    EXPECT_FALSE(window.connectButton()->isEnabled()) << "three scales";
    EXPECT_FALSE(window.updateButton()->isEnabled()) << "offline";

    const int row = int(table.rows.size()) - 1;  // the newest day, which the summary shows
    const QModelIndex cell = window.model()->index(row, 2);
    ASSERT_TRUE(window.model()->flags(cell) & Qt::ItemIsEditable);
    EXPECT_FALSE(window.model()->flags(window.model()->index(row, 1)) & Qt::ItemIsEditable) << "the total";
    EXPECT_FALSE(window.model()->setData(cell, QStringLiteral("12x"), Qt::EditRole));
    ASSERT_TRUE(window.model()->setData(cell, QStringLiteral("777"), Qt::EditRole));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.model()->table().rows.at(row).at(2), QStringLiteral("777"));
    EXPECT_EQ(summary.view().inventoryText.toInt(), window.model()->table().rows.at(row).at(1).toInt());

    const QString text = pdf(window.report());
    EXPECT_TRUE(text.contains(QStringLiteral("777")));
    EXPECT_TRUE(text.contains(session->scales().at(1).Description));
}

TEST(InventoryScale, ConnectReadsAndUpdateWritesTheScalesOwnCount)
{
    test::ScriptedDialogs dialogs;
    test::SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1")});
    test::FarmFolder farm(sim.device(), 1);
    TScaleList config;
    config.LoadFromIni(farm.config());
    config[0].VersionNum = 222;
    config.SaveToIni(farm.config());
    TScaleRecords records;
    records.append(test::dayRecord(1, DayNumber::today() - 1, QStringLiteral("Scale 1"), test::FarmFolder::penOf(1)));
    records.SaveToFile(farm.dataFile());
    FarmSession session(farm.settings(), CommandLine{});
    session.start();
    CommandContext context{session, nullptr, ScaleSelection::all(session.scales()), -1};

    auto *window = new InventoryWindow(context);
    ASSERT_TRUE(window->connectButton()->isEnabled());
    auto finish = [&] {
        QSignalSpy done(window->jobBar(), &JobBar::finished);
        EXPECT_TRUE(done.wait(20000));
        EXPECT_EQ(done.value(0).value(0).toString(), QString());
    };
    window->connectScale();
    finish();
    ASSERT_NE(session.connection().link(), nullptr);
    EXPECT_TRUE(window->updateButton()->isEnabled());
    window->scaleValue()->setValue(37);
    window->updateScale();
    finish();
    window->scaleValue()->setValue(0);
    window->refreshFromScale();
    finish();
    EXPECT_EQ(window->scaleValue()->value(), 37) << "the scale keeps the written count";

    window->close();  // a cable connection closes with the window
    QCoreApplication::processEvents();
    EXPECT_EQ(session.connection().link(), nullptr);
    EXPECT_TRUE(dialogs.questionsAsked.isEmpty());
}

TEST_F(AnalysisTwo, RoomMonitorTableIsTheReportsAndTheChartsMoveTogether)
{
    QDir::setCurrent(farm.dir.path());
    RoomMonitorWindow window(*context);
    window.properties()->chartType()->setCurrentIndex(1);  // hourly
    window.properties()->display()->setCurrentIndex(3);     // past week
    const analysis::TextTable &table = window.table()->table();
    EXPECT_EQ(table.rows.size(), 7 * 144);
    expectStartsWith(cli({QStringLiteral("room"), QStringLiteral("--chart-type"), QStringLiteral("hourly"),
                          QStringLiteral("--display"), QStringLiteral("1week")},
                         window.units()),
                     analysis::gridText(table));
    QFile visits(farm.dir.filePath(QStringLiteral("VisitData.txt")));
    ASSERT_TRUE(visits.open(QIODevice::ReadOnly));
    EXPECT_EQ(visits.readAll().count('\n'), window.charts().visitData.size());

    window.properties()->values()->button(1)->click();
    EXPECT_EQ(dialogs.errors.value(0), QStringLiteral("Must be on Daily chart type"));
    EXPECT_TRUE(window.properties()->values()->button(0)->isChecked());

    emit window.visitsChart()->xRangeChanged(window.charts().range.from + 1, window.charts().range.from + 2);
    const QCPRange range = window.waterChart()->plot()->xAxis->range();
    EXPECT_DOUBLE_EQ(range.lower, window.charts().range.from + 1);
    EXPECT_DOUBLE_EQ(window.temperatureChart()->plot()->xAxis->range().upper, window.charts().range.from + 2);

    window.pages()->setCurrentIndex(1);
    const QString text = pdf(window.report());
    EXPECT_TRUE(text.contains(QStringLiteral("Room Monitor")));
    EXPECT_TRUE(text.contains(table.rows.at(0).at(0)));
}

TEST_F(AnalysisTwo, LastWeightReportWritesEachAnimalsNewestWeightWithOneHeading)
{
    ASSERT_TRUE(session->animals().isOpen());
    const QString insert = QStringLiteral("INSERT INTO PigTable VALUES (?, ?, ?, ?, 0, 1, 60, ?, 1)");
    const QDate today = QDate::currentDate();
    const int address = session->scales().at(0).Address;
    for (int d = 0; d < 3; ++d)
        session->animals().exec(insert, {address, today.addDays(-d).toString(Qt::ISODate), QStringLiteral("000000000000011"),
                                         QStringLiteral("A11"), 1000 - d}, {});
    const QString file = farm.dir.filePath(QStringLiteral("LW.csv"));
    for (int run = 0; run < 2; ++run) {
        LastWeightDialog dialog(*session, nullptr);
        EXPECT_TRUE(dialog.fileName()->text().contains(QStringLiteral("LW%1%2%3.csv").arg(today.year()).arg(today.month()).arg(today.day())));
        if (run == 0) {
            dialog.accept();
            EXPECT_EQ(dialogs.errors.takeFirst(), QStringLiteral("Please select a scale."));
        }
        dialog.scale()->setCurrentIndex(0);
        dialog.fileName()->setText(file);
        dialog.pastDays()->setValue(5);
        dialog.headings()->setChecked(true);
        dialog.overwrite()->setChecked(run == 0);
        dialog.accept();
        EXPECT_EQ(dialogs.errors.takeFirst(), QStringLiteral("1 Records Exported"));
    }
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(written.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << "one heading, then a line per run";
    EXPECT_EQ(lines.at(0), QStringLiteral("Date, RFID, AnimalID, Weight"));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(", 000000000000011, A11, ") + QString::number(1000 * session->settings().weightFactor() / 10)));
    EXPECT_EQ(lines.at(1), lines.at(2));
}

} // namespace
