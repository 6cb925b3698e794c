/*
 * ScreenshotContext drives the program's main window as a user would, by selecting tree nodes and
 * running commands, then runs the event loop for a while so the result is drawn before a picture
 * is taken. `run` finds the window a command opened by comparing the top-level widgets before and
 * after the command. `modal` queues its picture-taking code before opening the dialog, so that
 * code runs inside the dialog's own event loop. Scenes go into one function-local list, which
 * `registerScene` fills from the macros' namespace-scope initializers as each file is initialized.
 */
#include "Screenshots.h"

#include "gui/LocationTree.h"
#include "gui/MainFrm.h"
#include "session/FarmSession.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace pondra::screenshots {

// Forwarded to the main window each time, so it is always the session the window has open.
FarmSession &ScreenshotContext::session() const { return m_main.session(); }

void ScreenshotContext::select(const QStringList &nodes) const
{
    QTreeWidget &tree = m_main.tree();
    // Cleared first so an empty list leaves nothing selected and no earlier scene's selection
    // carries over.
    tree.clearSelection();
    // MatchRecursive searches the whole tree, so a text found on several nodes selects all of
    // them.
    for (const QString &text : nodes)
        for (QTreeWidgetItem *item : tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive)) {
            // Made current without touching the selection, which would keep only the last node.
            tree.setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            item->setSelected(true);
        }
    // Called once after the loop, so the menus are updated for the whole new selection.
    m_main.UpdateMenus();
}

QWidget *ScreenshotContext::run(gui::Command command) const
{
    // Taken before the command so that only a window the command created can be returned.
    const QWidgetList before = QApplication::topLevelWidgets();
    m_main.runCommand(command);
    // Lets the new window appear before it is looked for.
    settle();
    // The first new visible widget wins. A command that only raises a window it opened earlier
    // finds nothing new and gets nullptr.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (!before.contains(widget) && widget->isVisible())
            return widget;
    return nullptr;
}

void ScreenshotContext::showHomeForDemoFolders(QWidget &root) const
{
    // The demo root is the parent of the data file's folder: for "/tmp/d/farm/Data.pnd" it is
    // "/tmp/d", and the path then reads "~/farm/Data.pnd".
    QDir demo = QFileInfo(session().state().currentDataFile).absoluteDir();
    demo.cdUp();
    // Tried in order and the first matching prefix wins, so the two data folders are tried before
    // the demo root.
    const QList<QPair<QString, QString>> homes = {
        {qEnvironmentVariable("XDG_DATA_HOME"), QStringLiteral("~/.local/share")},
        {qEnvironmentVariable("XDG_CONFIG_HOME"), QStringLiteral("~/.config")},
        {demo.path(), QStringLiteral("~")},
    };
    const auto shortened = [&](QString text) {
        for (const auto &[folder, home] : homes)
            if (!folder.isEmpty() && text.startsWith(folder + QLatin1Char('/')))
                return home + text.mid(folder.size());
        return text;
    };
    // Only a path is touched: setting any other text again could wake the window's own handlers.
    for (QLabel *label : root.findChildren<QLabel *>())
        if (const QString text = shortened(label->text()); text != label->text())
            label->setText(text);
    for (QLineEdit *edit : root.findChildren<QLineEdit *>())
        if (const QString text = shortened(edit->text()); text != edit->text())
            edit->setText(text);
}

QPixmap ScreenshotContext::modal(const std::function<void()> &open, const std::function<void(QWidget &)> &prepare) const
{
    // Stays null if no modal dialog is active when the timer fires, and main reports that scene as
    // failed.
    QPixmap picture;
    // The dialog runs its own event loop: the picture is taken from inside it.
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        if (prepare)
            prepare(*dialog);
        showHomeForDemoFolders(*dialog);
        settle();
        picture = dialog->grab();
        // Closing ends the dialog's loop, so `open` returns with the picture set.
        dialog->close();
    });
    open();
    return picture;
}

void ScreenshotContext::settle(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    // Always waits the full time, even if nothing is queued, processing events in slices of at
    // most 20 ms.
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

namespace {

QList<Scene> &registry()
{
    // Function-local, so the list exists before the first registration, whichever file's
    // initializer runs first.
    static QList<Scene> all;
    return all;
}

} // namespace

bool registerScene(Scene scene)
{
    registry().append(std::move(scene));
    // The value only gives the macro's variable something to hold.
    return true;
}

const QList<Scene> &scenes() { return registry(); }

} // namespace pondra::screenshots
