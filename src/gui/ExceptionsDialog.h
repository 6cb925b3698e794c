#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace pondra {
class PendingAlarms;
}

namespace pondra::gui {

// "Exceptions": the scale alarms the last transfer left. OK removes the file, so they are shown
// once; closing the window otherwise keeps them for the next start.
class ExceptionsDialog : public QDialog {
    Q_OBJECT
public:
    ExceptionsDialog(const PendingAlarms &alarms, QWidget *parent = nullptr);
    QPlainTextEdit *text() const { return m_text; }
    void accept() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();

    const PendingAlarms &m_alarms;
    QLabel *m_heading;
    QPlainTextEdit *m_text;
};

} // namespace pondra::gui
