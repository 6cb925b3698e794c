/*
 * Walks every descendant widget of the window; each one that carries a non-empty "sourceText"
 * property gets that text translated in the window class's context. The result is set as a label's
 * text, a button's text or a group box's title, and other widget types are skipped.
 */
#include "gui/analysis/SourceTexts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>

namespace pondra::gui {

void retranslateSourceTexts(QWidget &window)
{
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        const QByteArray source = widget->property("sourceText").toByteArray();
        // Widgets without the property yield an empty array and keep whatever text they have.
        if (source.isEmpty())
            continue;
        // The texts are marked in the windows' own contexts; the window's class names it.
        const QString text = QCoreApplication::translate(window.metaObject()->className(), source.constData());
        if (auto *label = qobject_cast<QLabel *>(widget))
            label->setText(text);
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->setText(text);
        else if (auto *box = qobject_cast<QGroupBox *>(widget))
            box->setTitle(text);
    }
}

} // namespace pondra::gui
