/*
 * Builds the "Feed Phasing" window, which predicts when animals reach the weight of each feed
 * phase and lets the phase list be edited. At the top sit the All/Heavy/Light percentiles, their
 * read-only daily gains and the regression days; the phase table is below. On the first show,
 * `analysis::applyPhaseDefaults` adjusts the restored choices, the phases are loaded from the
 * current config file and `apply` runs. `apply` passes scales, choices, phases and units to
 * `analysis::applyPhases`, takes back its phase list and redraws the table through `showPhases`,
 * which sets `m_filling` so that `cellChanged` does not feed half-built rows to `readRow`. OK
 * writes the phases back to the config file before closing.
 */
#include "gui/analysis/PhaseFeedWindow.h"

#include "gui/UserDialogs.h"
#include "gui/analysis/GrowthWindow.h"
#include "gui/analysis/SourceTexts.h"
#include "gui/framework/HeadingFit.h"
#include "model/IniFile.h"
#include "reports/GrowthReports.h"
#include "session/FarmSession.h"
#include "common/Error.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace pondra::gui {

namespace {

// Table columns in display order. `Columns` is their count, used for the table width and the fill
// loop.
enum Column { Number, Description, Weight, DateAll, DateHeavy, DateLight, Columns };

// Headings indexed by `Column`, so their order must match the enum.
const char *const Heads[] = {QT_TR_NOOP("Phase"), QT_TR_NOOP("Feed Description"), QT_TR_NOOP("Weight"),
                             QT_TR_NOOP("Date All"), QT_TR_NOOP("Date Heavy"), QT_TR_NOOP("Date Light")};

QSpinBox *percent(QWidget *parent, const char *name, int value)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(0, 100);
    spin->setValue(value);
    return spin;
}

QLineEdit *readOnly(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

QLabel *sourceLabel(QWidget *parent, const char *text)
{
    auto *label = new QLabel(parent);
    label->setProperty("sourceText", QByteArray(text));
    return label;
}

} // namespace

// The starting values are All 50, Heavy 75 and Light 25 percent, with 7 regression days, until the
// restored state and `applyPhaseDefaults` replace them.
PhaseFeedWindow::PhaseFeedWindow(const CommandContext &context)
    : AnalysisWindow(context, QStringLiteral("TFrmPhaseFeed"), QT_TR_NOOP("Feed Phasing")), m_context(context)
{
    auto *top = new QGridLayout;
    body()->addLayout(top);
    top->addWidget(sourceLabel(this, QT_TR_NOOP("All")), 0, 1);
    top->addWidget(sourceLabel(this, QT_TR_NOOP("Heavy")), 0, 2);
    top->addWidget(sourceLabel(this, QT_TR_NOOP("Light")), 0, 3);
    top->addWidget(sourceLabel(this, QT_TR_NOOP("Percentile")), 1, 0);
    m_percentAll = percent(this, "PercentAll", 50);
    m_percentHeavy = percent(this, "PercentHeavy", 75);
    m_percentLight = percent(this, "PercentLight", 25);
    top->addWidget(m_percentAll, 1, 1);
    top->addWidget(m_percentHeavy, 1, 2);
    top->addWidget(m_percentLight, 1, 3);
    top->addWidget(sourceLabel(this, QT_TR_NOOP("ADG")), 2, 0);
    m_adgAll = readOnly(this, "ADGAll");
    m_adgHeavy = readOnly(this, "ADGHeavy");
    m_adgLight = readOnly(this, "ADGLight");
    top->addWidget(m_adgAll, 2, 1);
    top->addWidget(m_adgHeavy, 2, 2);
    top->addWidget(m_adgLight, 2, 3);
    auto *growth = new QGroupBox(this);
    growth->setProperty("sourceText", QByteArray(QT_TR_NOOP("Growth Based upon")));
    auto *growthRow = new QHBoxLayout(growth);
    m_regressDays = new QSpinBox(growth);
    m_regressDays->setObjectName(QStringLiteral("RegressDays"));
    m_regressDays->setRange(0, 9999);
    m_regressDays->setValue(7);
    growthRow->addWidget(sourceLabel(growth, QT_TR_NOOP("ADG's for  past")));
    growthRow->addWidget(m_regressDays);
    growthRow->addWidget(sourceLabel(growth, QT_TR_NOOP("Days")));
    top->addWidget(growth, 0, 4, 2, 1);
    m_showGrowth = new QCheckBox(this);
    m_showGrowth->setProperty("sourceText", QByteArray(QT_TR_NOOP("Show &Growth Chart")));
    top->addWidget(m_showGrowth, 2, 4);

    m_list = new QTableWidget(0, Columns, this);
    m_list->setObjectName(QStringLiteral("PhaseList"));
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(Description, QHeaderView::Stretch);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    wrapHeadings(*m_list);
    body()->addWidget(m_list, 1);

    auto *buttons = new QDialogButtonBox(this);
    auto *applyButton = buttons->addButton(QDialogButtonBox::Apply);
    auto *printButton = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    printButton->setProperty("sourceText", QByteArray(QT_TR_NOOP("&Print")));
    auto *okButton = buttons->addButton(QDialogButtonBox::Ok);
    body()->addWidget(buttons);

    connect(applyButton, &QPushButton::clicked, this, &PhaseFeedWindow::apply);
    connect(printButton, &QPushButton::clicked, this, [this] { preview(report()); });
    connect(okButton, &QPushButton::clicked, this, &PhaseFeedWindow::accept);
    connect(m_showGrowth, &QCheckBox::clicked, this, &PhaseFeedWindow::showGrowthChart);
    connect(m_list, &QTableWidget::customContextMenuRequested, this, &PhaseFeedWindow::listMenu);
    // `showPhases` sets items, which emits `cellChanged`. `m_filling` keeps those emissions from
    // reaching `readRow`, so only user edits are read back.
    connect(m_list, &QTableWidget::cellChanged, this, [this](int row) {
        if (!m_filling)
            readRow(row);
    });
    retranslateUi();
    resize(820, 480);
}

