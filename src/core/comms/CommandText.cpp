#include "comms/CommandText.h"

#include "common/DayNumber.h"

namespace pondra::CommandText {

namespace {
QString line(const char *format, qint64 value) { return QString::fromLatin1(format).arg(value); }

QStringList head(const TStatusHead &h)
{
    return {line("Feederstate : %1", h.Feederstate),
            line("ID Present : %1", h.IDPresent),
            QStringLiteral("Tag: %1").arg(h.Tag),
            line("CurrentState : %1", h.CurrentState),
            line("AnimalPresent : %1", h.AnimalPresent),
            line("AboveTare : %1", h.AboveTare),
            line("EntranceGateState : %1", h.EntranceGateState),
            line("DivertGateState : %1", h.DivertGateState)};
}

QStringList channel(int number, const TChannelBlock &c)
{
    return {line("Channel %1", number),
            line("LastWt: %1", c.LastWt),
            line("CurrentWt: %1", c.CurrentWt),
            line("NetLastWt: %1", c.NetLastWt),
            line("NetCurrentWt: %1", c.NetCurrentWt),
            line("Steady Count: %1", c.SteadyCount),
            line("Steady Flag: %1", c.SteadyFlag),
            line("Cal Zero: %1", c.CalZero),
            line("Max Wt: %1", c.MaxWt),
            line("Min Wt: %1", c.MinWt),
            line("Diff: %1", c.Diff)};
}

template <class Row> QString triple(const char *name, int index, const Row &row)
{
    return QStringLiteral("%1[%2]: %3 %4 %5")
        .arg(QLatin1String(name))
        .arg(index)
        .arg(row[0], 6)
        .arg(row[1], 6)
        .arg(row[2], 6);
}
} // namespace

QString scaleTime(quint32 seconds)
{
    return DayNumber::toDateTime(DayNumber::fromScaleSeconds(seconds)).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
}

QStringList status(const TStatusValue &value) { return {QStringLiteral("%1  %2").arg(value.Status).arg(value.Value)}; }

QStringList visitRecord(const TVisitRecord &r)
{
    return {QStringLiteral("Tag: ") + r.Tag,
            line("Entry Time: %1", r.EntryTime),
            line("Exit Time: %1", r.ExitTime),
            line("Trough Entry Wt: %1", r.TroughEntryWt),
            line("Trough Exit Wt: %1", r.TroughExitWt),
            line("Logged Animal Wt: %1", r.LoggedAnimalWt),
            line("Trough Current Wt: %1", r.TroughCurrentWt),
            line("Trough Empty Wt: %1", r.TroughEmptyWt),
            line("Platform Current Wt: %1", r.PlatformCurrentWt),
            line("Platform Empty Wt: %1", r.PlatformEmptyWt)};
}

QStringList feederInfo(const TFeederInfo &i)
{
    return {line("Address:             %1", i.Address),      line("Number Events:       %1", i.NumberEvents),
            line("Number Topups:       %1", i.NumberTopups), line("Number Errors:       %1", i.NumberErrors),
            line("Event Log Num:       %1", i.EventLogNum),  line("Event Log Comm Num:  %1", i.EventLogCommNum),
            line("Topup Log Num:       %1", i.TopupLogNum),  line("Topup Log Comm Num:  %1", i.TopupLogCommNum),
            line("Error Log Num:       %1", i.ErrorLogNum),  line("Error Log Comm Num:  %1", i.ErrorLogCommNum),
            line("Mark Animals:        %1", i.MarkAnimals),  line("Animals Marked:      %1", i.AnimalsMarked)};
}

QStringList scaleStatus(const TScaleStatus &s)
{
    QStringList lines = head(s.Head);
    lines << line("Entry Time : %1", s.EntryTime) << QStringLiteral("           ") + scaleTime(s.EntryTime)
          << line("Event Duration : %1", s.EventDuration) << line("Logged Weight : %1", s.LoggedWeight);
    for (int c = 0; c < 2; ++c)
        lines += channel(c + 1, s.Channels[c]);
    return lines;
}

QStringList feederStructure(const TFeederStructure &s)
{
    QStringList lines = head(s.Head);
    lines << line("SortedCount : %1", s.SortedCount) << line("SortedWeight : %1", s.SortedWeight);
    for (int row = 0; row < 7; ++row)
        lines << triple("Weights", row, s.Weights[row]) << triple("ADG's", row, s.ADGs[row])
              << triple("ADG Trend", row, s.ADGTrend[row]);
    for (int c = 0; c < 2; ++c)
        lines += channel(c + 1, s.Channels[c]);
    return lines;
}

QStringList stateInfo(const TStateInfo &i)
{
    return {line("Feederstate : %1", i.Feederstate), line("Logged Weight : %1", i.LoggedWeight),
            QStringLiteral("Tag: ") + i.Tag};
}

QStringList eventLog(const TEventLogPacket &packet)
{
    QStringList lines{line("Events Available: %1", packet.Available), QString(),
                      line("Number of Events: %1", packet.Records.size())};
    for (int i = 0; i < packet.Records.size(); ++i) {
        const TEventRecord &e = packet.Records[i];
        lines << line("Event: %1", i) << line("Feeder: %1", e.Feeder) << QStringLiteral("Tag: ") + e.Tag
              << line("Entry Time: %1", e.EntryTime) << QStringLiteral("   ") + scaleTime(e.EntryTime)
              << line("Exit Time: %1", e.ExitTime) << QStringLiteral("   ") + scaleTime(e.ExitTime)
              << line("Entry Wt: %1", e.EntryWt) << line("Exit Wt: %1", e.ExitWt)
              << line("Platform Wt: %1", e.PlatformWt) << line("Topup Amount: %1", e.TopupAmount) << QString();
    }
    return lines;
}

QStringList errorLog(const QList<TErrorRecord> &errors)
{
    QStringList lines{line("Number of Errors: %1", errors.size())};
    for (int i = 0; i < errors.size(); ++i)
        lines << line("Error: %1", i) << line("Error Time: %1", errors[i].ErrorTime) << scaleTime(errors[i].ErrorTime)
              << line("Error Number: %1", errors[i].ErrorNumber) << QString();
    return lines;
}

QStringList sortGroupTotals(const TScaleCountInfo &t)
{
    QStringList lines{line("Sorted Count: %1", t.SortedInfo.Count), line("Sorted Total: %1", t.SortedInfo.Total),
                      line("Sorted Average: %1", t.SortedInfo.Average)};
    const CountTriple *groups[] = {&t.Group1Info, &t.Group2Info, &t.Group3Info};
    for (int g = 0; g < 3; ++g)
        lines << QStringLiteral("Group %1 Count: %2").arg(g + 1).arg(groups[g]->Count)
              << QStringLiteral("Group %1  Total: %2").arg(g + 1).arg(groups[g]->Total)
              << QStringLiteral("Group %1  Average: %2").arg(g + 1).arg(groups[g]->Average);
    return lines;
}

QStringList profile(const TScaleProfileInfo &p)
{
    QStringList lines;
    const auto row = [](const char *name, int a, int b, int c) {
        return QStringLiteral("%1: %2 %3 %4").arg(QLatin1String(name)).arg(a, 6).arg(b, 6).arg(c, 6);
    };
    for (int r = 0; r < TScaleProfileInfo::Rows; ++r)
        lines << line("Index %1", r) << row("PenQuartiles", p.PenQuartile0[r], p.PenQuartile1[r], p.PenQuartile2[r])
              << row("PenADGs", p.PenADG0[r], p.PenADG1[r], p.PenADG2[r])
              << row("Gain Trends", p.PenTrend0[r], p.PenTrend1[r], p.PenTrend2[r]);
    return lines;
}

QString hex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex(' ')).toUpper(); }

std::optional<QByteArray> fromHex(const QString &text)
{
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    if (digits.size() % 2 != 0)
        return std::nullopt;
    for (QChar c : digits)
        if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c))
            return std::nullopt;
    return QByteArray::fromHex(digits.toLatin1());
}

} // namespace pondra::CommandText
