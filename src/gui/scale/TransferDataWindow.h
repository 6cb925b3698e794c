#pragma once

#include "common/Interaction.h"
#include "gui/framework/FarmWindow.h"
#include "session/ScaleSelection.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace pondra {
class SessionTransfer;
}

namespace pondra::gui {

// "Transfer Data": reads yesterday's data of the chosen scales into the data file on a worker
// thread over the session, with progress per scale and step, Cancel at the next exchange, and a
// summary of what came in when it ends. The repeat question is asked here, on the GUI thread.
class TransferDataWindow : public FarmWindow, private Questions {
    Q_OBJECT
public:
    TransferDataWindow(FarmSession &session, const ScaleSelection &selection, QWidget *parent);
    ~TransferDataWindow() override;

    void start();
    void cancel();
    bool isRunning() const { return m_transfer != nullptr; }

    QListWidget *scaleList() const { return m_scales; }
    QCheckBox *visitDataBox() const { return m_visitData; }
    QRadioButton *selectedScalesButton() const { return m_selected; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *cancelButton() const { return m_cancel; }
    QListWidget *summary() const { return m_summary; }
    QString stageText() const;

signals:
    void transferEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void retranslateUi() override;

private:
    Answer ask(const QString &question, bool allowAll) override;
    void buildUi();
    void fillScales(const ScaleSelection &selection);
    void showStage(int index, int count, const QString &scale, const QString &step);
    void finished(SessionTransfer *transfer);
    void setRunning(bool running);

    QListWidget *m_scales;
    QRadioButton *m_all, *m_selected;
    QCheckBox *m_visitData;
    QList<QCheckBox *> m_steps;  // the debugging page's step switches
    QCheckBox *m_overwrite = nullptr;
    QWidget *m_debugPage = nullptr;
    QLabel *m_scaleLabel, *m_stepLabel;
    QProgressBar *m_scaleBar, *m_stepBar;
    QListWidget *m_summary;
    QPushButton *m_start, *m_cancel;
    SessionTransfer *m_transfer = nullptr;
    bool m_closeWhenDone = false;
};

} // namespace pondra::gui
