#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace pondra {
class SessionTransfer;
}

namespace pondra::gui {

// A running transfer in a status bar: which scale and step, how far, and Cancel; once it has
// ended, the one-line summary ("Transfer: 5 of 6 scales, 412 visits").
class TransferStatus : public QWidget {
    Q_OBJECT
public:
    TransferStatus(SessionTransfer &transfer, QWidget *parent = nullptr);

    void showSummary(const SessionTransfer &transfer);
    QString text() const;
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QLabel *m_label;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
};

} // namespace pondra::gui
