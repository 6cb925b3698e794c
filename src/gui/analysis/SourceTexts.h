#pragma once

class QWidget;

namespace pondra::gui {

// Sets the text of every label, button and group box under `window` that carries its source
// text in the "sourceText" property, translated: one retranslation for a whole form.
void retranslateSourceTexts(QWidget &window);

} // namespace pondra::gui
