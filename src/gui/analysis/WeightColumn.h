#pragma once

#include <QWidget>

#include <array>

namespace pondra::gui {

// The daily summary's weight column: 0 to 170 kg from bottom to top in five coloured group
// areas whose four borders the user drags to set the thresholds.
class WeightColumn : public QWidget {
    Q_OBJECT
public:
    explicit WeightColumn(QWidget *parent = nullptr);

    // Thresholds in display units; `factor` converts kilograms to them.
    void setThresholds(const std::array<double, 4> &thresholds, double factor);
    const std::array<double, 4> &thresholds() const { return m_thresholds; }
    // Heights (pixels) of the areas below each threshold.
    std::array<int, 4> areaHeights() const;
    // Moves border `index` to `height` pixels above the bottom, kept between its neighbours.
    void dragBorder(int index, int height);

    QSize sizeHint() const override { return {40, 300}; }

signals:
    void thresholdsDragged(const std::array<double, 4> &thresholds);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int borderAt(int y) const;

    std::array<double, 4> m_thresholds{};
    double m_factor = 2.2;
    int m_dragged = -1;
};

} // namespace pondra::gui
