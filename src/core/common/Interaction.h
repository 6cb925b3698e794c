#pragma once

#include <QString>

#include <atomic>

namespace pondra {

// What the core asks of its caller in the middle of long work. The desktop program answers
// with windows, pondra-cli with options and defaults; the core never opens a dialog itself.

// Progress of long work, and the user's wish to stop it (checked between steps).
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setRange(qint64 maximum) { (void)maximum; }
    virtual void setValue(qint64 value) { (void)value; }
    virtual void setStatus(const QString &text) { (void)text; }
    // Where work over several items stands: item `index` (from 0) of `count`, its name, and the
    // step it is in (empty while the item starts).
    virtual void setStage(int index, int count, const QString &item, const QString &step)
    {
        (void)index;
        (void)count;
        setStatus(step.isEmpty() ? item : item + QStringLiteral(" - ") + step);
    }
    // Set from any thread (a Cancel button); read by the worker between steps.
    void requestCancel() { m_cancel.store(true); }
    bool isCancelled() const { return m_cancel.load(); }
    // Forgets an earlier request, for work whose next step runs even after a cancel.
    void resetCancel() { m_cancel.store(false); }

private:
    std::atomic_bool m_cancel{false};
};

// Answers to the questions the core asks.
enum class Answer { Yes, No, YesToAll, NoToAll, Cancel };

class Questions {
public:
    virtual ~Questions() = default;
    // A yes/no question; `allowAll` offers "Yes to All" and "No to All" as well.
    virtual Answer ask(const QString &question, bool allowAll = false) = 0;
    // A message the user should see (the desktop program's message box).
    virtual void notify(const QString &message) { (void)message; }
};

// Answers every question the same way: for unattended runs and tests.
class FixedAnswers : public Questions {
public:
    explicit FixedAnswers(Answer answer) : m_answer(answer) {}
    Answer ask(const QString &, bool) override { return m_answer; }

private:
    Answer m_answer;
};

} // namespace pondra
