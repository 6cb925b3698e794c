#pragma once

#include "../comms/SimProcess.h"

#include "SimScale.h"
#include "animals/AnimalDatabase.h"
#include "comms/ConnectionManager.h"
#include "common/DayNumber.h"
#include "common/Interaction.h"
#include "model/ScaleList.h"
#include "transfer/DataTransfer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace pondra::test {

// Counts the questions asked and gives one answer to all of them.
class CountingQuestions : public Questions {
public:
    explicit CountingQuestions(Answer answer = Answer::Yes) : m_answer(answer) {}
    Answer ask(const QString &question, bool) override
    {
        asked << question;
        return m_answer;
    }
    void notify(const QString &message) override { notices << message; }
    QStringList asked;
    QStringList notices;

private:
    Answer m_answer;
};

inline double today() { return DayNumber::wholeDay(DayNumber::today()); }

// A farm folder with a configured scale list on the simulator's line, the data file's records,
// and the transfer that works on them.
class TransferFarm {
public:
    // Scales numbered 1.. with addresses 1.., all on the direct cable.
    TransferFarm(const QString &device, int scales)
    {
        for (int n = 1; n <= scales; ++n) {
            TScale scale;
            scale.Number = n;
            scale.Address = quint8(n);
            scale.Description = QStringLiteral("Pen %1").arg(n);
            scale.setLocation({QStringLiteral("Farm"), QStringLiteral("Barn"), QStringLiteral("Room"), QStringLiteral("Pen %1").arg(n)});
            scale.Connection.ConnectType = TScaleConnection::Direct;
            list.append(scale);
        }
        CommsSettings settings;
        settings.directPort = device;
        connection = std::make_unique<ConnectionManager>(list, settings, &questions);
    }

    QString dataFile() const { return folder.filePath(QStringLiteral("SorvikData.pnd")); }
    QString file(const QString &name) const { return folder.filePath(name); }

    TransferResult run() { return run(automatic()); }
    TransferResult run(const TransferOptions &options)
    {
        DataTransfer transfer(*connection, records, dataFile(), progress, &questions);
        return transfer.run(DataTransfer::scalesToTransfer(list), options);
    }
    static TransferOptions automatic(bool visits = false)
    {
        TransferOptions options;
        options.mode = TransferMode::Automatic | (visits ? TransferMode::AutomaticWithVisits : 0);
        return options;
    }

    // The record of scale `number` dated `day` in the data file's records; null when none.
    const TScaleRecord *record(int number, double day) const
    {
        const int index = records.IndexOfLocationDay(list.at(number - 1).location(), number, day);
        return index >= 0 ? &records.at(index) : nullptr;
    }
    // A record of scale `number` for `day` with recognisable values.
    TScaleRecord marker(int number, double day) const
    {
        TScaleRecord r;
        r.Version = TScaleRecord::CurrentVersion;
        r.Date = day;
        r.Number = number;
        r.setDescription(list.at(number - 1).Description);
        const Location where = list.at(number - 1).location();
        r.setLocation(where.Site, where.Barn, where.Room, where.Pen);
        r.Inventory = 4321;
        r.DailyHitCount = 77;
        r.DailyHits.set(100, 77);
        return r;
    }

    QTemporaryDir folder;
    TScaleList list;
    TScaleRecords records;
    CountingQuestions questions;
    Progress progress;
    std::unique_ptr<ConnectionManager> connection;
};

// A farm folder as a user keeps it: configuration file, data file, and settings of its own.
class CliFarm {
public:
    explicit CliFarm(int scales)
    {
        // pondra-cli reads the user's settings: these stay inside the test's folder.
        qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toLocal8Bit());
        TransferFarm farm(QString(), scales);
        farm.list.SaveToIni(config());
    }
    QString config() const { return folder.filePath(QStringLiteral("SorvikConfig.ini")); }
    QString dataFile() const { return folder.filePath(QStringLiteral("SorvikData.pnd")); }

    QStringList arguments(const QString &port, const QStringList &more = {}) const
    {
        return QStringList{QStringLiteral("transfer"), QStringLiteral("--config"), config(), QStringLiteral("--data"),
                           dataFile(), QStringLiteral("--port"), port}
            + more;
    }
    ProcessResult transfer(const QString &port, const QStringList &more = {}) const
    {
        return runProgram(QStringLiteral("pondra-cli"), arguments(port, more));
    }
    TScaleRecords records() const
    {
        TScaleRecords records;
        records.LoadFromFile(dataFile());
        return records;
    }

    QTemporaryDir folder;
};

// What the simulated scale at `address` holds, built the way the simulator builds it.
inline std::unique_ptr<scalesim::SimScale> expectedScale(int address, const QString &version, int pen, int pens,
                                                         quint32 seed = 1)
{
    return std::make_unique<scalesim::SimScale>(quint8(address), version, pen, pens, seed);
}

// Rows of a table of the animal database in `folder`.
inline qint64 countRows(const QString &folder, const QString &sql, const QVariantList &values = {})
{
    AnimalDatabase db;
    db.SetAnimalDataPath(folder, true);
    return db.value(sql, values, QStringLiteral("test")).toLongLong();
}

} // namespace pondra::test
