/*
 * Wraps a QCustomPlot for the analysis windows: a title row above the axis rect and a legend row
 * below it, axes set from the core's axis settings, and line and bar series tracked by name in
 * m_shown. Callers set the title and axes, add series, then call replot, which places the legend
 * and fits the automatic axes to the visible series. Legend clicks and setSeriesVisible toggle
 * series, and showVisibility keeps the legend colours, value labels and bar stacks in step. Mouse
 * events, taken through an event filter, drive the crosshair and readout and report clicked
 * points. The context menu copies, saves, prints or resets the zoom.
 */
#include "gui/framework/ChartHost.h"

#include "analysis/Formats.h"
#include "common/Error.h"
#include "gui/CopyHelpers.h"
#include "gui/UserDialogs.h"
#include "gui/framework/DayTicker.h"
#include "gui/framework/SaveAs.h"
#include "gui/framework/SeriesColours.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace pondra::gui {

namespace {

// Row 0 is inserted above the axis rect, which then becomes row 1, so the legend goes into row 2
// below it.
constexpr int TitleRow = 0;
constexpr int LegendRow = 2;
constexpr int AxisTitlePoints = 12;
// Beyond this many bars in one series, bars are drawn without outlines.
constexpr int MaxOutlinedBars = 1000;
// The QCustomPlot layer holding the crosshair, redrawn on its own so moving the mouse does not
// redraw the series.
const QString Overlay = QStringLiteral("overlay");

// The unit an axis title names in parentheses, with what follows them: "Weight (lbs)" gives
// "lbs", "Water (Gal) /animal" gives "Gal/animal"; a title without parentheses names none.
QString unitOfTitle(const QString &title)
{
    const qsizetype open = title.lastIndexOf(QLatin1Char('('));
    // The close parenthesis is searched only after the last open one.
    const qsizetype close = title.indexOf(QLatin1Char(')'), open);
    if (open < 0 || close < 0)
        return {};
    QString unit = title.mid(open + 1, close - open - 1) + title.mid(close + 1);
    return unit.remove(QLatin1Char(' '));
}

QString numberText(double value)
{
    // Whole values below 1e15, which a double and a qint64 both hold exactly, print as integers:
    // 3.0 gives "3". Others go to the number format with 2.
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return formats::integer(qint64(value));
    return formats::number(value, 2);
}

// A fixed range as the core gives it; an empty one (nothing to show) becomes one unit wide so
// the axis still draws.
QCPRange fixedRange(const analysis::Axis &axis)
{
    // An axis whose maximum does not exceed its minimum gets the range from its minimum to one
    // unit above it.
    if (axis.maximum > axis.minimum)
        return {axis.minimum, axis.maximum};
    return {axis.minimum, axis.minimum + 1.0};
}

// Some room beside the outermost points of an automatic axis; an end at 0 stays (bars stand on it).
QCPRange padded(QCPRange range)
{
    // The room is 3% of the span on each side: 10 to 110 gives 7 to 113. A zero-width range gets
    // 0.5 on each side.
    const double room = range.size() > 0 ? range.size() * 0.03 : 0.5;
    if (range.lower != 0.0)
        range.lower -= room;
    if (range.upper != 0.0)
        range.upper += room;
    return range;
}

// A point mark drawn once and copied to every point: years of daily points draw many times
// faster than as one antialiased disc each.
QPixmap discImage(const QColor &colour, double size)
{
    // Two extra pixels keep the antialiased edge inside the image, and the disc is centred: a size
    // of 5.5 gives an 8-pixel image with the disc 1.25 pixels in.
    const int side = int(std::ceil(size)) + 2;
    QPixmap disc(side, side);
    disc.fill(Qt::transparent);
    QPainter painter(&disc);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF((side - size) / 2, (side - size) / 2, size, size));
    return disc;
}

