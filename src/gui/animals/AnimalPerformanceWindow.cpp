/*
 * Shows the daily records and growth figures of one animal at a time. The left list holds the
 * animals that performanceAnimals returns for the scale address, or for 0 while Scale is unticked.
 * Choosing one sets m_animal, and showCurrentAnimal rebuilds m_view, then the daily table, the
 * figures, both charts and the growth window's overlay when it is visible. The side panel and the
 * context menu edit, insert, delete or toggle daily records through the database helpers and then
 * rebuild the view. The Summary page's fit options, together with a day range taken from the
 * visible part of the weight chart, shape the best-fit line.
 */
#include "gui/animals/AnimalPerformanceWindow.h"

#include "animals/AnimalDatabase.h"
#include "common/NumberFormat.h"
#include "common/Error.h"
#include "common/DayNumber.h"
#include "gui/UserDialogs.h"
#include "gui/analysis/GrowthWindow.h"
#include "gui/animals/AnimalList.h"
#include "gui/animals/EventLogWindow.h"
#include "gui/animals/FindAnimalDialog.h"
#include "gui/animals/PerformancePrintDialog.h"
#include "gui/animals/PerformanceView.h"
#include "gui/framework/ChartHost.h"
#include "session/FarmSession.h"
#include "common/Units.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <qcustomplot.h>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>

