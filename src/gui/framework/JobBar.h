#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;

namespace pondra {
class Progress;
class SignalProgress;
}

namespace pondra::gui {

// Long work of a window: run on a worker thread while this bar shows its status and progress
// with a Cancel button, so the window never blocks. Hidden while nothing runs.
class JobBar : public QWidget {
    Q_OBJECT
public:
    explicit JobBar(QWidget *parent = nullptr);
    ~JobBar() override;

    // Runs `work` on a worker thread; `done` runs on this bar's thread afterwards with the
    // error text of a pondra::Error `work` threw (empty when it ran through or was cancelled).
    // Returns false, starting nothing, while other work runs.
    bool run(const QString &title, std::function<void(Progress &)> work,
             std::function<void(const QString &error)> done = {});
    bool isRunning() const;
    // Asks the running work to stop at its next step.
    void cancel();
    // Waits for the running work to end (a window closing under it).
    void wait();

    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void finished(const QString &error);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();

    QLabel *m_status;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    SignalProgress *m_progress = nullptr;
    QThread *m_thread = nullptr;
};

// From a job's worker: runs `call` on `owner`'s thread (for objects that belong there, such as
// the connection manager) and waits for it, leaving that thread free before and after. False,
// and `call` perhaps never run, when the job is cancelled or `owner` goes first.
bool callOnOwnerThread(QObject *owner, Progress &progress, std::function<void()> call);

} // namespace pondra::gui
