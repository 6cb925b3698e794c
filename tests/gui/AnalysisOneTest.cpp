// The distribution, growth, market and feed-phase windows on a demo farm: each shows what the
// core computes for its options, keeps its options between openings, follows the session and
// prints its report.
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "../reports/PdfText.h"
#include "analysis/Formats.h"
#include "analysis/GridText.h"
#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "demo/DemoFarm.h"
#include "gui/analysis/DistributionWindow.h"
#include "gui/analysis/GrowthProperties.h"
#include "gui/analysis/GrowthWindow.h"
#include "gui/analysis/MarketWindow.h"
#include "gui/analysis/PhaseFeedWindow.h"
#include "gui/framework/ChartHost.h"
#include "gui/framework/TableView.h"
#include "gui/framework/TextTableModel.h"
#include "model/IniFile.h"
#include "reports/Report.h"
#include "session/FarmSession.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QListWidget>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTabWidget>
#include <qcustomplot.h>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::gui;

namespace {

// A demo farm of three pens over 60 days, opened as a session.
class AnalysisOneTest : public ::testing::Test {
protected:
    // The folder is filled before the session is made, because the session reads the farm's files
    // and settings when it starts.
    void SetUp() override
    {
        demo::writeDemoFarm(farm.dir.path(), 3, 60, 7);
        // SetUp runs after the fixture is fully constructed, so this virtual call reaches
        // AnalysisOneKgTest's override. The units must be stored before the session is created,
        // since units() reads them from the session's settings.
        farm.settings()->setValue(QStringLiteral("WeightUnits"), weightUnits());
        session = std::make_unique<FarmSession>(farm.settings(), CommandLine{});
        session->start();
    }
    virtual QString weightUnits() const { return QStringLiteral("lbs"); }

    // By default the context covers all three demo scales; the tests pass a smaller list to check
    // one-scale behaviour.
    CommandContext context(const QList<int> &scales = {1, 2, 3})
    {
        return {*session, nullptr, ScaleSelection(scales), -1};
    }
    // The window is created on the heap and shown, then pending events are processed so its first
    // drawing has happened before the test inspects it.
    template <class W> W *open(const QList<int> &scales = {1, 2, 3})
    {
        auto *window = new W(context(scales));
        window->show();
        QCoreApplication::processEvents();
        return window;
    }
    // Events are processed after closing, so whatever the window does on close has run before the
    // test opens the window again and checks its kept options.
    static void close(QWidget *window)
    {
        window->close();
        QCoreApplication::processEvents();
    }
    // The units are read from the session's settings, so they follow weightUnits() of the fixture
    // in use.
    analysis::DisplayUnits units() const { return analysis::DisplayUnits::fromSettings(session->settings()); }
    // The session's records for the chosen scales, which is what the core analysis functions take
    // as input.
    TScaleList scales(const QList<int> &numbers = {1, 2, 3}) const
    {
        return session->collect(ScaleSelection(numbers));
    }
    // What pondra-cli report prints for the farm with these arguments, in the session's units.
    QString cli(const QStringList &args) const { return test::reportText(farm, args, units()); }
    QString pdfOf(const reports::Report &report)
    {
        // Every call writes to the same file in the farm folder, so each PDF replaces the previous
        // one.
        const QString pdf = farm.dir.filePath(QStringLiteral("report.pdf"));
        report.savePdf(pdf);
        return test::pdfText(pdf);
    }