namespace pondra::gui {

PONDRA_REGISTER_COMMAND(AnimalPerformance, [](CommandContext &c) { AnimalPerformanceWindow::open(c); })

namespace {


// Background of the daily rows whose dates the fit lists as misreads.
const QColor MisreadColour(255, 200, 120);

} // namespace

void AnimalPerformanceWindow::open(CommandContext &context)
{
    // An address of 0 or less opens nothing.
    const int address = addressOf(context);
    if (address <= 0)
        return;
    // Without records for this address the user gets a notice and no window.
    if (!performanceScales(context.session.animals()).contains(address)) {
        dialogs().information(context.mainWindow, tr("Animal Performance"), tr("There are no records matching this scale"));
        return;
    }
    (new AnimalPerformanceWindow(context.session, address, context.mainWindow, context.selection))->show();
}

// The address must be set after buildUi, whose connection makes a change reload the list.
AnimalPerformanceWindow::AnimalPerformanceWindow(FarmSession &session, int address, QWidget *parent,
                                                 const ScaleSelection &scales)
    : AnimalWindow(session, QStringLiteral("AnimalPerformance"), parent), m_scales(scales)
{
    buildUi();
    m_address->setValue(address);
    // The spin box starts at its minimum of 1, so for address 1 setValue changes nothing and sends
    // no signal; this reload covers that case.
    reload();
    resize(900, 640);
}

AnimalPerformanceWindow::~AnimalPerformanceWindow()
{
    // A zoomed event log follows this window's rows, so it is closed together with this window.
    if (EventLogWindow::zoomed())
        EventLogWindow::instance()->close();
    // The growth window is not a child of this window, so it is deleted here; deleting null does
    // nothing.
    delete m_growth;
}

// The caption is translated in this class's context. The value label is stored under its object
// name, and setFigure and figure look it up by that name.
QLabel *AnimalPerformanceWindow::addFigure(QGroupBox *group, const char *caption, const QString &name)
{
    auto *value = new QLabel(this);
    value->setObjectName(name);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    static_cast<QFormLayout *>(group->layout())->addRow(tr(caption), value);
    m_figures.insert(name, value);
    return value;
}

void AnimalPerformanceWindow::buildUi()
{
    setWindowTitle(tr("Animal Performance"));
    m_scaleSelection = new QCheckBox(tr("&Scale"), this);
    m_scaleSelection->setObjectName(QStringLiteral("scaleSelection"));
    m_scaleSelection->setChecked(true);
    m_address = new QSpinBox(this);
    // Matches the 1 to 255 address range the scale spin boxes allow elsewhere.
    m_address->setRange(1, 255);
    m_animalTable = new AnimalList(this);
    m_animalTable->setHeads({tr("Scale"), tr("Tag"), tr("Animal")});

    auto *head = new QGroupBox(this);
    new QFormLayout(head);
    addFigure(head, QT_TR_NOOP("Tag"), QStringLiteral("tag"));
    addFigure(head, QT_TR_NOOP("Animal"), QStringLiteral("animal"));
    addFigure(head, QT_TR_NOOP("Start Date"), QStringLiteral("startDate"));
    addFigure(head, QT_TR_NOOP("Days on Test"), QStringLiteral("daysOnTest"));
    auto *totals = new QGroupBox(this);
    new QFormLayout(totals);
    addFigure(totals, QT_TR_NOOP("Recorded Days"), QStringLiteral("recordedDays"));
    addFigure(totals, QT_TR_NOOP("Total Visits"), QStringLiteral("totalVisits"));
    addFigure(totals, QT_TR_NOOP("Total Occupancy"), QStringLiteral("totalOccupancy"));
    addFigure(totals, QT_TR_NOOP("Average Daily Gain"), QStringLiteral("topAdg"));
    addFigure(totals, QT_TR_NOOP("Reaches Target Weight"), QStringLiteral("targetDate"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->addTab(buildDailyPage(), tr("Daily"));
    m_pages->addTab(buildSummaryPage(), tr("Summary"));
    m_pages->addTab(buildGraphsPage(), tr("Graphs"));

    auto *find = new QPushButton(tr("&Find..."), this);
    find->setObjectName(QStringLiteral("find"));
    find->setToolTip(tr("Find an animal by scale, tag or animal id"));
    // Ctrl+F, or the platform's Find key, presses the Find button.
    new QShortcut(QKeySequence::Find, this, find, &QPushButton::click);
    connect(find, &QPushButton::clicked, this, &AnimalPerformanceWindow::findAnimal);
    auto *scaleRow = new QHBoxLayout;
    scaleRow->addWidget(m_scaleSelection);
    scaleRow->addWidget(m_address);
    scaleRow->addWidget(find);
    scaleRow->addStretch();
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(scaleRow);
    leftLayout->addWidget(m_animalTable);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *heads = new QHBoxLayout;
    heads->addWidget(head);
    heads->addWidget(totals);
    rightLayout->addLayout(heads);
    rightLayout->addWidget(m_pages, 1);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({330, 570});

    auto *buttons = new QDialogButtonBox(this);
    connect(buttons->addButton(tr("&Print"), QDialogButtonBox::ActionRole), &QPushButton::clicked, this,
            &AnimalPerformanceWindow::print);
    // The window is not a dialog, so OK simply closes it.
    connect(buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole), &QPushButton::clicked, this, &QWidget::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);
    layout->addWidget(m_statusBar);

    connect(m_address, &QSpinBox::valueChanged, this, &AnimalPerformanceWindow::reload);
    // Ticking Scale moves the address to the shown animal's feeder, which may reload through
    // valueChanged, and then reloads again. Unticking it lists animals for address 0.
    connect(m_scaleSelection, &QCheckBox::toggled, this, [this](bool on) {
        m_address->setEnabled(on);
        if (on && m_animal)
            m_address->setValue(m_animal->feeder);
        reload();
    });
    connect(m_animalTable, &AnimalList::currentRowChanged, this, [this](int row) {
        // A range taken from the chart for one animal must not narrow another animal's fit.
        m_fitRange.reset();
        // The list rows are built from m_animals in the same order, so a model row is also an
        // index into m_animals.
        m_animal = row >= 0 && row < m_animals.size() ? std::optional<AnimalId>(m_animals.at(row)) : std::nullopt;
        showCurrentAnimal();
    });
}

QWidget *AnimalPerformanceWindow::buildDailyPage()
{
    auto *page = new QWidget(this);
    m_dailyTable = new AnimalList(page);
    m_dailyTable->setHeads({tr("Date"), tr("Visits"), tr("Occupancy"), tr("Weight"), tr("On Test")});
    m_panel = new QGroupBox(tr("Daily Record"), page);
    m_panelAnimal = new QLabel(m_panel);
    m_panelTag = new QLabel(m_panel);
    m_panelDate = new QDateEdit(m_panel);
    m_panelDate->setCalendarPopup(true);
    m_panelVisits = new QSpinBox(m_panel);
    // Visits go from 0 to 32767, and occupancy from 0 up to one day's seconds.
    m_panelVisits->setRange(0, 32767);
    m_panelOccupancy = new QSpinBox(m_panel);
    m_panelOccupancy->setRange(0, DayNumber::SecondsPerDay);
    m_panelWeight = new QDoubleSpinBox(m_panel);
    m_panelWeight->setRange(0, 3000);
    m_panelWeight->setDecimals(1);
    m_panelOnTest = new QCheckBox(tr("On Test"), m_panel);
    auto *form = new QFormLayout(m_panel);
    form->addRow(tr("Animal"), m_panelAnimal);
    form->addRow(tr("Tag"), m_panelTag);
    form->addRow(tr("Date"), m_panelDate);
    form->addRow(tr("Visits"), m_panelVisits);
    form->addRow(tr("Occupancy (secs)"), m_panelOccupancy);
    form->addRow(tr("Weight"), m_panelWeight);
    form->addRow(m_panelOnTest);
    auto *panelButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, m_panel);
    connect(panelButtons, &QDialogButtonBox::accepted, this, [this] { postPanel(); });
    connect(panelButtons, &QDialogButtonBox::rejected, this, &AnimalPerformanceWindow::cancelPanel);
    form->addRow(panelButtons);
    // The panel stays hidden until editRecord or insertRecord fills it.
    m_panel->hide();

    auto *menu = new QMenu(this);
    menu->addAction(tr("Zoom Events"), this, &AnimalPerformanceWindow::zoomEvents);
    menu->addAction(tr("Zoom Growth Chart"), this, &AnimalPerformanceWindow::zoomGrowthChart);
    menu->addAction(tr("Edit Record"), this, &AnimalPerformanceWindow::editRecord);
    menu->addAction(tr("Toggle On test"), this, &AnimalPerformanceWindow::toggleRecord);
    // Both actions use the shown (sorted and filtered) order; Last Record on an empty table passes
    // -1, which clears the current row.
    menu->addAction(tr("First Record"), this, [this] { m_dailyTable->setCurrentRow(m_dailyTable->shownRows().value(0, -1)); });
    menu->addAction(tr("Last Record"), this, [this] { m_dailyTable->setCurrentRow(m_dailyTable->shownRows().value(m_dailyTable->shownRows().size() - 1, -1)); });
    menu->addAction(tr("Insert Record"), this, &AnimalPerformanceWindow::insertRecord);
    menu->addAction(tr("Delete Record"), this, &AnimalPerformanceWindow::deleteRecord);
    QTableView &view = m_dailyTable->view();
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&view, &QWidget::customContextMenuRequested, this,
            [&view, menu](const QPoint &at) { menu->popup(view.viewport()->mapToGlobal(at)); });
    connect(m_dailyTable, &AnimalList::rowActivated, this, &AnimalPerformanceWindow::editRecord);
    connect(m_dailyTable, &AnimalList::currentRowChanged, this, &AnimalPerformanceWindow::dailyRowChanged);

