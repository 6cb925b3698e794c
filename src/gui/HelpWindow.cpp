#include "gui/HelpWindow.h"

#include "gui/Icons.h"
#include "gui/UserDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace pondra::gui::HelpWindow {

QString indexFile()
{
    QString folder = qEnvironmentVariable("PONDRA_HELP_DIR");
    if (folder.isEmpty())
        folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/pondra/help"));
    return QDir::cleanPath(QDir(folder).filePath(QStringLiteral("index.html")));
}

void show(QWidget *parent, const QString &anchor)
{
    static QPointer<QTextBrowser> browser;
    const QString file = indexFile();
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
    browser->setWindowTitle(QCoreApplication::translate("HelpWindow", "Pondra Help"));
    QUrl url = QUrl::fromLocalFile(file);
    url.setFragment(anchor);
    browser->setSource(url);
    if (!anchor.isEmpty())
        browser->scrollToAnchor(anchor);
    browser->show();
    browser->raise();
    browser->activateWindow();
}

} // namespace pondra::gui::HelpWindow
