#pragma once

#include "reports/AnimalReports.h"

#include <QDialog>

class QCheckBox;
class QSettings;

namespace pondra::gui {

// The sections of the animal performance report as last chosen ("RptAnPerfInclude…"); a value
// not yet saved keeps the section's default.
reports::PerformanceSections loadPrintOptions(QSettings &settings);
void savePrintOptions(QSettings &settings, const reports::PerformanceSections &sections);

// "Animal Performance Print Options": which sections to print, and whether to preview first.
// OK saves the choice.
class PerformancePrintDialog : public QDialog {
    Q_OBJECT
public:
    PerformancePrintDialog(QSettings &settings, QWidget *parent);
    reports::PerformanceSections sections() const;
    bool preview() const;
    void accept() override;

private:
    QSettings &m_settings;
    QCheckBox *m_summary, *m_daily, *m_consumption, *m_weight, *m_flagOffTest, *m_preview;
};

} // namespace pondra::gui
