#pragma once

#include "comms/Commands.h"

#include <QStringList>

namespace pondra::CommandText {

// The protocol test tool's output lines for each decoded reply. These are the scale's own field
// names in a fixed form, so they are not translated.
QStringList status(const TStatusValue &value);
QStringList visitRecord(const TVisitRecord &record);
QStringList feederInfo(const TFeederInfo &info);
QStringList scaleStatus(const TScaleStatus &status);
QStringList feederStructure(const TFeederStructure &structure);
QStringList stateInfo(const TStateInfo &info);
QStringList eventLog(const TEventLogPacket &packet);
QStringList errorLog(const QList<TErrorRecord> &errors);
QStringList sortGroupTotals(const TScaleCountInfo &totals);
QStringList profile(const TScaleProfileInfo &profile);
// A scale clock time as "mm/dd/yyyy hh:mm:ss".
QString scaleTime(quint32 seconds);
// Bytes as two-digit hexadecimal numbers separated by blanks ("80 07 00 87").
QString hex(const QByteArray &bytes);
// "80 07 00 87" (blanks optional) back to bytes; nothing for a text that is not pairs of hex digits.
std::optional<QByteArray> fromHex(const QString &text);

} // namespace pondra::CommandText
