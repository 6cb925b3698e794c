#pragma once

#include "analysis/RoomMonitor.h"
#include "gui/framework/AnalysisWindow.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QTabWidget;

namespace pondra::gui {

class ChartHost;
class TableView;

// "Room Monitor Properties": what the room monitor shows; every change applies at once.
class RoomPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit RoomPropertiesDialog(QWidget *parent);

    analysis::RoomChoices choices() const;
    void setDateRange(double from, double to);

    QComboBox *chartType() const { return m_chartType; }
    QComboBox *display() const { return m_display; }
    QButtonGroup *values() const { return m_values; }
    QCheckBox *chartSwitch(int index) const { return m_charts[index]; }

signals:
    void changed();

private:
    void chartTypeChanged();
    void valuesClicked();

    QComboBox *m_chartType;
    QComboBox *m_display;
    QDateEdit *m_from;
    QDateEdit *m_to;
    std::array<QCheckBox *, 3> m_charts{};
    QCheckBox *m_crosshairs;
    QButtonGroup *m_values;
};

// "Room Monitor": temperature, water and visits of the chosen scales per day or per 10 minutes,
// as three charts that zoom and point together and as a table.
class RoomMonitorWindow : public AnalysisWindow {
    Q_OBJECT
public:
    explicit RoomMonitorWindow(const CommandContext &context);

    RoomPropertiesDialog *properties() const { return m_properties; }
    ChartHost *temperatureChart() const { return m_charts[0]; }
    ChartHost *waterChart() const { return m_charts[1]; }
    ChartHost *visitsChart() const { return m_charts[2]; }
    TableView *table() const { return m_table; }
    QTabWidget *pages() const { return m_pages; }
    const analysis::RoomCharts &charts() const { return m_view; }
    reports::Report report();

protected:
    void apply() override;

private:
    void link(ChartHost *chart);
    void layOut();

    RoomPropertiesDialog *m_properties;
    QTabWidget *m_pages;
    std::array<ChartHost *, 3> m_charts{};
    TableView *m_table;
    analysis::RoomCharts m_view;
};

} // namespace pondra::gui
