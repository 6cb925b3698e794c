/*
 * Builds the "Market Predictor" window and keeps its controls in step with the forecast computed
 * from them. The left column holds the target weight bounds, the regression days, a percentile or
 * a fixed daily gain, the date range and step, the data type and the growth chart toggle. The
 * right column holds an inventory label, the result table and the Apply/Print/OK buttons. `apply`
 * passes the scales, `choices()` and units to `analysis::applyMarket`, keeps the result in
 * `m_forecast` and writes its choices back into the controls. Percentile edits and table cell
 * selections index `m_forecast.lines` (0..100), which drives the fixed-gain field and the linked
 * growth window.
 */
#include "gui/analysis/MarketWindow.h"

#include "common/DayNumber.h"
#include "gui/analysis/GrowthWindow.h"
#include "gui/analysis/SourceTexts.h"
#include "gui/framework/TableView.h"
#include "reports/GrowthReports.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QRadioButton>
#include <QSpinBox>

namespace pondra::gui {

using analysis::MarketChoices;

namespace {

// Makes a named integer spin box limited to [low, high].
QSpinBox *whole(QWidget *parent, const char *name, int low, int high)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(low, high);
    return spin;
}

QDateEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    // Dates before `DayNumber::epoch()` cannot be picked, so `DayNumber::fromDate` in `choices()`
    // only sees dates from the epoch on.
    edit->setMinimumDate(DayNumber::epoch());
    return edit;
}

// A label for `field` whose text is set on retranslation from its "sourceText".
QLabel *label(QWidget *parent, const char *text, QWidget *field = nullptr)
{
    // The label starts empty and gets its text from "sourceText" when `retranslateSourceTexts`
    // runs. The buddy lets an "&" shortcut move focus to `field`, and a null field (as for "Days")
    // gives a plain label.
    auto *caption = new QLabel(parent);
    caption->setProperty("sourceText", QByteArray(text));
    caption->setBuddy(field);
    return caption;
}

} // namespace