    auto *layout = new QHBoxLayout(page);
    layout->addWidget(m_dailyTable, 1);
    layout->addWidget(m_panel);
    return page;
}

QWidget *AnimalPerformanceWindow::buildSummaryPage()
{
    auto *page = new QWidget(this);
    auto *feed = new QGroupBox(tr("Feed Intake"), page);
    new QFormLayout(feed);
    addFigure(feed, QT_TR_NOOP("Total Consumed"), QStringLiteral("totalConsumed"));
    addFigure(feed, QT_TR_NOOP("Recorded Days"), QStringLiteral("feedRecordedDays"));
    addFigure(feed, QT_TR_NOOP("Average Daily Feed Intake"), QStringLiteral("adfi"));
    addFigure(feed, QT_TR_NOOP("Feed Conversion Ratio"), QStringLiteral("fcr"));
    auto *weight = new QGroupBox(tr("Animal Weight"), page);
    new QFormLayout(weight);
    addFigure(weight, QT_TR_NOOP("Start Weight"), QStringLiteral("startWeight"));
    addFigure(weight, QT_TR_NOOP("Current Weight"), QStringLiteral("currentWeight"));
    addFigure(weight, QT_TR_NOOP("Weight Gain"), QStringLiteral("weightGain"));
    addFigure(weight, QT_TR_NOOP("Days on Test"), QStringLiteral("weightDaysOnTest"));
    addFigure(weight, QT_TR_NOOP("Average Daily Gain"), QStringLiteral("adg"));

    auto *line = new QGroupBox(tr("Best-Fit Line"), page);
    auto *form = new QFormLayout(line);
    m_filter = new QCheckBox(tr("Filter"), line);
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filterValue = new QSpinBox(line);
    m_filterValue->setObjectName(QStringLiteral("filterValue"));
    m_filterValue->setRange(1, 100);
    // The defaults are a 10% filter, a target weight from defaultTargetWeight for the current
    // units, and misreads marked beyond 15% off the line.
    m_filterValue->setValue(10);
    m_filterValue->setSuffix(QStringLiteral(" %"));
    form->addRow(m_filter, m_filterValue);
    m_targetWeight = new QDoubleSpinBox(line);
    m_targetWeight->setObjectName(QStringLiteral("targetWeight"));
    m_targetWeight->setRange(0, 3000);
    m_targetWeight->setDecimals(0);
    m_targetWeight->setValue(defaultTargetWeight(conv()));
    form->addRow(tr("Target Weight"), m_targetWeight);
    m_misreadPercent = new QSpinBox(line);
    m_misreadPercent->setObjectName(QStringLiteral("misreadPercent"));
    m_misreadPercent->setRange(1, 100);
    m_misreadPercent->setValue(15);
    m_misreadPercent->setSuffix(QStringLiteral(" %"));
    form->addRow(tr("Mark days off the line by more than"), m_misreadPercent);
    // Any change to these options fits the line again and redraws everything.
    connect(m_filter, &QCheckBox::toggled, this, &AnimalPerformanceWindow::showCurrentAnimal);
    connect(m_filterValue, &QSpinBox::valueChanged, this, &AnimalPerformanceWindow::showCurrentAnimal);
    connect(m_targetWeight, &QDoubleSpinBox::valueChanged, this, &AnimalPerformanceWindow::showCurrentAnimal);
    connect(m_misreadPercent, &QSpinBox::valueChanged, this, &AnimalPerformanceWindow::showCurrentAnimal);

    auto *layout = new QGridLayout(page);
    layout->addWidget(feed, 0, 0);
    layout->addWidget(weight, 0, 1);
    layout->addWidget(line, 1, 0, 1, 2);
    layout->setRowStretch(2, 1);
    return page;
}

