/*
 * Builds the Data Viewer window: a day list with increment and include-zero controls on the left,
 * a read-only hits table on the right and a job bar across the bottom. Apply, a click on a day and
 * the include-zero box all run apply. It either builds the view from the collected scales or, for
 * a day of 0 with scales present, shows an empty view and then reads the first scale's rank data
 * through the job bar. showView is the one place the kept view, text fields and table change, and
 * report prints whatever m_view last held. openForDay keeps one zoom viewer through a static
 * QPointer.
 */
#include "gui/analysis/DataViewerWindow.h"

#include "comms/ConnectionManager.h"
#include "gui/UserDialogs.h"
#include "gui/analysis/AnalysisControls.h"
#include "gui/framework/JobBar.h"
#include "gui/framework/TableView.h"
#include "gui/scale/ScaleWindow.h"
#include "reports/AnalysisReports.h"
#include "session/FarmSession.h"

#include <QBoxLayout>
#include <QStatusBar>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <QPointer>

#include <memory>

namespace pondra::gui {

using namespace analysis;

namespace {

// The viewer the other windows zoom to: there is one at a time.
QPointer<DataViewerWindow> &zoomViewer()
{
    // A QPointer becomes null when its viewer is destroyed, so after the user closes the viewer
    // this tests false and openForDay has nothing to close.
    static QPointer<DataViewerWindow> viewer;
    return viewer;
}

} // namespace

DataViewerWindow::DataViewerWindow(const CommandContext &context)
    : AnalysisWindow(context, QStringLiteral("FrmDataView"), QT_TR_NOOP("Data Viewer"))
{
    auto *row = new QHBoxLayout;
    body()->addLayout(row, 1);
    auto *side = new QVBoxLayout;
    row->addLayout(side);
    m_days = addDayList(this, side);
    auto *form = new QFormLayout;
    side->addLayout(form);
    m_increment = new QDoubleSpinBox(this);
    m_increment->setObjectName(QStringLiteral("editIncrement"));
    // The spin box range allows 0; apply and choices pass the value through validIncrement before
    // anything uses it.
    m_increment->setRange(0, 999);
    m_increment->setValue(0.5);
    form->addRow(tr("Weight Increment"), m_increment);
    m_includeZero = new QCheckBox(tr("Include zero"), this);
    m_includeZero->setObjectName(QStringLiteral("cbDailyIncludeZero"));
    form->addRow(m_includeZero);
    m_totalHits = new QLineEdit(this);
    m_totalHits->setReadOnly(true);
    form->addRow(tr("Total Daily Hits"), m_totalHits);
    m_inventory = new QLineEdit(this);
    m_inventory->setReadOnly(true);
    form->addRow(tr("Inventory"), m_inventory);
    const WindowButtons buttons = windowButtons(this, side);

    auto *page = new QVBoxLayout;
    row->addLayout(page, 1);
    page->addWidget(new QLabel(tr("Daily Hits"), this));
    m_table = new TableView(this);
    m_table->setSaveName(QStringLiteral("DataView.txt"));
    page->addWidget(m_table, 1);
    m_jobBar = new JobBar(this);
    body()->addWidget(m_jobBar);
    resize(640, 560);

    connect(buttons.apply, &QPushButton::clicked, this, &DataViewerWindow::apply);
    connect(buttons.print, &QPushButton::clicked, this, [this] { preview(report()); });
    // Only a user click redraws; selectDay in showDay changes the row without this signal, so
    // showDay calls apply itself.
    connect(m_days, &QListWidget::itemClicked, this, &DataViewerWindow::apply);
    connect(m_includeZero, &QCheckBox::toggled, this, &DataViewerWindow::apply);
    draw();
}

DataViewerWindow *DataViewerWindow::openForDay(CommandContext &context, double day, double barWidth)
{
    // Callers get null, not a window, when the context has no scales.
    if (context.selection.isEmpty())
        return nullptr;
    if (zoomViewer())
        zoomViewer()->close();
    auto *viewer = new DataViewerWindow(context);
    // Stored before showing, so a second call made while this one is open closes this viewer.
    zoomViewer() = viewer;
    viewer->show();  // the saved increment is in place now; a bar width replaces it
    viewer->showDay(day, barWidth);
    return viewer;
}

DataViewChoices DataViewerWindow::choices() const
{
    DataViewChoices choices;
    // Validated here too, so the report and the completion of a current-data read use the same
    // increment that apply drew with.
    choices.increment = validIncrement(m_increment->value());
    choices.includeZero = m_includeZero->isChecked();
    choices.day = selectedDay(*m_days);
    return choices;
}

void DataViewerWindow::showDay(double day, double barWidth)
{
    selectDay(*m_days, day);
    m_increment->setValue(incrementFromBarWidth(m_increment->value(), barWidth));
    // Applied only after both the day and the increment are set, so one redraw shows both.
    apply();
    raise();
    activateWindow();
}

void DataViewerWindow::collected()
{
    // The empty entry last: the scale's current histogram.
    fillDays(*m_days, scales().combined().DateList() << QString());
}

void DataViewerWindow::apply()
{
    // Asked before the status message, so a disconnect chosen here already shows as "Offline".
    askToCloseOtherConnection();
    // Writes the validated increment back, so the spin box shows the value actually used.
    m_increment->setValue(validIncrement(m_increment->value()));
    const DataViewChoices shown = choices();
    statusBar()->showMessage(session().connection().link() ? tr("Connected") : tr("Offline"));
    // A nonzero day, or no scales at all, is drawn from the collected data; only a day of 0 with
    // scales goes to the scale itself.
    if (shown.day != 0.0 || scales().isEmpty()) {
        showView(viewData(scales(), shown, units()));
        return;
    }
    // Clears the view to an empty one first, so the previous day's table is not left showing while
    // the read runs.
    showView(dataViewOf(nullptr, shown, units().weightFactor));
    readCurrent();
}

// One scale shown while the link is open to another connection: the user may close that link.
void DataViewerWindow::askToCloseOtherConnection()
{
    const TScaleList &all = session().scales();
    // Returns unless exactly one scale is shown, the session link is connected and that scale's
    // connection differs from the link's.
    if (scales().count() != 1 || !all.link().Connected || all.IsSameConnection(scales().at(0).Connection))
        return;
    if (closeOtherConnectionAsked(this))
        session().disconnect();
}

void DataViewerWindow::showView(const DataView &view)
{
    m_view = view;
    m_totalHits->setText(view.totalHits);
    m_inventory->setText(view.inventory);
    m_table->setTable(view.table);
}

void DataViewerWindow::readCurrent()
{
    if (!session().connection().link()) {
        dialogs().information(this, windowTitle(), tr("Scale must be connected before getting current data"));
        return;
    }
    // Shared between the job and its completion, so the counts the job writes are still there when
    // the completion builds the view.
    auto record = std::make_shared<TScaleRecord>();
    const TScale scale = scales().at(0);
    ConnectionManager &connection = session().connection();
    // The connection is captured by reference, so the session's ConnectionManager must outlive the
    // job.
    m_jobBar->run(tr("Reading the current data"),
                  [record, scale, &connection](Progress &) {
                      const ScaleHandle handle = connection.scaleHandle(scale);
                      record->GroupHitCount = handle.run(GetAllRankInfo, 2, record->GroupHits);
                      record->DailyHitCount = handle.run(GetAllRankInfo, 0, record->DailyHits);
                  },
                  [this, record](const QString &error) {
                      // Any non-empty error text counts as a failed read; the empty view from
                      // apply stays shown.
                      if (!error.isEmpty()) {
                          dialogs().information(this, windowTitle(), tr("Unable to get current data"));
                          return;
                      }
                      // choices() is read when the job ends, so an include-zero change made during
                      // the read is honoured.
                      DataView view = dataViewOf(record.get(), choices(), units().weightFactor);
                      // Keeps the caption of the empty view apply showed, since the view built
                      // from the record replaces it.
                      view.caption = m_view.caption;
                      showView(view);
                  });
}

reports::Report DataViewerWindow::report() const
{
    const DataViewChoices shown = choices();
    // With no current item the report gets an empty day text.
    return reports::dataViewReport(windowTitle(), m_days->currentItem() ? m_days->currentItem()->text() : QString(),
                                   m_view, QString::number(shown.increment), units().weightUnit);
}

void DataViewerWindow::closeEvent(QCloseEvent *event)
{
    // Asked before the base class closes the window.
    askToStayConnected(this, session());
    AnalysisWindow::closeEvent(event);
}

PONDRA_REGISTER_COMMAND(DataViewer, [](CommandContext &c) { AnalysisWindow::open<DataViewerWindow>(c); })

} // namespace pondra::gui
