/*
 * Checks the room monitor analysis: chart series and axes, text tables, date spans, choice rules
 * and label texts. Each test builds fixture scales with roomDay or hitsRecord. It then either
 * passes the scale list to roomCharts, or passes the combined records through roomRange into
 * roomTable and compares the rows as strings. The hourly helper goes through setRoomChartType
 * rather than a plain assignment, because that setter also changes other choices, as the last test
 * shows for perAnimal.
 */
#include "analysis/RoomMonitor.h"

#include "analysis/Formats.h"

#include "AnalysisFixtures.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::analysis;
using pondra::test::day;

namespace {
// Slot 0: water 43, temperature 0; slot 1: water 10, temperature 120; slots 2 and 3: 70 °F and
// 119 °F, five visits in slot 2.
TScaleRecord roomDay(double date, int inventory)
{
    // One hit class of 12 weighings; the daily per-animal test reads these as the day's 12 visits.
    TScaleRecord record = test::hitsRecord(1, date, {{100, 12}}, inventory);
    // A water value of 43 is dropped from hourly charts but kept in the table. A temperature of
    // 120 counts as no reading in both.
    record.Water.set(0, 43);
    record.Water.set(1, 10);
    record.Temperature.set(1, 120);
    record.Temperature.set(2, 70);
    record.Temperature.set(3, 119);
    record.Visits.set(2, 5);
    // Recomputes the record's derived values after the direct slot edits, before the record is
    // returned.
    record.updateDerived();
    return record;
}

RoomChoices hourly()
{
    RoomChoices choices;
    setRoomChartType(choices, RoomChoices::Hourly);
    return choices;
}
} // namespace

TEST(RoomMonitor, HourlyChartsLeaveOutWater43AndInvalidTemperatures)
{
    const TScaleList scales = test::listOf({test::scaleOf(1, {roomDay(day(0), 4)})});
    // A day has 144 ten-minute slots, so slot i plots at day + i/144. Dropping the 43 in slot 0
    // leaves 143 water points, and the first of them is slot 1.
    const RoomCharts charts = roomCharts(scales, hourly(), test::kilograms());
    EXPECT_EQ(charts.water.points.size(), 143);
    EXPECT_EQ(charts.water.points.first(), QPointF(day(0) + 1.0 / 144, 10));
    // Slot 0's temperature 0 and slot 1's 120 are left out, so only slots 2 and 3 plot.
    EXPECT_EQ(charts.highTemperature.points, QList<QPointF>({{day(0) + 2.0 / 144, 70}, {day(0) + 3.0 / 144, 119}}));
    // The axis runs from 90 % of the lowest reading to 110 % of the highest: 70 × 0.9 = 63 and 119
    // × 1.1 = 130.9. The visits axis likewise reaches 5 × 1.1 = 5.5.
    EXPECT_DOUBLE_EQ(charts.temperatureAxis.minimum, 63);
    EXPECT_DOUBLE_EQ(charts.temperatureAxis.maximum, 130.9);
    EXPECT_DOUBLE_EQ(charts.visitsAxis.maximum, 5.5);
    EXPECT_EQ(charts.highTemperature.title, QStringLiteral("Temperature"));
    // With a single temperature series the hourly chart shows no legend.
    EXPECT_FALSE(charts.temperatureLegend);
    ASSERT_EQ(charts.visitData.size(), 144);
    EXPECT_EQ(charts.visitData[2], QStringLiteral("5.00"));
    EXPECT_EQ(charts.caption, QStringLiteral("Room Monitor - Pen 1"));

    QTemporaryDir dir;
    // Visit strings go to VisitData.txt one per line, in slot order, with two decimals.
    writeVisitData(dir.path(), charts.visitData);
    EXPECT_TRUE(test::readAll(dir.filePath(QStringLiteral("VisitData.txt"))).startsWith("0.00\n0.00\n5.00\n"));
}

