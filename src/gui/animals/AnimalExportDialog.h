#pragma once

#include "gui/animals/AnimalDialog.h"

class QPushButton;

namespace pondra::gui {

// "Export Daily Data" and "Export Event Data": the animal tables' rows of a range as text.
class AnimalExportDialog : public AnimalDialog {
    Q_OBJECT
public:
    enum Table { Daily, Events };
    AnimalExportDialog(FarmSession &session, Table table, QWidget *parent = nullptr);

    QLineEdit *fileEdit() const { return m_file; }
    RangePanel *rangePanel() const { return m_range; }

    void accept() override;

protected:
    void retranslateUi() override;

private:
    void browse();

    Table m_table;
    QLabel *m_fileLabel;
    QPushButton *m_browse;
    QLineEdit *m_file;
    RangePanel *m_range;
    QCheckBox *m_zeroTags, *m_header, *m_onTest = nullptr;
    bool m_done = false;
};

} // namespace pondra::gui
