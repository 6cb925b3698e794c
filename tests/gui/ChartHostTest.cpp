// The chart host every analysis window draws on: series as the core gives them, the read-out,
// legend clicks, zoom and Reset Zoom, Save As, Print and the report image.
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "analysis/Formats.h"
#include "gui/framework/ChartHost.h"
#include "gui/framework/SeriesColours.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <qcustomplot.h>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::gui;
using analysis::Axis;
using analysis::PointSeries;

namespace {

// Day numbers are doubles whose fraction is the time of day, which the tick test relies on; every
// date in these tests is an offset from this value.
constexpr double Day = 45292.0;  // 1 January 2024

// Builds a PointSeries whose name and title are the same text; an empty colour leaves the choice
// to the host, which the first test shows giving the first series palette colour 0.
PointSeries series(const QString &name, const QList<QPointF> &points, const QString &colour = {})
{
    PointSeries s;
    s.name = name;
    s.title = name;
    s.colour = colour;
    s.points = points;
    return s;
}

// Reads back what a plottable holds as (main key, main value) pairs so it can be compared with the
// core's points; for horizontal bars the key is the category, so the core's (35, 0) comes back as
// (0, 35).
QList<QPointF> pointsOf(const QCPAbstractPlottable *plottable)
{
    QList<QPointF> points;
    // interface1D needs a non-const plottable, hence the const_cast; nothing here writes through
    // the pointer.
    const QCPPlottableInterface1D *data = const_cast<QCPAbstractPlottable *>(plottable)->interface1D();
    for (int i = 0; i < data->dataCount(); ++i)
        points.append({data->dataMainKey(i), data->dataMainValue(i)});
    return points;
}

// Delivers one mouse event straight to the widget with sendEvent, so the host's handlers have run
// before the next assertion; the buttons held equal the button pressed, and a move passes NoButton
// for both.
void send(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButton button = Qt::NoButton)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, button == Qt::NoButton ? Qt::NoButton : button,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A press and a release at the same spot; the release lists no buttons still held because the left
// button has just gone up.
void click(QWidget *widget, const QPoint &at)
{
    send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// Finds a context-menu action by its object name, so tests do not hang on translated menu texts;
// it returns null when no child has that name.
QAction *action(const ChartHost &host, const char *name)
{
    return host.contextMenu()->findChild<QAction *>(QLatin1String(name));
}

// Converts a (key, value) data point to widget pixels through the plottable's own key and value
// axes, so it also works for horizontal bars whose key runs up the vertical axis; each test
// replots before calling it so the axes have their laid-out size.
QPoint pixelOf(const QCPAbstractPlottable *plottable, QPointF point)
{
    double x = 0, y = 0;
    plottable->coordsToPixels(point.x(), point.y(), x, y);
    return QPointF(x, y).toPoint();
}

class ChartHostTest : public ::testing::Test {
protected:
    // A fixed size, shown, gives the plot real axis pixels for pixelOf, legend item rects and the
    // wheel events.
    void SetUp() override
    {
        host.resize(640, 420);
        host.show();
    }

    // A growth-like chart: dates along x, weights up the left axis, a point series and its line.
    void drawGrowth()
    {
        host.setTitle({{QStringLiteral("Animal Growth"), QStringLiteral("Barn 2")}, 11});
        // Both ranges are fixed (last flag false): half a day either side of the five days, and 90
        // to 120 lbs; the trailing space in the label is kept and checked as it stands.
        host.setAxes({QStringLiteral("Date "), Day - 0.5, Day + 4.5, false},
                     {QStringLiteral("Weight (lbs)"), 90.0, 120.0, false}, AxisKind::Date);
        // Five marker-only points; the zero weight on Day + 3 lies below the fixed 90..120 range.
        host.addLine(series(QStringLiteral("median"),
                            {{Day, 101.5}, {Day + 1, 102.25}, {Day + 2, 104.0}, {Day + 3, 0.0}, {Day + 4, 107.0}}),
                     {LineStyle::Points});
        // A two-point red line from 100 to 108 lbs, which the first test expects dashed.
        host.addLine(series(QStringLiteral("line"), {{Day, 100.0}, {Day + 4, 108.0}}, QStringLiteral("red")),
                     {LineStyle::Line, 1.0, true});
        // The legend is switched on before the replot so its items have rects for the legend-click
        // test.
        host.setLegendVisible(true);
        host.replot();
    }

    // Holds the saved and printed files; QTemporaryDir removes it with the fixture.
    QTemporaryDir dir;
    // Scripted answers for the host's file dialogs and message boxes; tests queue file choices and
    // read back the errors shown.
    test::ScriptedDialogs dialogs;
    // Declared last, so it is destroyed before the dialogs and the folder.
    ChartHost host;
};

TEST_F(ChartHostTest, DrawsTheCoresSeriesOnTheCoresAxes)
{
    drawGrowth();
    QCustomPlot *plot = host.plot();
    // One graph per addLine in call order, so graph(0) is the median and graph(1) the red line.
    ASSERT_EQ(plot->graphCount(), 2);
    EXPECT_EQ(host.series(QStringLiteral("median")), plot->graph(0));
    EXPECT_EQ(pointsOf(plot->graph(0)),
              (QList<QPointF>{{Day, 101.5}, {Day + 1, 102.25}, {Day + 2, 104.0}, {Day + 3, 0.0}, {Day + 4, 107.0}}));
    // The Points style draws markers with no connecting line.
    EXPECT_EQ(plot->graph(0)->lineStyle(), QCPGraph::lsNone);
    EXPECT_EQ(plot->graph(0)->pen().color(), paletteColour(0));
    EXPECT_EQ(plot->graph(1)->pen().color(), QColor(Qt::red));
    EXPECT_EQ(plot->graph(1)->pen().style(), Qt::DashLine);
    // A zero weight below the fixed range does not stretch the axis.
    EXPECT_EQ(plot->yAxis->range(), QCPRange(90.0, 120.0));
    EXPECT_EQ(plot->xAxis->range(), QCPRange(Day - 0.5, Day + 4.5));
    EXPECT_EQ(plot->xAxis->label(), QStringLiteral("Date "));
    EXPECT_EQ(plot->legend->itemCount(), 2);

    // Date ticks are day numbers read as the user's short dates.
    const QVector<double> ticks = plot->xAxis->tickVector();
    const QVector<QString> labels = plot->xAxis->tickVectorLabels();
    ASSERT_FALSE(ticks.isEmpty());
    for (int i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(labels[i], formats::date(ticks[i]));

    // Bars keep the core's points, stacked bars sit on each other, horizontal bars carry their
    // key on the vertical axis with a colour per bar.
    host.clearSeries();
    EXPECT_EQ(plot->plottableCount(), 0);
    // Both axes automatic (flag true, range 0..0), so the ranges come from the bars alone.
    host.setAxes({QStringLiteral("Date "), 0, 0, true}, {QStringLiteral("Scale Visits"), 0, 0, true}, AxisKind::Date);
    const QList<QCPBars *> stack = host.addStackedBars(
        {series(QStringLiteral("g0"), {{Day, 3}, {Day + 1, 4}}), series(QStringLiteral("g1"), {{Day, 5}, {Day + 1, 0}})},
        0.8);
    host.replot();
    ASSERT_EQ(stack.size(), 2);
    EXPECT_EQ(pointsOf(stack[1]), (QList<QPointF>{{Day, 5}, {Day + 1, 0}}));
    EXPECT_EQ(stack[1]->barBelow(), stack[0]);
    // At Day the stack is 3 + 5 = 8, so an upper bound of at least 8 shows the stacked total, not
    // the tallest single bar, sets the axis.
    EXPECT_DOUBLE_EQ(plot->yAxis->range().lower, 0.0) << "bars stand on zero";
    EXPECT_GE(plot->yAxis->range().upper, 8.0) << "the automatic axis holds the stacked total";

    host.clearSeries();
    // Without an axis kind; y from -0.5 to 2.5 gives the three rows 0, 1 and 2 half a unit of room
    // each side.
    host.setAxes({QStringLiteral("Percent (%)"), 0, 100, false}, {QString(), -0.5, 2.5, false});
    BarStyle horizontal;
    horizontal.orientation = Qt::Horizontal;
    horizontal.pointColours = {QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")};
    horizontal.valueLabels = true;
    // The core's points are (value, key); addBars returns the first bar set, and each point
    // becomes its own QCPBars, three plottables in all, so each can take its colour from
    // pointColours.
    QCPBars *first = host.addBars(series(QStringLiteral("summary"), {{35, 0}, {50, 1}, {15, 2}}), horizontal);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->keyAxis(), plot->yAxis);
    EXPECT_EQ(pointsOf(first), (QList<QPointF>{{0, 35}}));
    ASSERT_EQ(plot->plottableCount(), 3);
    EXPECT_EQ(static_cast<QCPBars *>(plot->plottable(1))->brush().color(), QColor::fromString("green"));
    EXPECT_EQ(plot->itemCount(), 2 + 3) << "the crosshair lines and one value label per bar";
}

TEST_F(ChartHostTest, DayTicksReadAsDatesOrAsTimesWithinADay)
{
    // Three years of days, where every tick falls on a whole day, and a single day, where ticks
    // fall between midnights and must read as times.
    struct Case {
        double from, to;
        bool timesShown;
    } cases[] = {{Day, Day + 1095, false}, {Day, Day + 1, true}};
    for (const Case &c : cases) {
        host.setAxes({QString(), c.from, c.to, false}, {QString(), 0, 1, false}, AxisKind::Date);
        host.replot();
        const QVector<double> ticks = host.plot()->xAxis->tickVector();
        const QVector<QString> labels = host.plot()->xAxis->tickVectorLabels();
        ASSERT_GE(ticks.size(), 2);
        bool timeSeen = false;
        for (int i = 0; i < ticks.size(); ++i) {
            // A tick within 1e-6 of a whole number counts as midnight and must read as a date;
            // rounding first keeps float noise out of the date text.
            const bool midnight = std::abs(ticks[i] - std::round(ticks[i])) < 1e-6;
            EXPECT_EQ(labels[i], midnight ? formats::date(std::round(ticks[i])) : formats::time(ticks[i]));
            timeSeen = timeSeen || !midnight;
        }
        EXPECT_EQ(timeSeen, c.timesShown) << c.from << ".." << c.to;
    }
}

TEST_F(ChartHostTest, ReadoutNamesThePointUnderTheMouse)
{
    drawGrowth();
    QCustomPlot *plot = host.plot();
    // The pixel of the median's second point; the read-out joins series title, date and value,
    // with the unit in brackets in the axis label, lbs here.
    const QPoint at = pixelOf(plot->graph(0), {Day + 1, 102.25});
    const QString expected = QStringLiteral("median: %1, 102.25 lbs").arg(formats::date(Day + 1));
    EXPECT_EQ(host.readoutAt(at), expected);
    EXPECT_EQ(host.readoutAt(at + QPoint(3, -2)), expected) << "the nearest point within a few pixels";

    QSignalSpy readouts(&host, &ChartHost::readoutChanged);
    QSignalSpy cursor(&host, &ChartHost::cursorMoved);
    // A real move stores the read-out and emits readoutChanged and cursorMoved once each;
    // cursorMoved carries the x under the mouse, so pixel rounding is allowed for with 0.05 of a
    // day.
    send(plot, QEvent::MouseMove, at);
    EXPECT_EQ(host.readout(), expected);
    ASSERT_EQ(readouts.count(), 1);
    EXPECT_EQ(readouts.first().first().toString(), expected);
    ASSERT_EQ(cursor.count(), 1);
    EXPECT_NEAR(cursor.first().first().toDouble(), Day + 1, 0.05);

    // At Day + 3 the median is zero and the line is near 100 + 3 × 2 = 106, both far from 115, so
    // the read-out clears.
    const QPoint empty = pixelOf(plot->graph(0), {Day + 3, 115.0});
    send(plot, QEvent::MouseMove, empty);
    EXPECT_EQ(host.readout(), QString());

    // A click names the series and the core's point; a hidden series reads out nothing.
    QSignalSpy clicks(&host, &ChartHost::pointClicked);
    click(plot, at);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.first()[0].toString(), QStringLiteral("median"));
    // The second argument is the point's index in the core's series, 1 for the second point.
    EXPECT_EQ(clicks.first()[1].toInt(), 1);
    EXPECT_EQ(clicks.first()[2].toPointF(), QPointF(Day + 1, 102.25));
    host.setSeriesVisible(QStringLiteral("median"), false);
    EXPECT_TRUE(host.readoutAt(at).startsWith(QStringLiteral("line: "))) << "the line beneath, not the hidden points";
    host.setSeriesVisible(QStringLiteral("line"), false);
    EXPECT_EQ(host.readoutAt(at), QString());

    // Horizontal bars on categories: the category and the value with the axis' unit.
    host.clearSeries();
    // The axes are set separately here; the y axis shows the category names in place of the
    // numbers 0, 1 and 2.
    host.setXAxis({QStringLiteral("Percent (%)"), 0, 100, false});
    host.setYAxis({QString(), -0.5, 2.5, false}, AxisKind::Categories,
                  {QStringLiteral("Group 0"), QStringLiteral("Group 1"), QStringLiteral("Group 2")});
    BarStyle horizontal;
    horizontal.orientation = Qt::Horizontal;
    PointSeries summary = series(QStringLiteral("summary"), {{35, 0}, {50, 1}, {15, 2}});
    summary.title = QStringLiteral("Daily Summary");
    QCPBars *bars = host.addBars(summary, horizontal);
    host.replot();
    // pixelOf takes (key, value), so {1, 25} lies halfway along the Group 1 bar, whose value is
    // 50.
    const QPoint bar = pixelOf(bars, {1, 25});
    EXPECT_EQ(host.readoutAt(bar), QStringLiteral("Daily Summary: Group 1, 50 %"));
    clicks.clear();
    click(plot, bar);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.first()[2].toPointF(), QPointF(50, 1)) << "the core's (value, key) point";
}

TEST_F(ChartHostTest, LegendClickHidesAndShowsItsSeries)
{
    drawGrowth();
    QCustomPlot *plot = host.plot();
    QCPAbstractLegendItem *item = plot->legend->itemWithPlottable(plot->graph(0));
    ASSERT_TRUE(item);
    // The centre of the median's legend entry; the first click hides that series alone, the second
    // shows it again.
    const QPoint at = item->rect().center();
    click(plot, at);
    EXPECT_FALSE(plot->graph(0)->visible());
    EXPECT_TRUE(plot->graph(1)->visible());
    click(plot, at);
    EXPECT_TRUE(plot->graph(0)->visible());

    // A hidden group of a stack leaves no gap: the group above it stands on the one below.
    host.clearSeries();
    const QList<QCPBars *> stack = host.addStackedBars({series(QStringLiteral("g0"), {{Day, 3}}),
                                                        series(QStringLiteral("g1"), {{Day, 5}}),
                                                        series(QStringLiteral("g2"), {{Day, 2}})},
                                                       0.8);
    host.replot();
    // Hiding g1 moves g2 onto g0; showing it again through setSeriesVisible restores g2 on g1 on
    // g0, so the restacking does not hang on legend clicks.
    click(plot, plot->legend->itemWithPlottable(stack[1])->rect().center());
    EXPECT_FALSE(stack[1]->visible());
    EXPECT_EQ(stack[2]->barBelow(), stack[0]);
    host.setSeriesVisible(QStringLiteral("g1"), true);
    EXPECT_EQ(stack[2]->barBelow(), stack[1]);
    EXPECT_EQ(stack[1]->barBelow(), stack[0]);
}

TEST_F(ChartHostTest, ZoomThenResetReturnsToTheCoresRanges)
{
    drawGrowth();
    QCustomPlot *plot = host.plot();
    QSignalSpy xRanges(&host, &ChartHost::xRangeChanged);
    const QPoint centre = plot->axisRect()->rect().center();
    // Three wheel notches of 120 each at the plot centre zoom both axes in and emit xRangeChanged.
    for (int step = 0; step < 3; ++step) {
        QWheelEvent wheel(centre, plot->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(plot, &wheel);
    }
    // Both ranges shrink below their fixed widths of 5 days and 30 lbs.
    EXPECT_LT(plot->xAxis->range().size(), 5.0);
    EXPECT_LT(plot->yAxis->range().size(), 30.0);
    EXPECT_FALSE(xRanges.isEmpty());

    // Reset Zoom restores exactly the ranges drawGrowth set, found by its action's object name.
    action(host, "resetZoom")->trigger();
    EXPECT_EQ(plot->xAxis->range(), QCPRange(Day - 0.5, Day + 4.5));
    EXPECT_EQ(plot->yAxis->range(), QCPRange(90.0, 120.0));

    // A chart following another's zoom takes its range without announcing it again.
    xRanges.clear();
    host.setXRange(Day, Day + 2);
    EXPECT_EQ(plot->xAxis->range(), QCPRange(Day, Day + 2));
    EXPECT_TRUE(xRanges.isEmpty());
    send(plot, QEvent::MouseButtonDblClick, centre, Qt::LeftButton);
    EXPECT_EQ(plot->xAxis->range(), QCPRange(Day - 0.5, Day + 4.5)) << "a double click resets the zoom";
}

TEST_F(ChartHostTest, SavesPngAndPdfPrintsAndRendersForReports)
{
    drawGrowth();
    const QString base = dir.filePath(QStringLiteral("chart"));
    // One choice per Save As: with no suffix index 0 writes PNG and adds .png; a name ending in
    // .pdf is written as PDF even with index 0; the third path points into a folder that does not
    // exist.
    dialogs.files = {UserDialogs::FileChoice{base, 0}, UserDialogs::FileChoice{base + QStringLiteral(".pdf"), 0},
                     UserDialogs::FileChoice{dir.filePath(QStringLiteral("missing/chart.pdf")), 1}};
    QAction *save = action(host, "saveChart");
    save->trigger();
    const QImage png(base + QStringLiteral(".png"), "png");
    ASSERT_FALSE(png.isNull()) << "a name without suffix takes the chosen type's";
    EXPECT_EQ(png.size(), host.plot()->size());

    save->trigger();
    const QByteArray pdf = test::readAll(base + QStringLiteral(".pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF")) << pdf.left(16).toStdString();
    EXPECT_GT(pdf.size(), 1000);

    // The third save cannot be written, and the one error shown names the path.
    save->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("missing/chart.pdf"))) << dialogs.errors.first().toStdString();

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    // Print draws onto the given printer; a PDF printer lets the test check the output.
    host.print(printer);
    EXPECT_TRUE(test::readAll(dir.filePath(QStringLiteral("printed.pdf"))).startsWith("%PDF"));

    // renderImage draws at the size asked for, independent of the widget's size.
    const QImage image = host.renderImage(QSize(800, 500));
    EXPECT_EQ(image.size(), QSize(800, 500));
    // A white corner shows the background is painted.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    const QPoint point = pixelOf(host.plot()->graph(0), {Day + 4, 107.0});
    // At the widget's own size the pixels from pixelOf still apply, so the median point at Day + 4
    // lands on its palette colour.
    EXPECT_EQ(host.renderImage(host.plot()->size()).pixelColor(point), paletteColour(0)) << "the point is drawn";
    EXPECT_TRUE(host.readoutAt(point).startsWith(QStringLiteral("median: "))) << "the widget keeps its own layout";
}

} // namespace
