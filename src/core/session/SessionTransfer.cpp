#include "session/SessionTransfer.h"

#include "common/Error.h"
#include "transfer/AutomaticTransfer.h"

#include <QThread>

namespace pondra {

namespace {

// Nothing is asked of a transfer on a worker thread; its messages are kept for the summary.
class KeptNotices : public Questions {
public:
    explicit KeptNotices(QStringList &notices) : m_notices(notices) {}
    Answer ask(const QString &, bool) override { return Answer::No; }
    void notify(const QString &message) override { m_notices << message; }

private:
    QStringList &m_notices;
};

} // namespace

SessionTransfer::SessionTransfer(TScaleList scales, TScaleRecords records, QString dataFile, CommsSettings comms,
                                 TransferOptions options, QObject *parent)
    : QObject(parent), m_scales(std::move(scales)), m_dataFile(std::move(dataFile)), m_comms(std::move(comms)),
      m_options(std::move(options))
{
    m_outcome.records = std::move(records);
}

SessionTransfer::~SessionTransfer()
{
    // The owner may go while the transfer runs: the engine leaves its data file whole.
    if (m_thread)
        m_thread->wait();
}

void SessionTransfer::start()
{
    m_thread = QThread::create([this] { work(); });
    m_thread->setParent(this);
    connect(m_thread, &QThread::finished, this, [this] {
        m_thread->deleteLater();
        m_thread = nullptr;
        emit finished();
    });
    m_thread->start();
}

void SessionTransfer::work()
{
    KeptNotices notices(m_outcome.notices);
    try {
        m_outcome.result = RunTransfer(m_scales, m_outcome.records, m_dataFile, m_comms, m_options, m_progress, &notices);
    } catch (const Error &e) {
        m_outcome.error = e.message();
    } catch (const std::exception &e) {
        m_outcome.error = QString::fromLocal8Bit(e.what());
    }
}

} // namespace pondra
