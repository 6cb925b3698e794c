/*
 * Runs one transfer on a worker thread and collects its result, notices and any error into an
 * Outcome, which the owner reads after finished. The records are moved into the outcome before the
 * run, so the transfer updates them in place.
 */
#include "gui/StartupTransfer.h"

#include "common/Error.h"
#include "common/Interaction.h"
#include "transfer/AutomaticTransfer.h"

#include <QThread>

namespace pondra::gui {

namespace {

// Nothing is asked in an unattended run; the messages are kept for debug mode.
class KeptNotices : public Questions {
public:
    explicit KeptNotices(QStringList &notices) : m_notices(notices) {}
    // Every question gets No, so no question waits for an answer.
    Answer ask(const QString &, bool) override { return Answer::No; }
    void notify(const QString &message) override { m_notices << message; }

private:
    QStringList &m_notices;
};

} // namespace

StartupTransfer::StartupTransfer(TScaleList scales, TScaleRecords records, QString dataFile, CommsSettings comms,
                                 TransferOptions options, QObject *parent)
    : QObject(parent), m_scales(std::move(scales)), m_dataFile(std::move(dataFile)), m_comms(std::move(comms)),
      m_options(std::move(options))
{
    m_outcome.records = std::move(records);
}

StartupTransfer::~StartupTransfer()
{
    // The window may go while the transfer runs: its data file is left whole by the engine.
    if (m_thread)
        m_thread->wait();
}

void StartupTransfer::start()
{
    // The finished handler runs on this object's thread because this is its context object. It
    // clears the pointer before emitting, so isRunning is already false for any slot connected to
    // finished.
    m_thread = QThread::create([this] { work(); });
    m_thread->setParent(this);
    connect(m_thread, &QThread::finished, this, [this] {
        m_thread->deleteLater();
        m_thread = nullptr;
        emit finished();
    });
    m_thread->start();
}

bool StartupTransfer::isRunning() const { return m_thread != nullptr; }

void StartupTransfer::work()
{
    KeptNotices notices(m_outcome.notices);
    Progress progress;
    // Error and standard exceptions become outcome.error text instead of escaping the worker
    // thread.
    try {
        m_outcome.result = RunTransfer(m_scales, m_outcome.records, m_dataFile, m_comms, m_options, progress, &notices);
    } catch (const Error &e) {
        m_outcome.error = e.message();
    } catch (const std::exception &e) {
        m_outcome.error = QString::fromLocal8Bit(e.what());
    }
}

} // namespace pondra::gui
