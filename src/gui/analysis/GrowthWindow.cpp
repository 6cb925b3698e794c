/*
 * Growth window with a chart tab and a table tab, plus a properties dialog. apply() is the one
 * redraw path. It rebuilds the GrowthChart from the scales, choices and units, gives the dialog
 * the last median day, and marks the choices as drawn. It then draws the chart, the overlays and
 * the table. The Apply button, the dialog's changed signal, configure(), setOverlay() and Best Fit
 * Visible all end in apply(). On the first show the saved dates are restored and the modes applied
 * once. A click on a point records its day, moves the linked distribution and data viewer windows
 * to it, and shows values and the ADG in the status bar.
 */
#include "gui/analysis/GrowthWindow.h"

#include <QAbstractButton>

#include "analysis/Formats.h"
#include "common/DayNumber.h"
#include "gui/UserDialogs.h"
#include "gui/analysis/DataViewerWindow.h"
#include "gui/analysis/DistributionWindow.h"
#include "gui/analysis/GrowthCharts.h"
#include "gui/analysis/GrowthProperties.h"
#include "gui/framework/ChartHost.h"
#include "gui/framework/TableView.h"
#include "reports/GrowthReports.h"
#include "session/FarmSession.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <qcustomplot.h>

namespace pondra::gui {

using analysis::GrowthChoices;

GrowthWindow::GrowthWindow(const CommandContext &context)
    : AnalysisWindow(context, QStringLiteral("TFrmGrowth"), QT_TR_NOOP("Animal Growth"))
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_chartHost = new ChartHost(m_pages);
    m_table = new TableView(m_pages);
    m_pages->addTab(m_chartHost, QString());
    m_pages->addTab(m_table, QString());
    body()->addWidget(m_pages, 1);
    auto *buttons = new QDialogButtonBox(this);
    auto *applyButton = buttons->addButton(QDialogButtonBox::Apply);
    auto *propertiesButton = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    propertiesButton->setObjectName(QStringLiteral("BtnProperties"));
    auto *printButton = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    printButton->setObjectName(QStringLiteral("BtnPrint"));
    auto *okButton = buttons->addButton(QDialogButtonBox::Ok);
    body()->addWidget(buttons);
    m_properties = new GrowthProperties(session(), this);

    QMenu *menu = m_chartHost->contextMenu();
    menu->addSeparator();
    // Actions are named so retranslateUi() can find them and set their texts.
    menu->addAction(QString(), this, &GrowthWindow::zoomDistribution)->setObjectName(QStringLiteral("zoomDistribution"));
    menu->addAction(QString(), this, &GrowthWindow::zoomDataView)->setObjectName(QStringLiteral("zoomDataView"));
    menu->addAction(QString(), this, &GrowthWindow::bestFitVisible)->setObjectName(QStringLiteral("bestFitVisible"));
    QMenu *deleteMenu = menu->addMenu(QString());
    deleteMenu->setObjectName(QStringLiteral("deleteData"));
    deleteMenu->addAction(QString(), this, [this] { deleteDays(false); })->setObjectName(QStringLiteral("deleteDay"));
    deleteMenu->addAction(QString(), this, [this] { deleteDays(true); })->setObjectName(QStringLiteral("deleteVisible"));
    // Checked each time the menu opens. Deleting is offered only for exactly one scale, and Single
    // Day only after a click has set m_clickedIndex above zero.
    connect(menu, &QMenu::aboutToShow, this, [this, deleteMenu] {
        deleteMenu->setEnabled(scales().count() == 1);
        deleteMenu->actions().first()->setEnabled(m_clickedIndex > 0);
    });

    connect(applyButton, &QPushButton::clicked, this, &GrowthWindow::apply);
    connect(propertiesButton, &QPushButton::clicked, this,
            [this] { m_properties->setVisible(!m_properties->isVisible()); });
    // Print previews the report of whichever tab is shown.
    connect(printButton, &QPushButton::clicked, this, [this] { preview(report()); });
    connect(okButton, &QPushButton::clicked, this, &QWidget::close);
    // Each announced change in the properties redraws the window.
    connect(m_properties, &GrowthProperties::changed, this, &GrowthWindow::apply);
    connect(m_chartHost, &ChartHost::pointClicked, this, &GrowthWindow::clicked);
    // Any mouse release on the plot clears the status message.
    connect(m_chartHost->plot(), &QCustomPlot::mouseRelease, this, [this] { statusBar()->clearMessage(); });
    retranslateUi();
    resize(900, 600);
}

