#pragma once

#include <QString>
#include <QStringList>

namespace pondra {

// The scale alarms a transfer leaves in "Exceptions.txt" for the user to see at the next start.
class PendingAlarms {
public:
    static constexpr char FileName[] = "Exceptions.txt";

    explicit PendingAlarms(const QString &folder);

    QString filePath() const { return m_path; }
    bool exists() const;
    // The file's lines; empty when there is no file. Throws pondra::Error when it cannot be read.
    QStringList lines() const;
    // Adds one alarm line, creating the file when needed.
    void append(const QString &line) const;
    // Removes the file once the user has seen it; throws pondra::Error when it stays.
    void dismiss() const;

private:
    QString m_path;
};

} // namespace pondra
