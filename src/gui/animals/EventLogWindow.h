#pragma once

#include "animals/EventQueries.h"
#include "gui/animals/AnimalWindow.h"

#include <optional>

class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QSpinBox;

namespace pondra::gui {

class AnimalList;

// "Event Log": the logged visits of one scale (optionally of one day), or, zoomed from the
// animal performance window, one animal's visits of one day. An event's animal weight can be
// corrected and an event deleted; the daily rows stay as they are. One such window exists at a time.
class EventLogWindow : public AnimalWindow {
    Q_OBJECT
public:
    EventLogWindow(FarmSession &session, int address, QWidget *parent);
    ~EventLogWindow() override;
    static void open(CommandContext &context);
    // Shows the visits of `tag` at `feeder` (0: any scale) on `day` in the one event window.
    static EventLogWindow *zoom(FarmSession &session, int feeder, const QString &tag, const QDate &day, QWidget *parent);
    static EventLogWindow *instance();
    // True while the one event window shows a zoom.
    static bool zoomed();

    void reload() override;
    void setAddress(int address);
    void setDateFilter(bool on, const QDate &date);
    AnimalList &table() const { return *m_table; }
    const QList<LoggedEvent> &events() const { return m_events; }

    void editEvent();
    // Posts the edit panel's weight; false when the post failed (the error was shown).
    bool postWeight(double weight);
    void deleteEvent();
    void print();

private:
    void buildUi();
    std::optional<LoggedEvent> current() const;

    QSpinBox *m_address;
    QGroupBox *m_scalePanel;
    QCheckBox *m_dateFilter;
    QDateEdit *m_date;
    AnimalList *m_table;
    QGroupBox *m_panel;
    QLabel *m_panelTag, *m_panelEntry, *m_panelExit;
    QDoubleSpinBox *m_panelWeight;
    std::optional<EventFilter> m_zoom;
    std::optional<LoggedEvent> m_editing;
    QList<LoggedEvent> m_events;
};

} // namespace pondra::gui
