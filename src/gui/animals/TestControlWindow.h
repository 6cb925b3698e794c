#pragma once

#include "animals/TestControl.h"
#include "gui/animals/AnimalWindow.h"

#include <optional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace pondra::gui {

class AnimalList;

// "Test Control": the tag table of one scale. The edit panel writes a row through the core,
// which carries the change into the animal's daily rows and events; the window also sets test
// dates for every listed animal, moves an animal to another scale and deletes one with all its data.
class TestControlWindow : public AnimalWindow {
    Q_OBJECT
public:
    TestControlWindow(FarmSession &session, int address, QWidget *parent);
    static void open(CommandContext &context);

    void reload() override;
    int address() const;
    void setAddress(int address);
    AnimalList &table() const { return *m_table; }
    const QList<TagRow> &rows() const { return m_rows; }

    // The edit panel and the commands, as their buttons run them.
    void setPanel(const TagRow &row);
    TagRow panelRow() const;
    bool post();
    void insertRow();
    void deleteRow();
    void clearDate();
    void applyOnTest();
    void applyOffTest();
    void clearOffTest();
    void moveAnimal();
    void offTest();
    void print();
    // A double click on a date cell takes the date of that column's picker.
    void takePickerDate(int modelRow, int column);

private:
    void buildUi();
    void showRow(int modelRow);
    bool postRow(const std::optional<TagRow> &old, TagRow row);
    // Walks the listed rows, changing each with `change` (false: leave it) and posting it.
    void changeAll(const std::function<bool(TagRow &)> &change);
    std::optional<TagRow> current() const;

    QSpinBox *m_address;
    QCheckBox *m_zeroTags;
    AnimalList *m_table;
    QLineEdit *m_tag, *m_animal, *m_pen;
    QDateEdit *m_rowOnTest, *m_rowOffTest;
    QCheckBox *m_hasOffTest;
    QDateEdit *m_onTestPicker, *m_offTestPicker;
    QList<TagRow> m_rows;
    std::optional<TagRow> m_old;  // the row being edited; none while a new one is
};

} // namespace pondra::gui
