#pragma once

#include "analysis/FeedPhases.h"
#include "gui/framework/AnalysisWindow.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace pondra::gui {

class GrowthWindow;

// "Feed Phasing": the farm's feed phases, each a feed and the weight at which the animals move
// to it, with the dates on which the average, heavy and light animals of the chosen scales reach
// it. The phases live in the scale configuration file; OK writes them back.
class PhaseFeedWindow : public AnalysisWindow {
    Q_OBJECT
public:
    explicit PhaseFeedWindow(const CommandContext &context);
    ~PhaseFeedWindow() override;

    analysis::PhaseChoices choices() const;
    const analysis::PhaseForecast &forecast() const { return m_forecast; }
    const QList<analysis::FeedPhase> &phases() const { return m_phases; }
    QTableWidget *phaseList() const { return m_list; }
    QCheckBox *showGrowth() const { return m_showGrowth; }
    GrowthWindow *growthWindow() const { return m_growth; }

    // The list's pop-up commands; `row` is the row the menu was opened on (-1: none).
    void addPhase();
    void insertPhase(int row);
    void deletePhase(int row);
    // OK: the control states and the phases are saved, the window closes.
    void accept();
    reports::Report report() const;

protected:
    void apply() override;
    void retranslateUi() override;
    void showEvent(QShowEvent *event) override;

private:
    void showPhases(int selected = -1);
    void readRow(int row);
    void showGrowthChart(bool show);
    void configureGrowth();
    void listMenu(const QPoint &at);

    CommandContext m_context;
    QSpinBox *m_percentAll, *m_percentHeavy, *m_percentLight, *m_regressDays;
    QLineEdit *m_adgAll, *m_adgHeavy, *m_adgLight;
    QCheckBox *m_showGrowth;
    QTableWidget *m_list;
    QPointer<GrowthWindow> m_growth;
    QList<analysis::FeedPhase> m_phases;
    analysis::PhaseForecast m_forecast;
    bool m_opened = false;
    bool m_filling = false;
};

} // namespace pondra::gui
