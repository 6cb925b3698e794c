/*
 * Builds and edits the tree of sites, barns, rooms and pens, with scale nodes beneath them and
 * optional date nodes under scales. Each node stores its kind in KindRole, and a scale node stores
 * its position in the scale list in ScaleIndexRole. The free functions build the tree from a scale
 * list and read those roles back to find scale nodes and copy the scales they point at.
 * LocationTreeWidget adds F2 renaming through a delegate that hands the edited text to rename. It
 * also handles drag and drop, allowing a move only onto a location node that is not the dragged
 * node or below it. Changes are reported through nodeRenamed and nodeMoved; no scale is altered
 * here.
 */
#include "gui/LocationTree.h"

#include "app/LocationRules.h"
#include "common/DateFormat.h"
#include "gui/Icons.h"
#include "gui/UserDialogs.h"

#include <QDragMoveEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QStyledItemDelegate>

namespace pondra::gui {

namespace LocationTree {

namespace {

QTreeWidgetItem *findChild(QTreeWidget &tree, QTreeWidgetItem *parent, const QString &text)
{
    // A null parent searches the top-level items. The first node whose column-0 text equals text
    // exactly is returned.
    const int count = parent ? parent->childCount() : tree.topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *child = parent ? parent->child(i) : tree.topLevelItem(i);
        if (child->text(0) == text)
            return child;
    }
    return nullptr;
}

void collectBelow(QTreeWidgetItem *node, QList<QTreeWidgetItem *> &found)
{
    // Recurses through every descendant, collecting scale nodes in tree order. Location and date
    // nodes add nothing themselves.
    if (isScale(node))
        found.append(node);
    for (int i = 0; i < node->childCount(); ++i)
        collectBelow(node->child(i), found);
}

TScaleList copiesOf(const QList<QTreeWidgetItem *> &nodes, const TScaleList &scales, const TScaleRecords &records)
{
    TScaleList list;
    list.setFileName(scales.fileName());
    for (const QTreeWidgetItem *node : nodes) {
        // An index outside the list is skipped, so a node whose index no longer fits yields no
        // copy.
        const int index = scaleIndex(node);
        if (index < 0 || index >= scales.count())
            continue;
        TScale copy;
        copy.Assign(scales.at(index));
        // Each copy then takes its records from records through LoadScaleRecords.
        TScaleList::LoadScaleRecords(copy, records);
        list.append(copy);
    }
    return list;
}

} // namespace

bool isScale(const QTreeWidgetItem *node) { return node && node->data(0, KindRole).toInt() == ScaleNode; }
bool isLocation(const QTreeWidgetItem *node) { return node && node->data(0, KindRole).toInt() == LocationNode; }

int scaleIndex(const QTreeWidgetItem *node)
{
    return isScale(node) ? node->data(0, ScaleIndexRole).toInt() : -1;
}

int level(const QTreeWidgetItem *node)
{
    int depth = 0;
    // Counts ancestors: a top-level site is 0, and a pen under a site, barn and room is 3.
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++depth;
    return depth;
}

QStringList ancestorTexts(const QTreeWidgetItem *node)
{
    QStringList texts;
    // Prepend puts the top-level ancestor first, for example {site, barn, room} for a scale under
    // a room. The node's own text is left out.
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        texts.prepend(p->text(0));
    return texts;
}

QList<QTreeWidgetItem *> scaleNodes(QTreeWidget &tree, QTreeWidgetItem *node)
{
    QList<QTreeWidgetItem *> found;
    // A null node collects from every top-level item, which is the whole tree.
    if (node) {
        collectBelow(node, found);
    } else {
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            collectBelow(tree.topLevelItem(i), found);
    }
    return found;
}

QTreeWidgetItem *addLocation(QTreeWidget &tree, QTreeWidgetItem *parent, const QString &text)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
    node->setText(0, text);
    node->setData(0, KindRole, LocationNode);
    // The icon follows the depth after insertion. The constructor has already attached the node to
    // its parent or the tree, so level sees its real depth.
    node->setIcon(0, locationIcon(level(node)));
    node->setFlags(node->flags() | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    return node;
}

QTreeWidgetItem *InsertScale(QTreeWidget &tree, const TScale &scale, int index, const TScaleRecords &records,
                             double weightFactor, bool withDates)
{
    // A scale with no site goes under the first top-level node, if there is one, before its barn,
    // room and pen are looked up.
    QTreeWidgetItem *current = tree.topLevelItemCount() > 0 ? tree.topLevelItem(0) : nullptr;
    if (!scale.Site.isEmpty()) {
        current = findChild(tree, nullptr, scale.Site);
        if (!current)
            current = addLocation(tree, nullptr, scale.Site);
    }
    // Empty levels are skipped. A scale with a barn and a pen but no room gets its pen directly
    // under the barn.
    for (const QString &name : {scale.Barn, scale.Room, scale.Pen}) {
        if (name.isEmpty())
            continue;
        QTreeWidgetItem *child = findChild(tree, current, name);
        current = child ? child : addLocation(tree, current, name);
    }
    // Reached only with an empty tree and a scale that has no location names at all. A top-level
    // "Site" node is then made.
    if (!current)
        current = addLocation(tree, nullptr, QStringLiteral("Site"));

    const QString text = app::scaleNodeText(scale);
    // If a node with the same text already exists here, the scale is not added and null is
    // returned. BuildTree ignores that result.
    if (findChild(tree, current, text))
        return nullptr;
    auto *node = new QTreeWidgetItem(current);
    node->setText(0, text);
    node->setData(0, KindRole, ScaleNode);
    node->setData(0, ScaleIndexRole, index);
    node->setIcon(0, icon(IconKind::Scale));
    // Scale nodes can be dragged, but nothing can be dropped onto them.
    node->setFlags((node->flags() | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    const QStringList columns = app::scaleColumns(scale, records, weightFactor);
    // The texts from scaleColumns fill columns 1 onward. All but the first of them are
    // right-aligned.
    for (int c = 0; c < columns.size(); ++c) {
        node->setText(c + 1, columns[c]);
        if (c > 0)
            node->setTextAlignment(c + 1, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (withDates) {
        // Each of the scale's records gets one date node, in the order of scale.Records.
        for (const TScaleRecord &record : scale.Records) {
            auto *day = new QTreeWidgetItem(node);
            day->setText(0, shortDate(record.Date));
            day->setData(0, KindRole, DateNode);
        }
    }
    return node;
}

void BuildTree(QTreeWidget &tree, const TScaleList &scales, const TScaleRecords &records, double weightFactor)
{
    tree.setColumnCount(5);
    tree.clear();
    // Index i, the scale's position in scales, is stored on the node. CollectScales later looks
    // the scale up by that index, so it must be given the same scale list in the same order.
    for (int i = 0; i < scales.count(); ++i)
        InsertScale(tree, scales.at(i), i, records, weightFactor);
    tree.expandAll();
}

TScaleList CollectScales(QTreeWidget &tree, const TScaleList &scales, const TScaleRecords &records)
{
    const QList<QTreeWidgetItem *> selected = tree.selectedItems();
    // With one node selected, the subtree under it is collected. With nothing selected, the whole
    // tree is collected.
    if (selected.size() <= 1)
        return CollectScales(tree, selected.isEmpty() ? nullptr : selected.first(), scales, records);
    // Several nodes: a selected location selects every scale below it, visibly.
    for (QTreeWidgetItem *node : selected)
        if (isLocation(node))
            for (QTreeWidgetItem *scaleNode : scaleNodes(tree, node))
                scaleNode->setSelected(true);
    QList<QTreeWidgetItem *> taken;
    // Scales are taken in tree order, each once, even when a scale is selected itself and also
    // lies below a selected location.
    for (QTreeWidgetItem *node : scaleNodes(tree))
        if (node->isSelected())
            taken.append(node);
    return copiesOf(taken, scales, records);
}

TScaleList CollectScales(QTreeWidget &tree, QTreeWidgetItem *node, const TScaleList &scales,
                         const TScaleRecords &records)
{
    // Copies every scale node under node, or in the whole tree when node is null, in tree order.
    return copiesOf(scaleNodes(tree, node), scales, records);
}

} // namespace LocationTree

// Edits a node's name in a line as long as the name may be; the tree takes the name itself.
class RenameDelegate : public QStyledItemDelegate {
public:
    // The longest scale description and location name the scale keeps.
    static constexpr int DescriptionLength = 40;
    static constexpr int LocationLength = 20;

    explicit RenameDelegate(LocationTreeWidget *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QLineEdit(parent);
        // The current item decides the length. It is the node being edited, because renameCurrent
        // edits the current node.
        editor->setMaxLength(LocationTree::isScale(m_tree->currentItem()) ? DescriptionLength : LocationLength);
        return editor;
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // The trimmed text goes to rename rather than into the model, so the empty, unchanged and
        // duplicate checks and the nodeRenamed signal all apply.
        m_tree->rename(m_tree->itemFromIndex(index), static_cast<QLineEdit *>(editor)->text().trimmed());
    }

private:
    LocationTreeWidget *m_tree;
};

LocationTreeWidget::LocationTreeWidget(QWidget *parent) : QTreeWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers); // F2 only, see keyPressEvent
    // The delegate serves column 0 only, the name column; the other columns are never edited.
    setItemDelegateForColumn(0, new RenameDelegate(this));
    setColumnCount(5);
    setHeaderLabels(app::treeHeaders());
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // InternalMove lets the view start drags of its own nodes. Where they may land and how they
    // move is decided in dropTarget and dropEvent.
    setDragDropMode(QAbstractItemView::InternalMove);
    setAlternatingRowColors(true);
    setUniformRowHeights(true);
    setIconSize(QSize(20, 20));
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 5; ++c)
        header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
}

bool LocationTreeWidget::renameCurrent()
{
    QTreeWidgetItem *node = currentItem();
    if (!LocationTree::isScale(node) && !LocationTree::isLocation(node))
        return false;
    // The editable flag is added only when a rename starts. NoEditTriggers still keeps clicks from
    // opening an editor.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    editItem(node, 0);
    return true;
}

void LocationTreeWidget::rename(QTreeWidgetItem *node, const QString &name)
{
    const QString previous = node ? node->text(0) : QString();
    // A null node, an empty name or an unchanged name does nothing: the text is not changed and no
    // signal is sent.
    if (!node || name.isEmpty() || name == previous)
        return;
    // Two scales of one description in one place would show as one node.
    if (LocationTree::isScale(node)) {
        QTreeWidgetItem *parent = node->parent();
        // Only scale siblings under the same parent are compared, since those are the nodes that
        // would show as one.
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (LocationTree::isScale(parent->child(i)) && parent->child(i)->text(0) == name) {
                dialogs().error(this, tr("A scale named \"%1\" already stands here.").arg(name));
                return;
            }
    }
    node->setText(0, name);
    // previous lets receivers find the name the node had before.
    emit nodeRenamed(node, previous);
}

void LocationTreeWidget::keyPressEvent(QKeyEvent *event)
{
    // Plain F2 outside editing starts a rename. When the current node is neither a scale nor a
    // location, the key goes to the base class.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier && state() != EditingState
        && renameCurrent())
        return;
    QTreeWidget::keyPressEvent(event);
}

