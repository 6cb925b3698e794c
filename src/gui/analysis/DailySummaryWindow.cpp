/*
 * A daily summary window with a day list, four weight thresholds, five group switches and a
 * data-type radio group on one side, and a weight column and a chart on the other. apply reads the
 * controls into choices, asks drawDailySummary for a view, moves the radio group to the view's
 * data type and draws the chart; most control changes call it directly. The threshold fields and
 * the weight column update each other, with signals blocked in the column-to-field direction so
 * the updates do not loop.
 */
#include "gui/analysis/DailySummaryWindow.h"

#include "gui/analysis/AnalysisControls.h"
#include "gui/analysis/DayCharts.h"
#include "gui/analysis/WeightColumn.h"
#include "gui/framework/ChartHost.h"
#include "comms/ConnectionManager.h"
#include "reports/AnalysisReports.h"
#include "session/FarmSession.h"

#include <QBoxLayout>
#include <QStatusBar>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace pondra::gui {

using namespace analysis;

DailySummaryWindow::DailySummaryWindow(const CommandContext &context)
    : AnalysisWindow(context, QStringLiteral("FrmHitList"), QT_TR_NOOP("Daily Summary"))
{
    auto *row = new QHBoxLayout;
    body()->addLayout(row, 1);
    auto *side = new QVBoxLayout;
    row->addLayout(side);
    m_days = addDayList(this, side);

    auto *weights = new QFormLayout;
    side->addLayout(weights);
    const double factor = units().weightFactor;
    DailySummaryChoices defaults;
    // The defaults pass through applyThresholdDefaults with the display units' weight factor
    // before they seed the four fields.
    applyThresholdDefaults(defaults, factor);
    for (int k = 0; k < 4; ++k) {
        m_weights[k] = new QDoubleSpinBox(this);
        // The object names wt1 to wt4 let the window state restore these fields.
        m_weights[k]->setObjectName(QStringLiteral("wt%1").arg(k + 1));
        m_weights[k]->setRange(0, 999);
        m_weights[k]->setDecimals(2);
        m_weights[k]->setValue(defaults.thresholds[k]);
        weights->addRow(tr("Weight %1").arg(k + 1), m_weights[k]);
    }
    m_groups = switches(this, side, QStringLiteral("cbGroup"),
                        groupCaptions());
    auto *dataBox = new QGroupBox(tr("Data Type"), this);
    auto *dataLayout = new QVBoxLayout(dataBox);
    m_dataType = radioGroup(dataBox, dataLayout, QStringLiteral("rbData"),
                            {tr("Inventory"), tr("Percentage"), tr("Hits")});
    side->addWidget(dataBox);
    m_inventory = new QLabel(this);
    side->addWidget(m_inventory);
    const WindowButtons buttons = windowButtons(this, side);

    m_column = new WeightColumn(this);
    // choices() reads every control, so it is called only after all of them exist.
    m_column->setThresholds(choices().thresholds, factor);
    row->addWidget(m_column);
    m_chart = new ChartHost(this);
    row->addWidget(m_chart, 1);
    m_chart->setSaveName(QStringLiteral("DailySummary.png"));
    resize(860, 680);

    connect(buttons.apply, &QPushButton::clicked, this, &DailySummaryWindow::apply);
    connect(buttons.print, &QPushButton::clicked, this, [this] { preview(report()); });
    connect(m_days, &QListWidget::itemClicked, this, &DailySummaryWindow::apply);
    for (QCheckBox *box : m_groups)
        connect(box, &QCheckBox::toggled, this, &DailySummaryWindow::apply);
    connect(m_dataType, &QButtonGroup::idClicked, this, [this] {
        // The flag is set while apply changes the checked button itself, and the handler skips
        // apply during that time.
        if (!m_switching)
            apply();
    });
    for (QDoubleSpinBox *field : m_weights)
        connect(field, &QDoubleSpinBox::valueChanged, this, [this](double value) {
            // Zero values do not reach the column; positive edits redraw the column without
            // rerunning apply.
            if (value > 0)
                m_column->setThresholds(choices().thresholds, units().weightFactor);
        });
    connect(m_column, &WeightColumn::thresholdsDragged, this, [this](const std::array<double, 4> &thresholds) {
        for (int k = 0; k < 4; ++k) {
            // Blocking the field's signals keeps valueChanged from pushing the thresholds back
            // into the column that sent them.
            const QSignalBlocker block(m_weights[k]);
            m_weights[k]->setValue(thresholds[k]);
        }
    });
    statusBar()->showMessage(session().connection().link() ? tr("Connected") : tr("Offline"));
    draw();
}

DailySummaryChoices DailySummaryWindow::choices() const
{
    DailySummaryChoices choices;
    for (int k = 0; k < 4; ++k)
        choices.thresholds[k] = m_weights[k]->value();
    // The field values pass through the same defaults step as at construction before they are
    // used.
    applyThresholdDefaults(choices, units().weightFactor);
    for (int g = 0; g < 5; ++g)
        choices.groups[g] = m_groups[g]->isChecked();
    choices.dataType = m_dataType->checkedId();
    choices.day = selectedDay(*m_days);
    return choices;
}

void DailySummaryWindow::showDay(double day)
{
    selectDay(*m_days, day);
    apply();
    raise();
    activateWindow();
}

// Refills the day list from the combined date list, keeping the shown day where it is still
// present.
void DailySummaryWindow::collected() { fillDays(*m_days, scales().combined().DateList()); }

void DailySummaryWindow::apply()
{
    m_view = drawDailySummary(scales(), choices(), units());
    // The view may come back with a data type other than the one chosen; the radio group is then
    // moved to match it.
    if (m_view.dataType != m_dataType->checkedId()) {
        m_switching = true;
        m_dataType->button(m_view.dataType)->setChecked(true);
        m_switching = false;
    }
    m_inventory->setText(m_view.inventoryShown ? tr("Inventory:") + QLatin1Char(' ') + m_view.inventoryText : QString());
    drawDailySummaryChart(*m_chart, m_view);
}

reports::Report DailySummaryWindow::report()
{
    // apply runs first so the view and the rendered chart match the current controls; the day text
    // is empty when no day is selected.
    apply();
    const DailySummaryChoices shown = choices();
    return reports::dailySummaryReport(windowTitle(), m_chart->renderImage(DayReportChartSize), shown, m_view,
                                       m_days->currentItem() ? m_days->currentItem()->text() : QString());
}

void DailySummaryWindow::closeEvent(QCloseEvent *event)
{
    // The question is asked before the base close handling.
    askToStayConnected(this, session());
    AnalysisWindow::closeEvent(event);
}

// Registers the DailySummary command, which opens this window through AnalysisWindow::open.
PONDRA_REGISTER_COMMAND(DailySummary, [](CommandContext &c) { AnalysisWindow::open<DailySummaryWindow>(c); })

} // namespace pondra::gui
