#pragma once

#include <QDialog>

#include <optional>

class QSettings;
class QTableWidget;

namespace pondra::gui {

// The terminal's key map: the text each function key sends to the modem port. Created hidden
// with the test tool; kept in the settings under "KeyMap".
class KeyMapEditor : public QDialog {
    Q_OBJECT
public:
    static constexpr int Keys = 12; // F1 .. F12

    KeyMapEditor(QSettings &settings, QWidget *parent);
    // The text mapped to function key `number` (1 .. 12), if any.
    std::optional<QString> textFor(int number) const;
    QTableWidget &table() const { return *m_table; }

    void accept() override;

private:
    QSettings &m_settings;
    QTableWidget *m_table;
};

} // namespace pondra::gui
