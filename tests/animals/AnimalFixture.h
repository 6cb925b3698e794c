#pragma once

#include "TestSupport.h"
#include "animals/AnimalDatabase.h"
#include "animals/EventStaging.h"
#include "common/DayNumber.h"
#include "common/Interaction.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Readable QString values in assertion messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace pondra::test {

// Seconds since 1970 at `hour`:`minute` of a day of 2024.
inline qint64 at(const QDate &day, int hour, int minute = 0)
{
    return DayNumber::toScaleSeconds(DayNumber::fromDate(day)) + hour * 3600 + minute * 60;
}

inline VisitEvent visit(int scale, const QString &tag, qint64 entry, qint64 weight, qint64 seconds = 300,
                        qint64 eaten = 150)
{
    return VisitEvent{tag, entry, entry + seconds, 2000, 2000 - eaten, weight, scale, 0};
}

// Every row of a table as text, in key order, so two databases can be compared.
inline QStringList dump(const AnimalDatabase &db, const QString &sql)
{
    QSqlQuery query = db.exec(sql, {}, QStringLiteral("dump"));
    QStringList rows;
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields << (query.value(i).isNull() ? QStringLiteral("NULL") : query.value(i).toString());
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

inline QStringList dailyRows(const AnimalDatabase &db)
{
    return dump(db, QStringLiteral("SELECT feeder, date, tag, animal, consumed, visits, occupancy, weight, ontest "
                                   "FROM PigTable ORDER BY feeder, date, tag"));
}
inline QStringList eventRows(const AnimalDatabase &db)
{
    return dump(db, QStringLiteral("SELECT * FROM EventLog ORDER BY \"Tag No\", \"Entry Time\""));
}
inline QStringList tagRows(const AnimalDatabase &db)
{
    return dump(db, QStringLiteral("SELECT * FROM TagTable ORDER BY feeder, tag"));
}
// Ranking rows in key order without the counter (whose numbers are the store's business).
inline QStringList rankingRows(const AnimalDatabase &db)
{
    return dump(db, QStringLiteral("SELECT feeder, tag, date, Weight, animal FROM Ranking "
                                   "ORDER BY feeder, tag, date, Weight, Count"));
}
inline QStringList allTables(const AnimalDatabase &db)
{
    return dailyRows(db) + eventRows(db) + tagRows(db) + rankingRows(db);
}

// Progress that asks to cancel once the phase with `status` reaches `value`.
class CancelAt : public Progress {
public:
    CancelAt(QString status, qint64 value) : m_status(std::move(status)), m_value(value) {}
    void setStatus(const QString &text) override { m_current = text; }
    void setValue(qint64 value) override
    {
        if (m_current == m_status && value >= m_value)
            requestCancel();
    }

private:
    QString m_status;
    QString m_current;
    qint64 m_value;
};

// Answers questions from a list, in turn, and records what was asked and shown.
class ScriptedAnswers : public Questions {
public:
    explicit ScriptedAnswers(QList<Answer> answers = {}) : m_answers(std::move(answers)) {}
    Answer ask(const QString &question, bool) override
    {
        asked << question;
        return m_answers.isEmpty() ? Answer::No : m_answers.takeFirst();
    }
    void notify(const QString &message) override { shown << message; }
    QStringList asked;
    QStringList shown;

private:
    QList<Answer> m_answers;
};

// A temporary data folder with its animal tables open.
class AnimalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.SetAnimalDataPath(dir.path(), false);
        ASSERT_TRUE(db.OpenAnimalTables().isEmpty());
    }
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    QTemporaryDir dir;
    AnimalDatabase db;
    Progress progress;
};

} // namespace pondra::test