// Not selectable, and hidden until the mouse is over the axis rect.
QCPItemStraightLine *crosshairLine(QCustomPlot *plot)
{
    auto *line = new QCPItemStraightLine(plot);
    line->setLayer(Overlay);
    line->setPen(QPen(QColor(120, 120, 120), 1, Qt::DotLine));
    line->setSelectable(false);
    line->setVisible(false);
    return line;
}

} // namespace

ChartHost::ChartHost(QWidget *parent)
    : QWidget(parent), m_plot(new QCustomPlot(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);

    // The mouse drags and wheel-zooms the axes. Drag and zoom act on the x and y axes until
    // setSecondYAxis adds the right one.
    m_plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // Only series added with inLegend go into the legend, through track.
    m_plot->setAutoAddPlottableToLegend(false);
    m_plot->setNoAntialiasingOnDrag(true);
    m_plot->setMouseTracking(true);
    m_plot->installEventFilter(this);
    m_title = new QCPTextElement(m_plot, QString(), QFont(font().family(), 14, QFont::Bold));
    m_plot->plotLayout()->insertRow(TitleRow);
    m_plot->plotLayout()->addElement(TitleRow, 0, m_title);
    // The legend is taken out of the axis rect's inset so placeLegend can put it in its own row.
    // Filling columns first lays the entries out across.
    m_plot->axisRect()->insetLayout()->take(m_plot->legend);
    m_plot->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    m_plot->legend->setVisible(false);
    m_vertical = crosshairLine(m_plot);
    m_horizontal = crosshairLine(m_plot);

    m_readoutLabel = new QLabel(m_plot);
    m_readoutLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_readoutLabel->setStyleSheet(QStringLiteral("background: #fffff0; border: 1px solid #a0a0a0; padding: 2px;"));
    m_readoutLabel->hide();

    // Only series entries toggle. Other legend items are ignored.
    connect(m_plot, &QCustomPlot::legendClick, this, [this](QCPLegend *, QCPAbstractLegendItem *item, QMouseEvent *) {
        if (auto *entry = qobject_cast<QCPPlottableLegendItem *>(item))
            toggleFromLegend(entry->plottable());
    });
    connect(m_plot, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent *) { resetZoom(); });
    // The flag set by setXRange stops a range given from outside from being emitted back.
    connect(m_plot->xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this, [this](const QCPRange &range) {
        if (!m_settingXRange)
            emit xRangeChanged(range.lower, range.upper);
    });
    m_plot->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_plot, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_plot->mapToGlobal(pos)); });
    // The menu and its actions must exist before the context-menu lambda above can run.
    buildMenu();
    // The plot queues a first replot when made; run it now, while it is empty and costs nothing,
    // so it does not draw the window's series a second time once the window is shown.
    QCoreApplication::sendPostedEvents(m_plot, QEvent::MetaCall);
}

ChartHost::~ChartHost() = default;

void ChartHost::buildMenu()
{
    m_menu = new QMenu(this);
    m_copyAction = m_menu->addAction(QString(), this, [this] { copyChart(); });
    m_copyAction->setObjectName(QStringLiteral("copyChart"));
    // The object names let the actions be found by name, whatever language their texts are in.
    m_saveAction = m_menu->addAction(QString(), this, &ChartHost::saveChartAs);
    m_saveAction->setObjectName(QStringLiteral("saveChart"));
    m_printAction = m_menu->addAction(QString(), this, &ChartHost::printWithDialog);
    m_printAction->setObjectName(QStringLiteral("printChart"));
    m_menu->addSeparator();
    m_resetAction = m_menu->addAction(QString(), this, &ChartHost::resetZoom);
    m_resetAction->setObjectName(QStringLiteral("resetZoom"));
    retranslate();
}

void ChartHost::retranslate()
{
    m_copyAction->setText(tr("Copy Chart"));
    m_saveAction->setText(tr("Save Chart As..."));
    m_printAction->setText(tr("Print..."));
    m_resetAction->setText(tr("Reset Zoom"));
}