bool LocationTreeWidget::canDrop(const QTreeWidgetItem *dragged, const QTreeWidgetItem *target)
{
    if (!dragged || !LocationTree::isLocation(target))
        return false;
    // Walking up from target rejects a drop onto the dragged node itself or any of its
    // descendants, which would cut the subtree out of the tree.
    for (const QTreeWidgetItem *p = target; p; p = p->parent())
        if (p == dragged)
            return false;
    return true;
}

void LocationTreeWidget::moveNode(QTreeWidgetItem *dragged, QTreeWidgetItem *target)
{
    QTreeWidgetItem *parent = dragged->parent();
    QTreeWidget *tree = dragged->treeWidget();
    // The node is detached from its parent or from the top level first, so addChild receives a
    // node without a parent.
    if (parent)
        parent->removeChild(dragged);
    else if (tree)
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(dragged));
    target->addChild(dragged);
    target->setExpanded(true);
    // Location icons follow the new depth.
    QList<QTreeWidgetItem *> pending{dragged};
    while (!pending.isEmpty()) {
        QTreeWidgetItem *node = pending.takeFirst();
        if (LocationTree::isLocation(node))
            node->setIcon(0, locationIcon(LocationTree::level(node)));
        for (int i = 0; i < node->childCount(); ++i)
            pending.append(node->child(i));
    }
}

