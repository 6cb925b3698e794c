#include "model/IniFile.h"

#include "common/Error.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace pondra {

namespace {

// A configuration file is a few kilobytes; anything far larger is not one.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

struct Entry {
    QString key;
    QString value;
};

struct Section {
    QString name;
    QList<Entry> entries;
};

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The file's text: UTF-8 when it is valid UTF-8, else the Windows code page of older files.
QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows("Windows-1252");
    if (windows.isValid())
        return windows(bytes);
    return QString::fromLatin1(bytes);
}

} // namespace

struct IniFile::Data {
    QString path;
    QList<Section> sections;
    bool crlf = false;

    Section *find(const QString &name)
    {
        for (Section &section : sections)
            if (sameName(section.name, name))
                return &section;
        return nullptr;
    }
    const Section *find(const QString &name) const { return const_cast<Data *>(this)->find(name); }

    Section &findOrAdd(const QString &name)
    {
        if (Section *section = find(name))
            return *section;
        sections.append(Section{name, {}});
        return sections.last();
    }

    static Entry *findKey(Section &section, const QString &key)
    {
        for (Entry &entry : section.entries)
            if (sameName(entry.key, key))
                return &entry;
        return nullptr;
    }

    const Entry *findKey(const QString &sectionName, const QString &key) const
    {
        const Section *section = find(sectionName);
        return section ? findKey(const_cast<Section &>(*section), key) : nullptr;
    }

    void parse(const QString &text);
};

// Sections of the same name merge into the first, and the first of repeated keys wins, as the
// profile calls read them. Lines outside a section, comments and lines without '=' are skipped.
void IniFile::Data::parse(const QString &text)
{
    crlf = text.contains(QLatin1String("\r\n"));
    Section *current = nullptr;
    const auto lines = QStringView(text).split(QLatin1Char('\n'));
    for (QStringView rawLine : lines) {
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed().toString();
            current = &findOrAdd(name);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!current || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toString();
        if (findKey(*current, key))
            continue;
        QStringView value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.front() == value.back()
            && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
            value = value.mid(1, value.size() - 2);
        current->entries.append(Entry{key, value.toString()});
    }
}

IniFile::IniFile(const QString &path) : d(std::make_unique<Data>())
{
    d->path = path;
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read the configuration file \"%1\": %2").arg(path, file.errorString()));
    if (file.size() > MaxFileSize)
        throw Error(QStringLiteral("The configuration file \"%1\" is too large to be a configuration file.").arg(path));
    d->parse(decode(file.readAll()));
}

IniFile::~IniFile() = default;

const QString &IniFile::path() const
{
    return d->path;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &section : d->sections)
        names.append(section.name);
    return names;
}

bool IniFile::hasSection(const QString &section) const
{
    return d->find(section) != nullptr;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    if (const Section *found = d->find(section))
        for (const Entry &entry : found->entries)
            names.append(entry.key);
    return names;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return d->findKey(section, key) != nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &fallback) const
{
    const Entry *entry = d->findKey(section, key);
    return entry ? entry->value : fallback;
}

int IniFile::readInteger(const QString &section, const QString &key, int fallback) const
{
    const Entry *entry = d->findKey(section, key);
    if (!entry || entry->value.isEmpty())
        return fallback;
    const QString &text = entry->value;
    qsizetype i = 0;
    bool negative = false;
    if (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+')) {
        negative = text.at(0) == QLatin1Char('-');
        ++i;
    }
    quint32 value = 0;  // wraps like the 32-bit conversion of the profile calls
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i)
        value = value * 10u + quint32(text.at(i).unicode() - '0');
    return int(negative ? 0u - value : value);
}

double IniFile::readFloat(const QString &section, const QString &key, double fallback) const
{
    bool ok = false;
    const double value = readString(section, key).toDouble(&ok);
    return ok ? value : fallback;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Section &target = d->findOrAdd(section);
    if (Entry *entry = Data::findKey(target, key))
        entry->value = clean;
    else
        target.entries.append(Entry{key, clean});
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    writeString(section, key, QString::number(value, 'g', 15));
}

void IniFile::eraseSection(const QString &section)
{
    d->sections.removeIf([&](const Section &s) { return sameName(s.name, section); });
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    if (Section *found = d->find(section))
        found->entries.removeIf([&](const Entry &e) { return sameName(e.key, key); });
}

void IniFile::save() const
{
    const QString eol = d->crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const Section &section : d->sections) {
        if (!text.isEmpty())
            text += eol;
        text += QLatin1Char('[') + section.name + QLatin1Char(']') + eol;
        for (const Entry &entry : section.entries)
            text += entry.key + QLatin1Char('=') + entry.value + eol;
    }
    QSaveFile file(d->path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Cannot write the configuration file \"%1\": %2").arg(d->path, file.errorString()));
}

} // namespace pondra
