#include "GuiTestSupport.h"
#include "gui/LocationTree.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::gui;
using test::scaleAt;

namespace {

const Location PenA{QStringLiteral("Farm"), QStringLiteral("Barn 1"), QStringLiteral("Room 1"), QStringLiteral("Pen A")};
const Location PenB{QStringLiteral("Farm"), QStringLiteral("Barn 2"), QStringLiteral("Room 1"), QStringLiteral("Pen B")};

// The tree as indented lines: "text" per node, two blanks per level.
QStringList outline(QTreeWidget &tree)
{
    QStringList lines;
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *node, int depth) {
        lines.append(QString(depth * 2, QLatin1Char(' ')) + node->text(0));
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return lines;
}

QTreeWidgetItem *find(QTreeWidget &tree, const QString &text)
{
    const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

TEST(LocationTreeTest, BuildTreePlacesScalesByTheirLocation)
{
    TScaleList scales;
    scales.append(scaleAt(1, QStringLiteral("Feeder"), PenA));
    scales.append(scaleAt(2, QStringLiteral("Feeder"), PenA));  // same description, same pen: one node
    scales.append(scaleAt(3, QStringLiteral("North"), PenB));
    scales.append(scaleAt(4, QStringLiteral("Loose"), {QString(), QStringLiteral("Barn 9"), QString(), QString()}));
    scales.append(scaleAt(5, QString(), {QStringLiteral("Other Farm"), QString(), QString(), QString()}));
    LocationTreeWidget tree;
    LocationTree::BuildTree(tree, scales, {}, 2.2);

    EXPECT_EQ(outline(tree), QStringList({
        "Farm", "  Barn 1", "    Room 1", "      Pen A", "        Feeder", "  Barn 2", "    Room 1", "      Pen B",
        "        North",
        "  Barn 9", "    Loose",           // an empty site hangs below the first top-level node
        "Other Farm", "  Unknown"}));      // an empty description reads "Unknown"
    EXPECT_EQ(LocationTree::scaleNodes(tree).size(), 4);
    EXPECT_EQ(tree.headerItem()->text(0), QStringLiteral("Location/Scale"));
    EXPECT_EQ(find(tree, QStringLiteral("Feeder"))->text(1), QStringLiteral("None"));  // no data yet
}

TEST(LocationTreeTest, EmptyTreeAndNoLocationGiveASiteNode)
{
    TScaleList scales;
    scales.append(scaleAt(7, QStringLiteral("Solo"), {}));
    LocationTreeWidget tree;
    LocationTree::BuildTree(tree, scales, {}, 1.0);
    EXPECT_EQ(outline(tree), QStringList({"Site", "  Solo"}));
}

TEST(LocationTreeTest, ScaleColumnsShowTheLastDayInDisplayUnits)
{
    const double day = 45000;
    TScale scale = scaleAt(1, QStringLiteral("Feeder"), PenA);
    scale.LastData = day;
    scale.Inventory = 38;
    TScaleList scales;
    scales.append(scale);
    TScaleRecords records;
    records.append(test::dayRecord(1, day, QStringLiteral("Feeder"), PenA, 1000));  // median 100.0 kg
    LocationTreeWidget tree;
    LocationTree::BuildTree(tree, scales, records, 2.2);
    QTreeWidgetItem *node = find(tree, QStringLiteral("Feeder"));
    ASSERT_TRUE(node);
    EXPECT_FALSE(node->text(1).isEmpty());
    EXPECT_NE(node->text(1), QStringLiteral("None"));
    EXPECT_NEAR(node->text(2).toDouble(), 220.0, 0.5);
    EXPECT_EQ(node->text(3), QStringLiteral("50"));
    EXPECT_EQ(node->text(4), QStringLiteral("38"));
}

TEST(LocationTreeTest, CollectScalesFollowsTheSelection)
{
    TScaleList scales;
    scales.append(scaleAt(1, QStringLiteral("A1"), PenA));
    scales.append(scaleAt(2, QStringLiteral("A2"), PenA));
    scales.append(scaleAt(3, QStringLiteral("B1"), PenB));
    TScaleRecords records;
    records.append(test::dayRecord(3, 45000, QStringLiteral("B1"), PenB));
    records.append(test::dayRecord(3, 45001, QStringLiteral("B1"), PenB));
    LocationTreeWidget tree;
    LocationTree::BuildTree(tree, scales, records, 1.0);
    auto numbers = [&] {
        QList<int> result;
        for (const TScale &s : LocationTree::CollectScales(tree, scales, records))
            result.append(s.Number);
        return result;
    };

    EXPECT_EQ(numbers(), QList<int>({1, 2, 3}));  // nothing selected: every scale
    find(tree, QStringLiteral("Pen A"))->setSelected(true);
    EXPECT_EQ(numbers(), QList<int>({1, 2}));  // one location: the scales below it
    tree.clearSelection();
    find(tree, QStringLiteral("B1"))->setSelected(true);
    const TScaleList one = LocationTree::CollectScales(tree, scales, records);
    ASSERT_EQ(one.count(), 1);
    EXPECT_EQ(one.at(0).Records.count(), 2);  // the copy holds its records

    // Several: the selected scale plus every scale below the selected location, selected visibly.
    find(tree, QStringLiteral("Barn 1"))->setSelected(true);
    EXPECT_EQ(numbers(), QList<int>({1, 2, 3}));
    EXPECT_TRUE(find(tree, QStringLiteral("A2"))->isSelected());

    LocationTreeWidget empty;
    EXPECT_EQ(LocationTree::CollectScales(empty, {}, {}).count(), 0);
}

TEST(LocationTreeTest, DropsOnlyOnLocationsOutsideTheDraggedSubtree)
{
    TScaleList scales;
    scales.append(scaleAt(1, QStringLiteral("A1"), PenA));
    scales.append(scaleAt(3, QStringLiteral("B1"), PenB));
    LocationTreeWidget tree;
    LocationTree::BuildTree(tree, scales, {}, 1.0);
    QTreeWidgetItem *penA = find(tree, QStringLiteral("Pen A"));
    QTreeWidgetItem *barn1 = find(tree, QStringLiteral("Barn 1"));
    QTreeWidgetItem *barn2 = find(tree, QStringLiteral("Barn 2"));
    QTreeWidgetItem *scaleB = find(tree, QStringLiteral("B1"));

    EXPECT_TRUE(LocationTreeWidget::canDrop(penA, barn2));
    EXPECT_FALSE(LocationTreeWidget::canDrop(penA, scaleB));  // scales take no drop
    EXPECT_FALSE(LocationTreeWidget::canDrop(barn1, barn1));  // not on itself
    EXPECT_FALSE(LocationTreeWidget::canDrop(barn1, penA));   // nor below itself
    EXPECT_FALSE(LocationTreeWidget::canDrop(nullptr, barn2));
}

TEST(LocationTreeTest, DropEventOnAScaleNodeChangesNothing)
{
    TScaleList scales;
    scales.append(scaleAt(1, QStringLiteral("A1"), PenA));
    scales.append(scaleAt(3, QStringLiteral("B1"), PenB));
    LocationTreeWidget tree;
    tree.resize(600, 400);
    tree.show();
    LocationTree::BuildTree(tree, scales, {}, 1.0);
    QTreeWidgetItem *penA = find(tree, QStringLiteral("Pen A"));
    tree.setCurrentItem(penA);
    int moves = 0;
    QObject::connect(&tree, &LocationTreeWidget::nodeMoved, [&moves] { ++moves; });
    auto drop = [&](QTreeWidgetItem *target) { test::dropOn(tree, target); };
    const QStringList before = outline(tree);
    drop(find(tree, QStringLiteral("B1")));
    EXPECT_EQ(outline(tree), before);
    EXPECT_EQ(moves, 0);

    drop(find(tree, QStringLiteral("Barn 2")));
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(penA->parent()->text(0), QStringLiteral("Barn 2"));
    EXPECT_EQ(LocationTree::ancestorTexts(find(tree, QStringLiteral("A1"))),
              QStringList({"Farm", "Barn 2", "Pen A"}));
}
