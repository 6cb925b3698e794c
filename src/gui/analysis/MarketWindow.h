#pragma once

#include "analysis/MarketPredictor.h"
#include "gui/framework/AnalysisWindow.h"

#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace pondra::gui {

class GrowthWindow;
class TableView;

// "Market Predictor": for a series of future dates, the share (or estimated number) of the
// chosen scales' animals below, inside and above the target market weights, projected from the
// best-fit lines of every percentile or from a fixed daily gain. Its growth window shows the
// chosen percentile's line on request.
class MarketWindow : public AnalysisWindow {
    Q_OBJECT
public:
    explicit MarketWindow(const CommandContext &context);
    ~MarketWindow() override;

    analysis::MarketChoices choices() const;
    const analysis::MarketForecast &forecast() const { return m_forecast; }
    TableView *table() const { return m_table; }
    QSpinBox *low() const { return m_low; }
    QSpinBox *high() const { return m_high; }
    QSpinBox *percentile() const { return m_percentile; }
    QCheckBox *showGrowth() const { return m_showGrowth; }
    GrowthWindow *growthWindow() const { return m_growth; }
    reports::Report report() const;

protected:
    void apply() override;
    void retranslateUi() override;
    void showEvent(QShowEvent *event) override;

private:
    void setChoices(const analysis::MarketChoices &choices);
    void percentileChanged();
    void cellSelected();
    void showGrowthChart(bool show);
    void configureGrowth();

    CommandContext m_context;
    QSpinBox *m_low, *m_high, *m_regressDays, *m_percentile, *m_step;
    QCheckBox *m_fixed, *m_showGrowth;
    QDoubleSpinBox *m_fixedValue;
    QDateEdit *m_begin, *m_end;
    QButtonGroup *m_dataType;
    QLabel *m_inventory;
    TableView *m_table;
    QPointer<GrowthWindow> m_growth;
    analysis::MarketForecast m_forecast;
    bool m_opened = false;
};

} // namespace pondra::gui
