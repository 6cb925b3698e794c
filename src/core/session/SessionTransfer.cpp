#include "session/SessionTransfer.h"

#include "common/Error.h"
#include "transfer/AutomaticTransfer.h"

#include <QSemaphore>
#include <QThread>

#include <memory>

namespace pondra {

namespace {

// The worker's side of the questions: a question waits for the answer from the owner's thread,
// a message is kept for the summary (one list at the end, never a box per scale).
class KeptNotices : public Questions {
public:
    KeptNotices(QStringList &notices, std::function<Answer(const QString &, bool)> ask)
        : m_notices(notices), m_ask(std::move(ask))
    {
    }
    Answer ask(const QString &question, bool allowAll) override { return m_ask(question, allowAll); }
    void notify(const QString &message) override { m_notices << message; }

private:
    QStringList &m_notices;
    std::function<Answer(const QString &, bool)> m_ask;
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
    m_closing.store(true);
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
    KeptNotices notices(m_outcome.notices,
                        [this](const QString &question, bool allowAll) { return askOnOwnerThread(question, allowAll); });
    try {
        m_outcome.result = RunTransfer(m_scales, m_outcome.records, m_dataFile, m_comms, m_options, m_progress, &notices);
    } catch (const Error &e) {
        m_outcome.error = e.message();
    } catch (const std::exception &e) {
        m_outcome.error = QString::fromLocal8Bit(e.what());
    }
}

Answer SessionTransfer::askOnOwnerThread(const QString &question, bool allowAll)
{
    if (!m_questions)
        return Answer::No;
    // The worker waits until the owner's thread has answered (no window opens off that thread),
    // or until the owner goes, which must not wait for an answer that will never come.
    struct Pending {
        QSemaphore answered;
        Answer answer = Answer::Cancel;
    };
    auto pending = std::make_shared<Pending>();
    QMetaObject::invokeMethod(this, [this, pending, question, allowAll] {
        pending->answer = m_questions->ask(question, allowAll);
        pending->answered.release();
    });
    while (!pending->answered.tryAcquire(1, 50))
        if (m_closing.load())
            return Answer::Cancel;
    return pending->answer;
}

} // namespace pondra
