/*
 * Turns decoded reply structures into the protocol test tool's text lines. Most lines come from
 * two helpers. `line` fills one number into a Latin-1 format. `fields` pairs a '|'-separated list
 * of names with a value list by position. Raw scale clock seconds are also shown as a calendar
 * date through scaleTime. Two hex helpers convert raw bytes to text and back.
 */
#include "comms/CommandText.h"

#include "common/DayNumber.h"

namespace pondra::CommandText {

namespace {
QString line(const char *format, qint64 value) { return QString::fromLatin1(format).arg(value); }

// One line per field: its name and `separator`, padded to `width`, then its value. The names
// are one text separated by '|', in the order of the values.
QStringList fields(const char *names, const char *separator, std::initializer_list<qint64> values, int width = 0)
{
    // The names and values pair up by position, so the name list and the value list must have the
    // same count.
    const QStringList nameList = QString::fromLatin1(names).split(QLatin1Char('|'));
    Q_ASSERT(nameList.size() == qsizetype(values.size()));
    QStringList lines;
    auto value = values.begin();
    for (const QString &name : nameList)
        lines.append((name + QLatin1String(separator)).leftJustified(width) + QString::number(*value++));
    return lines;
}

QStringList head(const TStatusHead &h)
{
    // Tag sits between the two groups of numbers, in the same order as the status head on the
    // wire.
    return fields("Feederstate|ID Present", " : ", {h.Feederstate, h.IDPresent}) + QStringList{QStringLiteral("Tag: ") + h.Tag}
        + fields("CurrentState|AnimalPresent|AboveTare|EntranceGateState|DivertGateState", " : ",
                 {h.CurrentState, h.AnimalPresent, h.AboveTare, h.EntranceGateState, h.DivertGateState});
}

QStringList channel(int number, const TChannelBlock &c)
{
    // Opaque is decoded but not listed.
    return QStringList{line("Channel %1", number)}
        + fields("LastWt|CurrentWt|NetLastWt|NetCurrentWt|Steady Count|Steady Flag|Cal Zero|Max Wt|Min Wt|Diff", ": ",
                 {c.LastWt, c.CurrentWt, c.NetLastWt, c.NetCurrentWt, c.SteadyCount, c.SteadyFlag, c.CalZero, c.MaxWt,
                  c.MinWt, c.Diff});
}

template <class Row> QString triple(const char *name, int index, const Row &row)
{
    // A positive field width right-aligns each value in 6 characters, so the columns line up
    // across rows.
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
    // Month comes first in the output, and the hour is on a 24-hour clock.
    return DayNumber::toDateTime(DayNumber::fromScaleSeconds(seconds)).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
}

QStringList status(const TStatusValue &value) { return {QStringLiteral("%1  %2").arg(value.Status).arg(value.Value)}; }

QStringList visitRecord(const TVisitRecord &r)
{
    return QStringList{QStringLiteral("Tag: ") + r.Tag}
        + fields("Entry Time|Exit Time|Trough Entry Wt|Trough Exit Wt|Logged Animal Wt|Trough Current Wt|Trough Empty Wt|"
                 "Platform Current Wt|Platform Empty Wt",
                 ": ",
                 {r.EntryTime, r.ExitTime, r.TroughEntryWt, r.TroughExitWt, r.LoggedAnimalWt, r.TroughCurrentWt,
                  r.TroughEmptyWt, r.PlatformCurrentWt, r.PlatformEmptyWt});
}

QStringList feederInfo(const TFeederInfo &i)
{
    return fields("Address|Number Events|Number Topups|Number Errors|Event Log Num|Event Log Comm Num|Topup Log Num|"
                  "Topup Log Comm Num|Error Log Num|Error Log Comm Num|Mark Animals|Animals Marked",
                  ":",
                  {i.Address, i.NumberEvents, i.NumberTopups, i.NumberErrors, i.EventLogNum, i.EventLogCommNum,
                   i.TopupLogNum, i.TopupLogCommNum, i.ErrorLogNum, i.ErrorLogCommNum, i.MarkAnimals, i.AnimalsMarked},
                  21);
}

QStringList scaleStatus(const TScaleStatus &s)
{
    QStringList lines = head(s.Head);
    // The entry time appears twice: as the raw seconds, then on the next line as a date indented
    // by 11 blanks.
    lines << line("Entry Time : %1", s.EntryTime) << QStringLiteral("           ") + scaleTime(s.EntryTime)
          << line("Event Duration : %1", s.EventDuration) << line("Logged Weight : %1", s.LoggedWeight);
    // Channels are numbered from 1 in the output but indexed from 0.
    for (int c = 0; c < 2; ++c)
        lines += channel(c + 1, s.Channels[c]);
    return lines;
}

QStringList feederStructure(const TFeederStructure &s)
{
    QStringList lines = head(s.Head);
    lines << line("SortedCount : %1", s.SortedCount) << line("SortedWeight : %1", s.SortedWeight);
    // Seven rows, one for each row of the 7x3 tables.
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
    // Available comes from the packet as sent and can differ from the number of records actually
    // decoded, which the next line shows.
    QStringList lines{line("Events Available: %1", packet.Available), QString(),
                      line("Number of Events: %1", packet.Records.size())};
    for (int i = 0; i < packet.Records.size(); ++i) {
        const TEventRecord &e = packet.Records[i];
        // Events are numbered from 0, and each ends with a blank line.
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
    // The three groups are separate members, so pointers to them let one loop print all three.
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
    // Each index prints the three kinds side by side, even though the block stores them kind by
    // kind.
    for (int r = 0; r < TScaleProfileInfo::Rows; ++r)
        lines << line("Index %1", r) << row("PenQuartiles", p.PenQuartile0[r], p.PenQuartile1[r], p.PenQuartile2[r])
              << row("PenADGs", p.PenADG0[r], p.PenADG1[r], p.PenADG2[r])
              << row("Gain Trends", p.PenTrend0[r], p.PenTrend1[r], p.PenTrend2[r]);
    return lines;
}

// toHex(' ') gives lowercase pairs separated by blanks. For example, bytes 0x80 0x07 become "80
// 07".
QString hex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex(' ')).toUpper(); }

std::optional<QByteArray> fromHex(const QString &text)
{
    QString digits = text;
    // Only blanks are removed; any other whitespace fails the digit check below.
    digits.remove(QLatin1Char(' '));
    // An empty text passes both checks and gives an empty byte array, not nullopt.
    if (digits.size() % 2 != 0)
        return std::nullopt;
    for (QChar c : digits)
        if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c))
            return std::nullopt;
    return QByteArray::fromHex(digits.toLatin1());
}

} // namespace pondra::CommandText
