#pragma once

#include "gui/animals/PerformanceView.h"
#include "gui/animals/AnimalWindow.h"
#include "reports/AnimalReports.h"

#include <QPointer>

#include <optional>

class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class QTabWidget;

namespace pondra::gui {

class AnimalList;
class ChartHost;
class GrowthWindow;

// "Animal Performance": one animal at a time, its daily rows, its totals and figures, a weight
// chart with its best-fit line (misread days marked, the day it reaches the target weight) and a
// consumption chart. Daily rows are edited through the core; the report prints chosen sections.
class AnimalPerformanceWindow : public AnimalWindow {
    Q_OBJECT
public:
    // `scales`: the scales the growth window shows (none: those at the shown animal's address).
    AnimalPerformanceWindow(FarmSession &session, int address, QWidget *parent, const ScaleSelection &scales = {});
    // Closes the event window it zoomed and its growth window.
    ~AnimalPerformanceWindow() override;
    static void open(CommandContext &context);

    void reload() override;
    int address() const;
    void setAddress(int address);
    AnimalList &animalTable() const { return *m_animalTable; }
    AnimalList &dailyTable() const { return *m_dailyTable; }
    // Shows the animal (by id, at `feeder` or any listed scale); false when it is not listed.
    bool showAnimal(const QString &animal, int feeder = 0);
    // "Find": chooses an animal of the tag table and shows it.
    void findAnimal();
    const QList<DailyRow> &days() const { return m_view.days; }
    // A figure as the window shows it, by its caption's object name ("daysOnTest", "adg", "fcr", …).
    QString figure(const QString &name) const;

    // The daily row commands, on the current daily row.
    void editRecord();
    void insertRecord();
    // Posts the edit panel; false when the post failed (the error was shown).
    bool postPanel();
    void cancelPanel();
    void deleteRecord();
    void toggleRecord();
    void zoomEvents();
    // Opens the growth window on the scales with this animal's points and best-fit line over it.
    void zoomGrowthChart();
    GrowthWindow *growthWindow() const;
    // Fits the line over the days the weight chart shows.
    void fitVisible();
    void setPanelValues(const QDate &date, int visits, int occupancySeconds, double weight, bool onTest);

    reports::PerformanceSections printOptions() const;
    reports::Report report(const reports::PerformanceSections &sections);
    void print();

private:
    void buildUi();
    QWidget *buildDailyPage();
    QWidget *buildSummaryPage();
    QWidget *buildGraphsPage();
    void showCurrentAnimal();
    void showFigures();
    void drawCharts();
    FitOptions fitOptions() const;
    void dailyRowChanged(int row);
    void showOnGrowthChart();
    std::optional<DailyRow> currentDay() const;
    QLabel *addFigure(QGroupBox *group, const char *caption, const QString &name);
    void setFigure(const QString &name, const QString &text);

    QCheckBox *m_scaleSelection;
    QSpinBox *m_address;
    AnimalList *m_animalTable;
    AnimalList *m_dailyTable;
    QTabWidget *m_pages;
    QGroupBox *m_panel;
    QLabel *m_panelAnimal, *m_panelTag;
    QDateEdit *m_panelDate;
    QSpinBox *m_panelVisits, *m_panelOccupancy;
    QDoubleSpinBox *m_panelWeight;
    QCheckBox *m_panelOnTest;
    QCheckBox *m_filter;
    QSpinBox *m_filterValue;
    QDoubleSpinBox *m_targetWeight;
    QSpinBox *m_misreadPercent;
    ChartHost *m_weightChart;
    ChartHost *m_consumptionChart;
    QList<AnimalId> m_animals;
    std::optional<AnimalId> m_animal;
    std::optional<DailyRow> m_editing;  // the row the panel edits; none for a new row
    bool m_panelNew = false;
    PerformanceView m_view;
    QHash<QString, QLabel *> m_figures;
    std::optional<QPair<double, double>> m_fitRange;  // chosen with Best Fit Visible
    ScaleSelection m_scales;
    QPointer<GrowthWindow> m_growth;
};

} // namespace pondra::gui
