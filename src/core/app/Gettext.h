#pragma once

#include <QHash>
#include <QString>
#include <QTranslator>

namespace pondra::app {

// The user-interface languages by their "Language" setting value 0-12 (languageCode).
inline constexpr int LanguageCount = 13;

// A compiled gettext catalogue (.mo file), read directly.
class MoCatalog {
public:
    // Reads a catalogue; returns false (and stays empty) when the file is missing or damaged.
    bool load(const QString &fileName);
    bool isEmpty() const { return m_messages.isEmpty(); }
    int size() const { return int(m_messages.size()); }
    // The translation of `msgid` (with `context` as msgctxt when given); empty when there is none.
    QString lookup(const QByteArray &msgid, const QByteArray &context = {}) const;

private:
    QHash<QByteArray, QString> m_messages;
};

// Routes Qt's tr() through a gettext catalogue: the source text is the msgid.
class GettextTranslator : public QTranslator {
public:
    bool loadCatalogue(const QString &fileName) { return m_catalog.load(fileName); }
    bool isEmpty() const override { return m_catalog.isEmpty(); }
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;

private:
    MoCatalog m_catalog;
};

// The folder holding "<code>/LC_MESSAGES/pondra.mo": $PONDRA_LOCALE_DIR when set, else
// share/pondra/locale next to the program's bin folder.
QString localeDirectory();
QString catalogueFile(const QString &code);

// Switches the application's catalogue to `language` (the "Language" setting): the open windows
// receive a language change and translate themselves again. A value outside 0-12 leaves the
// language as it is and returns false; English removes the catalogue.
bool SelectLanguage(int language);
// The language selected last (-1 before any).
int currentLanguage();

} // namespace pondra::app