    // Dialogs are answered from a script and their texts recorded, so a test can answer questions
    // and check what was asked.
    test::ScriptedDialogs dialogs;
    // No scale cable is used here; writeDemoFarm fills this folder in SetUp.
    test::FarmFolder farm{QStringLiteral("/dev/null"), 0};
    std::unique_ptr<FarmSession> session;
};

// The same demo farm, but with kilogram units stored before the session starts.
class AnalysisOneKgTest : public AnalysisOneTest {
    QString weightUnits() const override { return QStringLiteral("kgs"); }
};

// The points the chart draws for the series named `name`.
QList<QPointF> plotted(const ChartHost &chart, const QString &name)
{
    // Only bars and line graphs are read. A series of any other kind, or a missing one, gives an
    // empty list, because qobject_cast returns null for both.
    QList<QPointF> points;
    QCPAbstractPlottable *plottable = chart.series(name);
    if (auto *bars = qobject_cast<QCPBars *>(plottable))
        for (auto it = bars->data()->constBegin(); it != bars->data()->constEnd(); ++it)
            points.append({it->key, it->value});
    // Each point's key and value become x and y, so the result can be compared directly with the
    // core's points.
    if (auto *graph = qobject_cast<QCPGraph *>(plottable))
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
            points.append({it->key, it->value});
    return points;
}

// Every cell's display text, row by row, so a whole table can be compared with a core TextTable's
// rows.
QList<QStringList> cells(const TableView &table)
{
    QList<QStringList> rows;
    const QAbstractItemModel *model = table.model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row.append(model->index(r, c).data().toString());
        rows.append(row);
    }
    return rows;
}

// Turns a day number into the ISO date that pondra-cli's --day and --fit options take.
QString isoDay(double day) { return DayNumber::toDate(day).toString(Qt::ISODate); }

void expectStartsWith(const QString &text, const QString &prefix)
{
    // On failure both texts are printed in full, so a mismatch can be located.
    EXPECT_TRUE(text.startsWith(prefix)) << "expected\n" << prefix.toStdString() << "\nat the start of\n" << text.toStdString();
}

void expectContains(const QString &text, const QStringList &expected)
{
    for (const QString &part : expected)
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
}

TEST_F(AnalysisOneTest, DistributionDrawsTheCoresBarsAndKeepsItsOptions)
{
    auto *window = open<DistributionWindow>();
    // The 60-day farm must give enough days for row 3 to exist and for the later checks to have
    // something to compare.
    ASSERT_GT(window->dayList()->count(), 50);
    // An empty result means no two controls share a keyboard mnemonic.
    EXPECT_EQ(test::mnemonicClashes(*window), QString());
    // On a first opening the bar width comes from the saved bin size scaled by the unit factor.
    EXPECT_EQ(window->barWidth()->value(),
              analysis::initialBarWidth(session->settings().DistFormBinSize, units().weightFactor)) << "first opening";
    window->barWidth()->setValue(5);
    window->dataType()->button(analysis::DistributionChoices::Percentage)->click();
    window->grouping()->button(analysis::DistributionChoices::Individual)->click();
    window->dayList()->setCurrentRow(3);
    // setCurrentRow does not emit itemClicked, so the signal is emitted by hand to act as the
    // user's click that draws the chosen day.
    window->dayList()->itemClicked(window->dayList()->currentItem());

    // These are the choices made above: width 5, individual grouping, percentages, and the day of
    // row 3.
    analysis::DistributionChoices choices{5, analysis::DistributionChoices::Individual,
                                          analysis::DistributionChoices::Percentage,
                                          *parseShortDate(window->dayList()->item(3)->text())};
    EXPECT_EQ(window->choices().day, choices.day);
    analysis::DistributionExtents extents;
    // A fresh extents object is passed, so the core draws from no earlier state.
    const analysis::DistributionView expected = analysis::drawDistribution(scales(), choices, extents, units());
    ASSERT_EQ(expected.series.size(), 3) << "one bar series per scale";
    EXPECT_EQ(window->chart()->plot()->plottableCount(), 3);
    int bars = 0;
    for (int s = 0; s < expected.series.size(); ++s) {
        // Each series is looked up by the name Series0, Series1 and so on, in the core's order.
        EXPECT_EQ(plotted(*window->chart(), QStringLiteral("Series%1").arg(s)), expected.series[s].points) << s;
        bars += int(expected.series[s].points.size());
    }
    EXPECT_GT(bars, 10);
    EXPECT_FALSE(window->statusBar()->isVisibleTo(window)) << "individual data has no quartiles";
    // pondra-cli report lists the same bars, series by series.
    analysis::TextTable drawn{{QStringLiteral("Series"), expected.weightAxis.title, expected.countAxis.title}, {}, {}};
    for (int s = 0; s < expected.series.size(); ++s)
        for (const QPointF &bar : plotted(*window->chart(), QStringLiteral("Series%1").arg(s)))
            drawn.rows.append({window->chart()->series(QStringLiteral("Series%1").arg(s))->name(),
                               QString::number(bar.x(), 'f', 2), QString::number(bar.y(), 'f', 2)});
    expectStartsWith(cli({QStringLiteral("distribution"), QStringLiteral("--bar-width"), QStringLiteral("5"),
                          QStringLiteral("--individual"), QStringLiteral("--data-type"), QStringLiteral("percentage"),
                          QStringLiteral("--day"), isoDay(choices.day)}),
                     analysis::gridText(drawn));
    close(window);

    // Reopened: the same bar width and data type; the newest day again.
    window = open<DistributionWindow>();
    EXPECT_EQ(window->barWidth()->value(), 5);
    EXPECT_EQ(window->dataType()->checkedId(), analysis::DistributionChoices::Percentage);
    // Width and data type are kept, but the day list starts again at row 0, the newest day.
    EXPECT_EQ(window->dayList()->currentRow(), 0);
    close(window);

    // With one scale "Individual Data" falls back to "Combined Data" and shows the quartiles.
    window = open<DistributionWindow>({2});
    EXPECT_EQ(window->grouping()->checkedId(), analysis::DistributionChoices::Combined);
    const analysis::DistributionView one = window->view();
    // statusTexts[1] is the median line that the report prints followed by the unit.
    EXPECT_TRUE(one.statusTexts[1].startsWith(QStringLiteral("Median = ")));
    EXPECT_GT(one.quartiles[1], 0.0);
    const QString text = pdfOf(window->report());
    expectContains(text, {QStringLiteral("Animal Distribution"), QStringLiteral("Finisher 2"),
                          QStringLiteral("Distribution for ") + window->dayList()->item(0)->text(),
                          one.statusTexts[1] + QStringLiteral(" lbs"), QStringLiteral("Bar Size: 5 lbs")});
    close(window);
}