void GrowthWindow::showEvent(QShowEvent *event)
{
    AnalysisWindow::showEvent(event);
    // The restore below runs only on the first show.
    if (m_opened)
        return;
    m_opened = true;  // the saved control states are in place now
    const double today = DayNumber::today();
    GrowthChoices restored = m_properties->choices();
    // restoreGrowthDates adjusts the saved dates against today. The show mode then counts back
    // from today, because no chart has given a last median day yet.
    analysis::restoreGrowthDates(restored, today);
    m_properties->setChoices(restored);
    m_properties->applyShowMode(today);
    m_properties->applyFittingMode();
    apply();  // the scales were collected when the window was made
}

void GrowthWindow::configure(bool customLine, int percentile, double from, double to)
{
    GrowthChoices choices = m_properties->choices();
    // setChoices() ends in enable(), which queues an announcement. The apply() below calls
    // drawn(), which stops it, so only one redraw happens.
    analysis::configureFromPredictor(choices, customLine, percentile, from, to);
    m_properties->setChoices(choices);
    apply();
}

void GrowthWindow::apply()
{
    m_chart = analysis::buildGrowth(scales(), m_properties->choices(), units());
    // Later "Past" show modes count back from this day.
    m_properties->setReferenceDay(m_chart.lastMedianDay());
    // This draw covers any queued announcement, so it is cancelled.
    m_properties->drawn();
    drawGrowthChart(*m_chartHost, m_chart);
    // Overlays are added after drawGrowthChart, because that call clears every series first.
    drawOverlay();
    m_table->setTable(analysis::growthTable(m_chart, m_properties->choices()));
}

void GrowthWindow::setOverlay(const QList<Overlay> &overlay)
{
    m_overlay = overlay;
    if (m_opened)
        apply();
}

void GrowthWindow::drawOverlay()
{
    // With no overlays, the extra replot is skipped.
    if (m_overlay.isEmpty())
        return;
    for (const Overlay &o : std::as_const(m_overlay))
        m_chartHost->addLine(o.series, o.style);
    m_chartHost->replot();
}

// Maps a series name to its group row: either a row's points name or "Line<row>" as named by
// drawGrowthChart. Returns -1 for anything else, such as an overlay series.
int GrowthWindow::lineRowOf(const QString &name) const
{
    for (int row = 0; row < GrowthChoices::Rows; ++row)
        if (name == m_chart.points[row]->name || name == QStringLiteral("Line%1").arg(row))
            return row;
    return -1;
}

void GrowthWindow::clicked(const QString &name, int index, QPointF point)
{
    m_clickedIndex = index;
    m_clickedDay = point.x();
    // QPointer is null once the linked window has been closed.
    if (m_distribution)
        m_distribution->selectDay(m_clickedDay);
    if (m_dataViewer)
        m_dataViewer->showDay(DayNumber::wholeDay(m_clickedDay), 0);
    const int row = lineRowOf(name);
    const QString unit = units().weightUnit;
    // A click on a fitted line shows only that line's ADG. A click on a point shows its date and
    // weight, plus the ADG of its row's line when the row is known.
    if (row >= 0 && name.startsWith(QLatin1String("Line"))) {
        statusBar()->showMessage(analysis::adgText(m_chart.lines[row].title(), m_chart.lines[row].Slope(), unit));
        return;
    }
    QString text = tr("Selected: %1 - %2 %3")
                       .arg(formats::date(point.x()), formats::twoDecimals(point.y()), unit);
    if (row >= 0)
        text += QStringLiteral("    ") + analysis::adgText(m_chart.points[row]->title, m_chart.lines[row].Slope(), unit);
    statusBar()->showMessage(text);
}

double GrowthWindow::zoomDay() const
{
    // Zooms on the clicked day. When nothing has been clicked (day 0), it uses the last day of the
    // combined data.
    return m_clickedDay > 0 ? m_clickedDay : scales().combined().LastDate();
}

DistributionWindow *GrowthWindow::zoomDistribution()
{
    CommandContext context = linkedContext();
    // Kept so that later clicks move the window to the clicked day.
    m_distribution = DistributionWindow::openForDay(context, zoomDay());
    return m_distribution;
}

DataViewerWindow *GrowthWindow::zoomDataView()
{
    CommandContext context = linkedContext();
    m_dataViewer = DataViewerWindow::openForDay(context, DayNumber::wholeDay(zoomDay()), 0);
    return m_dataViewer;
}

