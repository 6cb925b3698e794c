#include "Screenshots.h"

#include "gui/LocationTree.h"
#include "gui/MainFrm.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace pondra::screenshots {

FarmSession &ScreenshotContext::session() const { return m_main.session(); }

void ScreenshotContext::select(const QStringList &nodes) const
{
    QTreeWidget &tree = m_main.tree();
    tree.clearSelection();
    for (const QString &text : nodes)
        for (QTreeWidgetItem *item : tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive)) {
            // Made current without touching the selection, which would keep only the last node.
            tree.setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            item->setSelected(true);
        }
    m_main.UpdateMenus();
}

QWidget *ScreenshotContext::run(gui::Command command) const
{
    const QWidgetList before = QApplication::topLevelWidgets();
    m_main.runCommand(command);
    settle();
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (!before.contains(widget) && widget->isVisible())
            return widget;
    return nullptr;
}

QPixmap ScreenshotContext::modal(const std::function<void()> &open, const std::function<void(QWidget &)> &prepare) const
{
    QPixmap picture;
    // The dialog runs its own event loop: the picture is taken from inside it.
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        if (prepare)
            prepare(*dialog);
        settle();
        picture = dialog->grab();
        dialog->close();
    });
    open();
    return picture;
}

void ScreenshotContext::settle(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

namespace {

QList<Scene> &registry()
{
    static QList<Scene> all;
    return all;
}

} // namespace

bool registerScene(Scene scene)
{
    registry().append(std::move(scene));
    return true;
}

const QList<Scene> &scenes() { return registry(); }

} // namespace pondra::screenshots