QWidget *AnimalPerformanceWindow::buildGraphsPage()
{
    auto *page = new QWidget(this);
    m_weightChart = new ChartHost(page);
    m_consumptionChart = new ChartHost(page);
    m_weightChart->setLegendVisible(true);
    m_weightChart->contextMenu()->addSeparator();
    // This action limits the fit to the days that lie inside the weight chart's visible x range.
    m_weightChart->contextMenu()->addAction(tr("Best Fit Visible"), this, &AnimalPerformanceWindow::fitVisible);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_weightChart, 3);
    layout->addWidget(m_consumptionChart, 2);
    return page;
}

int AnimalPerformanceWindow::address() const { return m_address->value(); }

void AnimalPerformanceWindow::setAddress(int address) { m_address->setValue(address); }

void AnimalPerformanceWindow::reload()
{
    try {
        // On an Error the list becomes empty and the message goes to the status bar.
        m_animals = performanceAnimals(animals(), m_scaleSelection->isChecked() ? address() : 0);
    } catch (const Error &e) {
        m_animals.clear();
        m_statusBar->showMessage(e.message());
    }
    QList<AnimalListRow> rows;
    for (const AnimalId &a : std::as_const(m_animals))
        rows << AnimalListRow{{QString::number(a.feeder), a.tag, a.animal}, {a.feeder, a.tag, a.animal}, {}};
    // Copied before setRows, because setRows emits currentRowChanged, which replaces m_animal.
    const std::optional<AnimalId> shown = m_animal;
    m_animalTable->setRows(rows);
    // The animal is found again by its id alone, so it stays shown even if it moved to another
    // feeder in the new list.
    if (shown)
        showAnimal(shown->animal);
    showCurrentAnimal();
}

