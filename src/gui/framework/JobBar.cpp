/*
 * Runs one job at a time on a QThread while the bar shows its status, progress and a Cancel
 * button. run creates a SignalProgress whose signals are emitted on the worker and queued to the
 * label and bar on this thread. When the thread finishes, a handler on this thread clears the job,
 * hides the bar and passes the caught error text to done and to finished. wait, which the
 * destructor calls, cancels and then blocks until the thread ends.
 */
#include "gui/framework/JobBar.h"

#include "common/Error.h"
#include "session/SessionTransfer.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <chrono>
#include <future>
#include <memory>

namespace pondra::gui {

bool callOnOwnerThread(QObject *owner, Progress &progress, std::function<void()> call)
{
    // Shared with the queued call, so the promise it sets stays alive after a cancelled wait has
    // already returned.
    auto called = std::make_shared<std::promise<void>>();
    std::future<void> done = called->get_future();
    QMetaObject::invokeMethod(owner, [call = std::move(call), called] {
        call();
        called->set_value();
    }, Qt::QueuedConnection);
    // Waiting in short steps: the owner may be waiting for this job to end (a window closing).
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (progress.isCancelled())
            return false;
    return true;
}

JobBar::JobBar(QWidget *parent) : QWidget(parent)
{
    m_status = new QLabel(this);
    m_bar = new QProgressBar(this);
    // A 0..0 range shows a busy indicator until the work reports a maximum.
    m_bar->setRange(0, 0);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("JobCancel"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_status, 1);
    layout->addWidget(m_bar, 1);
    layout->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &JobBar::cancel);
    retranslateUi();
    hide();
}

JobBar::~JobBar() { wait(); }

bool JobBar::isRunning() const { return m_thread != nullptr; }

bool JobBar::run(const QString &title, std::function<void(Progress &)> work,
                 std::function<void(const QString &)> done)
{
    // m_thread stays set from here until the finished handler clears it, so a second run is
    // refused meanwhile.
    if (m_thread)
        return false;
    m_progress = new SignalProgress(this);
    connect(m_progress, &SignalProgress::statusChanged, m_status, &QLabel::setText);
    connect(m_progress, &SignalProgress::rangeChanged, this, [this](qint64 maximum) {
        // QProgressBar takes int, so 64-bit totals and values are capped at INT_MAX.
        m_bar->setRange(0, int(qMin<qint64>(maximum, INT_MAX)));
    });
    connect(m_progress, &SignalProgress::valueChanged, this, [this](qint64 value) {
        m_bar->setValue(int(qMin<qint64>(value, INT_MAX)));
    });
    m_status->setText(title);
    m_bar->setRange(0, 0);
    m_cancel->setEnabled(true);
    show();

    // Written by the worker and read by the finished handler after the thread has ended; it stays
    // empty unless an exception was caught.
    auto error = std::make_shared<QString>();
    SignalProgress *progress = m_progress;
    m_thread = QThread::create([work = std::move(work), progress, error] {
        try {
            work(*progress);
        } catch (const Error &e) {
            *error = e.message();
        } catch (const std::exception &e) {
            *error = QString::fromLocal8Bit(e.what());
        }
    });
    m_thread->setParent(this);
    connect(m_thread, &QThread::finished, this, [this, done = std::move(done), error] {
        // deleteLater, because this handler runs from the thread's own finished signal.
        m_thread->deleteLater();
        m_thread = nullptr;
        m_progress->deleteLater();
        m_progress = nullptr;
        hide();
        if (done)
            done(*error);
        emit finished(*error);
    });
    m_thread->start();
    return true;
}

void JobBar::cancel()
{
    if (m_progress) {
        m_progress->requestCancel();
        m_cancel->setEnabled(false);
    }
}

void JobBar::wait()
{
    if (m_thread) {
        cancel();
        // Blocks this thread until the work returns, however long it takes to notice the cancel
        // request.
        m_thread->wait();
    }
}

void JobBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void JobBar::retranslateUi() { m_cancel->setText(tr("Cancel")); }

} // namespace pondra::gui
