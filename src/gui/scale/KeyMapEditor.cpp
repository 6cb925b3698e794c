/*
 * Edits the text that each of the Keys function keys sends, in a one-column table whose rows are
 * F1 to F12. The constructor fills the table from the "KeyMap" settings group. textFor reads the
 * table as it stands now, not the settings. accept writes every row back before closing, so Cancel
 * leaves the stored map unchanged.
 */
#include "gui/scale/KeyMapEditor.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pondra::gui {

namespace {
const QString Group = QStringLiteral("KeyMap");
// Used both as the settings key and as the row header, e.g. 3 gives "F3".
QString keyName(int number) { return QStringLiteral("F%1").arg(number); }
} // namespace

KeyMapEditor::KeyMapEditor(QSettings &settings, QWidget *parent)
        : QDialog(parent),
          m_settings(settings),
          m_table(new QTableWidget(Keys, 1, this))
{
    setObjectName(QStringLiteral("KeyMapFrm"));
    setWindowTitle(tr("Key Map"));
    m_table->setHorizontalHeaderLabels({tr("Sends")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_settings.beginGroup(Group);
    for (int k = 1; k <= Keys; ++k) {
        m_table->setVerticalHeaderItem(k - 1, new QTableWidgetItem(keyName(k)));
        // A key with no stored value starts as an empty cell.
        m_table->setItem(k - 1, 0, new QTableWidgetItem(m_settings.value(keyName(k)).toString()));
    }
    m_settings.endGroup();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
}

std::optional<QString> KeyMapEditor::textFor(int number) const
{
    // Numbers outside 1 to Keys have no row, so they map to nothing.
    if (number < 1 || number > Keys)
        return std::nullopt;
    const QString text = m_table->item(number - 1, 0)->text();
    // An empty cell counts as no mapping.
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

void KeyMapEditor::accept()
{
    m_settings.beginGroup(Group);
    // Every row is written, empty ones too, so clearing a cell replaces the text stored before.
    for (int k = 1; k <= Keys; ++k)
        m_settings.setValue(keyName(k), m_table->item(k - 1, 0)->text());
    m_settings.endGroup();
    QDialog::accept();
}

} // namespace pondra::gui
