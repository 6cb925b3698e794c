/*
 * Locates the HTML help on disk and shows it in a single shared QTextBrowser window. folder and
 * pageFile resolve paths: a translated page when the current language has one, the English page
 * otherwise. show reuses the window while it is open and builds a new one after it has been
 * closed.
 */
#include "gui/HelpWindow.h"

#include "app/Gettext.h"
#include "gui/Icons.h"
#include "settings/AppSettings.h"
#include "gui/UserDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace pondra::gui::HelpWindow {

QString folder()
{
    // An unset or empty variable falls back to the path relative to the executable. cleanPath then
    // folds away the "..".
    const QString set = qEnvironmentVariable("PONDRA_HELP_DIR");
    return QDir::cleanPath(set.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/pondra/help"))
                                         : set);
}

QString indexFile() { return QDir(folder()).filePath(QStringLiteral("index.html")); }

QString pageFile(const QString &page)
{
    const QDir help(folder());
    const QString code = languageCode(app::currentLanguage());
    const QString translated = help.filePath(code + QLatin1Char('/') + page);
    // An empty language code, or a missing translated file, gives the English page. For example,
    // "index.html" with code "de" tries de/index.html first.
    return !code.isEmpty() && QFileInfo::exists(translated) ? translated : help.filePath(page);
}

void show(QWidget *parent, const QString &anchor)
{
    // The window deletes itself on close and the QPointer then becomes null, so the next call
    // builds a fresh window.
    static QPointer<QTextBrowser> browser;
    const QString file = pageFile(QStringLiteral("index.html"));
    // A missing start page is reported to the user, and no window is opened.
    if (!QFileInfo::exists(file)) {
        dialogs().error(parent, QCoreApplication::translate("HelpWindow", "The help file %1 is missing.").arg(file));
        return;
    }
    if (!browser) {
        browser = new QTextBrowser(parent);
        browser->setWindowFlag(Qt::Window);
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->setObjectName(QStringLiteral("HelpFrm"));
        browser->setOpenExternalLinks(true);
        browser->setWindowIcon(icon(IconKind::Program));
        browser->resize(760, 640);
    }
    // The title is set on every call, so it follows the current language even for a window that
    // already exists.
    browser->setWindowTitle(QCoreApplication::translate("HelpWindow", "Pondra Help"));
    QUrl url = QUrl::fromLocalFile(file);
    // The anchor goes into the URL fragment as well as the explicit scroll below. An empty anchor
    // leaves the page at its top.
    url.setFragment(anchor);
    browser->setSource(url);
    if (!anchor.isEmpty())
        browser->scrollToAnchor(anchor);
    browser->show();
    browser->raise();
    browser->activateWindow();
}

} // namespace pondra::gui::HelpWindow
