#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace pondra {

// Copies of SQLite table files put in place together. Each copy is a consistent snapshot (never
// a half-written transaction) taken into a temporary file beside its target; only commit()
// renames them over their targets, so a cancel or a failure before it leaves every target as it
// was. A source that is not a readable database fails, so a damaged copy never replaces a good
// file.
class StagedCopies {
public:
    StagedCopies() = default;
    ~StagedCopies() { discard(); }
    StagedCopies(const StagedCopies &) = delete;
    StagedCopies &operator=(const StagedCopies &) = delete;

    // Takes the snapshot of `source` for `target` now; throws Error.
    void add(const QString &source, const QString &target);
    // Puts every snapshot in place, in the order they were taken; throws Error.
    void commit();
    // Removes the snapshots not put in place.
    void discard();
    bool isEmpty() const { return m_staged.isEmpty(); }

private:
    QList<std::pair<QString, QString>> m_staged;  // snapshot, target
};

// Replaces `target` by `replacement` (same folder), first removing a rollback journal that was
// left for the old file, which SQLite would otherwise apply to the new one.
void replaceDatabaseFile(const QString &replacement, const QString &target);

} // namespace pondra
