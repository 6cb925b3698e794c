/*
 * WeightColumn paints five stacked colour bands from the bottom, with four borders whose pixel
 * heights columnHeights derives from the thresholds and the widget height. Pressing within Grip
 * pixels of a border starts a drag; each move turns the pointer into a height above the bottom,
 * clamps it between the neighbouring borders and converts the heights back to thresholds with
 * thresholdsFromColumn, emitting thresholdsDragged. Without a drag, moves only change the cursor.
 */
#include "gui/analysis/WeightColumn.h"

#include "analysis/DailySummary.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace pondra::gui {

namespace {

constexpr int Grip = 4;  // pixels either side of a border that catch the mouse
const char *const AreaColours[] = {"silver", "green", "yellow", "aqua", "blue"};

} // namespace

WeightColumn::WeightColumn(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WeightColumn"));
    // Mouse tracking delivers move events without a pressed button, which the cursor change over
    // borders needs.
    setMouseTracking(true);
    setMinimumWidth(30);
}

void WeightColumn::setThresholds(const std::array<double, 4> &thresholds, double factor)
{
    m_thresholds = thresholds;
    m_factor = factor;
    update();
}

std::array<int, 4> WeightColumn::areaHeights() const
{
    return analysis::columnHeights(m_thresholds, m_factor, height());
}

void WeightColumn::dragBorder(int index, int heightAbove)
{
    std::array<int, 4> heights = areaHeights();
    const int low = index > 0 ? heights[index - 1] : 0;
    const int high = index < 3 ? heights[index + 1] : height();
    // For example, with heights {50, 100, 150, 200} and index 1, a drag to 180 is clamped to 150,
    // so borders never cross.
    heights[index] = std::clamp(heightAbove, low, high);
    m_thresholds = analysis::thresholdsFromColumn(heights, m_factor, height());
    update();
    emit thresholdsDragged(m_thresholds);
}

void WeightColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const std::array<int, 4> heights = areaHeights();
    int bottom = height();
    for (int area = 0; area < 5; ++area) {
        // The fifth area has no threshold above it and fills up to the top of the widget.
        const int top = area < 4 ? height() - heights[area] : 0;
        painter.fillRect(QRect(0, top, width(), bottom - top), QColor::fromString(QLatin1String(AreaColours[area])));
        bottom = top;
    }
    painter.setPen(palette().color(QPalette::WindowText));
    for (int h : heights)
        painter.drawLine(0, height() - h, width(), height() - h);
}

int WeightColumn::borderAt(int y) const
{
    const std::array<int, 4> heights = areaHeights();
    // The search runs from the top border down, so when two borders lie within Grip of y, the
    // upper one is picked.
    for (int k = 3; k >= 0; --k)
        if (std::abs(height() - heights[k] - y) <= Grip)
            return k;
    return -1;
}

void WeightColumn::mousePressEvent(QMouseEvent *event) { m_dragged = borderAt(event->position().toPoint().y()); }

void WeightColumn::mouseMoveEvent(QMouseEvent *event)
{
    const int y = event->position().toPoint().y();
    if (m_dragged >= 0)
        dragBorder(m_dragged, height() - y);
    else
        setCursor(borderAt(y) >= 0 ? Qt::SizeVerCursor : Qt::ArrowCursor);
}

void WeightColumn::mouseReleaseEvent(QMouseEvent *) { m_dragged = -1; }

} // namespace pondra::gui
