#pragma once

#include "animals/AnimalSchema.h"
#include "gui/animals/AnimalDialog.h"

class QPushButton;

namespace pondra::gui {

// "Delete Event Data" / "Delete Daily Data": the rows of a range, kept for one undo.
class DeleteDataDialog : public AnimalDialog {
    Q_OBJECT
public:
    DeleteDataDialog(FarmSession &session, AnimalTable table, QWidget *parent = nullptr);
    RangePanel *rangePanel() const { return m_range; }
    QPushButton *undoButton() const { return m_undo; }
    void accept() override;

protected:
    void retranslateUi() override;

private:
    void undo();

    AnimalTable m_table;
    RangePanel *m_range;
    QPushButton *m_undo;
};

// "Re-Summarize Data": the daily rows of a range rebuilt from its events, with one undo.
class ResummarizeDialog : public AnimalDialog {
    Q_OBJECT
public:
    explicit ResummarizeDialog(FarmSession &session, QWidget *parent = nullptr);
    RangePanel *rangePanel() const { return m_range; }
    QPushButton *undoButton() const { return m_undo; }
    void accept() override;

protected:
    void retranslateUi() override;

private:
    void start();
    void undo();

    RangePanel *m_range;
    QPushButton *m_undo;
};

} // namespace pondra::gui
