#pragma once

#include "analysis/Growth.h"
#include "gui/framework/AnalysisWindow.h"
#include "gui/framework/ChartHost.h"

#include <QPointer>

class QAbstractButton;
class QTabWidget;


namespace pondra::gui {

class ChartHost;
class DataViewerWindow;
class DistributionWindow;
class GrowthProperties;
class TableView;

// "Animal Growth": the day-by-day percentile weights of the chosen scales as points with their
// best-fit lines (whose slopes are the ADGs), and the same values as a table. Its properties
// window chooses the groups and the date ranges; the predictors configure it.
class GrowthWindow : public AnalysisWindow {
    Q_OBJECT
public:
    explicit GrowthWindow(const CommandContext &context);

    const analysis::GrowthChart &growth() const { return m_chart; }
    GrowthProperties *properties() const { return m_properties; }
    ChartHost *chart() const { return m_chartHost; }
    TableView *table() const { return m_table; }
    QTabWidget *pages() const { return m_pages; }

    // A predictor's view: the first custom row's line at `percentile` (or off) and the lines
    // fitted from..to.
    void configure(bool customLine, int percentile, double from, double to);
    // The printed report of the page shown.
    reports::Report report() const;
    // "Zoom Distribution" and "Zoom Data View" on the day last clicked; a click on another day
    // moves them there.
    DistributionWindow *zoomDistribution();
    DataViewerWindow *zoomDataView();

    // Series drawn over the groups' chart at every redraw, such as one animal's weights and line.
    struct Overlay {
        analysis::PointSeries series;
        LineStyle style;
    };
    void setOverlay(const QList<Overlay> &overlay);

    // A predictor's "Show Growth Chart": shows `linked` (opened on `context` the first time,
    // unticking `toggle` when closed) or hides it. True when it is shown.
    static bool showLinked(QPointer<GrowthWindow> &linked, bool show, const CommandContext &context,
                           QAbstractButton *toggle);

signals:
    void closed();

protected:
    void apply() override;
    void retranslateUi() override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void clicked(const QString &name, int index, QPointF point);
    double zoomDay() const;
    void bestFitVisible();
    void deleteDays(bool visible);
    int lineRowOf(const QString &name) const;
    void drawOverlay();

    ChartHost *m_chartHost;
    TableView *m_table;
    QTabWidget *m_pages;
    GrowthProperties *m_properties;
    analysis::GrowthChart m_chart;
    QList<Overlay> m_overlay;
    double m_clickedDay = 0;
    int m_clickedIndex = 0;
    bool m_opened = false;
    QPointer<DistributionWindow> m_distribution;
    QPointer<DataViewerWindow> m_dataViewer;
};

} // namespace pondra::gui
