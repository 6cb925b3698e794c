#pragma once

#include "model/ScaleList.h"

#include <QTreeWidget>

namespace pondra::gui {

// The location tree: site, barn, room and pen nodes, and scale nodes that name their scale by
// its index in the scale list the tree was built from. Analysis windows use the same operations
// on their own trees, with the scale's dates below each scale node.
namespace LocationTree {

enum Role { KindRole = Qt::UserRole + 1, ScaleIndexRole };
enum Kind { LocationNode = 0, ScaleNode = 1, DateNode = 2 };

bool isScale(const QTreeWidgetItem *node);
bool isLocation(const QTreeWidgetItem *node);
// The index in the scale list of a scale node, or -1.
int scaleIndex(const QTreeWidgetItem *node);
// Depth of a node: 0 for a top-level node.
int level(const QTreeWidgetItem *node);
// The texts of the node's ancestors, top first.
QStringList ancestorTexts(const QTreeWidgetItem *node);
// Every scale node at or below `node` (the whole tree for nullptr), in tree order.
QList<QTreeWidgetItem *> scaleNodes(QTreeWidget &tree, QTreeWidgetItem *node = nullptr);

// A new location node with this text below `parent` (at the top for nullptr).
QTreeWidgetItem *addLocation(QTreeWidget &tree, QTreeWidgetItem *parent, const QString &text);

// Places a scale in the tree, creating the location nodes its site, barn, room and pen name.
// Returns the scale node, or nullptr when a scale of the same description already stands there.
QTreeWidgetItem *InsertScale(QTreeWidget &tree, const TScale &scale, int index, const TScaleRecords &records,
                             double weightFactor, bool withDates = false);
// Empties the tree and inserts every scale of the list in list order, then expands it.
void BuildTree(QTreeWidget &tree, const TScaleList &scales, const TScaleRecords &records, double weightFactor);

// Copies of the scales a command applies to, each holding its records: all scales with nothing
// selected, the scale or the scales below the one selected node, or with several selected every
// selected scale and the scales below every selected location (which become selected too).
TScaleList CollectScales(QTreeWidget &tree, const TScaleList &scales, const TScaleRecords &records);
// Copies of the scales at or below one node (all scales for nullptr).
TScaleList CollectScales(QTreeWidget &tree, QTreeWidgetItem *node, const TScaleList &scales,
                         const TScaleRecords &records);

} // namespace LocationTree

// The main window's tree: five columns, several nodes selectable, whole rows selected, nodes
// dragged onto location nodes, and a scale's description or a location's name renamed with F2
// (Escape or an empty name leaves the node as it was).
class LocationTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit LocationTreeWidget(QWidget *parent = nullptr);

    // Opens the name of the current scale or location node for editing; false for other nodes.
    bool renameCurrent();

    // A node may be dropped on a location node that is neither itself nor below it.
    static bool canDrop(const QTreeWidgetItem *dragged, const QTreeWidgetItem *target);
    // Moves `dragged` with everything below it under `target`.
    static void moveNode(QTreeWidgetItem *dragged, QTreeWidgetItem *target);

signals:
    // A node was moved by drag and drop; the scales below it take their new location.
    void nodeMoved(QTreeWidgetItem *node);
    // A node took a new name (its text already holds it; `previous` is the name it had).
    void nodeRenamed(QTreeWidgetItem *node, const QString &previous);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class RenameDelegate;
    void rename(QTreeWidgetItem *node, const QString &name);
    QTreeWidgetItem *dropTarget(const QDropEvent *event) const;
};

} // namespace pondra::gui