void ChartHost::changeEvent(QEvent *event)
{
    // The menu texts follow a language change.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void ChartHost::setTitle(const analysis::ChartTitle &title)
{
    QFont font = m_title->font();
    font.setPointSize(title.fontSize);
    m_title->setFont(font);
    // Each title line becomes a line of the text element.
    m_title->setText(title.lines.join(QLatin1Char('\n')));
}

void ChartHost::setAxes(const analysis::Axis &x, const analysis::Axis &y, AxisKind xKind, const QStringList &xCategories)
{
    setXAxis(x, xKind, xCategories);
    setYAxis(y);
}

void ChartHost::setXAxis(const analysis::Axis &x, AxisKind kind, const QStringList &categories)
{
    // Each axis setting is kept, so resetZoom and fitAutomaticAxes can apply it again after the
    // user zooms or drags.
    m_x = {x, kind, categories};
    applyAxis(m_plot->xAxis, m_x);
}

void ChartHost::setYAxis(const analysis::Axis &y, AxisKind kind, const QStringList &categories)
{
    m_y = {y, kind, categories};
    applyAxis(m_plot->yAxis, m_y);
}

void ChartHost::setSecondYAxis(const analysis::Axis &y)
{
    // Only after this call does fitAutomaticAxes fit the right axis, and only then do dragging and
    // zooming move it with the left one.
    m_secondY = true;
    m_y2 = {y, AxisKind::Numeric, {}};
    m_plot->yAxis2->setVisible(true);
    m_plot->yAxis2->setTickLabels(true);
    applyAxis(m_plot->yAxis2, m_y2);
    m_plot->axisRect()->setRangeDragAxes({m_plot->xAxis}, {m_plot->yAxis, m_plot->yAxis2});
    m_plot->axisRect()->setRangeZoomAxes({m_plot->xAxis}, {m_plot->yAxis, m_plot->yAxis2});
}

void ChartHost::applyAxis(QCPAxis *axis, const AxisSetting &setting)
{
    axis->setLabel(setting.axis.title);
    QFont font = axis->labelFont();
    font.setPointSize(AxisTitlePoints);
    axis->setLabelFont(font);
    switch (setting.kind) {
    case AxisKind::Numeric:
        // A new ticker is made on each call, so a change of axis kind replaces the old ticker.
        axis->setTicker(QSharedPointer<QCPAxisTicker>::create());
        break;
    case AxisKind::Date:
        axis->setTicker(QSharedPointer<DayTicker>::create());
        break;
    case AxisKind::Categories: {
        auto ticker = QSharedPointer<QCPAxisTickerText>::create();
        // Category i is labelled at key i, so category series put their points at 0, 1, 2 and so
        // on.
        for (int i = 0; i < setting.categories.size(); ++i)
            ticker->addTick(i, setting.categories[i]);
        axis->setTicker(ticker);
        break;
    }
    }
    // An automatic axis keeps its range here, and fitAutomaticAxes sets it from the data at
    // replot.
    if (!setting.axis.automatic)
        axis->setRange(fixedRange(setting.axis));
}

void ChartHost::setLegendVisible(bool visible)
{
    m_legendVisible = visible;
    placeLegend();
}

void ChartHost::placeLegend()
{
    QCPLayoutGrid *layout = m_plot->plotLayout();
    QCPLegend *legend = m_plot->legend;
    // A legend held by a layout is in the plot's grid. One with no items is kept out, so it leaves
    // no empty row.
    const bool placed = legend->layout() != nullptr;
    const bool wanted = m_legendVisible && legend->itemCount() > 0;
    if (wanted && !placed) {
        layout->addElement(LegendRow, 0, legend);
        // The tiny stretch keeps the legend row at its minimum height, leaving the rest to the
        // axis rect.
        layout->setRowStretchFactor(LegendRow, 0.001);
    } else if (!wanted && placed) {
        layout->take(legend);
        // simplify removes the row left empty, so the axis rect grows back.
        layout->simplify();
    }
    legend->setVisible(wanted);
}

void ChartHost::setCrosshairEnabled(bool enabled)
{
    m_crosshair = enabled;
    if (!enabled)
        hideCrosshair();
}

QCPAxis *ChartHost::valueAxis(YAxis axis) const
{
    return axis == YAxis::Right ? m_plot->yAxis2 : m_plot->yAxis;
}

const ChartHost::AxisSetting &ChartHost::settingOf(const QCPAxis *axis) const
{
    if (axis == m_plot->xAxis)
        return m_x;
    // Any axis other than the x or right y axis gets the left y setting.
    return axis == m_plot->yAxis2 ? m_y2 : m_y;
}

void ChartHost::track(QCPAbstractPlottable *plottable, const analysis::PointSeries &series, bool inLegend)
{
    plottable->setName(series.title);
    plottable->setVisible(series.visible);
    if (inLegend)
        plottable->addToLegend();
    // Every plottable is recorded with the series' name and title. Lookups by name, visibility and
    // hit testing all go through this list.
    m_shown.append({plottable, series.name, series.title});
}

QCPGraph *ChartHost::addLine(const analysis::PointSeries &series, const LineStyle &style, YAxis axis)
{
    // A line on the right axis requires setSecondYAxis first, so the axis shows and is fitted.
    QCPGraph *graph = m_plot->addGraph(m_plot->xAxis, valueAxis(axis));
    QVector<double> keys, values;
    keys.reserve(series.points.size());
    values.reserve(series.points.size());
    for (const QPointF &p : series.points) {
        keys.append(p.x());
        values.append(p.y());
    }
    // The flag tells the plot whether the keys are already in order, so it sorts only when they
    // are not.
    graph->setData(keys, values, std::is_sorted(keys.cbegin(), keys.cend()));
    // The running count gives each added series the next default colour, for when the series names
    // none.
    const QColor colour = seriesColour(series.colour, m_seriesCount++);
    graph->setPen(QPen(colour, style.width, style.dashed ? Qt::DashLine : Qt::SolidLine));
    graph->setLineStyle(style.draw == LineStyle::Points ? QCPGraph::lsNone : QCPGraph::lsLine);
    // Any drawing other than a pure line stamps the precomputed disc at each point.
    if (style.draw != LineStyle::Line)
        graph->setScatterStyle(QCPScatterStyle(discImage(colour, style.pointSize)));
    track(graph, series, series.inLegend);
    return graph;
}

QCPBars *ChartHost::newBars(QCPAxis *keyAxis, QCPAxis *valueAxis, const QList<QPointF> &points, const QColor &colour,
                            double width)
{
    auto *bars = new QCPBars(keyAxis, valueAxis);
    // A vertical key axis means horizontal bars, so the point's y becomes the key and its x the
    // value.
    const bool horizontal = keyAxis->orientation() == Qt::Vertical;
    QVector<double> keys, values;
    keys.reserve(points.size());
    values.reserve(points.size());
    for (const QPointF &p : points) {
        keys.append(horizontal ? p.y() : p.x());
        values.append(horizontal ? p.x() : p.y());
    }
    bars->setData(keys, values, std::is_sorted(keys.cbegin(), keys.cend()));
    bars->setWidth(width);
    // Outlines cost more than the bars themselves, and thousands of bars are too thin to show them.
    bars->setPen(points.size() > MaxOutlinedBars ? QPen(Qt::NoPen) : QPen(colour.darker(130)));
    bars->setBrush(colour);
    return bars;
}

QCPBars *ChartHost::addBars(const analysis::PointSeries &series, const BarStyle &style, YAxis axis)
{
    const bool horizontal = style.orientation == Qt::Horizontal;
    // Horizontal bars always use the left y axis for keys and the x axis for values, whatever axis
    // is asked for.
    QCPAxis *keyAxis = horizontal ? m_plot->yAxis : m_plot->xAxis;
    QCPAxis *values = horizontal ? m_plot->xAxis : valueAxis(axis);
    // Taken once per series, so per-point colouring still uses up only one default colour.
    const int index = m_seriesCount++;
    QList<QCPBars *> added;
    if (style.pointColours.isEmpty()) {
        added.append(newBars(keyAxis, values, series.points, seriesColour(series.colour, index), style.width));
        track(added.last(), series, series.inLegend);
    } else {
        // Per-point colours make one bar plottable per point, under the series' name but kept out
        // of the legend. Point i takes pointColours entry i, or default colour i where it names
        // none.
        for (int i = 0; i < series.points.size(); ++i) {
            added.append(newBars(keyAxis, values, {series.points[i]}, seriesColour(style.pointColours.value(i), i),
                                 style.width));
            track(added.last(), series, false);
        }
    }
    if (style.valueLabels) {
        for (QCPBars *bars : added)
            addValueLabels(bars);
    }
    // The first plottable made, or null when per-point colouring met a series without points.
    return added.value(0);
}

QCPBars *ChartHost::addBars(const analysis::PointSeries &series, double width, YAxis axis)
{
    BarStyle style;
    style.width = width;
    return addBars(series, style, axis);
}

QList<QCPBars *> ChartHost::addStackedBars(const QList<analysis::PointSeries> &series, double width)
{
    QList<QCPBars *> stack;
    // Stack order is the order of the series: the first stands on the axis and each next one on
    // the one before.
    for (const analysis::PointSeries &s : series)
        stack.append(addBars(s, width));
    m_stacks.append(stack);
    showVisibility();
    return stack;
}

void ChartHost::addValueLabels(QCPBars *bars)
{
    const bool horizontal = bars->keyAxis()->orientation() == Qt::Vertical;
    for (auto it = bars->data()->constBegin(); it != bars->data()->constEnd(); ++it) {
        auto *text = new QCPItemText(m_plot);
        text->position->setAxes(bars->keyAxis(), bars->valueAxis());
        text->position->setCoords(it->key, it->value);
        // Labels sit above the top of vertical bars and to the right of the end of horizontal
        // ones.
        text->setPositionAlignment(horizontal ? (Qt::AlignLeft | Qt::AlignVCenter) : (Qt::AlignHCenter | Qt::AlignBottom));
        text->setPadding(QMargins(4, 2, 4, 2));
        text->setText(numberText(it->value));
        text->setSelectable(false);
        // A label starts with its bar's visibility, and showVisibility keeps the two in step after
        // that.
        text->setVisible(bars->visible());
        m_valueLabels.append({bars, text});
    }
}

void ChartHost::clearSeries()
{
    // The labels are removed before the plottables they point to.
    for (const ValueLabel &label : std::as_const(m_valueLabels))
        m_plot->removeItem(label.text);
    m_valueLabels.clear();
    m_stacks.clear();
    m_shown.clear();
    m_plot->clearPlottables();
    // The count restarts, so a redrawn chart gets the same default colours again.
    m_seriesCount = 0;
    placeLegend();
    // Hides the crosshair and readout, whose text may name a series just removed.
    leave();
}

// The first series recorded under the name, or null when none.
QCPAbstractPlottable *ChartHost::series(const QString &name) const
{
    for (const Shown &shown : m_shown) {
        if (shown.name == name)
            return shown.plottable;
    }
    return nullptr;
}

// Acts on every plottable of the name, so all the per-point bars of a series change together.
void ChartHost::setSeriesVisible(const QString &name, bool visible)
{
    for (const Shown &shown : std::as_const(m_shown)) {
        if (shown.name == name && shown.plottable)
            shown.plottable->setVisible(visible);
    }
    showVisibility();
    replot();
}

void ChartHost::toggleFromLegend(QCPAbstractPlottable *plottable)
{
    plottable->setVisible(!plottable->visible());
    showVisibility();
    replot();
}

// Brings what depends on a series' visibility in line: its legend entry (greyed while hidden),
// its value labels, and the stacks, in which a hidden series leaves no gap.
void ChartHost::showVisibility()
{
    for (const Shown &shown : std::as_const(m_shown)) {
        if (!shown.plottable)
            continue;
        if (QCPPlottableLegendItem *item = m_plot->legend->itemWithPlottable(shown.plottable))
            item->setTextColor(shown.plottable->visible() ? Qt::black : Qt::gray);
    }
    for (const ValueLabel &label : std::as_const(m_valueLabels))
        label.text->setVisible(label.owner && label.owner->visible());
    for (const QList<QCPBars *> &stack : std::as_const(m_stacks)) {
        // All links are cut first, so a series shown again is not left stacked on a stale
        // neighbour. Then each visible series is linked onto the visible one before it.
        for (QCPBars *bars : stack)
            bars->moveAbove(nullptr);
        QCPBars *below = nullptr;
        for (QCPBars *bars : stack) {
            if (!bars->visible())
                continue;
            if (below)
                bars->moveAbove(below);
            below = bars;
        }
    }
}

void ChartHost::fitAutomaticAxes()
{
    for (QCPAxis *axis : {m_plot->xAxis, m_plot->yAxis, m_plot->yAxis2}) {
        // Fixed axes keep their set range, and the right axis is skipped until setSecondYAxis
        // enables it.
        if (!settingOf(axis).axis.automatic || (axis == m_plot->yAxis2 && !m_secondY))
            continue;
        bool found = false;
        QCPRange range;
        for (const Shown &shown : std::as_const(m_shown)) {
            QCPAbstractPlottable *p = shown.plottable;
            if (!p || !p->visible() || (p->keyAxis() != axis && p->valueAxis() != axis))
                continue;
            bool ok = false;
            // A plottable contributes its key range to its key axis and its value range to its
            // value axis. One with no data gives ok false and adds nothing.
            const QCPRange part = p->keyAxis() == axis ? p->getKeyRange(ok) : p->getValueRange(ok);
            if (!ok)
                continue;
            range = found ? QCPRange(std::min(range.lower, part.lower), std::max(range.upper, part.upper)) : part;
            found = true;
        }
        // With no visible data, the axis keeps its current range.
        if (found)
            axis->setRange(padded(range));
    }
}

void ChartHost::replot()
{
    // Legend placement and axis fitting run before drawing, so they follow series added or toggled
    // since the last replot.
    placeLegend();
    fitAutomaticAxes();
    m_plot->replot();
}

// Applying the saved settings restores the fixed ranges, and replot fits the automatic ones again.
void ChartHost::resetZoom()
{
    applyAxis(m_plot->xAxis, m_x);
    applyAxis(m_plot->yAxis, m_y);
    if (m_secondY)
        applyAxis(m_plot->yAxis2, m_y2);
    replot();
}

void ChartHost::setXRange(double lower, double upper)
{
    const QCPRange now = m_plot->xAxis->range();
    // An unchanged range causes no replot.
    if (now.lower == lower && now.upper == upper)
        return;
    m_settingXRange = true;
    m_plot->xAxis->setRange(lower, upper);
    m_settingXRange = false;
    m_plot->replot();
}

ChartHost::Hit ChartHost::hitAt(const QPoint &pixel) const
{
    Hit best;
    // Only a plottable closer than the plot's selection tolerance is hit. Of several, the closest
    // wins.
    double nearest = m_plot->selectionTolerance();
    for (const Shown &shown : m_shown) {
        QCPAbstractPlottable *p = shown.plottable;
        // A pixel outside the plottable's axis rect never hits it.
        if (!p || !p->visible() || !p->keyAxis()->axisRect()->rect().contains(pixel))
            continue;
        QVariant details;
        const double distance = p->selectTest(pixel, false, &details);
        const QCPDataSelection selection = details.value<QCPDataSelection>();
        if (distance >= 0 && distance < nearest && !selection.isEmpty()) {
            nearest = distance;
            // The hit points into m_shown, so it is used before any series is added or cleared.
            best = {&shown, selection.dataRange().begin()};
        }
    }
    return best;
}

QPointF ChartHost::corePoint(const Hit &hit) const
{
    QCPAbstractPlottable *p = hit.shown->plottable;
    const double key = p->interface1D()->dataMainKey(hit.index);
    const double value = p->interface1D()->dataMainValue(hit.index);
    // Horizontal bars were built with swapped coordinates, so they are swapped back to the series'
    // own x and y.
    return p->keyAxis()->orientation() == Qt::Horizontal ? QPointF(key, value) : QPointF(value, key);
}

QString ChartHost::axisValueText(double value, const QCPAxis *axis) const
{
    const AxisSetting &setting = settingOf(axis);
    switch (setting.kind) {
    case AxisKind::Date:
        // On a date axis, whole values print as dates and fractional ones as dates with a time.
        return value == std::trunc(value) ? formats::date(value) : formats::dateTime(value);
    case AxisKind::Categories:
        // A category axis prints the category at the rounded key, or the number when the key is
        // outside the list.
        return setting.categories.value(int(std::lround(value)), numberText(value));
    case AxisKind::Numeric:
        break;
    }
    return numberText(value);
}

QString ChartHost::pointText(const Hit &hit) const
{
    QCPAbstractPlottable *p = hit.shown->plottable;
    const double key = p->interface1D()->dataMainKey(hit.index);
    const double value = p->interface1D()->dataMainValue(hit.index);
    const QString unit = unitOfTitle(settingOf(p->valueAxis()).axis.title);
    // Reads as "title: key, value unit", the unit coming from the value axis title, so a title of
    // "Weight (lbs)" adds " lbs".
    QString text = hit.shown->title + QStringLiteral(": ") + axisValueText(key, p->keyAxis()) + QStringLiteral(", ")
                   + numberText(value);
    if (!unit.isEmpty())
        text += QLatin1Char(' ') + unit;
    return text;
}

QString ChartHost::readoutAt(const QPoint &pixel) const
{
    const Hit hit = hitAt(pixel);
    return hit.shown ? pointText(hit) : QString();
}

QString ChartHost::readout() const
{
    return m_readout;
}

bool ChartHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_plot) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The filter only watches. Passing every event on below keeps the plot's own dragging,
            // zooming and legend clicks.
            mouseMoved(mouse->position().toPoint(), mouse->buttons());
            break;
        }
        case QEvent::MouseButtonPress: {
            // The crosshair lines would take the click from the series and the legend beneath them.
            hideCrosshair();
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Only a left click reports a point.
            if (mouse->button() == Qt::LeftButton)
                mousePressed(mouse->position().toPoint());
            break;
        }
        case QEvent::Leave:
            leave();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChartHost::mouseMoved(const QPoint &pos, Qt::MouseButtons buttons)
{
    // While a button is held the user is dragging the plot, and the readout does not follow.
    if (buttons != Qt::NoButton)
        return;
    if (!m_plot->axisRect()->rect().contains(pos)) {
        leave();
        return;
    }
    // Coordinates come from the x and left y axes, so a series on the right axis is still read
    // against the left axis here.
    const double x = m_plot->xAxis->pixelToCoord(pos.x());
    const double y = m_plot->yAxis->pixelToCoord(pos.y());
    if (m_crosshair) {
        // Two points with the same x give a vertical line across the whole rect, and two with the
        // same y a horizontal one.
        m_vertical->point1->setCoords(x, 0);
        m_vertical->point2->setCoords(x, 1);
        m_horizontal->point1->setCoords(0, y);
        m_horizontal->point2->setCoords(1, y);
        m_vertical->setVisible(true);
        m_horizontal->setVisible(true);
    }
    const QString text = readoutAt(pos);
    m_readoutLabel->setText(text);
    m_readoutLabel->adjustSize();
    // The readout sits 14 pixels below and right of the cursor, moved back so it stays inside the
    // plot.
    QPoint at = pos + QPoint(14, 14);
    at.setX(std::min(at.x(), m_plot->width() - m_readoutLabel->width()));
    at.setY(std::min(at.y(), m_plot->height() - m_readoutLabel->height()));
    m_readoutLabel->move(at);
    m_readoutLabel->setVisible(!text.isEmpty());
    // Only the overlay layer is redrawn, not the series.
    m_plot->layer(Overlay)->replot();
    emit cursorMoved(x, y);
    // readoutChanged fires only when the text changes, including to empty.
    if (text != m_readout) {
        m_readout = text;
        emit readoutChanged(text);
    }
}

