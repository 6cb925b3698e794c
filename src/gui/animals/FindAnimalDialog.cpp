/*
 * Collects the tag rows that have an animal id, of one scale or of every scale, into m_rows and
 * shows them in an AnimalList in the same order, so a list row number indexes m_rows. Typing in
 * the list's filter moves the current row to the first match, and chosen maps the current row back
 * to its TagRow.
 */
#include "gui/animals/FindAnimalDialog.h"

#include "gui/animals/AnimalList.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace pondra::gui {

FindAnimalDialog::FindAnimalDialog(const AnimalDatabase &db, int feeder, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Find"));
    // Feeder 0 or below searches every scale that tagScales reports.
    const QList<int> scales = feeder > 0 ? QList<int>{feeder} : tagScales(db);
    for (int scale : scales)
        for (const TagRow &row : tagRows(db, scale, true))
            if (!row.animal.isEmpty())
                m_rows << row;
    QList<AnimalListRow> rows;
    for (const TagRow &row : std::as_const(m_rows))
        rows << AnimalListRow{{QString::number(row.feeder), row.tag, row.animal}, {row.feeder, row.tag, row.animal}, {}};
    m_list = new AnimalList(this);
    m_list->setHeads({tr("Scale"), tr("Tag"), tr("Animal")});
    m_list->setRows(rows);
    m_list->filterEdit().setPlaceholderText(tr("Scale, tag or animal"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &AnimalList::rowActivated, this, &QDialog::accept);
    // Enter takes the first match of what was typed.
    connect(&m_list->filterEdit(), &QLineEdit::textChanged, this,
            [this] { m_list->setCurrentRow(m_list->shownRows().value(0, -1)); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    m_list->filterEdit().setFocus();
    resize(360, 420);
}

std::optional<TagRow> FindAnimalDialog::chosen() const
{
    const int row = m_list->currentRow();
    // The current row counts only while the filter still shows it; a row hidden by typing gives
    // none.
    return row >= 0 && m_list->shownRows().contains(row) ? std::optional<TagRow>(m_rows.at(row)) : std::nullopt;
}

} // namespace pondra::gui
