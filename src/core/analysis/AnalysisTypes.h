#pragma once

#include "model/ScaleList.h"
#include "settings/AppSettings.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

// What the analysis windows show, as plain values: a window only displays these.
namespace pondra::analysis {

// A table as a grid shows it: one header row, then the data rows, all cells as text.
struct TextTable {
    QStringList header;
    QList<QStringList> rows;
    QList<int> columnWidths;  // per column; empty when the window's own widths serve
};

// A series of points (or bars: x = position, y = height) with what a chart shows of it.
struct PointSeries {
    QString name;
    QString title;
    bool visible = true;
    bool inLegend = true;
    QString colour;  // an SVG colour name; empty for the chart's own choice
    QList<QPointF> points;
};

// Smallest and largest x (or y) of points; both 0 for none.
struct Span {
    double least = 0.0;
    double most = 0.0;
};
Span xSpan(const QList<QPointF> &points);
Span ySpan(const QList<QPointF> &points);

struct Axis {
    QString title;
    double minimum = 0.0;
    double maximum = 0.0;
    bool automatic = false;
};

// A chart title: its lines and the point size of its font.
struct ChartTitle {
    QStringList lines;
    int fontSize = 14;
};

// How the user wants values shown, from the settings "WeightUnits", "TempUnits", "WaterUnits".
struct DisplayUnits {
    double weightFactor = 2.2;
    QString weightUnit = QStringLiteral("lbs");
    bool celsius = false;
    double waterFactor = 1.0;

    static DisplayUnits fromSettings(const QString &weightUnits, int tempUnits, const QString &waterUnits);
    static DisplayUnits fromSettings(const AppSettings &settings);
    // A stored weight (tenths of a kilogram) in display units.
    double weight(double tenthsKg) const { return tenthsKg * weightFactor / 10.0; }
    // The temperature unit text, " (°F)" or " (°C)".
    QString temperatureSuffix() const;
};

// How a chart title wraps the scale descriptions after its first text.
struct TitleRule {
    int separatorLength = 3;  // counted per description besides its own length
    int wrapAbove = 62;       // a longer line starts the description on a new line
    int smallFontAbove = 0;   // from this length on the font becomes 11 points (0: never)
};
ChartTitle wrappedTitle(const QString &title, const QStringList &descriptions, const TitleRule &rule);

QStringList descriptions(const TScaleList &scales);
// "Title - description - description ...", the caption of every analysis window.
QString scalesCaption(const QString &title, const TScaleList &scales);

// The item of a day list (short dates) whose date is `day` (whole days); -1 when none. Items
// that cannot be read as dates are skipped.
int indexOfDay(const QStringList &days, double day);

// The first record whose date equals `day` exactly; nullptr when none.
const TScaleRecord *recordOfDay(const TScaleRecords &records, double day);

// Sum of the histogram classes first..last that exist (0..799); 0 when none does.
qint64 classSum(const SlotArray &hits, int first, int last);

// One step of a weight scale over the histogram: the classes of w .. w + width (display units).
struct WeightStep {
    double weight = 0.0;
    qint64 hits = 0;
};
// Steps of `width` from 0 while below 170 kg; consecutive steps share no class, and classes
// beyond either end of the histogram count as the end class.
QList<WeightStep> weightSteps(const SlotArray &hits, double width, double factor);

// PercentileWeight of each percent in `percents`, in one walk of the classes.
QList<int> percentileWeights(const TScaleRecord &record, const QList<int> &percents);

// The points (day, percentile weight in display units) of the records, in their order.
PointSeries percentileSeries(const TScaleRecords &records, int percent, double factor);

} // namespace pondra::analysis
