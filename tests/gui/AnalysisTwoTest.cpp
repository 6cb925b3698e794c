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
#include "gui/analysis/DistributionWindow.h"
#include "gui/analysis/GrowthWindow.h"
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

#include <functional>

using namespace pondra;
using namespace pondra::gui;

namespace {

class AnalysisTwo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three pens over 40 days; every test starts from this farm.
        demo::writeDemoFarm(farm.dir.path(), 3, 40, 11);
        session = std::make_unique<FarmSession>(farm.settings(), CommandLine{});
        session->start();
        // The context is made only after the session exists, because it refers to the session and
        // its scales.
        context = std::make_unique<CommandContext>(
            CommandContext{*session, nullptr, ScaleSelection::all(session->scales()), -1});
    }

    // The text pondra-cli report prints for the same farm, scales and units.
    QString cli(const QStringList &args, const analysis::DisplayUnits &units) const
    {
        // The core output and the windows' tables use the same units, so the texts can be
        // compared.
        return test::reportText(farm, args, units);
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
    // An item that does not parse becomes day 0 rather than throwing.
    return DayNumber::toDate(parseShortDate(shortDate).value_or(0.0)).toString(Qt::ISODate);
}

// Each use here edits the config before a FarmSession is made from the folder.
void editConfig(const test::FarmFolder &farm, const std::function<void(TScaleList &)> &edit)
{
    TScaleList config;
    config.LoadFromIni(farm.config());
    edit(config);
    config.SaveToIni(farm.config());
}

void expectStartsWith(const QString &text, const QString &prefix)
{
    // On failure both texts are printed, so a mismatch can be located.
    EXPECT_TRUE(text.startsWith(prefix)) << "expected\n" << prefix.toStdString() << "\nin\n" << text.toStdString();
}

TEST_F(AnalysisTwo, DailySummaryShowsTheReportsGroupsAndPrintsThem)
{
    DailySummaryWindow window(*context);
    ASSERT_GT(window.dayList()->count(), 30);
    window.dayList()->setCurrentRow(5);
    // Button 1 is the percentage data type, as the --data-type argument below says.
    window.dataType()->button(1)->click();
    const QString day = window.dayList()->currentItem()->text();
    const analysis::DailySummaryView &view = window.view();
    ASSERT_TRUE(view.drawn);
    // The command-line report starts with a quoted, tab-separated header, then one line per group,
    // Group 0 to Group 4, holding the bar's x value.
    QString expected = QStringLiteral("\"Group\"\t\"Percentage\"\n");
    for (int g = 0; g < 5; ++g)
        expected += QStringLiteral("Group %1\t%2\n").arg(g).arg(view.bars.points[g].x());
    expectStartsWith(cli({QStringLiteral("daily-summary"), QStringLiteral("--data-type"), QStringLiteral("percentage"),
                          QStringLiteral("--day"), isoDay(day)},
                         window.units()),
                     expected);

    const QString text = pdf(window.report());
    EXPECT_TRUE(text.contains(QStringLiteral("Daily Summary")));
    // simplified() collapses the PDF layout's spacing between "Data for:" and the day.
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
    // With the column 340 pixels tall, border 1 at 170 is half way. A result of 85 kg means the
    // column spans 170 kg, and the field shows 85 times the unit factor, rounded to hundredths.
    column->dragBorder(1, 170);  // half way up: 85 kg
    EXPECT_DOUBLE_EQ(window.weight(1)->value(), std::round(85 * factor * 100) / 100);
    column->dragBorder(0, 300);  // not above its upper neighbour
    // The drag to 300 is refused, because border 0 may not pass border 1 at 170.
    EXPECT_EQ(column->areaHeights()[0], 170);
    window.weight(3)->setValue(0);  // a threshold of 0 does not move the column
    EXPECT_GT(column->areaHeights()[3], 170);
    // 150 kg of the 170 kg column is 150 × 340 / 170 = 300 pixels.
    window.weight(3)->setValue(150 * factor);
    EXPECT_EQ(column->areaHeights()[3], 300);
}

