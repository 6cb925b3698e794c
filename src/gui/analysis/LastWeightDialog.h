#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace pondra {
class FarmSession;
}

namespace pondra::gui {

// "Last Weight Report": each animal's latest weight on one scale within a period, written to
// or appended to a CSV file.
class LastWeightDialog : public QDialog {
    Q_OBJECT
public:
    LastWeightDialog(FarmSession &session, QWidget *parent);

    QLineEdit *fileName() const { return m_file; }
    QComboBox *scale() const { return m_scale; }
    QRadioButton *overwrite() const { return m_overwrite; }
    QRadioButton *fromDates() const { return m_fromDates; }
    QSpinBox *pastDays() const { return m_past; }
    QDateEdit *from() const { return m_from; }
    QDateEdit *to() const { return m_to; }
    QCheckBox *headings() const { return m_headings; }

    void accept() override;

private:
    void browse();

    FarmSession &m_session;
    QLineEdit *m_file;
    QComboBox *m_scale;
    QRadioButton *m_overwrite;
    QRadioButton *m_append;
    QRadioButton *m_pastChoice;
    QRadioButton *m_fromDates;
    QSpinBox *m_past;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QCheckBox *m_headings;
};

} // namespace pondra::gui
