/*
 * Builds the room monitor's table and charts of visits, water and temperature from the combined
 * scale records, either per day or per day slot. roomRange picks the shown day range, and
 * roomTable writes only the rows inside it. roomCharts builds every series over all records, with
 * axes scaled to the largest values seen. Per-animal values divide by each record's inventory and
 * are allowed only on the daily chart, which setRoomChartType and setRoomPerAnimal enforce. The
 * remaining helpers format axis labels and status texts and save the hourly visit values.
 */
#include "analysis/RoomMonitor.h"

#include "analysis/Formats.h"
#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "common/Error.h"
#include "common/SafeSave.h"
#include "common/Texts.h"
#include "common/Units.h"

#include <QDir>

#include <algorithm>

namespace pondra::analysis {

namespace {
constexpr int Slots = Units::DaySlots;
constexpr qint32 WaterGap = 43;  // a raw hourly water value the chart leaves out

double perAnimal(double value, qint32 inventory, bool wanted)
{
    if (!wanted)
        return value;
    // A record with no inventory gives 0 rather than dividing by zero.
    return inventory == 0 ? 0.0 : value / inventory;
}

QString slotTime(int slot)
{
    // Each slot spans ten minutes: slot 13 is 130 minutes, shown as "02:10".
    const int minutes = slot * 10;
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString temperatureCell(qint32 raw, const DisplayUnits &units)
{
    // Readings that validTemperature rejects leave the cell empty.
    return validTemperature(raw) ? formats::number(roomTemperature(raw, units), 0) : QString();
}
} // namespace

void setRoomChartType(RoomChoices &choices, int chartType)
{
    choices.chartType = chartType;
    // Switching to hourly drops per-animal values without a message; setRoomPerAnimal is the path
    // that returns one.
    if (chartType == RoomChoices::Hourly)
        choices.perAnimal = false;
}

QString setRoomPerAnimal(RoomChoices &choices, bool perAnimal)
{
    if (perAnimal && choices.chartType == RoomChoices::Hourly) {
        choices.perAnimal = false;
        return tr("Must be on Daily chart type");
    }
    choices.perAnimal = perAnimal;
    return {};
}

double roomTemperature(qint32 raw, const DisplayUnits &units)
{
    // Raw values are Fahrenheit and are converted only when the display asks for Celsius.
    return units.celsius ? Units::celsius(raw) : double(raw);
}

DayRange roomRange(const TScaleRecords &records, const RoomChoices &choices)
{
    DayRange range{records.FirstDate(), records.LastDate()};
    // Hourly points sit at fractions of a day after the record's day, so the range reaches one day
    // past the last date to hold the last day's slots.
    if (choices.chartType == RoomChoices::Hourly)
        range.to += 1;
    switch (choices.display) {
    // The past choices count back from the end: on the daily chart, a last date of 200 with
    // Past1Week gives 193..200.
    case RoomChoices::Past1Day: range.from = range.to - 1; break;
    case RoomChoices::Past2Days: range.from = range.to - 2; break;
    case RoomChoices::Past1Week: range.from = range.to - 7; break;
    case RoomChoices::Past2Weeks: range.from = range.to - 14; break;
    // A date range replaces the span outright, including the hourly chart's extra day.
    case RoomChoices::DateRange: range = {choices.showFrom, choices.showTo}; break;
    default: break;
    }
    return range;
}

TextTable roomTable(const TScaleRecords &records, const RoomChoices &choices, const DisplayUnits &units,
                    DayRange range)
{
    const bool hourly = choices.chartType == RoomChoices::Hourly;
    const bool each = choices.perAnimal;
    TextTable table;
    table.header = {tr("Date "), tr("Inventory")};
    // The hourly first column is wider because it holds both date and time.
    table.columnWidths = {hourly ? 130 : 100, 100};
    if (choices.visits)
        table.header.append(each ? tr("Visits/animal") : tr("Visits"));
    if (choices.water)
        table.header.append(each ? tr("Water/animal") : tr("Water"));
    if (choices.temperature) {
        if (hourly) {
            table.header.append(tr("Temp.") + units.temperatureSuffix());
        } else {
            table.header.append(tr("High Temp") + units.temperatureSuffix());
            table.header.append(tr("Low Temp") + units.temperatureSuffix());
        }
    }
    // Columns added for the chosen values get the default width of 100.
    while (table.columnWidths.size() < table.header.size())
        table.columnWidths.append(100);

    QStringList times;
    if (hourly)
        for (int i = 0; i < Slots; ++i)
            times.append(slotTime(i));
    // Only daily per-animal values get a decimal; hourly values and totals are whole.
    const int valueDecimals = each && !hourly ? 1 : 0;
    table.rows.reserve(hourly ? records.count() * Slots : records.count());
    for (const TScaleRecord &record : records) {
        const double day = DayNumber::wholeDay(record.Date);
        // Records are compared by whole day, so a record taken at any time of a day inside the
        // range is kept.
        if (day < range.from || day > range.to)
            continue;
        const QString inventory = formats::integer(record.Inventory);
        if (!hourly) {
            QStringList row{formats::date(record.Date), inventory};
            if (choices.visits)
                row.append(formats::number(perAnimal(record.DailyHitCount, record.Inventory, each), valueDecimals));
            if (choices.water)
                row.append(formats::number(perAnimal(record.WaterTotal * units.waterFactor, record.Inventory, each),
                                           valueDecimals));
            if (choices.temperature)
                row << temperatureCell(record.TempMax, units) << temperatureCell(record.TempMin, units);
            table.rows.append(std::move(row));
            continue;
        }
        // Each hourly record expands to one row per slot, each labelled with its short date and
        // the slot's time.
        const QString dateText = shortDate(day) + QLatin1Char(' ');
        for (int i = 0; i < Slots; ++i) {
            QStringList row;
            row.reserve(table.header.size());
            row << dateText + times[i] << inventory;
            if (choices.visits)
                row.append(formats::number(perAnimal(record.Visits.at(i), record.Inventory, each), 0));
            if (choices.water)
                row.append(formats::number(perAnimal(record.Water.at(i) * units.waterFactor, record.Inventory, each), 0));
            if (choices.temperature)
                row.append(temperatureCell(record.Temperature.at(i), units));
            table.rows.append(std::move(row));
        }
    }
    return table;
}

RoomCharts roomCharts(const TScaleList &scales, const RoomChoices &choices, const DisplayUnits &units)
{
    // Charts take every record; the range computed below only sets the date axis.
    const TScaleRecords &records = scales.combined();
    const bool hourly = choices.chartType == RoomChoices::Hourly;
    const bool each = choices.perAnimal;
    RoomCharts charts;
    charts.range = roomRange(records, choices);
    double largestVisits = 0, largestWater = 0;
    qint32 largestTemperature = 0, smallestTemperature = 0;
    // Zero marks an extreme not yet set; valid readings are above 0, so a real reading is never
    // mistaken for it.
    auto noteTemperature = [](qint32 raw, qint32 &extreme, bool larger) {
        if (extreme == 0 || (larger ? raw > extreme : raw < extreme))
            extreme = raw;
    };

    for (const TScaleRecord &record : records) {
        const double day = DayNumber::wholeDay(record.Date);
        const qint32 inventory = record.Inventory;
        if (hourly) {
            for (int i = 0; i < Slots; ++i) {
                // Slot i is plotted at day + i / Slots, inside the record's day.
                const double at = day + double(i) / Slots;
                const double visits = perAnimal(record.Visits.at(i), inventory, each);
                charts.visits.points.append({at, visits});
                // visitData gets one entry per slot of every record; the daily chart leaves it
                // empty.
                charts.visitData.append(formats::fixedNumber(visits, 2));  // "VisitData.txt" keeps its form
                largestVisits = std::max(largestVisits, visits);
                const qint32 water = record.Water.at(i);
                // Values equal to WaterGap are left off the chart but still appear in roomTable.
                if (water != WaterGap) {
                    const double shown = perAnimal(water * units.waterFactor, inventory, each);
                    charts.water.points.append({at, shown});
                    largestWater = std::max(largestWater, shown);
                }
                const qint32 temperature = record.Temperature.at(i);
                if (validTemperature(temperature)) {
                    // Every hourly reading goes into the highTemperature series, and
                    // lowTemperature stays empty. Each reading feeds both extremes.
                    charts.highTemperature.points.append({at, roomTemperature(temperature, units)});
                    noteTemperature(temperature, largestTemperature, true);
                    noteTemperature(temperature, smallestTemperature, false);
                }
            }
        } else {
            const double visits = perAnimal(record.DailyHitCount, inventory, each);
            charts.visits.points.append({record.Date, visits});
            largestVisits = std::max(largestVisits, visits);
            const double water = perAnimal(record.WaterTotal * units.waterFactor, inventory, each);
            charts.water.points.append({record.Date, water});
            largestWater = std::max(largestWater, water);
            if (validTemperature(record.TempMax)) {
                charts.highTemperature.points.append({record.Date, roomTemperature(record.TempMax, units)});
                // On the daily chart, the largest comes only from TempMax and the smallest only
                // from TempMin.
                noteTemperature(record.TempMax, largestTemperature, true);
            }
            if (validTemperature(record.TempMin)) {
                charts.lowTemperature.points.append({record.Date, roomTemperature(record.TempMin, units)});
                noteTemperature(record.TempMin, smallestTemperature, false);
            }
        }
    }
    // Without any low reading, the axis bottom is taken from the largest reading.
    if (smallestTemperature == 0)
        smallestTemperature = largestTemperature;

    charts.highTemperature.title = hourly ? tr("Temperature") : tr("High Temp");
    charts.highTemperature.colour = QStringLiteral("red");
    charts.lowTemperature.title = tr("Low Temp");
    charts.lowTemperature.colour = QStringLiteral("green");
    charts.water.title = tr("Water Usage");
    charts.visits.title = tr("Visits");
    charts.temperatureLegend = !hourly;

    const QString perAnimalSuffix = each ? tr(" /animal") : QString();
    charts.dateAxis = {QString(), charts.range.from, charts.range.to, false};
    if (largestTemperature == 0) {  // no reading: an empty axis whatever the unit
        charts.temperatureAxis = {tr("Temperature") + units.temperatureSuffix(), 0.0, 0.0, false};
    } else {
        // The axis spans 10% below the lowest and above the highest reading: 50 and 90 °F give 45
        // to 99.
        charts.temperatureAxis = {tr("Temperature") + units.temperatureSuffix(),
                                  0.9 * roomTemperature(smallestTemperature, units),
                                  1.1 * roomTemperature(largestTemperature, units), false};
    }
    // Any water factor other than 1 is labelled as litres.
    charts.waterAxis = {(units.waterFactor != 1.0 ? tr("Water (L)") : tr("Water (Gal)"))
                            + perAnimalSuffix, 0.0, 1.1 * largestWater, false};
    charts.visitsAxis = {tr("Visits") + perAnimalSuffix, 0.0, 1.1 * largestVisits, false};
    charts.caption = scalesCaption(tr("Room Monitor"), scales);
    return charts;
}

void writeVisitData(const QString &folder, const QStringList &lines)
{
    const QString path = QDir(folder).filePath(QStringLiteral("VisitData.txt"));
    QByteArray text;
    for (const QString &line : lines)
        text += line.toUtf8() + '\n';
    saveFile(path, text);
}

QString roomDateLabel(double day, int chartType)
{
    // Only hourly labels that fall within a day show a time.
    if (chartType == RoomChoices::Hourly && DayNumber::wholeDay(day) != day) {
        const QString time = formats::time(day);
        // Times in the first hour after midnight fall back to the date, so each day's start is
        // labelled with its date.
        if (!time.startsWith(QLatin1String("00:")))
            return time;
    }
    return formats::date(day);
}

QString roomCursorText(double day, double value, int chartType)
{
    // The hourly cursor adds the time of day; the value is shown whole here and with one decimal
    // in roomPointText.
    const QString when = chartType == RoomChoices::Hourly ? formats::dateTime(day) : formats::date(day);
    return tr("Cursor: ") + when + QStringLiteral(" : ") + formats::number(value, 0);
}

QString roomPointText(const QString &seriesTitle, double day, double value, int chartType)
{
    const QString when = chartType == RoomChoices::Hourly ? formats::dateTime(day) : formats::date(day);
    return QStringLiteral("%1: %2, %3").arg(seriesTitle, when, formats::number(value, 1));
}

} // namespace pondra::analysis
