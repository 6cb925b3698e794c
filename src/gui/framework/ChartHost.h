#pragma once

#include "analysis/AnalysisTypes.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QCustomPlot;
class QCPAbstractPlottable;
class QCPAxis;
class QCPBars;
class QCPGraph;
class QCPItemStraightLine;
class QCPItemText;
class QCPTextElement;

namespace pondra::gui {

// What the values along an axis are.
enum class AxisKind {
    Numeric,
    Date,        // day numbers, labelled as dates (and times within a day)
    Categories,  // positions 0, 1, 2, … labelled with the given texts
};

// How a point series is drawn.
struct LineStyle {
    enum Draw { Line, Points, LineAndPoints };
    Draw draw = Line;
    double width = 1.0;    // pixels; wider lines draw some 50 times slower on long series
    bool dashed = false;   // regression lines
    double pointSize = 6;  // pixels
};

// How a bar series is drawn.
struct BarStyle {
    double width = 0.8;                         // in units of the key axis
    Qt::Orientation orientation = Qt::Vertical; // Horizontal: each point is (value, key)
    QStringList pointColours;                   // one SVG colour per bar; empty: the series' colour
    bool valueLabels = false;                   // the value written beside each bar
};

enum class YAxis { Left, Right };

// The chart of an analysis window: draws the core's series, axes and title on a QCustomPlot and
// gives every analysis window the same handling: wheel zoom and drag pan, Reset Zoom (double
// click) back to the core's axes, a read-out of the point under the mouse, legend clicks that
// hide and show a series, and a context menu with Copy Chart, Save Chart As…, Print… and
// Reset Zoom (windows add their own actions to contextMenu()).
class ChartHost : public QWidget {
    Q_OBJECT
public:
    explicit ChartHost(QWidget *parent = nullptr);
    ~ChartHost() override;

    void setTitle(const analysis::ChartTitle &title);
    // Sets the axes the chart shows and returns to after a zoom. A fixed axis takes the core's
    // range; an automatic one fits the series at each replot.
    void setAxes(const analysis::Axis &x, const analysis::Axis &y, AxisKind xKind = AxisKind::Numeric,
                 const QStringList &xCategories = {});
    void setXAxis(const analysis::Axis &x, AxisKind kind = AxisKind::Numeric, const QStringList &categories = {});
    void setYAxis(const analysis::Axis &y, AxisKind kind = AxisKind::Numeric, const QStringList &categories = {});
    // Shows a second value axis on the right for the series added with YAxis::Right.
    void setSecondYAxis(const analysis::Axis &y);
    // Takes effect at the next replot().
    void setLegendVisible(bool visible);
    void setCrosshairEnabled(bool enabled);

    QCPGraph *addLine(const analysis::PointSeries &series, const LineStyle &style = {}, YAxis axis = YAxis::Left);
    // The bars of the series; with per-bar colours one bar plottable per point, the first returned.
    QCPBars *addBars(const analysis::PointSeries &series, const BarStyle &style, YAxis axis = YAxis::Left);
    QCPBars *addBars(const analysis::PointSeries &series, double width, YAxis axis = YAxis::Left);
    // Bars stacked in list order, the first at the bottom; hidden series leave no gap.
    QList<QCPBars *> addStackedBars(const QList<analysis::PointSeries> &series, double width);
    // Removes every series (and its value labels); axes, title and menu stay.
    void clearSeries();
    // Shows or hides the series named `name` (PointSeries::name), as a legend click does.
    void setSeriesVisible(const QString &name, bool visible);
    QCPAbstractPlottable *series(const QString &name) const;
    // Fits the automatic axes and redraws.
    void replot();

    // Back to the axes last set by the window.
    void resetZoom();
    // Sets the x range (of a chart whose zoom follows another's); emits no xRangeChanged.
    void setXRange(double lower, double upper);

    // The read-out of the point nearest to `pixel` of the series under it: "title: x, y unit",
    // or empty when no shown series lies there.
    QString readoutAt(const QPoint &pixel) const;
    QString readout() const;
    // A vertical line at `x` (a chart whose crosshair follows another's); hideCrosshair removes it.
    void showCrosshair(double x);
    void hideCrosshair();

    QImage renderImage(const QSize &size);
    // A chart drawn off screen by `draw` at `size`, as an image (a printed report's).
    static QImage drawnImage(const QSize &size, const std::function<void(ChartHost &)> &draw);
    // Writes the chart as PNG (or another image type named by the extension) or, for ".pdf", as
    // PDF; throws pondra::Error naming the file.
    void saveChart(const QString &fileName);
    void copyChart();
    void print(QPrinter &printer);

    // The name the Save As dialog starts with (a file name or folder).
    void setSaveName(const QString &startAt) { m_saveName = startAt; }

    QCustomPlot *plot() const { return m_plot; }
    QMenu *contextMenu() const { return m_menu; }

signals:
    // The user zoomed or panned the x axis (also after Reset Zoom).
    void xRangeChanged(double lower, double upper);
    // The mouse is over the plotting area at (x, y) in the bottom and left axes' values.
    void cursorMoved(double x, double y);
    void cursorLeft();
    void readoutChanged(const QString &text);
    // The left button went down on point `index` of the series named `name`.
    void pointClicked(const QString &name, int index, QPointF point);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Shown {
        QPointer<QCPAbstractPlottable> plottable;
        QString name;
        QString title;
    };
    struct AxisSetting {
        analysis::Axis axis;
        AxisKind kind = AxisKind::Numeric;
        QStringList categories;
    };
    struct ValueLabel {
        QPointer<QCPAbstractPlottable> owner;
        QCPItemText *text = nullptr;
    };
    // The series point nearest to a pixel.
    struct Hit {
        const Shown *shown = nullptr;
        int index = -1;
    };

    void buildMenu();
    void retranslate();
    void placeLegend();
    void applyAxis(QCPAxis *axis, const AxisSetting &setting);
    void fitAutomaticAxes();
    QCPAxis *valueAxis(YAxis axis) const;
    const AxisSetting &settingOf(const QCPAxis *axis) const;
    QCPBars *newBars(QCPAxis *keyAxis, QCPAxis *valueAxis, const QList<QPointF> &points, const QColor &colour,
                     double width);
    void track(QCPAbstractPlottable *plottable, const analysis::PointSeries &series, bool inLegend);
    void addValueLabels(QCPBars *bars);
    void showVisibility();
    void toggleFromLegend(QCPAbstractPlottable *plottable);
    Hit hitAt(const QPoint &pixel) const;
    QPointF corePoint(const Hit &hit) const;
    QString pointText(const Hit &hit) const;
    QString axisValueText(double value, const QCPAxis *axis) const;
    void mouseMoved(const QPoint &pos, Qt::MouseButtons buttons);
    void mousePressed(const QPoint &pos);
    void leave();
    void saveChartAs();
    void printWithDialog();

    QCustomPlot *m_plot = nullptr;
    QCPTextElement *m_title = nullptr;
    QLabel *m_readoutLabel = nullptr;
    QCPItemStraightLine *m_vertical = nullptr;
    QCPItemStraightLine *m_horizontal = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_resetAction = nullptr;
    AxisSetting m_x, m_y, m_y2;
    bool m_secondY = false;
    bool m_legendVisible = false;
    bool m_crosshair = true;
    bool m_settingXRange = false;
    int m_seriesCount = 0;
    QString m_readout;
    QString m_saveName;
    QList<Shown> m_shown;
    QList<QList<QCPBars *>> m_stacks;
    QList<ValueLabel> m_valueLabels;
};

} // namespace pondra::gui
