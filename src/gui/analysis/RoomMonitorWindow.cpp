/*
 * RoomPropertiesDialog holds the room monitor's choices and emits changed on every edit, and
 * RoomMonitorWindow connects that signal straight to apply. Apply rebuilds the view from the
 * scales, writes its visit data to the current directory, redraws the three charts and the table,
 * and then hides or labels the charts by the choices. The three chart hosts are linked so that
 * zooming one sets the others' x range, and moving over one draws crosshairs on the others when
 * crosshairs are on. After the first draw, the dialog's date edits are seeded from the view's
 * range with their signals blocked.
 */
#include "gui/analysis/RoomMonitorWindow.h"

#include "common/DayNumber.h"
#include "common/Error.h"
#include "gui/UserDialogs.h"
#include "gui/analysis/AnalysisControls.h"
#include "gui/analysis/DayCharts.h"
#include "gui/framework/ChartHost.h"
#include "gui/framework/TableView.h"
#include "reports/AnalysisReports.h"

#include <QBoxLayout>
#include <QStatusBar>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <qcustomplot.h>

namespace pondra::gui {

using namespace analysis;

RoomPropertiesDialog::RoomPropertiesDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChartProp"));
    setWindowTitle(tr("Room Monitor Properties"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    m_chartType = new QComboBox(this);
    m_chartType->setObjectName(QStringLiteral("comboChartType"));
    // The item index is stored as chartType by choices(), so the order of these items is the value
    // the analysis receives.
    m_chartType->addItems({tr("Daily"), tr("Hourly")});
    form->addRow(tr("Chart Type"), m_chartType);
    m_display = new QComboBox(this);
    m_display->setObjectName(QStringLiteral("comboDisplay"));
    // The lambda below enables the date edits only when the index equals RoomChoices::DateRange,
    // so "Date Range" must stay at that position.
    m_display->addItems({tr("All Data"), tr("Past 1 Day"), tr("Past 2 Days"), tr("Past 1 Week"), tr("Past 2 Weeks"),
                         tr("Date Range")});
    form->addRow(tr("Display"), m_display);
    m_from = new QDateEdit(this);
    m_to = new QDateEdit(this);
    for (QDateEdit *edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        // Both edits start disabled and are only enabled while Display is set to Date Range,
        // although choices() reads their dates in every case.
        edit->setEnabled(false);
    }
    form->addRow(tr("From"), m_from);
    form->addRow(tr("To"), m_to);
    auto *available = new QGroupBox(tr("Available Charts"), this);
    auto *availableLayout = new QVBoxLayout(available);
    const QStringList names{QStringLiteral("cbTemp"), QStringLiteral("cbWater"), QStringLiteral("cbVisits")};
    const QStringList texts{tr("Temperature"), tr("Water"), tr("Visits")};
    // The order of these boxes (temperature, water, visits) is the order choices() reads them in
    // and the order of the window's chart array.
    for (int k = 0; k < 3; ++k) {
        m_charts[k] = new QCheckBox(texts[k], available);
        m_charts[k]->setObjectName(names[k]);
        m_charts[k]->setChecked(true);
        availableLayout->addWidget(m_charts[k]);
        connect(m_charts[k], &QCheckBox::toggled, this, &RoomPropertiesDialog::changed);
    }
    layout->addWidget(available);
    m_crosshairs = new QCheckBox(tr("Crosshairs"), this);
    m_crosshairs->setObjectName(QStringLiteral("cbCrosshairs"));
    m_crosshairs->setChecked(true);
    layout->addWidget(m_crosshairs);
    auto *valuesBox = new QGroupBox(tr("Display Values"), this);
    auto *valuesLayout = new QVBoxLayout(valuesBox);
    // choices() treats button id 1 as per animal, and chartTypeChanged and valuesClicked check
    // buttons 0 and 1 by id.
    m_values = radioGroup(valuesBox, valuesLayout, QStringLiteral("rgTotals"), {tr("Totals"), tr("Per Animal")});
    layout->addWidget(valuesBox);

    // A chart type change goes through chartTypeChanged rather than straight to changed, so the
    // per-animal choice can be adjusted for the new type first.
    connect(m_chartType, &QComboBox::currentIndexChanged, this, &RoomPropertiesDialog::chartTypeChanged);
    connect(m_display, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_from->setEnabled(index == RoomChoices::DateRange);
        m_to->setEnabled(index == RoomChoices::DateRange);
        emit changed();
    });
    connect(m_from, &QDateEdit::dateChanged, this, &RoomPropertiesDialog::changed);
    connect(m_to, &QDateEdit::dateChanged, this, &RoomPropertiesDialog::changed);
    connect(m_crosshairs, &QCheckBox::toggled, this, &RoomPropertiesDialog::changed);
    // idClicked fires only on user clicks, so the setChecked calls in the two handlers do not
    // re-enter valuesClicked.
    connect(m_values, &QButtonGroup::idClicked, this, &RoomPropertiesDialog::valuesClicked);
}

RoomChoices RoomPropertiesDialog::choices() const
{
    RoomChoices choices;
    choices.chartType = m_chartType->currentIndex();
    choices.display = m_display->currentIndex();
    choices.showFrom = DayNumber::fromDate(m_from->date());
    choices.showTo = DayNumber::fromDate(m_to->date());
    choices.temperature = m_charts[0]->isChecked();
    choices.water = m_charts[1]->isChecked();
    choices.visits = m_charts[2]->isChecked();
    choices.crosshairs = m_crosshairs->isChecked();
    choices.perAnimal = m_values->checkedId() == 1;
    return choices;
}

void RoomPropertiesDialog::setDateRange(double from, double to)
{
    // The blockers keep these programmatic updates from emitting dateChanged, which would emit
    // changed and re-run the window's apply.
    const QSignalBlocker blockFrom(m_from), blockTo(m_to);
    m_from->setDate(DayNumber::toDate(from));
    m_to->setDate(DayNumber::toDate(to));
}

void RoomPropertiesDialog::chartTypeChanged()
{
    // The current choices are adjusted by setRoomChartType for the new type, and the resulting
    // perAnimal flag is mirrored back to the radio buttons before changed is emitted.
    RoomChoices shown = choices();
    setRoomChartType(shown, m_chartType->currentIndex());
    m_values->button(shown.perAnimal ? 1 : 0)->setChecked(true);
    emit changed();
}

void RoomPropertiesDialog::valuesClicked()
{
    RoomChoices shown = choices();
    // A non-empty refusal means the per-animal view was not allowed: the user is told why and
    // Totals is checked again, and changed is still emitted either way.
    const QString refusal = setRoomPerAnimal(shown, m_values->checkedId() == 1);
    if (!refusal.isEmpty()) {
        dialogs().information(this, windowTitle(), refusal);
        m_values->button(0)->setChecked(true);
    }
    emit changed();
}

RoomMonitorWindow::RoomMonitorWindow(const CommandContext &context)
    : AnalysisWindow(context, QStringLiteral("frmChart"), QT_TR_NOOP("Room Monitor"))
{
    // The dialog is created hidden; the Properties button toggles its visibility, so it can stay
    // open while the charts update.
    m_properties = new RoomPropertiesDialog(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    auto *chartPage = new QWidget(m_pages);
    auto *chartLayout = new QVBoxLayout(chartPage);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    const QStringList saveNames{QStringLiteral("RoomTemperature.png"), QStringLiteral("RoomWater.png"),
                                QStringLiteral("RoomVisits.png")};
    for (int k = 0; k < 3; ++k) {
        m_charts[k] = new ChartHost(chartPage);
        m_charts[k]->setSaveName(saveNames[k]);
        chartLayout->addWidget(m_charts[k], 1);
        link(m_charts[k]);
    }
    m_table = new TableView(m_pages);
    m_table->setSaveName(QStringLiteral("RoomMonitor.txt"));
    m_pages->addTab(chartPage, tr("Chart"));
    m_pages->addTab(m_table, tr("Report"));
    body()->addWidget(m_pages, 1);

    auto *row = new QHBoxLayout;
    body()->addLayout(row);
    auto *propertiesButton = new QPushButton(tr("P&roperties"), this);
    row->addWidget(propertiesButton);
    row->addStretch(1);
    const WindowButtons buttons = windowButtons(this, row);
    resize(900, 700);

    connect(propertiesButton, &QPushButton::clicked, this,
            [this] { m_properties->setVisible(!m_properties->isVisible()); });
    connect(buttons.apply, &QPushButton::clicked, this, &RoomMonitorWindow::apply);
    connect(buttons.print, &QPushButton::clicked, this, [this] { preview(report()); });
    // Every edit in the dialog re-applies immediately; the Apply button triggers the same rebuild.
    connect(m_properties, &RoomPropertiesDialog::changed, this, &RoomMonitorWindow::apply);
    draw();
    // This runs after draw(), so the date edits start at the range of the first view.
    m_properties->setDateRange(m_view.range.from, m_view.range.to);
}

void RoomMonitorWindow::link(ChartHost *chart)
{
    // Only the other charts are moved, so the chart the user zoomed keeps its own range as set.
    connect(chart, &ChartHost::xRangeChanged, this, [this, chart](double lower, double upper) {
        for (ChartHost *other : m_charts)
            if (other != chart)
                other->setXRange(lower, upper);
    });
    connect(chart, &ChartHost::cursorMoved, this, [this, chart](double x, double y) {
        const RoomChoices shown = m_properties->choices();
        // With crosshairs off, neither the other charts nor the status bar react to cursor moves.
        if (!shown.crosshairs)
            return;
        for (ChartHost *other : m_charts)
            if (other != chart)
                other->showCrosshair(x);
        statusBar()->showMessage(roomCursorText(x, y, shown.chartType));
    });
    connect(chart, &ChartHost::cursorLeft, this, [this] {
        for (ChartHost *other : m_charts)
            other->hideCrosshair();
        statusBar()->clearMessage();
    });
    connect(chart, &ChartHost::pointClicked, this, [this, chart](const QString &name, int, QPointF point) {
        const QCPAbstractPlottable *plottable = chart->series(name);
        // The series' display name is shown when the chart finds a plottable for it; otherwise the
        // raw series name is used.
        const QString title = plottable ? plottable->name() : name;
        statusBar()->showMessage(roomPointText(title, point.x(), point.y(), m_properties->choices().chartType));
    });
}

void RoomMonitorWindow::apply()
{
    const RoomChoices choices = m_properties->choices();
    // The view is rebuilt first, because the visit data written next, the charts and the table's
    // range all come from it.
    m_view = roomCharts(scales(), choices, units());
    try {
        writeVisitData(QDir::currentPath(), m_view.visitData);
    } catch (const Error &e) {
        statusBar()->showMessage(e.message());
    }
    drawRoomCharts(m_charts, m_view, choices);
    // The table is built from the combined scales and limited to the range of the freshly built
    // view.
    m_table->setTable(roomTable(scales().combined(), choices, units(), m_view.range));
    layOut();
}

void RoomMonitorWindow::layOut()
{
    // Unchecked charts are hidden, and x tick labels appear only on the lowest visible chart. For
    // example, with visits unchecked, the loop from k = 2 down finds water first, so only the
    // water chart is labelled.
    const RoomChoices choices = m_properties->choices();
    const bool visible[] = {choices.temperature, choices.water, choices.visits};
    // This stays -1 when no chart is checked, and then no chart gets tick labels.
    int labelled = -1;
    for (int k = 2; k >= 0 && labelled < 0; --k)
        if (visible[k])
            labelled = k;
    for (int k = 0; k < 3; ++k) {
        m_charts[k]->setVisible(visible[k]);
        m_charts[k]->plot()->xAxis->setTickLabels(k == labelled);
    }
}

reports::Report RoomMonitorWindow::report()
{
    // Tab index 1 is the Report tab, added second in the constructor, so printing from it gives
    // the table report instead of the charts.
    if (m_pages->currentIndex() == 1)
        return reports::roomTableReport(windowTitle(), m_table->table());
    QList<QImage> images;
    // printedRoomCharts picks the charts to print from the current choices, and each is rendered
    // at RoomReportChartSize.
    for (ChartHost *chart : printedRoomCharts(m_charts, m_properties->choices()))
        images.append(chart->renderImage(RoomReportChartSize));
    return reports::roomChartReport(windowTitle(), images);
}

PONDRA_REGISTER_COMMAND(RoomMonitor, [](CommandContext &c) { AnalysisWindow::open<RoomMonitorWindow>(c); })

} // namespace pondra::gui