PhaseFeedWindow::~PhaseFeedWindow()
{
    if (m_growth)
        m_growth->close();
}

analysis::PhaseChoices PhaseFeedWindow::choices() const
{
    // Brace order must follow `PhaseChoices`' members: All, Heavy, Light, then regression days.
    return {m_percentAll->value(), m_percentHeavy->value(), m_percentLight->value(), m_regressDays->value()};
}

void PhaseFeedWindow::showEvent(QShowEvent *event)
{
    AnalysisWindow::showEvent(event);
    if (m_opened)
        return;
    // This block runs once, on the first show only, so the defaults adjust the restored control
    // values rather than the constructor's.
    m_opened = true;  // the saved control states are in place now
    analysis::PhaseChoices defaults = choices();
    analysis::applyPhaseDefaults(defaults);
    m_percentAll->setValue(defaults.percentAll);
    m_percentHeavy->setValue(defaults.percentHeavy);
    m_percentLight->setValue(defaults.percentLight);
    m_regressDays->setValue(defaults.regressDays);
    // The phase list comes from the config file named in the session state. `accept` saves back to
    // the same file.
    m_phases = analysis::loadFeedPhases(IniFile(session().state().currentConfigFile));
    apply();  // the scales were collected when the window was made
}

void PhaseFeedWindow::apply()
{
    m_forecast = analysis::applyPhases(scales(), choices(), m_phases, units());
    // The forecast's phases replace the edited list so the computed dates appear, and the current
    // row stays selected.
    m_phases = m_forecast.phases;
    m_adgAll->setText(m_forecast.adgAll);
    m_adgHeavy->setText(m_forecast.adgHeavy);
    m_adgLight->setText(m_forecast.adgLight);
    showPhases(m_list->currentRow());
    configureGrowth();
}

void PhaseFeedWindow::showPhases(int selected)
{
    m_filling = true;
    // Every item is rebuilt from `m_phases`, so an invalid cell edit is discarded by redrawing.
    m_list->setRowCount(int(m_phases.size()));
    for (int row = 0; row < m_phases.size(); ++row) {
        const analysis::FeedPhase &phase = m_phases[row];
        const QStringList cells{QString::number(phase.number), phase.description, QString::number(qint64(phase.weight)),
                                phase.dateAll, phase.dateHeavy, phase.dateLight};
        for (int column = 0; column < Columns; ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            // Only the description and weight can be edited. The phase number and the three dates
            // come from the forecast.
            if (column != Description && column != Weight)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_list->setItem(row, column, item);
        }
    }
    m_filling = false;
    // A row outside the table clears the selection instead.
    if (selected >= 0 && selected < m_list->rowCount())
        m_list->selectRow(selected);
    else
        m_list->clearSelection();
}

