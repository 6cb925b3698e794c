#pragma once

#include "analysis/Distribution.h"
#include "gui/framework/AnalysisWindow.h"

#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QTimer;

namespace pondra::gui {

class ChartHost;
class DataViewerWindow;

// "Animal Distribution": one day's weight histogram of the chosen scales as bars of a chosen
// width, counted as estimated animals, percentages or hits, with the day's quartiles; the days
// can be stepped through by hand or animated.
class DistributionWindow : public AnalysisWindow {
    Q_OBJECT
public:
    explicit DistributionWindow(const CommandContext &context);

    // Opens the window for these scales on `day` (the growth and traffic windows' "Zoom
    // Distribution"); the one opened this way before is closed first. Nothing opens without scales.
    static DistributionWindow *openForDay(CommandContext &context, double day);

    // The choices the controls hold and the view last drawn.
    analysis::DistributionChoices choices() const;
    const analysis::DistributionView &view() const { return m_view; }
    ChartHost *chart() const { return m_chart; }
    QListWidget *dayList() const { return m_days; }
    QSpinBox *barWidth() const { return m_barWidth; }
    QButtonGroup *dataType() const { return m_dataType; }
    QButtonGroup *grouping() const { return m_grouping; }
    QCheckBox *animate() const { return m_animate; }
    // Selects the day (whole days) in the list and redraws; false when the list lacks it.
    bool selectDay(double day);
    // One animation step: the previous checked day.
    void animateStep();
    // "Zoom Data Viewer": the data viewer on this window's scales, day and bar width, kept on
    // them by every Apply.
    DataViewerWindow *zoomDataViewer();
    reports::Report report() const;

protected:
    void apply() override;
    void retranslateUi() override;
    void showEvent(QShowEvent *event) override;

private:
    void fillDays();
    void resetHeights();
    void showQuartiles();
    void printReport();

    ChartHost *m_chart;
    QSpinBox *m_barWidth;
    QButtonGroup *m_grouping;
    QButtonGroup *m_dataType;
    QListWidget *m_days;
    QCheckBox *m_animate;
    QTimer *m_timer;
    QList<QLabel *> m_status;
    analysis::DistributionExtents m_extents;
    analysis::DistributionView m_view;
    QStringList m_dayTexts;
    QPointer<DataViewerWindow> m_dataViewer;
    double m_day = 0;
    bool m_opened = false;
};

} // namespace pondra::gui