TEST_F(AnalysisTwo, TrafficTableIsTheReportsAndABarClickMovesTheLinkedWindows)
{
    TrafficWindow window(*context);
    // Button 2 is the hits data type, as the --data-type argument below says.
    window.dataType()->button(2)->click();
    const analysis::TrafficView &view = window.view();
    ASSERT_GT(view.table.rows.size(), 30);
    expectStartsWith(cli({QStringLiteral("traffic"), QStringLiteral("--data-type"), QStringLiteral("hits")},
                         window.units()),
                     analysis::gridText(window.table()->table()));

    // Both zoom windows are opened before the bar is selected, so the test checks that they follow
    // the selection.
    DailySummaryWindow *summary = window.zoomDailySummary();
    DataViewerWindow *viewer = window.zoomDataView();
    const QString day = view.table.rows.at(10).at(0);
    // Choosing a bar on the eleventh row's day moves both zoomed windows to that day.
    window.selectBar(parseShortDate(day).value(), 12);
    EXPECT_EQ(summary->dayList()->currentItem()->text(), day);
    EXPECT_EQ(viewer->dayList()->currentItem()->text(), day);
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith(QStringLiteral("Selected: ")));

    const QString text = pdf(window.report());
    // The PDF text joins "ffi" into one glyph, so only "Scale Tra" is matched.
    EXPECT_TRUE(text.contains(QStringLiteral("Scale Tra"))) << "(the PDF joins \"ffi\")";
    EXPECT_TRUE(text.contains(session->scales().at(2).Description));
    EXPECT_TRUE(text.contains(view.table.rows.at(0).at(1))) << "the table's numbers";
}

// The traffic, growth and distribution windows zoom to the distribution and the data viewer on
// their scales and clicked day, and keep them on the day clicked next.
TEST_F(AnalysisTwo, ZoomsOpenTheLinkedWindowOnTheClickedDayAndKeepItThere)
{
    // The day number of a list's current item, or 0 if its text does not parse.
    auto dayOf = [](const QListWidget *list) { return parseShortDate(list->currentItem()->text()).value_or(0.0); };
    CommandContext twoScales{*session, nullptr, ScaleSelection({1, 3}), -1};
    auto *traffic = new TrafficWindow(twoScales);
    traffic->show();
    const QStringList days = session->collect(ScaleSelection({1, 3})).combined().DateList();
    ASSERT_GT(days.size(), 20);
    // Two days twelve and three entries into the date list of the two selected scales.
    const double day = *parseShortDate(days.at(12)), later = *parseShortDate(days.at(3));
    traffic->selectBar(day + 0.4, 12);  // a bar is clicked somewhere within its day
    DistributionWindow *distribution = traffic->zoomDistribution();
    ASSERT_NE(distribution, nullptr);
    QCoreApplication::processEvents();
    // A click part way through a day opens the distribution on the whole day.
    EXPECT_EQ(distribution->choices().day, day);
    // The distribution's title keeps the traffic window's suffix after " - ", which names the
    // scales.
    EXPECT_EQ(distribution->windowTitle(), QStringLiteral("Animal Distribution - ") + traffic->windowTitle().section(QStringLiteral(" - "), 1));
    DataViewerWindow *trafficViewer = traffic->zoomDataView();
    EXPECT_EQ(dayOf(trafficViewer->dayList()), day);
    // A second click moves the distribution and viewer already open, rather than opening new ones.
    traffic->selectBar(later, 3);
    EXPECT_EQ(distribution->choices().day, later) << "the distribution follows the next click";
    EXPECT_EQ(dayOf(trafficViewer->dayList()), later);

    // The distribution's own viewer takes its day and bar width, and follows each Apply; there
    // is one zoomed viewer at a time.
    QPointer<DataViewerWindow> replaced = trafficViewer;
    // The bar width is set before the zoom, so the viewer must take 6 as its increment.
    distribution->barWidth()->setValue(6);
    DataViewerWindow *viewer = distribution->zoomDataViewer();
    QCoreApplication::processEvents();
    // Opening the distribution's viewer deleted the traffic window's viewer.
    EXPECT_TRUE(replaced.isNull());
    EXPECT_EQ(dayOf(viewer->dayList()), later);
    EXPECT_EQ(viewer->increment()->value(), 6.0);
    // A later change of the distribution's day is passed on to its viewer.
    EXPECT_TRUE(distribution->selectDay(day));
    EXPECT_EQ(dayOf(viewer->dayList()), day);
    // The viewer's rows must be the core's for the same scales and choices.
    EXPECT_EQ(viewer->view().table.rows, analysis::viewData(session->collect(ScaleSelection({1, 3})), viewer->choices(), viewer->units()).table.rows);

    // The growth window's zooms open on the clicked point's day.
    auto *growth = new GrowthWindow(*context);
    growth->show();
    QCoreApplication::processEvents();
    const QPointF point = growth->growth().points[0]->points.at(7);
    growth->chart()->pointClicked(QStringLiteral("Percentile50"), 7, point);
    DistributionWindow *fromGrowth = growth->zoomDistribution();
    DataViewerWindow *growthViewer = growth->zoomDataView();
    QCoreApplication::processEvents();
    // The zooms from growth use the whole day of the clicked point's x value.
    EXPECT_EQ(fromGrowth->choices().day, DayNumber::wholeDay(point.x()));
    EXPECT_EQ(fromGrowth->windowTitle().section(QStringLiteral(" - "), 1), growth->windowTitle().section(QStringLiteral(" - "), 1));
    EXPECT_EQ(dayOf(growthViewer->dayList()), DayNumber::wholeDay(point.x()));
    // The point at index 2 is another day, to show the zoomed windows follow the next click too.
    const QPointF next = growth->growth().points[0]->points.at(2);
    growth->chart()->pointClicked(QStringLiteral("Percentile50"), 2, next);
    EXPECT_EQ(fromGrowth->choices().day, DayNumber::wholeDay(next.x()));
    EXPECT_EQ(dayOf(growthViewer->dayList()), DayNumber::wholeDay(next.x()));
    growth->close();
    traffic->close();
    QCoreApplication::processEvents();
}

