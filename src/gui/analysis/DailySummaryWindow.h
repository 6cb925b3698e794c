#pragma once

#include "analysis/DailySummary.h"
#include "gui/framework/AnalysisWindow.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;

namespace pondra::gui {

class ChartHost;
class WeightColumn;

// "Daily Summary": one day's weighings in five weight groups as horizontal bars.
class DailySummaryWindow : public AnalysisWindow {
    Q_OBJECT
public:
    explicit DailySummaryWindow(const CommandContext &context);

    // Selects `day` (when listed), redraws and comes to the front: what the traffic window asks.
    void showDay(double day);
    analysis::DailySummaryChoices choices() const;
    const analysis::DailySummaryView &view() const { return m_view; }
    QListWidget *dayList() const { return m_days; }
    QButtonGroup *dataType() const { return m_dataType; }
    ChartHost *chart() const { return m_chart; }
    WeightColumn *column() const { return m_column; }
    QDoubleSpinBox *weight(int k) const { return m_weights[k]; }
    reports::Report report();

protected:
    void closeEvent(QCloseEvent *event) override;
    void collected() override;
    void apply() override;

private:
    QListWidget *m_days;
    std::array<QDoubleSpinBox *, 4> m_weights{};
    QList<QCheckBox *> m_groups;
    QButtonGroup *m_dataType;
    QLabel *m_inventory;
    WeightColumn *m_column;
    ChartHost *m_chart;
    analysis::DailySummaryView m_view;
    bool m_switching = false;
};

} // namespace pondra::gui
