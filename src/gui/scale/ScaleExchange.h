#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QThread;

namespace pondra::gui {

// Runs a window's exchanges with a scale on a worker thread, one job at a time, so the window
// never blocks while the scale answers. `done` runs on the window's thread afterwards.
class ScaleExchange : public QObject {
    Q_OBJECT
public:
    explicit ScaleExchange(QObject *parent = nullptr);
    ~ScaleExchange() override;

    // Starts `work`; `done` gets the message of what `work` threw (empty when it ran through).
    // Returns false, starting nothing, while a job runs.
    bool run(std::function<void()> work, std::function<void(const QString &error)> done = {});
    bool isBusy() const { return m_thread != nullptr; }
    // Waits for the running job (the link is about to close, or the window goes).
    void wait();

signals:
    // A job ended and its `done` has run.
    void finished();

private:
    QThread *m_thread = nullptr;
};

} // namespace pondra::gui