TEST_F(AnalysisOneTest, DistributionFollowsTheSessionAndOpensOnAGivenDay)
{
    const double newest = session->records().LastDate();
    CommandContext chosen = context({1});
    auto *window = DistributionWindow::openForDay(chosen, newest - 5);
    ASSERT_NE(window, nullptr);
    QCoreApplication::processEvents();
    // The window's day is the whole day, so the fraction removed by wholeDay does not matter.
    EXPECT_EQ(window->choices().day, DayNumber::wholeDay(newest - 5));
    const int days = window->dayList()->count();

    // A transfer that adds a day: the list shows it, the shown day stays.
    TScaleRecord next = session->records().at(session->records().count() - 1);
    ASSERT_EQ(next.Number, session->scales().at(session->scales().count() - 1).Number);
    session->editRecords([&](TScaleRecords &records) {
        for (const TScaleRecord &r : records)
            if (r.Number == 1 && r.Date == newest)
                next = r;
        // Moving the copy one day past the newest adds a new day to the records.
        next.Date = newest + 1;
        records.append(next);
        return true;
    });
    // Flushing applies the session change now, so the checks below do not depend on timing.
    window->follower().flush();
    EXPECT_EQ(window->dayList()->count(), days + 1);
    EXPECT_EQ(window->choices().day, DayNumber::wholeDay(newest - 5));
    EXPECT_TRUE(window->selectDay(newest + 1));

    // A second zoom replaces the first window.
    QPointer<DistributionWindow> first = window;
    auto *second = DistributionWindow::openForDay(chosen, newest);
    QCoreApplication::processEvents();
    EXPECT_TRUE(first.isNull());
    close(second);
}

