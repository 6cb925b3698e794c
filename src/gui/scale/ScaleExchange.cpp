/*
 * Runs one job at a time on a QThread created for that job. When the thread finishes, a handler on
 * this object's thread clears the running job, schedules the thread's deletion, passes the
 * captured error text to done and emits finished. wait blocks until the job ends and disconnects
 * that handler, so done never runs for a job that was waited for.
 */
#include "gui/scale/ScaleExchange.h"

#include <QThread>

#include <exception>
#include <memory>

namespace pondra::gui {

ScaleExchange::ScaleExchange(QObject *parent) : QObject(parent) {}

ScaleExchange::~ScaleExchange() { wait(); }

bool ScaleExchange::run(std::function<void()> work, std::function<void(const QString &)> done)
{
    if (m_thread)
        return false;
    auto error = std::make_shared<QString>();
    // The worker writes only the shared error string; it is read after the thread has finished.
    m_thread = QThread::create([work = std::move(work), error] {
        try {
            work();
        } catch (const std::exception &e) {
            *error = QString::fromUtf8(e.what());
        }
    });
    QThread *thread = m_thread;
    connect(thread, &QThread::finished, this, [this, thread, error, done = std::move(done)] {
        // m_thread is cleared before done runs, so done can start the next job at once.
        if (m_thread == thread)
            m_thread = nullptr;
        thread->deleteLater();
        if (done)
            done(*error);
        emit finished();
    });
    thread->start();
    return true;
}

void ScaleExchange::wait()
{
    if (!m_thread)
        return;
    QThread *thread = m_thread;
    thread->wait();
    m_thread = nullptr;
    // The thread has already finished, so it is deleted here rather than with deleteLater.
    disconnect(thread, nullptr, this, nullptr); // the window may be going: no result is shown
    delete thread;
}

} // namespace pondra::gui