MarketWindow::MarketWindow(const CommandContext &context)
    : AnalysisWindow(context, QStringLiteral("TFrmMktPred"), QT_TR_NOOP("Market Predictor")), m_context(context)
{
    auto *row = new QHBoxLayout;
    body()->addLayout(row, 1);
    auto *controls = new QVBoxLayout;
    row->addLayout(controls);

    auto *target = new QGroupBox(this);
    target->setProperty("sourceText", QByteArray(QT_TR_NOOP("Target Market Weight")));
    auto *targetForm = new QFormLayout(target);
    m_low = whole(target, "EditWtLow", 0, 9999);
    m_high = whole(target, "editWtHigh", 0, 9999);
    targetForm->addRow(label(target, QT_TR_NOOP("&Low"), m_low), m_low);
    targetForm->addRow(label(target, QT_TR_NOOP("&High"), m_high), m_high);
    controls->addWidget(target);

    auto *growth = new QGroupBox(this);
    growth->setProperty("sourceText", QByteArray(QT_TR_NOOP("Growth Based upon")));
    auto *growthForm = new QGridLayout(growth);
    m_regressDays = whole(growth, "RegressDays", 0, 9999);
    growthForm->addWidget(label(growth, QT_TR_NOOP("ADG's for  past"), m_regressDays), 0, 0);
    growthForm->addWidget(m_regressDays, 0, 1);
    growthForm->addWidget(label(growth, QT_TR_NOOP("Days")), 0, 2);
    m_percentile = whole(growth, "Percentile", 0, 100);
    m_percentile->setSuffix(QStringLiteral(" %"));
    growthForm->addWidget(m_percentile, 1, 1);
    m_fixed = new QCheckBox(growth);
    m_fixed->setObjectName(QStringLiteral("cbFixedADG"));
    m_fixed->setProperty("sourceText", QByteArray(QT_TR_NOOP("&Fixed ADG")));
    m_fixedValue = new QDoubleSpinBox(growth);
    m_fixedValue->setObjectName(QStringLiteral("editFixedADG"));
    // A fixed daily gain may be negative; it is kept to two decimals with a step of 0.01.
    m_fixedValue->setRange(-99, 99);
    m_fixedValue->setDecimals(2);
    m_fixedValue->setSingleStep(0.01);
    growthForm->addWidget(m_fixed, 2, 0);
    growthForm->addWidget(m_fixedValue, 2, 1);
    controls->addWidget(growth);

    auto *dates = new QGroupBox(this);
    dates->setProperty("sourceText", QByteArray(QT_TR_NOOP("Date Setup")));
    auto *datesForm = new QFormLayout(dates);
    m_begin = dateEdit(dates, "BeginDate");
    m_step = whole(dates, "DateStep", 0, 9999);
    m_end = dateEdit(dates, "EndDate");
    datesForm->addRow(label(dates, QT_TR_NOOP("&Starting"), m_begin), m_begin);
    datesForm->addRow(label(dates, QT_TR_NOOP("S&tep (Days)"), m_step), m_step);
    datesForm->addRow(label(dates, QT_TR_NOOP("&Ending"), m_end), m_end);
    controls->addWidget(dates);

    auto *data = new QGroupBox(this);
    data->setProperty("sourceText", QByteArray(QT_TR_NOOP("Data")));
    auto *dataLayout = new QVBoxLayout(data);
    m_dataType = new QButtonGroup(this);
    m_dataType->setObjectName(QStringLiteral("rbData"));
    // Button ids come from the count of buttons already added, so Inventory gets 0 and Percent
    // gets 1 in this order. These ids must match the `MarketChoices` values used with `button()`
    // and `checkedId()`.
    for (const char *text : {QT_TR_NOOP("&Inventory"), QT_TR_NOOP("Perce&nt")}) {
        auto *button = new QRadioButton(data);
        button->setProperty("sourceText", QByteArray(text));
        m_dataType->addButton(button, int(m_dataType->buttons().size()));
        dataLayout->addWidget(button);
    }
    m_dataType->button(MarketChoices::Inventory)->setChecked(true);
    controls->addWidget(data);
    m_showGrowth = new QCheckBox(this);
    m_showGrowth->setProperty("sourceText", QByteArray(QT_TR_NOOP("Show &Growth Chart")));
    controls->addWidget(m_showGrowth);
    controls->addStretch(1);

    auto *right = new QVBoxLayout;
    row->addLayout(right, 1);
    m_inventory = new QLabel(this);
    right->addWidget(m_inventory);
    m_table = new TableView(this);
    right->addWidget(m_table, 1);
    auto *buttons = new QDialogButtonBox(this);
    auto *applyButton = buttons->addButton(QDialogButtonBox::Apply);
    auto *printButton = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    printButton->setProperty("sourceText", QByteArray(QT_TR_NOOP("&Print")));
    auto *okButton = buttons->addButton(QDialogButtonBox::Ok);
    right->addWidget(buttons);

    connect(applyButton, &QPushButton::clicked, this, &MarketWindow::apply);
    connect(printButton, &QPushButton::clicked, this, [this] { preview(report()); });
    connect(okButton, &QPushButton::clicked, this, &QWidget::close);
    // Clicking a data type recomputes at once, without pressing Apply.
    connect(m_dataType, &QButtonGroup::idClicked, this, &MarketWindow::apply);
    connect(m_percentile, &QSpinBox::valueChanged, this, &MarketWindow::percentileChanged);
    // While the fixed gain is checked the percentile box is hidden, because the fixed value
    // replaces the percentile's line.
    connect(m_fixed, &QCheckBox::toggled, m_percentile, &QWidget::setHidden);
    connect(m_showGrowth, &QCheckBox::clicked, this, &MarketWindow::showGrowthChart);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this, &MarketWindow::cellSelected);
    // Fills every "sourceText" caption and button for the first time.
    retranslateUi();
    resize(820, 520);
}

MarketWindow::~MarketWindow()
{
    // `QPointer` becomes null if the growth window is already gone, so only a live chart is
    // closed.
    if (m_growth)
        m_growth->close();
}

MarketChoices MarketWindow::choices() const
{
    MarketChoices choices;
    choices.low = m_low->value();
    choices.high = m_high->value();
    choices.regressDays = m_regressDays->value();
    choices.fixedADG = m_fixed->isChecked();
    choices.fixedADGValue = m_fixedValue->value();
    choices.percentile = m_percentile->value();
    choices.beginDate = DayNumber::fromDate(m_begin->date());
    choices.dateStep = m_step->value();
    choices.endDate = DayNumber::fromDate(m_end->date());
    choices.dataType = m_dataType->checkedId();
    return choices;
}