void PhaseFeedWindow::readRow(int row)
{
    // Rows without a matching phase are ignored.
    if (row < 0 || row >= m_phases.size())
        return;
    m_phases[row].description = m_list->item(row, Description)->text();
    bool ok = false;
    const int weight = m_list->item(row, Weight)->text().toInt(&ok);
    // Only whole weights from 0 to 999 are kept. Input such as "1200" or "12a" redraws the table
    // from `m_phases`, which puts the old weight back. That redraw sets `m_filling`, so it does
    // not call back into this method.
    if (ok && weight >= 0 && weight <= 999)
        m_phases[row].weight = weight;
    else
        showPhases(row);  // "###": whole weights of up to three digits
}

void PhaseFeedWindow::addPhase()
{
    // `addFeedPhase` returns the new row. The table is redrawn and that row's description opens
    // for editing.
    const int row = analysis::addFeedPhase(m_phases);
    showPhases(row);
    m_list->setCurrentCell(row, Description);
    m_list->editItem(m_list->item(row, Description));
}

void PhaseFeedWindow::insertPhase(int row)
{
    // A right-click below the last row gives -1, so "Insert" falls back to adding at the end.
    if (row < 0 || row >= m_phases.size()) {
        addPhase();
        return;
    }
    // Insertion is keyed by the clicked phase's number, and the returned row is then opened for
    // editing.
    const int inserted = analysis::insertFeedPhase(m_phases, m_phases[row].number);
    showPhases(inserted);
    m_list->setCurrentCell(inserted, Description);
    m_list->editItem(m_list->item(inserted, Description));
}

void PhaseFeedWindow::deletePhase(int row)
{
    if (row < 0 || row >= m_phases.size())
        return;
    // Deletion is keyed by phase number. The table is then redrawn from the shortened list.
    analysis::deleteFeedPhase(m_phases, m_phases[row].number);
    showPhases();
}

void PhaseFeedWindow::listMenu(const QPoint &at)
{
    // `rowAt` gives -1 outside any row, which disables "Delete". Each action captures the row the
    // menu was opened on.
    const int row = m_list->rowAt(at.y());
    QMenu menu(this);
    menu.addAction(tr("&Add Feed Phase"), this, &PhaseFeedWindow::addPhase);
    menu.addAction(tr("&Insert Feed Phase"), this, [this, row] { insertPhase(row); });
    menu.addAction(tr("&Delete Feed Phase"), this, [this, row] { deletePhase(row); })->setEnabled(row >= 0);
    menu.exec(m_list->viewport()->mapToGlobal(at));
}

void PhaseFeedWindow::accept()
{
    try {
        // A failed save shows the `Error` and keeps the window open, so the edited phases are not
        // lost.
        IniFile ini(session().state().currentConfigFile);
        analysis::saveFeedPhases(ini, m_phases);
        ini.save();
    } catch (const Error &e) {
        dialogs().error(this, e.message());
        return;
    }
    close();
}

void PhaseFeedWindow::showGrowthChart(bool show)
{
    if (GrowthWindow::showLinked(m_growth, show, m_context, m_showGrowth))
        configureGrowth();
}

void PhaseFeedWindow::configureGrowth()
{
    if (m_growth && m_growth->isVisible())
        m_growth->configure(false, 0, m_forecast.light.startDate, m_forecast.light.endDate);
}

reports::Report PhaseFeedWindow::report() const { return reports::phaseFeedReport(m_forecast); }

void PhaseFeedWindow::retranslateUi()
{
    AnalysisWindow::retranslateUi();
    retranslateSourceTexts(*this);
    QStringList heads;
    // Headers are rebuilt from `Heads` through `tr` on each retranslation, since table headings
    // carry no "sourceText".
    for (const char *head : Heads)
        heads.append(tr(head));
    m_list->setHorizontalHeaderLabels(heads);
}

PONDRA_REGISTER_COMMAND(PhaseFeedPredictor, [](CommandContext &c) { AnalysisWindow::open<PhaseFeedWindow>(c); })

} // namespace pondra::gui