TEST(RoomMonitor, HourlyTableKeepsWater43AndEmptiesInvalidTemperatures)
{
    const TScaleRecords records = test::listOf({test::scaleOf(1, {roomDay(day(0), 4)})}).combined();
    const RoomChoices choices = hourly();
    // The table's span comes from roomRange called with the same choices the table gets.
    const TextTable table = roomTable(records, choices, test::kilograms(), roomRange(records, choices));
    EXPECT_EQ(table.header, QStringList({QStringLiteral("Date "), QStringLiteral("Inventory"), QStringLiteral("Visits"),
                                         QStringLiteral("Water"), QStringLiteral("Temp. (°F)")}));
    EXPECT_EQ(table.columnWidths.first(), 130);
    ASSERT_EQ(table.rows.size(), 144);
    const QString date = formats::date(day(0));
    // Row 0 keeps the water 43 that the chart dropped and leaves temperature 0 empty.
    EXPECT_EQ(table.rows[0], QStringList({date + QStringLiteral(" 00:00"), QStringLiteral("4"), QStringLiteral("0"),
                                          QStringLiteral("43"), QString()}));
    EXPECT_EQ(table.rows[1][4], QString()) << "120 is no reading";
    // Row i is i × 10 minutes after midnight, so slot 2 reads 00:20 and the last of the 144 rows
    // reads 23:50.
    EXPECT_EQ(table.rows[2], QStringList({date + QStringLiteral(" 00:20"), QStringLiteral("4"), QStringLiteral("5"),
                                          QStringLiteral("0"), QStringLiteral("70")}));
    EXPECT_EQ(table.rows[143][0], date + QStringLiteral(" 23:50"));
}

TEST(RoomMonitor, DailyValuesPerAnimalInOtherUnits)
{
    const TScaleList scales = test::listOf({test::scaleOf(1, {roomDay(day(0), 4), roomDay(day(1), 0)})});
    RoomChoices choices;
    EXPECT_TRUE(setRoomPerAnimal(choices, true).isEmpty());
    // Weights in kilograms, the 1 selecting Celsius as the headers show, and water in liters.
    const DisplayUnits units = DisplayUnits::fromSettings(QStringLiteral("kgs"), 1, QStringLiteral("Liters"));
    const TextTable table = roomTable(scales.combined(), choices, units, roomRange(scales.combined(), choices));
    EXPECT_EQ(table.header, QStringList({QStringLiteral("Date "), QStringLiteral("Inventory"),
                                         QStringLiteral("Visits/animal"), QStringLiteral("Water/animal"),
                                         QStringLiteral("High Temp (°C)"), QStringLiteral("Low Temp (°C)")}));
    // 12 visits and 53 gal × 3.78 among 4 animals; the maximum 120 is no reading, the minimum 70 °F is 21 °C.
    EXPECT_EQ(table.rows[0], QStringList({formats::date(day(0)), QStringLiteral("4"), QStringLiteral("3.0"),
                                          QStringLiteral("50.1"), QString(), QStringLiteral("21")}));
    // With inventory 0 the per-animal figures show 0.0 rather than a quotient.
    EXPECT_EQ(table.rows[1].mid(2, 2), QStringList({QStringLiteral("0.0"), QStringLiteral("0.0")}))
        << "inventory 0 shows 0 per animal";

    const RoomCharts charts = roomCharts(scales, choices, units);
    EXPECT_EQ(charts.waterAxis.title, QStringLiteral("Water (L) /animal"));
    EXPECT_EQ(charts.visitsAxis.title, QStringLiteral("Visits /animal"));
    EXPECT_EQ(charts.temperatureAxis.title, QStringLiteral("Temperature (°C)"));
    // The only high reading, 120, is no reading, so the high series is empty while each day's 70
    // °F low plots.
    EXPECT_TRUE(charts.highTemperature.points.isEmpty());
    EXPECT_EQ(charts.lowTemperature.points.size(), 2);
    // With two temperature series the legend is shown.
    EXPECT_TRUE(charts.temperatureLegend);
}

