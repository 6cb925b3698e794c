#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace pondra {

// An INI text file as the Windows profile calls see it: section and key look-ups ignore case,
// sections and keys keep their order, lines are written "Key=Value". CR LF and LF files both
// read; a file keeps its line ends when written back (new files get LF). Comments, repeated
// sections and lines not understood are kept as they are. Changes are kept in memory until
// save(), which replaces the file atomically, and only when something in it changed.
class IniFile {
public:
    // Reads the file when it exists; throws pondra::Error naming the file when it exists but
    // cannot be read, or has a line too long for a configuration file.
    explicit IniFile(const QString &path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const QString &path() const;
    QStringList sections() const;            // in file order
    bool hasSection(const QString &section) const;
    QStringList keys(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;

    QString readString(const QString &section, const QString &key, const QString &fallback = {}) const;
    // An integer as GetPrivateProfileInt reads it: `fallback` when the key is missing or empty,
    // else the leading decimal digits after an optional sign (0 when there are none).
    int readInteger(const QString &section, const QString &key, int fallback) const;
    double readFloat(const QString &section, const QString &key, double fallback) const;

    // Line breaks in a value become spaces, so a value can never add a key or a section.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeFloat(const QString &section, const QString &key, double value);
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

    // True when a write, erase or delete changed something since the file was read or saved.
    bool changed() const;
    // Writes the file atomically when it changed or does not exist yet; throws pondra::Error
    // naming the file on failure.
    void save() const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace pondra