QTreeWidgetItem *LocationTreeWidget::dropTarget(const QDropEvent *event) const
{
    // Only drags in Qt's item-view format are considered; any other data never has a target.
    if (!event->mimeData()->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist")))
        return nullptr;
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    // The dragged node is taken to be the current item.
    return canDrop(currentItem(), target) ? target : nullptr;
}

void LocationTreeWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Entry is accepted for any item-view drag while a node is current. The actual target is
    // checked on each move.
    if (event->mimeData()->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist")) && currentItem())
        event->acceptProposedAction();
    else
        event->ignore();
}

void LocationTreeWidget::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeWidget::dragMoveEvent(event);  // scrolls and shows the drop indicator
    if (dropTarget(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void LocationTreeWidget::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *target = dropTarget(event);
    if (!target) {
        event->ignore();
        return;
    }
    // The move is done here, so the view's own move does not remove the node a second time.
    event->setDropAction(Qt::IgnoreAction);
    // Accepting with IgnoreAction tells the source the drop was handled while leaving nothing for
    // it to remove.
    event->accept();
    QTreeWidgetItem *dragged = currentItem();
    moveNode(dragged, target);
    // The moved node stays current. nodeMoved is sent after the move, so receivers already see its
    // new parents.
    setCurrentItem(dragged);
    emit nodeMoved(dragged);
}

} // namespace pondra::gui
