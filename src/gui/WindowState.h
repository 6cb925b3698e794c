#pragma once

class QSettings;
class QWidget;

namespace pondra::gui {

// A window's position, size and control states, kept under the window's object name. Controls
// are found by their object names: check boxes, combo boxes, radio groups (QButtonGroup with ids
// 0, 1, ...), tab widgets, date edits and spin boxes.
void RestoreFormState(QWidget &window, QSettings &settings);
void SaveFormState(const QWidget &window, QSettings &settings);

} // namespace pondra::gui