TEST_F(AnalysisTwo, DataViewerIsTheReportsAndWarnsWithoutAConnectionForCurrentData)
{
    DataViewerWindow window(*context);
    window.dayList()->setCurrentRow(3);
    window.increment()->setValue(5);
    // The day is shown at once, without waiting for the list to signal a change.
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
    // Day 0 asks for current data from the scale, which needs a connection this offline session
    // lacks. The error is shown and the table keeps one row.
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
    // Connecting is allowed only for a single selected scale, and updating only when online.
    EXPECT_FALSE(window.connectButton()->isEnabled()) << "three scales";
    EXPECT_FALSE(window.updateButton()->isEnabled()) << "offline";

    const int row = int(table.rows.size()) - 1;  // the newest day, which the summary shows
    const QModelIndex cell = window.model()->index(row, 2);
    ASSERT_TRUE(window.model()->flags(cell) & Qt::ItemIsEditable);
    EXPECT_FALSE(window.model()->flags(window.model()->index(row, 1)) & Qt::ItemIsEditable) << "the total";
    // A value that is not a whole number is refused and the table is left unchanged.
    EXPECT_FALSE(window.model()->setData(cell, QStringLiteral("12x"), Qt::EditRole));
    ASSERT_TRUE(window.model()->setData(cell, QStringLiteral("777"), Qt::EditRole));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.model()->table().rows.at(row).at(2), QStringLiteral("777"));
    // The summary shows the newest day's inventory, so after the edit it must equal that row's
    // total in column 1.
    EXPECT_EQ(summary.view().inventoryText.toInt(), window.model()->table().rows.at(row).at(1).toInt());

    const QString text = pdf(window.report());
    EXPECT_TRUE(text.contains(QStringLiteral("777")));
    EXPECT_TRUE(text.contains(session->scales().at(1).Description));
}

// One scale of version 222 with a day of data, on the cable `device`.
struct InventoryFarm {
    // The config is edited and the data file written before the session starts, so the session
    // opens with them.
    explicit InventoryFarm(const QString &device) : farm(device, 1)
    {
        editConfig(farm, [](TScaleList &config) { config[0].VersionNum = 222; });
        TScaleRecords records;
        // One record for yesterday gives the inventory window a day to show.
        records.append(test::dayRecord(1, DayNumber::today() - 1, QStringLiteral("Scale 1"), test::FarmFolder::penOf(1)));
        records.SaveToFile(farm.dataFile());
        session = std::make_unique<FarmSession>(farm.settings(), CommandLine{});
        session->start();
    }
    // The window is created on the heap; the tests close it themselves.
    InventoryWindow *open() const
    {
        return new InventoryWindow(CommandContext{*session, nullptr, ScaleSelection::all(session->scales()), -1});
    }

    test::FarmFolder farm;
    std::unique_ptr<FarmSession> session;
};

TEST(InventoryScale, ConnectReadsAndUpdateWritesTheScalesOwnCount)
{
    test::ScriptedDialogs dialogs;
    test::SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1")});
    InventoryFarm inventoryFarm(sim.device());
    FarmSession &session = *inventoryFarm.session;
    auto *window = inventoryFarm.open();
    ASSERT_TRUE(window->connectButton()->isEnabled());
    // Waits up to 20 seconds for the job bar's finished signal. An empty first argument means the
    // job ended without an error.
    auto finish = [&] {
        QSignalSpy done(window->jobBar(), &JobBar::finished);
        EXPECT_TRUE(done.wait(20000));
        EXPECT_EQ(done.value(0).value(0).toString(), QString());
    };
    window->connectScale();
    // The click only starts the job: the window's thread stays free while the scale is called up.
    EXPECT_TRUE(window->jobBar()->isRunning());
    // While the job runs no link is open yet, which shows the connect runs as a job and not on the
    // click.
    EXPECT_EQ(session.connection().link(), nullptr);
    finish();
    ASSERT_NE(session.connection().link(), nullptr);
    EXPECT_TRUE(window->updateButton()->isEnabled());
    // 37 is written to the scale, the field is cleared, then the value is read back, so only the
    // scale can supply the 37.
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
    // Closing the window asks nothing, even though it closes the connection.
    EXPECT_TRUE(dialogs.questionsAsked.isEmpty());
}

