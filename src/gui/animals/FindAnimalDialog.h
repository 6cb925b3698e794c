#pragma once

#include "animals/TestControl.h"

#include <QDialog>

#include <optional>

namespace pondra {
class AnimalDatabase;
}

namespace pondra::gui {

class AnimalList;

// "Find": the tag table's animals that have an id (scale, tag, animal), of one scale or of all.
// Typing narrows the list by any of the three; Enter or a double click takes the current row,
// Escape takes none.
class FindAnimalDialog : public QDialog {
    Q_OBJECT
public:
    // `feeder` 0: every scale. Throws Error when the tag table cannot be read.
    FindAnimalDialog(const AnimalDatabase &db, int feeder, QWidget *parent);

    AnimalList &list() const { return *m_list; }
    // The row taken; none when the list shows no row.
    std::optional<TagRow> chosen() const;

private:
    AnimalList *m_list;
    QList<TagRow> m_rows;
};

} // namespace pondra::gui
