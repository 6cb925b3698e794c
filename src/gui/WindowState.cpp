/*
 * Restores and saves a window's geometry and the states of its named controls through a
 * WindowStateStore keyed by the window's object name. Both functions walk the same control kinds,
 * each found by its own object name, so a restore after a save finds the values under the same
 * keys. Controls without a name are skipped. Saving ends with a sync so the values reach storage.
 */
#include "gui/WindowState.h"

#include "settings/WindowStateStore.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>

namespace pondra::gui {

namespace {

// Collects descendants of type T at any depth that have a non-empty object name.
template <typename T>
QList<T *> named(const QWidget &window)
{
    QList<T *> found;
    for (T *child : window.findChildren<T *>())
        if (!child->objectName().isEmpty())
            found.append(child);
    return found;
}

} // namespace

void RestoreFormState(QWidget &window, QSettings &settings)
{
    const WindowStateStore store(settings, window.objectName());
    const WindowStateStore::Geometry g = store.geometry();
    QRect rect = window.geometry();
    // Each stored side is applied on its own: a missing position keeps the current one, and a
    // missing or non-positive size keeps the current size.
    if (g.Left)
        rect.moveLeft(*g.Left);
    if (g.Top)
        rect.moveTop(*g.Top);
    if (g.Width && *g.Width > 0)
        rect.setWidth(*g.Width);
    if (g.Height && *g.Height > 0)
        rect.setHeight(*g.Height);
    window.setGeometry(rect);

    for (QCheckBox *box : named<QCheckBox>(window))
        if (const auto checked = store.checked(box->objectName()))
            box->setChecked(*checked);
    for (QComboBox *box : named<QComboBox>(window)) {
        const std::optional<int> index = store.itemIndex(box->objectName());
        // A stored index is always applied. Without one, only a box showing nothing is moved to
        // its first item, so a filled box at index 2 keeps 2.
        if (index || box->currentIndex() < 0)
            box->setCurrentIndex(index.value_or(0));
    }
    for (QButtonGroup *group : window.findChildren<QButtonGroup *>()) {
        if (group->objectName().isEmpty())
            continue;
        const std::optional<int> index = store.itemIndex(group->objectName());
        // Without a stored index, a group that already has a checked button keeps it; otherwise
        // the stored id, or button 0, is checked if the group has that button.
        if (!index && group->checkedButton())
            continue;  // as designed
        if (QAbstractButton *button = group->button(index.value_or(0)))
            button->setChecked(true);
    }
    for (QTabWidget *tabs : named<QTabWidget>(window))
        if (const auto page = store.pageIndex(tabs->objectName()))
            tabs->setCurrentIndex(*page);
    for (QDateEdit *edit : named<QDateEdit>(window))
        edit->setDate(store.date(edit->objectName()));
    for (QDoubleSpinBox *spin : named<QDoubleSpinBox>(window))
        if (const auto value = store.floatValue(spin->objectName()))
            spin->setValue(*value);
    for (QSpinBox *spin : named<QSpinBox>(window))
        if (const auto value = store.integerValue(spin->objectName()))
            spin->setValue(*value);
}

void SaveFormState(const QWidget &window, QSettings &settings)
{
    WindowStateStore store(settings, window.objectName());
    const QRect rect = window.geometry();
    store.setGeometry(rect.top(), rect.left(), rect.height(), rect.width());
    for (QCheckBox *box : named<QCheckBox>(window))
        store.setChecked(box->objectName(), box->isChecked());
    for (QComboBox *box : named<QComboBox>(window))
        store.setItemIndex(box->objectName(), box->currentIndex());
    for (QButtonGroup *group : window.findChildren<QButtonGroup *>())
        if (!group->objectName().isEmpty())
            store.setItemIndex(group->objectName(), group->checkedId());
    for (QTabWidget *tabs : named<QTabWidget>(window))
        store.setPageIndex(tabs->objectName(), tabs->currentIndex());
    for (QDateEdit *edit : named<QDateEdit>(window))
        store.setDate(edit->objectName(), edit->date());
    for (QDoubleSpinBox *spin : named<QDoubleSpinBox>(window))
        store.setFloatValue(spin->objectName(), spin->value());
    for (QSpinBox *spin : named<QSpinBox>(window))
        store.setIntegerValue(spin->objectName(), spin->value());
    settings.sync();
}

} // namespace pondra::gui
