#pragma once

#include "analysis/Traffic.h"
#include "gui/framework/AnalysisWindow.h"

#include <QPointer>

#include <array>

class QButtonGroup;
class QCheckBox;
class QSpinBox;
class QTabWidget;

namespace pondra::gui {

class ChartHost;
class DailySummaryWindow;
class DataViewerWindow;
class DistributionWindow;
class TableView;

// "Scale Traffic": each day's weighings in five groups at the first scale's sort weights, as
// stacked bars and as a table; a clicked bar keeps the linked daily summary, distribution and
// data viewer on its day.
class TrafficWindow : public AnalysisWindow {
    Q_OBJECT
public:
    explicit TrafficWindow(const CommandContext &context);

    analysis::TrafficChoices choices() const;
    const analysis::TrafficView &view() const { return m_view; }
    QButtonGroup *dataType() const { return m_dataType; }
    ChartHost *chart() const { return m_chart; }
    TableView *table() const { return m_table; }
    // A click on the bar of `day`: the linked windows follow and the status shows it.
    void selectBar(double day, double value);
    DailySummaryWindow *zoomDailySummary();
    DistributionWindow *zoomDistribution();
    DataViewerWindow *zoomDataView();
    reports::Report report();

protected:
    void apply() override;

private:
    void build(bool dataTypeClicked);

    std::array<QSpinBox *, 4> m_weights{};
    QList<QCheckBox *> m_groups;
    QButtonGroup *m_dataType;
    QTabWidget *m_pages;
    ChartHost *m_chart;
    TableView *m_table;
    analysis::TrafficView m_view;
    double m_clickedDay = 0.0;
    QPointer<DailySummaryWindow> m_dailySummary;
    QPointer<DistributionWindow> m_distribution;
    QPointer<DataViewerWindow> m_dataViewer;
};

} // namespace pondra::gui