bool AnimalPerformanceWindow::showAnimal(const QString &animal, int feeder)
{
    for (int i = 0; i < m_animals.size(); ++i) {
        // A feeder of 0 matches any feeder; the first match in m_animals wins. The result is true
        // even when the list's filter hides that row, in which case no animal becomes current.
        if (m_animals.at(i).animal == animal && (feeder == 0 || m_animals.at(i).feeder == feeder)) {
            m_animalTable->setCurrentRow(i);
            return true;
        }
    }
    return false;
}

void AnimalPerformanceWindow::findAnimal()
{
    std::optional<TagRow> chosen;
    try {
        // The dialog is built inside try because building it can throw an Error.
        FindAnimalDialog dialog(animals(), m_scaleSelection->isChecked() ? address() : 0, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        chosen = dialog.chosen();
    } catch (const Error &e) {
        failed(e.message());
        return;
    }
    // A chosen animal absent from m_animals has no performance rows for this scale choice, which
    // the status bar reports.
    if (chosen && !showAnimal(chosen->animal, chosen->feeder))
        m_statusBar->showMessage(tr("Animal %1 has no daily records to show").arg(chosen->animal));
}

void AnimalPerformanceWindow::showCurrentAnimal()
{
    // The panel is hidden first because the rows it edits are about to be rebuilt.
    m_panel->hide();
    m_view = {};
    // Units are set before the query, so with no animal or a failed query the empty view still
    // carries them for the charts and figures.
    m_view.conv = conv();
    m_view.weightUnit = session().settings().WeightUnits;
    try {
        if (m_animal)
            m_view = performanceView(animals(), *m_animal, fitOptions(), m_view.weightUnit);
    } catch (const Error &e) {
        m_statusBar->showMessage(e.message());
    }
    QList<AnimalListRow> rows;
    for (const DailyRow &day : std::as_const(m_view.days)) {
        const double weight = Units::displayWeight(day.weight, conv());
        const QColor background = m_view.fit.misreads.contains(day.date) ? MisreadColour : QColor();
        // Texts are formatted for display, while the sort keys keep the raw date, numbers and
        // weight so that columns sort by value.
        rows << AnimalListRow{{dateText(day.date), QString::number(day.visits), dailyOccupancy(day.occupancy),
                                formats::number(weight, 1), QString::number(day.onTest)},
                               {day.date, day.visits, day.occupancy, weight, day.onTest},
                               background};
    }
    m_dailyTable->setRows(rows);
    showFigures();
    drawCharts();
    // The overlay is redrawn only while the growth window is open and visible.
    if (m_growth && m_growth->isVisible())
        showOnGrowthChart();
}

void AnimalPerformanceWindow::setFigure(const QString &name, const QString &text) { m_figures.value(name)->setText(text); }

// An unknown name gives an empty string.
QString AnimalPerformanceWindow::figure(const QString &name) const
{
    const QLabel *label = m_figures.value(name);
    return label ? label->text() : QString();
}

void AnimalPerformanceWindow::showFigures()
{
    setFigure(QStringLiteral("tag"), m_animal ? m_animal->tag : QString());
    setFigure(QStringLiteral("animal"), m_animal ? m_animal->animal : QString());
    // "-----" is shown when there is no animal or no valid on-test date.
    setFigure(QStringLiteral("startDate"), m_animal && m_animal->onTest.isValid() ? dateText(m_animal->onTest) : QStringLiteral("-----"));
    setFigure(QStringLiteral("daysOnTest"), QString::number(m_view.feed.daysOnTest));
    setFigure(QStringLiteral("recordedDays"), QString::number(m_view.feed.recordedDays));
    setFigure(QStringLiteral("feedRecordedDays"), QString::number(m_view.feed.recordedDays));
    setFigure(QStringLiteral("totalVisits"), QString::number(m_view.feed.totalVisits));
    setFigure(QStringLiteral("totalOccupancy"), m_view.feed.present ? occupancyText(m_view.feed.totalOccupancy) : QStringLiteral("0"));
    setFigure(QStringLiteral("totalConsumed"), formats::number(m_view.feed.totalConsumed, 3));
    setFigure(QStringLiteral("adfi"), formats::number(m_view.feed.adfi, 3));
    setFigure(QStringLiteral("fcr"), feedConversionText(m_view));
    setFigure(QStringLiteral("weightDaysOnTest"), QString::number(m_view.weight.daysOnTest));
    // A default line is used only so the arithmetic below can run; each figure shows 0 when the
    // fit has no line.
    const analysis::FittedLine line = m_view.fit.line.value_or(analysis::FittedLine{});
    // Weights are read off the line at its first and last date: with slope 1.2, intercept -100,
    // startDate 100 and endDate 150, start is 20, end is 80 and the gain is 60.
    const double start = line.slope * line.startDate + line.intercept;
    const double end = line.slope * line.endDate + line.intercept;
    setFigure(QStringLiteral("startWeight"), formats::number(m_view.fit.line ? start : 0.0, 1));
    setFigure(QStringLiteral("currentWeight"), formats::number(m_view.fit.line ? end : 0.0, 1));
    setFigure(QStringLiteral("weightGain"), formats::number(m_view.fit.line ? end - start : 0.0, 1));
    // The slope of the line is the daily gain, shown both on the Summary page and in the totals.
    const QString adg = m_view.fit.line ? formats::number(line.slope, 3) : QStringLiteral("0");
    setFigure(QStringLiteral("adg"), adg);
    setFigure(QStringLiteral("topAdg"), adg);
    setFigure(QStringLiteral("targetDate"), m_view.fit.targetDate ? dateText(*m_view.fit.targetDate) : QStringLiteral("-----"));
}

void AnimalPerformanceWindow::drawCharts()
{
    drawWeightChart(*m_weightChart, m_view);
    drawConsumptionChart(*m_consumptionChart, m_view);
}

FitOptions AnimalPerformanceWindow::fitOptions() const
{
    FitOptions options;
    options.conv = conv();
    options.filter = m_filter->isChecked();
    options.filterPercent = m_filterValue->value();
    options.targetWeight = m_targetWeight->value();
    options.misreadPercent = m_misreadPercent->value();
    // The day range is set only by fitVisible and cleared when another animal is chosen.
    if (m_fitRange) {
        options.startDay = m_fitRange->first;
        options.endDay = m_fitRange->second;
    }
    return options;
}

std::optional<DailyRow> AnimalPerformanceWindow::currentDay() const
{
    const int row = m_dailyTable->currentRow();
    // Daily table model rows follow the order of m_view.days, so the model row indexes that list;
    // currentRow falls back to the first shown row.
    return row >= 0 && row < m_view.days.size() ? std::optional<DailyRow>(m_view.days.at(row)) : std::nullopt;
}

void AnimalPerformanceWindow::dailyRowChanged(int row)
{
    (void)row;
    // Hiding the panel makes sure an open edit is never applied to a different row.
    m_panel->hide();
    // A zoomed event log follows the newly current day.
    if (EventLogWindow::zoomed())
        zoomEvents();
}

void AnimalPerformanceWindow::setPanelValues(const QDate &date, int visits, int occupancySeconds, double weight, bool onTest)
{
    m_panelDate->setDate(date);
    m_panelVisits->setValue(visits);
    m_panelOccupancy->setValue(occupancySeconds);
    m_panelWeight->setValue(weight);
    m_panelOnTest->setChecked(onTest);
}

void AnimalPerformanceWindow::editRecord()
{
    const std::optional<DailyRow> day = currentDay();
    if (!day) {
        failed(tr("Unable to edit record"));
        return;
    }
    // The original row is kept so that saveDailyRow knows which record to replace; the date is
    // locked because it identifies that record.
    m_editing = day;
    m_panelNew = false;
    m_panelAnimal->setText(day->animal);
    m_panelTag->setText(day->tag);
    m_panelDate->setEnabled(false);
    // Occupancy is rounded to whole seconds, and the weight is turned into display units.
    setPanelValues(day->date, day->visits, qRound(day->occupancy), Units::displayWeight(day->weight, conv()), day->onTest == 1);
    m_panel->show();
    m_panelVisits->setFocus();
}

void AnimalPerformanceWindow::insertRecord()
{
    if (!m_animal) {
        failed(tr("Unable to Insert record"));
        return;
    }
    // An empty m_editing tells saveDailyRow to add a record instead of replacing one.
    m_editing.reset();
    m_panelNew = true;
    m_panelAnimal->setText(m_animal->animal);
    m_panelTag->setText(m_animal->tag);
    m_panelDate->setEnabled(true);
    setPanelValues(QDate::currentDate(), 0, 0, 0, true);
    m_panel->show();
    m_panelDate->setFocus();
}

bool AnimalPerformanceWindow::postPanel()
{
    // Returns false when there is no animal or the panel is not open.
    if (!m_animal || m_panel->isHidden())
        return false;
    DailyRow fresh;
    fresh.feeder = m_animal->feeder;
    fresh.animal = m_animal->animal;
    fresh.tag = m_animal->tag;
    // An edit keeps the original's other fields, while a new row starts from the animal's feeder,
    // id and tag.
    DailyRow row = m_editing.value_or(fresh);
    row.date = m_panelDate->date();
    row.visits = m_panelVisits->value();
    row.occupancy = m_panelOccupancy->value();
    // The weight is converted back from display units to stored units.
    row.weight = storedWeight(m_panelWeight->value(), conv());
    row.onTest = m_panelOnTest->isChecked() ? 1 : 0;
    try {
        saveDailyRow(animals(), m_editing, row);
    } catch (const Error &e) {
        m_panel->hide();
        dialogs().error(this, tr("Unable to Insert or Edit record") + QStringLiteral("\n") + e.message());
        return false;
    }
    m_panel->hide();
    // Taken before showCurrentAnimal, which rebuilds the rows; after an edit the same model row is
    // current again, and after an insert model row 0 becomes current.
    const int keep = m_dailyTable->currentRow();
    showCurrentAnimal();
    m_dailyTable->setCurrentRow(m_panelNew ? 0 : keep);
    return true;
}

void AnimalPerformanceWindow::cancelPanel() { m_panel->hide(); }

void AnimalPerformanceWindow::deleteRecord()
{
    const std::optional<DailyRow> day = currentDay();
    if (!day) {
        failed(tr("Unable to delete record"));
        return;
    }
    // No is the default, so pressing Enter does not delete.
    if (dialogs().question(this, windowTitle(), tr("Are you sure you want to delete the daily record?"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        // Even if the delete fails, the view is rebuilt from the database.
        deleteDailyRow(animals(), *day);
    } catch (const Error &e) {
        failed(e.message());
    }
    showCurrentAnimal();
}

void AnimalPerformanceWindow::toggleRecord()
{
    const std::optional<DailyRow> day = currentDay();
    if (!day) {
        failed(tr("Unable to edit record"));
        return;
    }
    // The row index is restored after the rebuild, so the toggled day stays current.
    const int keep = m_dailyTable->currentRow();
    try {
        toggleOnTest(animals(), *day);
    } catch (const Error &e) {
        dialogs().error(this, tr("Unable to toggle on test flag") + QStringLiteral("\n") + e.message());
    }
    showCurrentAnimal();
    m_dailyTable->setCurrentRow(keep);
}

void AnimalPerformanceWindow::zoomEvents()
{
    if (const std::optional<DailyRow> day = currentDay())
        EventLogWindow::zoom(session(), day->feeder, day->tag, day->date, this);
}

void AnimalPerformanceWindow::zoomGrowthChart()
{
    if (!m_animal)
        return;
    ScaleSelection scales = m_scales;
    // Without a scale selection from the command, every scale whose address equals the animal's
    // feeder is used.
    if (scales.isEmpty()) {
        QList<int> numbers;
        for (const TScale &scale : session().scales())
            if (scale.Address == m_animal->feeder)
                numbers << scale.Number;
        scales = ScaleSelection(numbers);
    }
    // Each zoom replaces the previous growth window; it is parented to this window's parent, not
    // to this window.
    delete m_growth;
    CommandContext context{session(), parentWidget(), scales, -1};
    m_growth = new GrowthWindow(context);
    showOnGrowthChart();
    m_growth->show();
    m_growth->raise();
}

GrowthWindow *AnimalPerformanceWindow::growthWindow() const { return m_growth; }

void AnimalPerformanceWindow::showOnGrowthChart()
{
    const QString id = m_animal ? m_animal->animal : QString();
    // Black dots named "IDPt" show the animal's fitted points, and a dashed black line two pixels
    // wide is added when a line was fitted.
    analysis::PointSeries points = m_view.fit.points;
    points.name = QStringLiteral("IDPt");
    points.title = tr("ID %1").arg(id);
    points.colour = QStringLiteral("black");
    LineStyle dots;
    dots.draw = LineStyle::Points;
    QList<GrowthWindow::Overlay> overlay{{points, dots}};
    if (m_view.fit.line) {
        LineStyle dashed;
        dashed.dashed = true;
        dashed.width = 2;
        analysis::PointSeries line = bestFitSeries(m_view.fit, QStringLiteral("AnimalLine"), tr("Animal %1").arg(id));
        line.colour = QStringLiteral("black");
        overlay << GrowthWindow::Overlay{line, dashed};
    }
    m_growth->setOverlay(overlay);
}

void AnimalPerformanceWindow::fitVisible()
{
    const QCPRange shown = m_weightChart->plot()->xAxis->range();
    double first = 0, last = 0;
    // Takes the first and last x inside the visible range: with the view at 100 to 130 and points
    // at 95, 102, 110, 128 and 135, the range is 102 to 128.
    for (const QPointF &p : std::as_const(m_view.fit.points.points)) {
        if (p.x() < shown.lower || p.x() > shown.upper)
            continue;
        first = first == 0 ? p.x() : first;
        last = p.x();
    }
    // The range is set only when it covers at least two distinct x values; otherwise the previous
    // range stays.
    if (last > first)
        m_fitRange = qMakePair(first, last);
    showCurrentAnimal();
}

reports::PerformanceSections AnimalPerformanceWindow::printOptions() const
{
    return loadPrintOptions(session().store());
}

reports::Report AnimalPerformanceWindow::report(const reports::PerformanceSections &sections)
{
    // Built from the current view, so it prints whatever animal and fit are shown now.
    return performanceReport(m_view, sections);
}

void AnimalPerformanceWindow::print()
{
    PerformancePrintDialog dialog(session().store(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const reports::Report printed = report(dialog.sections());
    // A preview replaces printing; otherwise the printer dialog decides whether anything is
    // printed.
    if (dialog.preview()) {
        preview(printed);
        return;
    }
    QPrinter printer;
    QPrintDialog printDialog(&printer, this);
    if (printDialog.exec() == QDialog::Accepted)
        printed.print(printer);
}

} // namespace pondra::gui
