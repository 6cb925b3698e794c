#include "model/IniFile.h"

#include "common/Error.h"
#include "common/SafeSave.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace pondra {

namespace {

// A configuration file is a few kilobytes; anything far larger is not one.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
// A line longer than this is damage, not a setting.
constexpr qsizetype MaxLineLength = 64 * 1024;

// One line of the file. Lines not changed are written back as they were read; comments, blank
// lines and lines the program does not understand are kept.
struct Line {
    QString text;     // as read, without its line end
    QString key;      // empty for a line that is no "key=value" entry
    QString value;
    bool asRead = true;
};

struct Section {
    QString name;
    bool hasHeader = true;    // false for the lines before the first section
    QString header;           // the header line as read; empty for a section added here
    QList<Line> lines;
    QHash<QString, qsizetype> keyIndex;  // lower-cased key -> its first line

    void indexKeys()
    {
        keyIndex.clear();
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (!lines[i].key.isEmpty())
                if (!keyIndex.contains(lines[i].key.toLower()))  // the first of repeated keys
                    keyIndex.insert(lines[i].key.toLower(), i);
    }
    // Where a new key goes: after the last entry (comments after it may belong to the next
    // section), else before the blank lines that end the section.
    qsizetype insertionPoint() const
    {
        qsizetype at = lines.size();
        while (at > 0 && lines[at - 1].key.isEmpty())
            --at;
        if (at > 0)
            return at;
        at = lines.size();
        while (at > 0 && lines[at - 1].text.trimmed().isEmpty())
            --at;
        return at;
    }
};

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

QString unquoted(QStringView value)
{
    if (value.size() >= 2 && value.front() == value.back()
        && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    return value.toString();
}

} // namespace

struct IniFile::Data {
    QString path;
    bool crlf = false;
    bool existed = false;
    bool changed = false;
    QList<Section> sections;                          // the nameless lines before any header first
    QHash<QString, QList<qsizetype>> sectionIndex;    // lower-cased name -> its sections in order

    Data() { sections.append(Section{{}, false, {}, {}, {}}); }

    void indexSections()
    {
        sectionIndex.clear();
        for (qsizetype i = 1; i < sections.size(); ++i)
            sectionIndex[sections[i].name.toLower()].append(i);
    }

    QList<qsizetype> occurrences(const QString &name) const { return sectionIndex.value(name.toLower()); }

    // Sections of the same name read as one, the first of repeated keys winning, as the profile
    // calls read them.
    Line *findKey(const QString &sectionName, const QString &key)
    {
        const QString wanted = key.toLower();
        for (qsizetype s : occurrences(sectionName)) {
            const auto found = sections[s].keyIndex.constFind(wanted);
            if (found != sections[s].keyIndex.cend())
                return &sections[s].lines[*found];
        }
        return nullptr;
    }
    const Line *findKey(const QString &sectionName, const QString &key) const
    {
        return const_cast<Data *>(this)->findKey(sectionName, key);
    }

    Section &findOrAdd(const QString &name)
    {
        const QList<qsizetype> found = occurrences(name);
        if (!found.isEmpty())
            return sections[found.first()];
        sections.append(Section{name, true, {}, {}, {}});
        sectionIndex[name.toLower()].append(sections.size() - 1);
        changed = true;
        return sections.last();
    }

