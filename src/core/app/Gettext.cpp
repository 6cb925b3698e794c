#include "app/Gettext.h"

#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QtEndian>

#include <memory>

namespace pondra::app {

namespace {

constexpr quint32 MoMagic = 0x950412de;
constexpr char ContextSeparator = '\x04';

std::unique_ptr<QTranslator> &installedTranslator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

std::unique_ptr<QTranslator> &installedQtTranslator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

// Qt's own texts (standard buttons, file dialogs, the print preview) from Qt's translations;
// nothing for English, whose texts are built in, or when the translations are not installed.
std::unique_ptr<QTranslator> loadQtTranslation(const QString &code)
{
    auto translator = std::make_unique<QTranslator>();
    if (code == QLatin1String("en")
        || !translator->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

void replaceTranslator(std::unique_ptr<QTranslator> &current, std::unique_ptr<QTranslator> next)
{
    if (current)
        QCoreApplication::removeTranslator(current.get());
    current = std::move(next);
    if (current)
        QCoreApplication::installTranslator(current.get());
}

int &selectedLanguage()
{
    static int language = -1;
    return language;
}

} // namespace

bool MoCatalog::load(const QString &fileName)
{
    m_messages.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    const auto size = quint64(data.size());
    if (size < 20)
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const bool little = qFromLittleEndian<quint32>(bytes) == MoMagic;
    if (!little && qFromBigEndian<quint32>(bytes) != MoMagic)
        return false;
    auto word = [&](quint64 offset) -> quint64 {
        return little ? qFromLittleEndian<quint32>(bytes + offset) : qFromBigEndian<quint32>(bytes + offset);
    };
    const quint64 count = word(8), originals = word(12), translations = word(16);
    if (originals + count * 8 > size || translations + count * 8 > size)
        return false;
    // A string entry is (length, offset); the text must lie inside the file, NUL included.
    auto text = [&](quint64 table, quint64 i, QByteArray &out) {
        const quint64 length = word(table + i * 8), offset = word(table + i * 8 + 4);
        if (offset + length >= size)
            return false;
        out = QByteArray(data.constData() + offset, qsizetype(length));
        return true;
    };
    QHash<QByteArray, QString> messages;
    for (quint64 i = 0; i < count; ++i) {
        QByteArray msgid, msgstr;
        if (!text(originals, i, msgid) || !text(translations, i, msgstr))
            return false;
        if (msgid.isEmpty() || msgstr.isEmpty())
            continue;  // the header, or an untranslated entry
        // Plural entries hold "singular\0plural"; the singular is the key, the first form the text.
        messages.insert(msgid.left(msgid.indexOf('\0') < 0 ? msgid.size() : msgid.indexOf('\0')),
                        QString::fromUtf8(msgstr.left(msgstr.indexOf('\0') < 0 ? msgstr.size() : msgstr.indexOf('\0'))));
    }
    m_messages = std::move(messages);
    return true;
}

QString MoCatalog::lookup(const QByteArray &msgid, const QByteArray &context) const
{
    if (!context.isEmpty()) {
        const auto found = m_messages.constFind(context + ContextSeparator + msgid);
        if (found != m_messages.cend())
            return *found;
    }
    return m_messages.value(msgid);
}

QString GettextTranslator::translate(const char *, const char *sourceText, const char *disambiguation, int) const
{
    if (!sourceText)
        return {};
    return m_catalog.lookup(QByteArray(sourceText), disambiguation ? QByteArray(disambiguation) : QByteArray());
}

QString localeDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable("PONDRA_LOCALE_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/pondra/locale"));
}

QString catalogueFile(const QString &code)
{
    return QDir(localeDirectory()).filePath(code + QStringLiteral("/LC_MESSAGES/pondra.mo"));
}

bool SelectLanguage(int language)
{
    const QString code = languageCode(language);
    if (code.isEmpty())
        return false;
    auto next = std::make_unique<GettextTranslator>();
    const bool loaded = next->loadCatalogue(catalogueFile(code));
    // Installing and removing a translator both tell the open windows to translate themselves
    // again; without a catalogue (English) the built-in texts stay.
    if (!loaded || next->isEmpty())
        next.reset();
    replaceTranslator(installedTranslator(), std::move(next));
    replaceTranslator(installedQtTranslator(), loadQtTranslation(code));
    // Dates and numbers on screen follow the language; English keeps the system's own formats.
    QLocale::setDefault(code == QLatin1String("en") ? QLocale::system() : QLocale(code));
    selectedLanguage() = language;
    return true;
}

int currentLanguage() { return selectedLanguage(); }

} // namespace pondra::app
