#pragma once

#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;

namespace pondra::gui {

// The remote panel's display field with its spin button and the "New Value" tick box: typing
// or spinning a value ticks "New Value"; showing a value read from the scale does not.
class ValueEntry : public QWidget {
    Q_OBJECT
public:
    explicit ValueEntry(QWidget *parent = nullptr);

    // Shows a value read (or sent), with one decimal for a tenth-unit function.
    void showValue(quint16 value, bool tenths);
    // The value entered, truncated to a whole number; for a tenth-unit function in tenths.
    qint64 entered(bool tenths = false) const;
    bool isNewValue() const;
    void setNewValue(bool on);
    QDoubleSpinBox *field() const { return m_field; }
    QCheckBox *newValueBox() const { return m_newValue; }
    void retranslateUi();

private:
    QDoubleSpinBox *m_field;
    QCheckBox *m_newValue;
    bool m_showing = false;
};

} // namespace pondra::gui