void GrowthWindow::bestFitVisible()
{
    const QCPRange shown = m_chartHost->plot()->xAxis->range();
    // The fit range comes from the first row's points inside the shown x range. With no range,
    // nothing changes.
    const auto range = analysis::visibleFitRange(*m_chart.points[0], shown.lower, shown.upper);
    if (!range)
        return;
    GrowthChoices choices = m_properties->choices();
    // Fitting switches to Date Range over that span.
    choices.regressMode = GrowthChoices::DateRange;
    choices.regressFrom = range->least;
    choices.regressTo = range->most;
    m_properties->setChoices(choices);
    apply();
    // The redraw resets the axes, so the zoom the user had is put back.
    m_chartHost->plot()->xAxis->setRange(shown);
    m_chartHost->plot()->replot();
}

void GrowthWindow::deleteDays(bool visible)
{
    // Only one scale's records can be deleted. The menu is also disabled for any other count.
    if (scales().count() != 1)
        return;
    const QString question = visible ? tr("Delete All Data?") : tr("Delete this day's Data?");
    if (dialogs().question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const QCPRange shown = m_chartHost->plot()->xAxis->range();
    // Single Day deletes the clicked point's whole day. All Visible Data deletes the shown x
    // range.
    const double from = visible ? shown.lower : DayNumber::wholeDay(m_clickedDay);
    const double to = visible ? shown.upper : DayNumber::wholeDay(m_clickedDay);
    const int number = scales().at(0).Number;
    session().editRecords([&](TScaleRecords &records) {
        // The edit reports a change only when at least one day was deleted.
        return analysis::deleteVisibleDays(records, number, from, to) > 0;
    });
}

reports::Report GrowthWindow::report() const
{
    // Tab index 1 is the table page.
    if (m_pages->currentIndex() == 1)
        return reports::growthTableReport(windowTitle(), m_table->table());
    // The chart image is rendered at the host's current size.
    return reports::growthChartReport(windowTitle(), m_chartHost->renderImage(m_chartHost->size()), m_chart,
                                      m_properties->choices(), units().weightUnit);
}

void GrowthWindow::closeEvent(QCloseEvent *event)
{
    // Lets showLinked untick its toggle button.
    emit closed();
    AnalysisWindow::closeEvent(event);
}

void GrowthWindow::retranslateUi()
{
    AnalysisWindow::retranslateUi();
    m_pages->setTabText(0, tr("Chart"));
    m_pages->setTabText(1, tr("Report"));
    findChild<QPushButton *>(QStringLiteral("BtnProperties"))->setText(tr("P&roperties"));
    findChild<QPushButton *>(QStringLiteral("BtnPrint"))->setText(tr("&Print"));
    QMenu *menu = m_chartHost->contextMenu();
    menu->findChild<QAction *>(QStringLiteral("zoomDistribution"))->setText(tr("Zoom Distribution"));
    menu->findChild<QAction *>(QStringLiteral("zoomDataView"))->setText(tr("Zoom Data View"));
    menu->findChild<QAction *>(QStringLiteral("bestFitVisible"))->setText(tr("Best Fit Visible Data"));
    auto *deleteMenu = menu->findChild<QMenu *>(QStringLiteral("deleteData"));
    deleteMenu->setTitle(tr("Delete Data"));
    // Found by position, in the order the actions were added in the constructor.
    deleteMenu->actions().at(0)->setText(tr("Single Day"));
    deleteMenu->actions().at(1)->setText(tr("All Visible Data"));
}

// Registers the GrowthChart command to open this window.
PONDRA_REGISTER_COMMAND(GrowthChart, [](CommandContext &c) { AnalysisWindow::open<GrowthWindow>(c); })

bool GrowthWindow::showLinked(QPointer<GrowthWindow> &linked, bool show, const CommandContext &context,
                              QAbstractButton *toggle)
{
    // Hides rather than deletes, so the window keeps its choices for the next show.
    if (!show) {
        if (linked)
            linked->hide();
        return false;
    }
    // Null on first use, or after the window has been deleted.
    if (!linked) {
        linked = new GrowthWindow(context);
        // The connection has toggle as its context, so it ends when toggle is destroyed.
        connect(linked, &GrowthWindow::closed, toggle, [toggle] { toggle->setChecked(false); });
    }
    linked->show();
    return true;
}

} // namespace pondra::gui
