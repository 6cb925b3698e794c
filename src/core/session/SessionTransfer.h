#pragma once

#include "comms/ConnectionManager.h"
#include "common/Interaction.h"
#include "model/ScaleList.h"
#include "transfer/TransferOptions.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

class QThread;

namespace pondra {

// Progress of work on a worker thread, handed to the GUI thread as queued signals.
class SignalProgress : public QObject, public Progress {
    Q_OBJECT
public:
    using QObject::QObject;
    void setRange(qint64 maximum) override { emit rangeChanged(maximum); }
    void setValue(qint64 value) override { emit valueChanged(value); }
    void setStatus(const QString &text) override { emit statusChanged(text); }
    void setStage(int index, int count, const QString &item, const QString &step) override
    {
        emit stageChanged(index, count, item, step);
    }

signals:
    void stageChanged(int index, int count, const QString &item, const QString &step);
    void rangeChanged(qint64 maximum);
    void valueChanged(qint64 value);
    void statusChanged(const QString &text);
};

// A transfer run on a worker thread over copies of the session's scales and records, so the
// windows stay responsive. `finished` arrives on the owner's thread; the session then takes the
// records as the transfer left them.
class SessionTransfer : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        TScaleRecords records;   // the data collection with the transferred days merged
        TransferResult result;
        QStringList notices;     // what the transfer had to tell the user
        QString error;           // what stopped the run; empty when it ran through
    };

    // Nothing is asked unless questions are set; the notices are kept in the outcome.
    SessionTransfer(TScaleList scales, TScaleRecords records, QString dataFile, CommsSettings comms,
                    TransferOptions options, QObject *parent = nullptr);
    ~SessionTransfer() override;

    // Answers the questions of an interactive run on this object's thread (the GUI's): the
    // worker waits for the answer. Set before start().
    void setQuestions(Questions *questions) { m_questions = questions; }
    void start();
    bool isRunning() const { return m_thread != nullptr; }
    // Stops at the next exchange; what completed scales brought stays.
    void cancel() { m_progress.requestCancel(); }
    SignalProgress &progress() { return m_progress; }
    const Outcome &outcome() const { return m_outcome; }
    Outcome &outcome() { return m_outcome; }

signals:
    void finished();

private:
    void work();
    Answer askOnOwnerThread(const QString &question, bool allowAll);

    TScaleList m_scales;
    QString m_dataFile;
    CommsSettings m_comms;
    TransferOptions m_options;
    Outcome m_outcome;
    SignalProgress m_progress;
    Questions *m_questions = nullptr;
    std::atomic_bool m_closing{false};
    QThread *m_thread = nullptr;
};

} // namespace pondra
