#pragma once

#include <QString>

class QWidget;

namespace pondra::gui {

// The HTML help shipped with the program (share/pondra/help), shown in one help window.
namespace HelpWindow {

// The help's start page: $PONDRA_HELP_DIR/index.html when set, else share/pondra/help/index.html
// next to the program's bin folder.
QString indexFile();

// Shows the help window at `anchor` (the contents when empty).
void show(QWidget *parent, const QString &anchor = {});

} // namespace HelpWindow
} // namespace pondra::gui
