#pragma once

#include <QString>
#include <QStringList>

namespace pondra {

// The working files of the daily transfer. They live in the folder of the current data file:
// the process's working folder means nothing to a desktop program started from a menu.
namespace TransferFiles {

inline constexpr char Temporary[] = "tmpTransfer.pnt";   // transferred, not yet in the saved data file
inline constexpr char Buffer[] = "BufTransfer.pnt";      // the latest transferred record of every scale and day
inline constexpr char Last[] = "lastTransfer.pnt";       // the records of the last run
inline constexpr char Events[] = "Events.dat";           // the visit events of the last scale read
inline constexpr char Log[] = "Transfer.Log";            // the log of the last visit-event transfer

// `name` in the folder of `dataFile`; throws pondra::Error when it is a link leading out of it.
QString path(const QString &dataFile, const char *name);

// Writes the lines, each ending in a line feed, atomically: a crash leaves the old file or the
// new one, never half of it. Throws pondra::Error naming the file.
void saveLines(const QString &path, const QStringList &lines);
// Adds the lines at the end of the file (creating it), rewriting it atomically.
void appendLines(const QString &path, const QStringList &lines);

} // namespace TransferFiles
} // namespace pondra