TEST_F(AnalysisOneTest, GrowthShowsTheCoresTableAndLinesAndPrintsBothPages)
{
    auto *window = open<GrowthWindow>();
    GrowthProperties *properties = window->properties();
    analysis::GrowthChoices choices = properties->choices();
    // The last field is the percentile, as the check on reopening shows: 90 for Custom1 and 10 for
    // Custom2.
    choices.groups[analysis::GrowthChoices::Custom1] = {true, true, true, false, 90};
    choices.groups[analysis::GrowthChoices::Custom2] = {true, true, true, false, 10};
    choices.regressMode = analysis::GrowthChoices::DateRange;
    choices.regressTo = session->records().LastDate();
    choices.regressFrom = choices.regressTo - 20;
    properties->setChoices(choices);
    QCoreApplication::processEvents();  // the properties announce their change once

    // The expected chart is built from the choices the properties hold after setChoices, not from
    // the local copy.
    const analysis::GrowthChart expected = analysis::buildGrowth(scales(), properties->choices(), units());
    const analysis::TextTable table = analysis::growthTable(expected, properties->choices());
    // The header follows the groups: the three standard ones, then one column per custom
    // percentile.
    EXPECT_EQ(window->table()->table().header,
              (QStringList{QStringLiteral("Date "), QStringLiteral("Median"), QStringLiteral("Heavies"),
                           QStringLiteral("Lights"), QStringLiteral("Custom 90%"), QStringLiteral("Custom 10%")}));
    EXPECT_EQ(cells(*window->table()), table.rows);
    const QString printed = cli({QStringLiteral("growth"), QStringLiteral("--percentiles"), QStringLiteral("90,10"),
                                 QStringLiteral("--fit-from"), isoDay(choices.regressFrom), QStringLiteral("--fit-to"),
                                 isoDay(choices.regressTo)});
    expectStartsWith(printed, analysis::gridText(window->table()->table()));
    ASSERT_GT(table.rows.size(), 30);
    // Index 3 is Custom1, the 90% group, in both the points and the fitted lines.
    EXPECT_EQ(plotted(*window->chart(), QStringLiteral("Percentile90")), expected.points[3]->points);
    EXPECT_EQ(plotted(*window->chart(), QStringLiteral("Line3")), expected.lines[3].points());
    // A non-zero slope keeps the ADG checks below from passing on a zero value.
    EXPECT_NE(expected.lines[3].Slope(), 0.0);

    const QString adg = analysis::adgText(QStringLiteral("90 Percentile"), expected.lines[3].Slope(), QStringLiteral("lbs"));
    // A click on the fitted line's first point puts that line's ADG in the status bar.
    window->chart()->pointClicked(QStringLiteral("Line3"), 0, expected.lines[3].points().first());
    EXPECT_EQ(window->statusBar()->currentMessage(), adg);
    EXPECT_TRUE(printed.contains(adg)) << "the line's ADG as pondra-cli reports it";

    QString text = pdfOf(window->report());
    expectContains(text, {QStringLiteral("Animal Growth"), QStringLiteral("Finisher 1 - Finisher 2 - Finisher 3"),
                          QStringLiteral("ADG's based upon date range of %1 to %2")
                              .arg(formats::date(choices.regressFrom), formats::date(choices.regressTo)),
                          QStringLiteral("ADG %1%: %2 lbs/day").arg(90).arg(formats::twoDecimals(expected.lines[3].Slope())),
                          QStringLiteral("ADG All: ") + formats::twoDecimals(expected.lines[0].Slope())});
    // The second page is the table, and the printed report follows the page shown.
    window->pages()->setCurrentIndex(1);
    text = pdfOf(window->report());
    // The first cell of the last row, and its fifth column, the Custom 90% value.
    expectContains(text, {QStringLiteral("Custom 90%"), table.rows.last().join(QStringLiteral("|")).section('|', 0, 0),
                          table.rows.last().value(4)});
    close(window);

    // The properties are kept with the window.
    window = open<GrowthWindow>();
    // The groups and fit mode set before closing are restored on the next opening.
    EXPECT_TRUE(window->properties()->groupBox(analysis::GrowthChoices::Custom1)->isChecked());
    EXPECT_EQ(window->properties()->choices().groups[3].percentile, 90);
    EXPECT_EQ(window->properties()->fitMode()->currentIndex(), analysis::GrowthChoices::DateRange);
    close(window);
}

