#pragma once

#include <QStringList>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QListWidget;
class QPushButton;
class QWidget;

namespace pondra {
class FarmSession;
}

namespace pondra::gui {

// The controls the analysis windows share: a radio group, a row of switches, a day list and the
// Apply / Print / OK buttons.
QButtonGroup *radioGroup(QWidget *parent, QBoxLayout *layout, const QString &name, const QStringList &texts);
QList<QCheckBox *> switches(QWidget *parent, QBoxLayout *layout, const QString &prefix, const QStringList &texts);
// "Group 0" … "Group 4".
QStringList groupCaptions();
// The day list "Available Data" under its label, added to `layout`.
QListWidget *addDayList(QWidget *parent, QBoxLayout *layout);
// Fills a day list with the given short dates, keeping the shown day (else the first).
void fillDays(QListWidget &list, const QStringList &days);
// The selected day of a day list; 0 with no selection.
double selectedDay(const QListWidget &list);
// Selects the item of `day`; false when the list has none.
bool selectDay(QListWidget &list, double day);

// A window closing while a scale is connected asks whether to stay connected; No disconnects.
void askToStayConnected(QWidget *window, FarmSession &session);

struct WindowButtons {
    QPushButton *apply = nullptr;
    QPushButton *print = nullptr;
    QPushButton *ok = nullptr;
};
// The button row of an analysis window; OK closes `window`.
WindowButtons windowButtons(QWidget *window, QBoxLayout *layout);

} // namespace pondra::gui