void ChartHost::mousePressed(const QPoint &pos)
{
    const Hit hit = hitAt(pos);
    if (hit.shown)
        emit pointClicked(hit.shown->name, hit.index, corePoint(hit));
}

void ChartHost::leave()
{
    // cursorLeft is emitted only when something was shown, so repeated leaves send it once.
    const bool shown = m_vertical->visible() || m_horizontal->visible() || !m_readout.isEmpty();
    hideCrosshair();
    m_readoutLabel->hide();
    if (!m_readout.isEmpty()) {
        m_readout.clear();
        emit readoutChanged(m_readout);
    }
    if (shown)
        emit cursorLeft();
}

// Draws only the vertical line, at an x given from outside the chart rather than from this chart's
// mouse.
void ChartHost::showCrosshair(double x)
{
    m_vertical->point1->setCoords(x, 0);
    m_vertical->point2->setCoords(x, 1);
    m_vertical->setVisible(true);
    m_horizontal->setVisible(false);
    m_plot->layer(Overlay)->replot();
}

void ChartHost::hideCrosshair()
{
    // Returns early when nothing is shown, to avoid a needless overlay redraw.
    if (!m_vertical->visible() && !m_horizontal->visible())
        return;
    m_vertical->setVisible(false);
    m_horizontal->setVisible(false);
    m_plot->layer(Overlay)->replot();
}