TEST_F(AnalysisOneTest, GrowthDeletesADayOfItsOneScale)
{
    auto *window = open<GrowthWindow>({2});
    // First opening (no saved modes): all data shown, the lines fitted over the past week.
    const analysis::GrowthChoices fresh = window->properties()->choices();
    EXPECT_EQ(fresh.showMode, analysis::GrowthChoices::AllData);
    EXPECT_EQ(fresh.regressMode, analysis::GrowthChoices::Past1Week);
    // The fit range ends today's whole day and starts six days earlier, which is seven days
    // inclusive.
    const double today = DayNumber::wholeDay(DayNumber::today());
    EXPECT_EQ(fresh.regressTo, today);
    EXPECT_EQ(fresh.regressFrom, today - 6);

    // The number of records scale 2 has before the delete.
    const int before = session->collect(ScaleSelection({2})).at(0).Records.count();
    // The sixth point of the median series, whose day the context menu will delete.
    const QPointF day = window->growth().points[0]->points.at(5);
    window->chart()->pointClicked(QStringLiteral("Percentile50"), 5, day);
    QAction *single = window->chart()->contextMenu()->findChild<QAction *>(QStringLiteral("deleteDay"));
    ASSERT_NE(single, nullptr);
    // Answers are used in order: the first trigger gets No, the second Yes.
    dialogs.answers = {QMessageBox::No, QMessageBox::Yes};
    single->trigger();
    EXPECT_EQ(session->collect(ScaleSelection({2})).at(0).Records.count(), before) << "answered No";
    single->trigger();
    // The delete goes through the session, so the follower is flushed before the window is
    // checked.
    window->follower().flush();
    EXPECT_EQ(session->collect(ScaleSelection({2})).at(0).Records.count(), before - 1);
    EXPECT_EQ(dialogs.questionsAsked.last(), QStringLiteral("Delete this day's Data?"));
    // With its day deleted, the sixth point now belongs to another day.
    EXPECT_NE(window->growth().points[0]->points.at(5).x(), day.x()) << "the window shows the day gone";
    close(window);
}

