/*
 * Builds and drives the controls the analysis windows share, giving them object names so the
 * window-state save and restore finds them. The day list holds short-date strings, while its
 * selection is read and written as a numeric day through parseShortDate and indexOfDay, with 0
 * meaning no selection.
 */
#include "gui/analysis/AnalysisControls.h"

#include "analysis/AnalysisTypes.h"
#include "common/DateFormat.h"
#include "comms/ConnectionManager.h"
#include "gui/UserDialogs.h"
#include "session/FarmSession.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace pondra::gui {

// Button ids equal positions in texts, so a stored index maps back to the same button. texts needs
// at least one entry because button 0 is checked.
QButtonGroup *radioGroup(QWidget *parent, QBoxLayout *layout, const QString &name, const QStringList &texts)
{
    auto *group = new QButtonGroup(parent);
    group->setObjectName(name);
    for (int i = 0; i < texts.size(); ++i) {
        auto *button = new QRadioButton(texts[i], parent);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    group->button(0)->setChecked(true);
    return group;
}

QList<QCheckBox *> switches(QWidget *parent, QBoxLayout *layout, const QString &prefix, const QStringList &texts)
{
    QList<QCheckBox *> boxes;
    for (int i = 0; i < texts.size(); ++i) {
        auto *box = new QCheckBox(texts[i], parent);
        // Names run prefix0, prefix1 and so on, e.g. "cbGroup0" to "cbGroup4" for five texts;
        // every box starts checked.
        box->setObjectName(prefix + QString::number(i));
        box->setChecked(true);
        layout->addWidget(box);
        boxes.append(box);
    }
    return boxes;
}

QStringList groupCaptions()
{
    QStringList captions;
    for (int g = 0; g < 5; ++g)
        captions.append(QCoreApplication::translate("pondra::gui::AnalysisWindow", "Group %1").arg(g));
    return captions;
}

QListWidget *addDayList(QWidget *parent, QBoxLayout *layout)
{
    auto *label = new QLabel(QCoreApplication::translate("pondra::gui::AnalysisWindow", "Available Data"), parent);
    auto *list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("DateList"));
    list->setMaximumWidth(140);
    label->setBuddy(list);
    layout->addWidget(label);
    // Stretch 1 lets the list take the layout's spare height.
    layout->addWidget(list, 1);
    return list;
}

void fillDays(QListWidget &list, const QStringList &days)
{
    // The current day is read before clear, because clearing drops the selection.
    const double shown = selectedDay(list);
    list.clear();
    list.addItems(days);
    // When nothing was shown before, or the old day is missing from the new list, the first row is
    // selected, or none for an empty list.
    if (shown == 0.0 || !selectDay(list, shown))
        list.setCurrentRow(days.isEmpty() ? -1 : 0);
}

double selectedDay(const QListWidget &list)
{
    const QListWidgetItem *item = list.currentItem();
    // An item text that does not parse also yields 0.
    return item ? parseShortDate(item->text()).value_or(0.0) : 0.0;
}

bool selectDay(QListWidget &list, double day)
{
    QStringList days;
    // The texts are copied into a list so the shared indexOfDay lookup does the matching.
    for (int i = 0; i < list.count(); ++i)
        days.append(list.item(i)->text());
    const int index = analysis::indexOfDay(days, day);
    if (index >= 0)
        list.setCurrentRow(index);
    return index >= 0;
}

void askToStayConnected(QWidget *window, FarmSession &session)
{
    // Nothing is asked when no link is open.
    if (!session.connection().link())
        return;
    const auto answer = dialogs().question(
        window, window->windowTitle(),
        QCoreApplication::translate("pondra::gui::AnalysisWindow",
                                    "You are presently connected to a scale.  Do you wish to remain connected?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // Yes is the default button, and only a No answer disconnects.
    if (answer == QMessageBox::No)
        session.disconnect();
}

WindowButtons windowButtons(QWidget *window, QBoxLayout *layout)
{
    WindowButtons buttons;
    buttons.apply = new QPushButton(QCoreApplication::translate("pondra::gui::AnalysisWindow", "&Apply"), window);
    buttons.print = new QPushButton(QCoreApplication::translate("pondra::gui::AnalysisWindow", "&Print"), window);
    buttons.ok = new QPushButton(QCoreApplication::translate("pondra::gui::AnalysisWindow", "OK"), window);
    layout->addWidget(buttons.apply);
    layout->addWidget(buttons.print);
    layout->addWidget(buttons.ok);
    // Apply and Print are left unconnected; each window wires them to its own actions.
    QObject::connect(buttons.ok, &QPushButton::clicked, window, &QWidget::close);
    return buttons;
}

} // namespace pondra::gui
