#pragma once

#include <QStringList>

namespace pondra::app {

// The lines of a notes file; none when it does not exist.
QStringList loadNotes(const QString &fileName);
// Replaces the notes file atomically; throws pondra::Error naming the file when it cannot.
void saveNotes(const QString &fileName, const QStringList &lines);

} // namespace pondra::app
