/*
 * Keeps the animal performance report's section choices in QSettings and offers them as check
 * boxes. The constructor fills the boxes from loadPrintOptions, and sections() reads them back
 * into a PerformanceSections. accept writes them with savePrintOptions before closing, so Cancel
 * leaves the stored choice untouched. The Preview box is never stored and starts checked each time
 * the dialog opens.
 */
#include "gui/animals/PerformancePrintDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QSettings>
#include <QVBoxLayout>

namespace pondra::gui {

namespace {

// One settings key per stored section; load and save must use the same key for each field, or a
// choice saved under one key is never read back.
const QString Summary = QStringLiteral("RptAnPerfIncludeSummary");
const QString Daily = QStringLiteral("RptAnPerfIncludeDaily");
const QString ConsGraph = QStringLiteral("RptAnPerfIncludeConsGraph");
const QString WtGraph = QStringLiteral("RptAnPerfIncludeWtGraph");
const QString FlagOfftest = QStringLiteral("RptAnPerfFlagOfftest");

} // namespace

reports::PerformanceSections loadPrintOptions(QSettings &settings)
{
    reports::PerformanceSections s;
    s.summary = settings.value(Summary, s.summary).toBool();
    s.daily = settings.value(Daily, s.daily).toBool();
    s.consumptionChart = settings.value(ConsGraph, s.consumptionChart).toBool();
    s.weightChart = settings.value(WtGraph, s.weightChart).toBool();
    s.flagOffTest = settings.value(FlagOfftest, s.flagOffTest).toBool();
    return s;
}

void savePrintOptions(QSettings &settings, const reports::PerformanceSections &sections)
{
    settings.setValue(Summary, sections.summary);
    settings.setValue(Daily, sections.daily);
    settings.setValue(ConsGraph, sections.consumptionChart);
    settings.setValue(WtGraph, sections.weightChart);
    settings.setValue(FlagOfftest, sections.flagOffTest);
}

PerformancePrintDialog::PerformancePrintDialog(QSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(tr("Animal Performance Print Options"));
    m_summary = new QCheckBox(tr("&Summary Information"), this);
    m_daily = new QCheckBox(tr("&Daily Total List"), this);
    m_consumption = new QCheckBox(tr("&Consumption Graph"), this);
    m_weight = new QCheckBox(tr("&Weight Graph"), this);
    m_flagOffTest = new QCheckBox(tr("&Flag Offtest Records"), this);
    m_preview = new QCheckBox(tr("&Preview"), this);
    m_preview->setChecked(true);
    const reports::PerformanceSections s = loadPrintOptions(settings);
    m_summary->setChecked(s.summary);
    m_daily->setChecked(s.daily);
    m_consumption->setChecked(s.consumptionChart);
    m_weight->setChecked(s.weightChart);
    m_flagOffTest->setChecked(s.flagOffTest);
    // Flag Offtest applies only to the daily list, so it starts enabled only when Daily is
    // checked, and the connection below keeps it following the Daily box.
    m_flagOffTest->setEnabled(s.daily);
    connect(m_daily, &QCheckBox::toggled, m_flagOffTest, &QWidget::setEnabled);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    for (QCheckBox *box : {m_summary, m_daily, m_consumption, m_weight, m_flagOffTest, m_preview})
        layout->addWidget(box);
    layout->addWidget(buttons);
}

reports::PerformanceSections PerformancePrintDialog::sections() const
{
    // Brace initialisation fills PerformanceSections by member order, so this list must stay in
    // the order summary, daily, consumption, weight, flag off-test; a disabled Flag Offtest box
    // still reports its checked state.
    return {m_summary->isChecked(), m_daily->isChecked(), m_consumption->isChecked(), m_weight->isChecked(),
            m_flagOffTest->isChecked()};
}

bool PerformancePrintDialog::preview() const { return m_preview->isChecked(); }

void PerformancePrintDialog::accept()
{
    // Saving before QDialog::accept means the choice is stored only on OK, never on Cancel or
    // closing the window.
    savePrintOptions(m_settings, sections());
    QDialog::accept();
}

} // namespace pondra::gui