    void parse(const QString &text);
};

// Lines outside a section, comments and lines without '=' are kept but read as nothing.
void IniFile::Data::parse(const QString &text)
{
    crlf = text.contains(QLatin1String("\r\n"));
    Section *current = &sections.first();
    const auto lines = QStringView(text).split(QLatin1Char('\n'));
    for (qsizetype number = 0; number < lines.size(); ++number) {
        QStringView raw = lines[number];
        if (raw.size() > MaxLineLength)
            throw Error(QStringLiteral("Line %1 of the configuration file \"%2\" is longer than %3 characters: "
                                       "the file is damaged.")
                            .arg(number + 1).arg(path).arg(MaxLineLength));
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        if (number == lines.size() - 1 && raw.isEmpty())
            break;  // the end of the last line
        Line line{raw.toString(), {}, {}, true};
        const QStringView trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            sections.append(Section{trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed().toString(), true,
                                    raw.toString(), {}, {}});
            current = &sections.last();
            continue;
        }
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (current->hasHeader && equals > 0 && !trimmed.startsWith(QLatin1Char(';'))) {
            line.key = trimmed.left(equals).trimmed().toString();
            line.value = unquoted(trimmed.mid(equals + 1).trimmed());
        }
        current->lines.append(std::move(line));
    }
    for (Section &section : sections)
        section.indexKeys();
    indexSections();
}

IniFile::IniFile(const QString &path) : d(std::make_unique<Data>())
{
    d->path = path;
    const QFileInfo info(path);
    if (!info.exists())
        return;
    d->existed = true;
    QFile file(path);
    if (!info.isFile())
        throw Error(QStringLiteral("Cannot read the configuration file \"%1\": it is not a regular file.").arg(path));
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
    for (qsizetype i = 1; i < d->sections.size(); ++i)
        if (d->occurrences(d->sections[i].name).first() == i)
            names.append(d->sections[i].name);
    return names;
}

bool IniFile::hasSection(const QString &section) const
{
    return d->sectionIndex.contains(section.toLower());
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    QSet<QString> seen;
    for (qsizetype s : d->occurrences(section))
        for (const Line &line : d->sections[s].lines)
            if (!line.key.isEmpty() && !seen.contains(line.key.toLower())) {
                seen.insert(line.key.toLower());
                names.append(line.key);
            }
    return names;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return d->findKey(section, key) != nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &fallback) const
{
    const Line *entry = d->findKey(section, key);
    return entry ? entry->value : fallback;
}

int IniFile::readInteger(const QString &section, const QString &key, int fallback) const
{
    const Line *entry = d->findKey(section, key);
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
    if (Line *entry = d->findKey(section, key)) {
        if (entry->value == clean)
            return;
        entry->value = clean;
        entry->asRead = false;
        d->changed = true;
        return;
    }
    Section &target = d->findOrAdd(section);
    const qsizetype point = target.insertionPoint();
    for (qsizetype &index : target.keyIndex)
        if (index >= point)
            ++index;
    target.lines.insert(point, Line{{}, key, clean, false});
    target.keyIndex.insert(key.toLower(), point);
    d->changed = true;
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
    const QString name = section.toLower();
    if (!d->sectionIndex.contains(name))
        return;
    d->sections.removeIf([&](const Section &s) { return s.hasHeader && s.name.toLower() == name; });
    d->indexSections();
    d->changed = true;
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    const QString name = key.toLower();
    for (qsizetype s : d->occurrences(section)) {
        Section &found = d->sections[s];
        if (found.lines.removeIf([&](const Line &line) { return line.key.toLower() == name; }) > 0) {
            found.indexKeys();
            d->changed = true;
        }
    }
}

bool IniFile::changed() const
{
    return d->changed;
}

void IniFile::save() const
{
    if (d->existed && !d->changed)
        return;
    const QString eol = d->crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    bool lastBlank = true;
    for (const Section &section : d->sections) {
        if (section.hasHeader) {
            // A section added here is set off by a blank line.
            if (section.header.isEmpty() && !lastBlank)
                text += eol;
            text += (section.header.isEmpty() ? QLatin1Char('[') + section.name + QLatin1Char(']') : section.header) + eol;
            lastBlank = false;
        }
        for (const Line &line : section.lines) {
            const QString &shown = line.asRead ? line.text : line.key + QLatin1Char('=') + line.value;
            text += shown + eol;
            lastBlank = shown.trimmed().isEmpty();
        }
    }
    saveFile(d->path, text.toUtf8());
    d->existed = true;
    d->changed = false;
}

} // namespace pondra
