/*
 * TrafficWindow builds a side panel with four weight spin boxes, five group switches and a
 * data-type radio group, next to a Chart/Tabular tab pair. Apply and data-type clicks both go
 * through build, which asks buildTraffic for a view that may carry a notice and may override the
 * chosen data type. Clicking a bar records its day and passes it to the linked daily summary,
 * distribution and data viewer. Those windows are held in QPointers, which become null when the
 * windows are destroyed, and the chart's context menu opens each of them on the clicked day.
 */
#include "gui/analysis/TrafficWindow.h"

#include "common/DayNumber.h"
#include "gui/UserDialogs.h"
#include "gui/analysis/AnalysisControls.h"
#include "gui/analysis/DailySummaryWindow.h"
#include "gui/analysis/DataViewerWindow.h"
#include "gui/analysis/DayCharts.h"
#include "gui/analysis/DistributionWindow.h"
#include "gui/framework/ChartHost.h"
#include "gui/framework/SeriesColours.h"
#include "gui/framework/TableView.h"
#include "reports/AnalysisReports.h"
#include "session/FarmSession.h"

#include <QBoxLayout>
#include <QStatusBar>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace pondra::gui {

using namespace analysis;

TrafficWindow::TrafficWindow(const CommandContext &context)
    : AnalysisWindow(context, QStringLiteral("TrafficFrm"), QT_TR_NOOP("Scale Traffic"))
{
    auto *row = new QHBoxLayout;
    body()->addLayout(row, 1);
    auto *side = new QVBoxLayout;
    row->addLayout(side);
    auto *weights = new QFormLayout;
    side->addLayout(weights);
    // The initial weights come from the scales converted by the weight factor; values outside the
    // spin boxes' 0 to 9999 range are clamped by QSpinBox.
    const std::array<int, 4> initial = initialGroupWeights(scales(), units().weightFactor);
    for (int k = 0; k < 4; ++k) {
        m_weights[k] = new QSpinBox(this);
        m_weights[k]->setObjectName(QStringLiteral("editWeight%1").arg(k + 1));
        m_weights[k]->setRange(0, 9999);
        m_weights[k]->setValue(initial[k]);
        weights->addRow(tr("Wt %1:").arg(k + 1), m_weights[k]);
    }
    // choices() and build index these switches 0 to 4, so five group captions are expected.
    m_groups = switches(this, side, QStringLiteral("cbGrp"),
                        groupCaptions());
    auto *dataBox = new QGroupBox(tr("Data"), this);
    auto *dataLayout = new QVBoxLayout(dataBox);
    m_dataType = radioGroup(dataBox, dataLayout, QStringLiteral("rdDataType"),
                            {tr("Inventory"), tr("Percentage"), tr("Hits")});
    side->addWidget(dataBox);
    side->addStretch(1);
    const WindowButtons buttons = windowButtons(this, side);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    m_chart = new ChartHost(m_pages);
    m_chart->setSaveName(QStringLiteral("Traffic.png"));
    m_table = new TableView(m_pages);
    m_table->setSaveName(QStringLiteral("Traffic.txt"));
    m_pages->addTab(m_chart, tr("Chart"));
    m_pages->addTab(m_table, tr("Tabular"));
    row->addWidget(m_pages, 1);
    resize(900, 560);

    QMenu *menu = m_chart->contextMenu();
    menu->addSeparator();
    connect(menu->addAction(tr("Zoom Daily Summary")), &QAction::triggered, this, &TrafficWindow::zoomDailySummary);
    connect(menu->addAction(tr("Zoom Distribution")), &QAction::triggered, this, &TrafficWindow::zoomDistribution);
    connect(menu->addAction(tr("Zoom Data View")), &QAction::triggered, this, &TrafficWindow::zoomDataView);

    connect(buttons.apply, &QPushButton::clicked, this, &TrafficWindow::apply);
    connect(buttons.print, &QPushButton::clicked, this, [this] { preview(report()); });
    // Data-type clicks pass true so buildTraffic knows the change came from the radio group;
    // weight edits wait for Apply, while group toggles re-apply at once.
    connect(m_dataType, &QButtonGroup::idClicked, this, [this] { build(true); });
    for (QCheckBox *box : m_groups)
        connect(box, &QCheckBox::toggled, this, &TrafficWindow::apply);
    connect(m_chart, &ChartHost::pointClicked, this,
            [this](const QString &, int, QPointF point) { selectBar(point.x(), point.y()); });
    draw();
}