QImage ChartHost::renderImage(const QSize &size)
{
    return chartImage(*m_plot, size);
}

// Draws into a temporary host of the given size, so an image can be made without a visible chart.
QImage ChartHost::drawnImage(const QSize &size, const std::function<void(ChartHost &)> &draw)
{
    ChartHost host;
    host.resize(size);
    draw(host);
    return host.renderImage(size);
}

void ChartHost::saveChart(const QString &fileName)
{
    // Any suffix other than pdf, in any case, goes to CopyChart with the file name.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0) {
        CopyChart(*m_plot, fileName);
        return;
    }
    // A failure is thrown as an Error, which the save dialog caller handles.
    if (!m_plot->savePdf(fileName))
        throw Error(tr("Cannot write the chart to %1: the file cannot be created.").arg(fileName));
}

void ChartHost::copyChart()
{
    CopyChart(*m_plot);
}

void ChartHost::print(QPrinter &printer)
{
    QCPPainter painter;
    if (!painter.begin(&printer))
        throw Error(tr("Cannot print the chart: the printer \"%1\" is not ready.").arg(printer.printerName()));
    // Vector drawing without caching keeps the printed chart sharp at printer resolution.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    const QRect page = painter.viewport();
    // The chart is scaled by the smaller of the two page ratios, keeping its shape: an 800 by 600
    // chart on a 4800 by 6000 page is scaled by 6.
    const double scale = std::min(page.width() / double(m_plot->width()), page.height() / double(m_plot->height()));
    painter.scale(scale, scale);
    m_plot->toPainter(&painter, m_plot->width(), m_plot->height());
    painter.end();
}

void ChartHost::saveChartAs()
{
    saveWithDialog(this, tr("Save Chart As"), m_saveName,
                   {{tr("PNG Files (*.png)"), QStringLiteral("png")}, {tr("PDF Files (*.pdf)"), QStringLiteral("pdf")}},
                   [this](const QString &fileName) { saveChart(fileName); });
}

void ChartHost::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A printer that cannot start is reported in a message box instead of reaching the menu
    // action.
    try {
        print(printer);
    } catch (const Error &error) {
        dialogs().error(this, error.message());
    }
}

} // namespace pondra::gui