TEST(RoomMonitor, PastDaysSpans)
{
    QList<TScaleRecord> records;
    for (int d = 0; d < 5; ++d)
        records.append(roomDay(day(d), 4));
    const TScaleRecords combined = test::listOf({test::scaleOf(1, records)}).combined();
    // Each case pairs a chart type and display span with the number of table rows expected over
    // the five days.
    struct Case {
        int chartType, display;
        int rows;
    } cases[] = {
        {RoomChoices::Daily, RoomChoices::Past1Day, 2},
        {RoomChoices::Hourly, RoomChoices::Past1Day, 144},
        {RoomChoices::Daily, RoomChoices::Past2Days, 3},
        {RoomChoices::Daily, RoomChoices::AllData, 5},
        {RoomChoices::Hourly, RoomChoices::Past1Week, 5 * 144},
    };
    // Past1Day on the Daily chart gives 2 rows and Past2Days gives 3. Past1Week on Hourly gives
    // only 5 × 144 because only five days exist.
    for (const Case &c : cases) {
        RoomChoices choices;
        choices.chartType = c.chartType;
        choices.display = c.display;
        EXPECT_EQ(roomTable(combined, choices, test::kilograms(), roomRange(combined, choices)).rows.size(), c.rows)
            << c.chartType << "/" << c.display;
    }
    RoomChoices range;
    range.display = RoomChoices::DateRange;
    range.showFrom = day(1);
    range.showTo = day(2);
    // A DateRange span starts at showFrom, and day(1) to day(2) gives 2 rows.
    EXPECT_EQ(roomRange(combined, range).from, day(1));
    EXPECT_EQ(roomTable(combined, range, test::kilograms(), roomRange(combined, range)).rows.size(), 2);
}

TEST(RoomMonitor, PropertyRulesAndTexts)
{
    RoomChoices choices = hourly();
    // Per animal is refused with a message while the chart is hourly, and the choice stays off.
    EXPECT_EQ(setRoomPerAnimal(choices, true), QStringLiteral("Must be on Daily chart type"));
    EXPECT_FALSE(choices.perAnimal);
    setRoomChartType(choices, RoomChoices::Daily);
    setRoomPerAnimal(choices, true);
    // Switching back to Hourly turns a per-animal choice that was set back off.
    setRoomChartType(choices, RoomChoices::Hourly);
    EXPECT_FALSE(choices.perAnimal) << "hourly shows totals";

    TScaleRecord noTemperature = test::hitsRecord(1, day(0), {{5, 1}}, 3);
    const TScaleList scales = test::listOf({test::scaleOf(1, {noTemperature})});
    // Without any temperature reading the axis collapses to 0..0, in both Fahrenheit and Celsius.
    for (int celsius : {0, 1}) {
        const RoomCharts charts = roomCharts(scales, choices, DisplayUnits::fromSettings(QStringLiteral("lbs"), celsius, {}));
        EXPECT_EQ(charts.temperatureAxis.minimum, 0.0);
        EXPECT_EQ(charts.temperatureAxis.maximum, 0.0);
    }

    // In hourly mode a point at midnight is labelled with its date and any other time with HH:mm;
    // Daily labels the date.
    EXPECT_EQ(roomDateLabel(day(0), RoomChoices::Hourly), formats::date(day(0)));
    EXPECT_EQ(roomDateLabel(day(0) + 0.5, RoomChoices::Hourly), QStringLiteral("12:00"));
    EXPECT_EQ(roomDateLabel(day(0) + 0.5, RoomChoices::Daily), formats::date(day(0)));
    // The cursor value rounds to a whole number (71.6 → 72), while a Daily point value keeps one
    // decimal (3.25 → 3.3).
    EXPECT_EQ(roomCursorText(day(0) + 0.25, 71.6, RoomChoices::Hourly),
              QStringLiteral("Cursor: ") + formats::date(day(0)) + QStringLiteral(" 06:00 : 72"));
    EXPECT_EQ(roomPointText(QStringLiteral("Visits"), day(0), 3.25, RoomChoices::Daily),
              QStringLiteral("Visits: ") + formats::date(day(0)) + QStringLiteral(", 3.3"));
}