TrafficChoices TrafficWindow::choices() const
{
    TrafficChoices choices;
    for (int k = 0; k < 4; ++k)
        choices.shownWeights[k] = m_weights[k]->value();
    for (int g = 0; g < 5; ++g)
        choices.groups[g] = m_groups[g]->isChecked();
    choices.dataType = m_dataType->checkedId();
    return choices;
}

void TrafficWindow::apply() { build(false); }

void TrafficWindow::build(bool dataTypeClicked)
{
    m_view = buildTraffic(scales(), choices(), units(), dataTypeClicked);
    // buildTraffic can return a notice for the user and a data type different from the one
    // checked; both are honoured here before drawing.
    if (!m_view.notice.isEmpty())
        dialogs().information(this, windowTitle(), m_view.notice);
    if (m_view.dataType != m_dataType->checkedId())
        m_dataType->button(m_view.dataType)->setChecked(true);
    drawTrafficChart(*m_chart, m_view);
    for (int g = 0; g < 5; ++g) {
        QPixmap patch(12, 12);
        // Each group switch gets a 12 by 12 patch in its series colour, chosen from the view's
        // colour and the group index, acting as the chart's legend.
        patch.fill(seriesColour(m_view.series[g].colour, g));
        m_groups[g]->setIcon(patch);
    }
    m_table->setTable(m_view.table);
}

void TrafficWindow::selectBar(double day, double value)
{
    // The clicked x position is turned into a whole day before it is stored and passed on.
    m_clickedDay = DayNumber::wholeDay(day);
    statusBar()->showMessage(trafficSelectedText(m_clickedDay, value, units().weightUnit));
    // A closed linked window leaves its QPointer null, so it is skipped.
    if (m_dailySummary)
        m_dailySummary->showDay(m_clickedDay);
    if (m_distribution)
        m_distribution->selectDay(m_clickedDay);
    if (m_dataViewer)
        m_dataViewer->showDay(m_clickedDay, 0);
}

DailySummaryWindow *TrafficWindow::zoomDailySummary()
{
    // Any earlier summary window is deleted before a new one opens; with a null pointer the delete
    // does nothing.
    delete m_dailySummary;
    CommandContext context = linkedContext();
    m_dailySummary = new DailySummaryWindow(context);
    m_dailySummary->show();
    m_dailySummary->showDay(m_clickedDay);
    return m_dailySummary;
}

DistributionWindow *TrafficWindow::zoomDistribution()
{
    CommandContext context = linkedContext();
    // openForDay both creates and shows the window here, and the returned pointer replaces the one
    // kept for bar clicks.
    m_distribution = DistributionWindow::openForDay(context, m_clickedDay);
    return m_distribution;
}

DataViewerWindow *TrafficWindow::zoomDataView()
{
    CommandContext context = linkedContext();
    m_dataViewer = DataViewerWindow::openForDay(context, m_clickedDay, 0);
    return m_dataViewer;
}

reports::Report TrafficWindow::report()
{
    // Re-applying first makes the printed chart and table match the current controls, including
    // weights typed but not yet applied.
    apply();
    QStringList weights;
    for (QSpinBox *field : m_weights)
        weights.append(field->text().trimmed());
    return reports::trafficReport(windowTitle(), m_chart->renderImage(DayReportChartSize), weights, m_view.table);
}

PONDRA_REGISTER_COMMAND(Traffic, [](CommandContext &c) { AnalysisWindow::open<TrafficWindow>(c); })

} // namespace pondra::gui
