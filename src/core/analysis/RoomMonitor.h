#pragma once

#include "analysis/AnalysisTypes.h"

namespace pondra::analysis {

// The room monitor properties.
struct RoomChoices {
    enum ChartType { Daily = 0, Hourly = 1 };
    enum Display { AllData = 0, Past1Day = 1, Past2Days = 2, Past1Week = 3, Past2Weeks = 4, DateRange = 5 };
    int chartType = Daily;
    int display = AllData;
    double showFrom = 0.0;
    double showTo = 0.0;
    bool temperature = true;
    bool water = true;
    bool visits = true;
    bool crosshairs = true;
    bool perAnimal = false;  // "Display Values": "Per Animal" instead of "Totals"
};

// A chart type change: "Hourly" shows totals.
void setRoomChartType(RoomChoices &choices, int chartType);
// A "Display Values" change; per animal values with "Hourly" are refused with the returned
// message and the choice goes back to totals.
QString setRoomPerAnimal(RoomChoices &choices, bool perAnimal);

// Raw temperatures (°F) are readings only between 0 and 120, both excluded.
inline bool validTemperature(qint32 raw) { return raw > 0 && raw < 120; }
// A raw temperature, water value or per-animal value in display units.
double roomTemperature(qint32 raw, const DisplayUnits &units);

struct DayRange {
    double from = 0.0;
    double to = 0.0;
};
// The shown range: the records' span ("Hourly" one day longer), cut to the chosen past days.
DayRange roomRange(const TScaleRecords &records, const RoomChoices &choices);

// The table page for the records whose day lies in `range`.
TextTable roomTable(const TScaleRecords &records, const RoomChoices &choices, const DisplayUnits &units,
                    DayRange range);

struct RoomCharts {
    DayRange range;
    PointSeries visits, water, highTemperature, lowTemperature;
    Axis dateAxis, visitsAxis, waterAxis, temperatureAxis;
    bool temperatureLegend = false;
    QStringList visitData;  // "VisitData.txt": each hourly visits value as "%f"
    QString caption;
};
RoomCharts roomCharts(const TScaleList &scales, const RoomChoices &choices, const DisplayUnits &units);

// Writes "VisitData.txt" into `folder` (anew); throws pondra::Error naming the file.
void writeVisitData(const QString &folder, const QStringList &lines);

// A date axis label: the date ("Daily"), or "hh:nn" within a day and the date at midnight.
QString roomDateLabel(double day, int chartType);
// Status texts of the crosshair and of a clicked point.
QString roomCursorText(double day, double value, int chartType);
QString roomPointText(const QString &seriesTitle, double day, double value, int chartType);

} // namespace pondra::analysis