TEST(InventoryScale, AConnectionThatCannotOpenEndsTheJobWithItsReason)
{
    test::ScriptedDialogs dialogs;
    // A device path that does not exist, so opening the connection fails.
    InventoryFarm inventoryFarm(QStringLiteral("/dev/pondra-no-such-port"));
    FarmSession &session = *inventoryFarm.session;
    auto *window = inventoryFarm.open();
    QSignalSpy done(window->jobBar(), &JobBar::finished);
    window->connectScale();
    ASSERT_TRUE(done.wait(20000));
    const QString reason = done.value(0).value(0).toString();
    // The failure reason names the device that could not be opened.
    EXPECT_TRUE(reason.contains(QStringLiteral("pondra-no-such-port"))) << reason.toStdString();
    EXPECT_EQ(session.connection().link(), nullptr);
    // After a failed open the window can be connected again and offers no update.
    EXPECT_TRUE(window->connectButton()->isEnabled());
    EXPECT_FALSE(window->updateButton()->isEnabled());
    window->close();
}

TEST(DataViewerScale, OneScaleOnAnotherConnectionOffersToCloseTheOpenOne)
{
    test::ScriptedDialogs dialogs;
    test::SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1,2")});
    // Two scales on the simulator's cable; the edit below moves scale 2 to a modem connection.
    test::FarmFolder farm(sim.device(), 2);
    editConfig(farm, [](TScaleList &config) {
        config[1].Connection.ConnectType = TScaleConnection::Modem;  // scale 2 is called up
        config[1].Connection.PhoneNumber = QStringLiteral("5550100");
    });
    const double day = DayNumber::wholeDay(DayNumber::today()) - 1;
    TScaleRecords records;
    for (int number : {1, 2})
        records.append(test::dayRecord(number, day, QStringLiteral("Scale %1").arg(number), test::FarmFolder::penOf(number)));
    records.SaveToFile(farm.dataFile());
    FarmSession session(farm.settings(), CommandLine{});
    session.start();
    // An empty string means scale 1 connected on its cable.
    ASSERT_EQ(session.connectScale(1), QString());
    ASSERT_TRUE(session.scales().link().Connected);

    const QString differs = QStringLiteral("Connection differs from current connection.  Close current connection?");
    {
        CommandContext sameCable{session, nullptr, ScaleSelection({1}), -1};
        DataViewerWindow viewer(sameCable);
        CommandContext both{session, nullptr, ScaleSelection({1, 2}), -1};
        DataViewerWindow twoScales(both);
        EXPECT_TRUE(dialogs.questionsAsked.isEmpty()) << "the scale on the open cable, and two scales";
    }
    CommandContext called{session, nullptr, ScaleSelection({2}), -1};
    // Refusing leaves the cable open, so the viewer goes on without its current data.
    dialogs.answers = {QMessageBox::No};
    DataViewerWindow viewer(called);
    EXPECT_EQ(dialogs.questionsAsked, QStringList{differs});
    EXPECT_TRUE(session.scales().link().Connected) << "No keeps the connection";
    dialogs.answers = {QMessageBox::Yes};
    // Showing the day asks again, and Yes closes the cable connection.
    viewer.showDay(day, 0);
    EXPECT_EQ(dialogs.questionsAsked, (QStringList{differs, differs}));
    EXPECT_FALSE(session.scales().link().Connected) << "Yes closes it";
    // With nothing open there is nothing to close, so no further question.
    viewer.showDay(day, 0);
    EXPECT_EQ(dialogs.questionsAsked.size(), 2) << "nothing to close any more";
    // The hits shown must be the core's for scale 2's records.
    EXPECT_EQ(viewer.view().totalHits, analysis::viewData(session.collect(ScaleSelection({2})), viewer.choices(), viewer.units()).totalHits);
}

