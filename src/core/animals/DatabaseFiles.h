#pragma once

#include <QString>

namespace pondra {

// Copies a SQLite table file as a consistent snapshot (never a half-written transaction), through
// a temporary file in the target's folder renamed into place. A source that is not a readable
// database fails, so a damaged copy never replaces a good file. Throws Error.
void copyDatabaseFile(const QString &source, const QString &target);

// Replaces `target` by `replacement` (same folder), first removing a rollback journal that was
// left for the old file, which SQLite would otherwise apply to the new one.
void replaceDatabaseFile(const QString &replacement, const QString &target);

} // namespace pondra