void MarketWindow::setChoices(const MarketChoices &choices)
{
    // Blocking the percentile's signals keeps `percentileChanged` from running mid-update and
    // overwriting the fixed gain with a slope from the old forecast.
    const QSignalBlocker blockPercentile(m_percentile);
    m_low->setValue(choices.low);
    m_high->setValue(choices.high);
    m_regressDays->setValue(choices.regressDays);
    m_fixedValue->setValue(choices.fixedADGValue);
    m_percentile->setValue(choices.percentile);
    m_begin->setDate(DayNumber::toDate(choices.beginDate));
    m_step->setValue(choices.dateStep);
    m_end->setDate(DayNumber::toDate(choices.endDate));
    m_dataType->button(choices.dataType)->setChecked(true);
}

void MarketWindow::showEvent(QShowEvent *event)
{
    AnalysisWindow::showEvent(event);
    // This block runs once, on the first show only. The saved control states are applied before
    // that point, so reading them any earlier would give construction defaults.
    if (m_opened)
        return;
    m_opened = true;  // the saved control states are in place now
    m_percentile->setHidden(m_fixed->isChecked());
    MarketChoices prepared = choices();
    // `prepareMarketChoices` adjusts the saved choices for today's day number and the weight
    // factor before the first forecast.
    analysis::prepareMarketChoices(prepared, DayNumber::today(), units().weightFactor);
    setChoices(prepared);
    apply();  // the scales were collected when the window was made
}

void MarketWindow::apply()
{
    m_forecast = analysis::applyMarket(scales(), choices(), units());
    // `applyMarket` may change the choices it was given, so they are written back to show the
    // values it actually used. The signal blocker in `setChoices` keeps this write-back from
    // running `percentileChanged`.
    setChoices(m_forecast.choices);
    m_inventory->setText(m_forecast.inventoryText);
    m_inventory->setVisible(m_forecast.inventoryShown);
    m_table->setTable(m_forecast.table);
    statusBar()->showMessage(m_forecast.gainNotice);
    configureGrowth();
}

void MarketWindow::percentileChanged()
{
    // While the window is still opening, a percentile change comes from restored state, and
    // `m_forecast.lines` has not been computed yet.
    if (!m_opened)  // the saved state arriving
        return;
    const int percentile = m_percentile->value();
    if (!m_fixed->isChecked())
        m_fixedValue->setValue(m_forecast.lines[std::size_t(std::clamp(percentile, 0, 100))].slope);
    configureGrowth();
}

void MarketWindow::cellSelected()
{
    const QModelIndex cell = m_table->currentIndex();
    if (!cell.isValid())
        return;
    // `percentileOfCell` turns the clicked column and text into a percentile for the forecast's
    // data type. Values outside 0..100, or no value at all, leave the spin box as it is.
    const auto chosen = analysis::percentileOfCell(cell.column(), cell.data().toString(), m_forecast.choices.dataType);
    if (chosen && *chosen >= 0 && *chosen <= 100)
        m_percentile->setValue(*chosen);
    // Called directly because `setValue` emits nothing when the value is unchanged or was not set,
    // yet the gain and chart still need refreshing. When the value did change, the signal has
    // already run it once, so it runs twice.
    percentileChanged();
}

void MarketWindow::showGrowthChart(bool show)
{
    // `showLinked` opens or closes the chart tracked by `m_growth`. The chart is configured only
    // when that call returns true.
    if (GrowthWindow::showLinked(m_growth, show, m_context, m_showGrowth))
        configureGrowth();
}

void MarketWindow::configureGrowth()
{
    // A chart that is closed or hidden is left alone; it is configured again when shown through
    // `showGrowthChart`.
    if (!m_growth || !m_growth->isVisible())
        return;
    const int percentile = std::clamp(m_percentile->value(), 0, 100);
    const analysis::FittedLine &line = m_forecast.lines[std::size_t(percentile)];
    m_growth->configure(true, percentile, line.startDate, line.endDate);
}

// Printing uses the last computed forecast, not the current control values.
reports::Report MarketWindow::report() const { return reports::marketReport(m_forecast, units().weightUnit); }

void MarketWindow::retranslateUi()
{
    AnalysisWindow::retranslateUi();
    retranslateSourceTexts(*this);
    // The inventory label has no "sourceText", so its forecast text is set again after the other
    // captions are retranslated.
    m_inventory->setText(m_forecast.inventoryText);
}

PONDRA_REGISTER_COMMAND(MarketPredictor, [](CommandContext &c) { AnalysisWindow::open<MarketWindow>(c); })

} // namespace pondra::gui
