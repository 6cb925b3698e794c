#pragma once

#include <QString>

class QWidget;

namespace pondra::gui {

// The HTML help shipped with the program (share/pondra/help), shown in one help window.
namespace HelpWindow {

// The help's folder: $PONDRA_HELP_DIR when set, else share/pondra/help next to the program's bin
// folder. The English pages are in it, each translation in a folder named by its language code.
QString folder();

// The English start page, index.html of the help's folder.
QString indexFile();

// The help page `page` (a file name such as "index.html") in the chosen language when it is
// translated, in English otherwise.
QString pageFile(const QString &page);

// Shows the help window on the start page in the chosen language at `anchor` (the contents when
// empty).
void show(QWidget *parent, const QString &anchor = {});

} // namespace HelpWindow
} // namespace pondra::gui