TEST_F(AnalysisTwo, RoomMonitorTableIsTheReportsAndTheChartsMoveTogether)
{
    // The test reads VisitData.txt from the farm folder below, so the current directory is set to
    // that folder first.
    QDir::setCurrent(farm.dir.path());
    RoomMonitorWindow window(*context);
    window.properties()->chartType()->setCurrentIndex(1);  // hourly
    window.properties()->display()->setCurrentIndex(3);     // past week
    const analysis::TextTable &table = window.table()->table();
    // A week of the hourly chart gives 7 × 144 rows.
    EXPECT_EQ(table.rows.size(), 7 * 144);
    expectStartsWith(cli({QStringLiteral("room"), QStringLiteral("--chart-type"), QStringLiteral("hourly"),
                          QStringLiteral("--display"), QStringLiteral("1week")},
                         window.units()),
                     analysis::gridText(table));
    QFile visits(farm.dir.filePath(QStringLiteral("VisitData.txt")));
    ASSERT_TRUE(visits.open(QIODevice::ReadOnly));
    // One line in VisitData.txt for each visit the charts hold.
    EXPECT_EQ(visits.readAll().count('\n'), window.charts().visitData.size());

    // Choosing the second value type on the hourly chart is refused with this error, and the first
    // stays checked.
    window.properties()->values()->button(1)->click();
    EXPECT_EQ(dialogs.errors.value(0), QStringLiteral("Must be on Daily chart type"));
    EXPECT_TRUE(window.properties()->values()->button(0)->isChecked());

    // A range change on the visits chart must move the water and temperature charts to the same
    // range.
    emit window.visitsChart()->xRangeChanged(window.charts().range.from + 1, window.charts().range.from + 2);
    const QCPRange range = window.waterChart()->plot()->xAxis->range();
    EXPECT_DOUBLE_EQ(range.lower, window.charts().range.from + 1);
    EXPECT_DOUBLE_EQ(window.temperatureChart()->plot()->xAxis->range().upper, window.charts().range.from + 2);

    // The second page is printed, and its report holds the table's first cell.
    window.pages()->setCurrentIndex(1);
    const QString text = pdf(window.report());
    EXPECT_TRUE(text.contains(QStringLiteral("Room Monitor")));
    EXPECT_TRUE(text.contains(table.rows.at(0).at(0)));
}

TEST_F(AnalysisTwo, LastWeightReportWritesEachAnimalsNewestWeightWithOneHeading)
{
    ASSERT_TRUE(session->animals().isOpen());
    // Each row takes the scale's address, a date, the RFID, the animal ID and a weight.
    const QString insert = QStringLiteral("INSERT INTO PigTable VALUES (?, ?, ?, ?, 0, 1, 60, ?, 1)");
    const QDate today = QDate::currentDate();
    const int address = session->scales().at(0).Address;
    // Three days for one animal, weighing 1000 today, then 999 and 998, so only today's 1000 is
    // its newest.
    for (int d = 0; d < 3; ++d)
        session->animals().exec(insert, {address, today.addDays(-d).toString(Qt::ISODate), QStringLiteral("000000000000011"),
                                         QStringLiteral("A11"), 1000 - d}, {});
    const QString file = farm.dir.filePath(QStringLiteral("LW.csv"));
    for (int run = 0; run < 2; ++run) {
        LastWeightDialog dialog(*session, nullptr);
        // The default file name holds today's year, month and day.
        EXPECT_TRUE(dialog.fileName()->text().contains(QStringLiteral("LW%1%2%3.csv").arg(today.year()).arg(today.month()).arg(today.day())));
        if (run == 0) {
            dialog.accept();
            // Accepting before a scale is chosen is refused with this message.
            EXPECT_EQ(dialogs.errors.takeFirst(), QStringLiteral("Please select a scale."));
        }
        dialog.scale()->setCurrentIndex(0);
        dialog.fileName()->setText(file);
        dialog.pastDays()->setValue(5);
        dialog.headings()->setChecked(true);
        // The first run overwrites the file and the second appends to it.
        dialog.overwrite()->setChecked(run == 0);
        dialog.accept();
        EXPECT_EQ(dialogs.errors.takeFirst(), QStringLiteral("1 Records Exported"));
    }
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(written.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The second run appends its line without another heading, even with headings checked.
    ASSERT_EQ(lines.size(), 3) << "one heading, then a line per run";
    EXPECT_EQ(lines.at(0), QStringLiteral("Date, RFID, AnimalID, Weight"));
    // The stored weight 1000 is written as 1000 × weightFactor / 10.
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(", 000000000000011, A11, ") + QString::number(1000 * session->settings().weightFactor() / 10)));
    // Both runs export the same animal's newest weight, so the two lines are equal.
    EXPECT_EQ(lines.at(1), lines.at(2));
}

} // namespace
