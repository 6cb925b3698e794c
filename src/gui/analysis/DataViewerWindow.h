#pragma once

#include "analysis/DataViewer.h"
#include "gui/framework/AnalysisWindow.h"

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;

namespace pondra::gui {

class JobBar;
class TableView;

// "Data Viewer": one day's weighings as a table of weight steps; the list's empty entry reads
// the first scale's current histogram from the connected scale.
class DataViewerWindow : public AnalysisWindow {
    Q_OBJECT
public:
    explicit DataViewerWindow(const CommandContext &context);

    // Opens the viewer for these scales on `day` with `barWidth` as the increment (when above
    // 0): the other windows' "Zoom Data View". The one opened this way before is closed first;
    // nothing opens without scales.
    static DataViewerWindow *openForDay(CommandContext &context, double day, double barWidth);

    // Selects `day`; a bar width above 0 becomes the increment; applies and comes to the front.
    void showDay(double day, double barWidth);
    analysis::DataViewChoices choices() const;
    const analysis::DataView &view() const { return m_view; }
    QListWidget *dayList() const { return m_days; }
    QDoubleSpinBox *increment() const { return m_increment; }
    TableView *table() const { return m_table; }
    JobBar *jobBar() const { return m_jobBar; }
    reports::Report report() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void collected() override;
    void apply() override;

private:
    void askToCloseOtherConnection();
    void showView(const analysis::DataView &view);
    void readCurrent();

    QListWidget *m_days;
    QDoubleSpinBox *m_increment;
    QCheckBox *m_includeZero;
    QLineEdit *m_totalHits;
    QLineEdit *m_inventory;
    TableView *m_table;
    JobBar *m_jobBar;
    analysis::DataView m_view;
};

} // namespace pondra::gui