TEST_F(AnalysisOneKgTest, MarketStartsFromTheKilogramDefaultsAndShowsTheCoresForecast)
{
    auto *window = open<MarketWindow>();
    // With kilogram units and nothing saved, the market range starts from these kilogram defaults.
    EXPECT_EQ(window->low()->value(), 113);
    EXPECT_EQ(window->high()->value(), 122);
    EXPECT_EQ(window->choices().beginDate, DayNumber::wholeDay(DayNumber::today()));
    EXPECT_EQ(window->choices().endDate, window->choices().beginDate + 7) << "no saved span: one step";
    // The expected forecast is computed by the core from the window's own choices.
    const analysis::MarketForecast expected = analysis::applyMarket(scales(), window->choices(), units());
    EXPECT_EQ(window->table()->table().header, expected.table.header);
    EXPECT_EQ(cells(*window->table()), expected.table.rows);
    ASSERT_FALSE(expected.table.rows.isEmpty());
    expectStartsWith(cli({QStringLiteral("market"), QStringLiteral("--low"), QStringLiteral("113"), QStringLiteral("--high"),
                          QStringLiteral("122"), QStringLiteral("--begin"), isoDay(window->choices().beginDate),
                          QStringLiteral("--end"), isoDay(window->choices().endDate)}),
                     analysis::gridText(window->table()->table()));
    // Not every animal "Under": the demo pens reach the kilogram window.
    bool someNotUnder = false;
    // Column 1 counts the animals under the range. If every row equalled the inventory, no animal
    // would reach it and the forecast would prove little.
    for (const QStringList &row : expected.table.rows)
        someNotUnder |= row[1].toInt() < expected.inventory;
    EXPECT_TRUE(someNotUnder);

    const QString text = pdfOf(window->report());
    expectContains(text, {QStringLiteral("Market Predictor"), QStringLiteral("Low: 113.00 kgs"),
                          QStringLiteral("High: 122.00 kgs"), expected.inventoryText,
                          QStringLiteral("Predictions based upon past 7 days growth rate"), expected.table.rows[0][0]});

    // Percent: selecting a cell chooses the percentile 100 minus its number.
    window->findChild<QButtonGroup *>(QStringLiteral("rbData"))->button(analysis::MarketChoices::Percent)->click();
    EXPECT_EQ(window->table()->table().header.at(1), QStringLiteral("% Under"));
    const QModelIndex cell = window->table()->model()->index(0, 1);
    window->table()->setCurrentIndex(cell);
    // Example: a cell of 25 (% under) sets the percentile to 75.
    EXPECT_EQ(window->percentile()->value(), 100 - cell.data().toInt());

    window->low()->setValue(100);
    // The growth window opened from here must show the Custom1 group checked.
    window->showGrowth()->click();
    ASSERT_NE(window->growthWindow(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->growthWindow()->properties()->groupBox(analysis::GrowthChoices::Custom1)->isChecked());
    close(window);

    window = open<MarketWindow>();
    // The low value and data type set in the earlier opening are restored.
    EXPECT_EQ(window->low()->value(), 100) << "kept between openings";
    EXPECT_EQ(window->findChild<QButtonGroup *>(QStringLiteral("rbData"))->checkedId(), analysis::MarketChoices::Percent);
    close(window);
}

TEST_F(AnalysisOneTest, PhaseFeedEditsThePhasesAndPredictsTheirDates)
{
    {
        // The block closes the IniFile after saving, before the window reads the phases.
        IniFile ini(farm.config());
        analysis::saveFeedPhases(ini, {{1, QStringLiteral("Starter"), 60, {}, {}, {}},
                                       {2, QStringLiteral("Grower"), 150, {}, {}, {}},
                                       {3, QStringLiteral("Finisher"), 250, {}, {}, {}}});
        ini.save();
    }
    auto *window = open<PhaseFeedWindow>();
    ASSERT_EQ(window->phaseList()->rowCount(), 3);
    const analysis::PhaseForecast expected =
        analysis::applyPhases(scales(), window->choices(), window->forecast().phases, units());
    EXPECT_EQ(window->forecast().table.rows, expected.table.rows);
    expectStartsWith(cli({QStringLiteral("phases")}), analysis::gridText(window->forecast().table));
    // Column 3 of the third row is the Finisher phase's date for all animals; the next check makes
    // sure it is not empty.
    EXPECT_EQ(window->phaseList()->item(2, 3)->text(), expected.phases[2].dateAll);
    EXPECT_FALSE(expected.phases[2].dateAll.isEmpty());
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("ADGAll"))->text(), expected.adgAll);

    const QString text = pdfOf(window->report());
    expectContains(text, {QStringLiteral("Feed Phasing"), QStringLiteral("Finisher 1 - Finisher 2 - Finisher 3"),
                          QStringLiteral("Grower"), expected.phases[1].dateHeavy,
                          QStringLiteral("Growth based upon past 7 days growth rate")});

    // Deleting Grower leaves Starter and Finisher; the added phase becomes the third row, which
    // the next lines fill in.
    window->deletePhase(1);
    window->addPhase();
    window->phaseList()->item(2, 1)->setText(QStringLiteral("Late finisher"));
    window->phaseList()->item(2, 2)->setText(QStringLiteral("280"));
    window->findChild<QSpinBox *>(QStringLiteral("PercentHeavy"))->setValue(80);
    window->findChild<QSpinBox *>(QStringLiteral("RegressDays"))->setValue(10);
    // accept saves the phases and options, which are then read back from the config file.
    window->accept();
    QCoreApplication::processEvents();
    const QList<analysis::FeedPhase> saved = analysis::loadFeedPhases(IniFile(farm.config()));
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved[1].description, QStringLiteral("Finisher"));
    // Finisher moves up to second place and is renumbered 2.
    EXPECT_EQ(saved[1].number, 2);
    EXPECT_EQ(saved[2].description, QStringLiteral("Late finisher"));
    EXPECT_EQ(saved[2].weight, 280);

    // The percent-heavy and fit-days values set before accept, and the edited phase, come back on
    // reopening.
    window = open<PhaseFeedWindow>();
    EXPECT_EQ(window->choices().percentHeavy, 80) << "kept between openings";
    EXPECT_EQ(window->choices().regressDays, 10);
    EXPECT_EQ(window->phaseList()->item(2, 1)->text(), QStringLiteral("Late finisher"));
    close(window);
}

} // namespace
