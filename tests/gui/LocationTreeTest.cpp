/*
 * Builds LocationTreeWidget trees with LocationTree::BuildTree from scale lists and day records,
 * then reads them back to check where scales are placed, what their columns show, which scales a
 * selection collects, where a node may be dropped and what a real drop event does. The outline
 * helper flattens a tree into indented lines so a whole tree can be compared in one expectation,
 * and find picks a node by its exact text anywhere in the tree, so the node texts used with find
 * are kept unique within each test. The last test runs the full main window on a FarmFolder and
 * renames a scale and a location through F2, checking both the tree and the configuration file on
 * disk.
 */
#include "GuiTestSupport.h"
#include "gui/LocationTree.h"
#include "gui/MainFrm.h"
#include "model/IniFile.h"
#include "session/FarmSession.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::gui;
using test::scaleAt;

namespace {

// Both pens share the site "Farm" but differ in barn, so each gets its own barn branch under one
// site node.
const Location PenA{QStringLiteral("Farm"), QStringLiteral("Barn 1"), QStringLiteral("Room 1"), QStringLiteral("Pen A")};
const Location PenB{QStringLiteral("Farm"), QStringLiteral("Barn 2"), QStringLiteral("Room 1"), QStringLiteral("Pen B")};

// The tree as indented lines: "text" per node, two blanks per level.
QStringList outline(QTreeWidget &tree)
{
    QStringList lines;
    // A std::function is used because a lambda cannot call itself by name; each level adds two
    // blanks before the node's first-column text.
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
    // Returns nullptr when nothing matches, which the tests use both to assert a node exists and
    // to check that a renamed node is gone.
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

TEST(LocationTreeTest, BuildTreePlacesScalesByTheirLocation)
{
    TScaleList scales;
    // Five scales give four scale nodes: scales 1 and 2 merge into one "Feeder" node, scale 4 has
    // no site and hangs under the first top-level node, and scale 5 has only a site and shows
    // "Unknown" directly under it.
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
    // A scale with no location at all still gets a site node, named "Site".
    LocationTree::BuildTree(tree, scales, {}, 1.0);
    EXPECT_EQ(outline(tree), QStringList({"Site", "  Solo"}));
}

TEST(LocationTreeTest, ScaleColumnsShowTheLastDayInDisplayUnits)
{
    // With weight 1000 the record's median is 100.0 kg; the factor 2.2 passed to BuildTree shows
    // it as about 220.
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
    // Column 3 shows the record's DailyHitCount of 50, and column 4 the scale's inventory of 38,
    // not the record's 40.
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
    // Collects the numbers of the scales CollectScales returns, in order, for the current
    // selection.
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
    // Selecting the scale node of B1 returns a copy carrying both of scale 3's day records.
    EXPECT_EQ(one.at(0).Records.count(), 2);  // the copy holds its records

    // Several: the selected scale plus every scale below the selected location, selected visibly.
    find(tree, QStringLiteral("Barn 1"))->setSelected(true);
    // Adding Barn 1 to the selection pulls in scales 1 and 2 below it, and their nodes become
    // selected too.
    EXPECT_EQ(numbers(), QList<int>({1, 2, 3}));
    EXPECT_TRUE(find(tree, QStringLiteral("A2"))->isSelected());

    LocationTreeWidget empty;
    // An empty tree with no scales collects nothing.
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

    // canDrop takes the dragged node first and the target second.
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
    // The tree is sized and shown so that visualItemRect gives real row positions for the drop
    // events.
    tree.resize(600, 400);
    tree.show();
    LocationTree::BuildTree(tree, scales, {}, 1.0);
    QTreeWidgetItem *penA = find(tree, QStringLiteral("Pen A"));
    tree.setCurrentItem(penA);
    int moves = 0;
    // Counts nodeMoved emissions; a refused drop must emit none.
    QObject::connect(&tree, &LocationTreeWidget::nodeMoved, [&moves] { ++moves; });
    auto drop = [&](QTreeWidgetItem *target) { test::dropOn(tree, target); };
    const QStringList before = outline(tree);
    drop(find(tree, QStringLiteral("B1")));
    EXPECT_EQ(outline(tree), before);
    EXPECT_EQ(moves, 0);

    drop(find(tree, QStringLiteral("Barn 2")));
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(penA->parent()->text(0), QStringLiteral("Barn 2"));
    // Pen A is dropped straight under Barn 2, so scale A1's ancestors skip the room level and read
    // Farm, Barn 2, Pen A.
    EXPECT_EQ(LocationTree::ancestorTexts(find(tree, QStringLiteral("A1"))),
              QStringList({"Farm", "Barn 2", "Pen A"}));
}

namespace {

// F2 on the current node, `typed` into the editor, then `key` (Return keeps, Escape cancels).
// Returns the editor's length limit.
int renameWithF2(TMainFrm &frm, const QString &node, const QString &typed, Qt::Key key)
{
    LocationTreeWidget &tree = frm.tree();
    tree.setCurrentItem(find(tree, node));
    QTest::keyClick(&tree, Qt::Key_F2);
    QLineEdit *editor = nullptr;
    // The last visible line edit in the viewport is taken as the open editor; if F2 opened none,
    // -1 is returned.
    for (QLineEdit *open : tree.viewport()->findChildren<QLineEdit *>())
        if (open->isVisible())
            editor = open;  // editors closed before are hidden until they are deleted
    if (!editor)
        return -1;
    const int limit = editor->maxLength();
    // Selecting all makes the typed text replace the old name instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, key);
    // Processes pending events so the edit's effects have been delivered before the caller checks.
    QCoreApplication::processEvents();
    return limit;
}

} // namespace

TEST(LocationTreeTest, F2RenamesAScaleOrALocationAndEscapeLeavesItAsItWas)
{
    // Two scales, "Scale 1" at Pen 1 and "Scale 2" at Pen 2, both in the room "Room".
    test::FarmFolder farm(QString(), 2);
    test::ScriptedDialogs dialogs;
    TMainFrm frm(farm.settings(), CommandLine{});
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    // Reads the configuration file itself, proving a rename is written to disk and not only to
    // memory.
    const auto stored = [&](int number, const char *key) {
        return IniFile(farm.config()).readString(QStringLiteral("Scale %1").arg(number), QLatin1String(key));
    };

    // A scale: its description, saved in the configuration file at once.
    EXPECT_EQ(renameWithF2(frm, QStringLiteral("Scale 1"), QStringLiteral("  Finisher East "), Qt::Key_Return), 40);
    // The blanks around "  Finisher East " are trimmed before saving; the scale editor's limit is
    // 40 characters.
    EXPECT_EQ(stored(1, "Description"), QStringLiteral("Finisher East"));
    EXPECT_EQ(frm.state().scales.at(0).Description, QStringLiteral("Finisher East"));
    ASSERT_TRUE(find(frm.tree(), QStringLiteral("Finisher East")));

    // Escape, an empty name, and the description of a scale standing in the same place change nothing.
    renameWithF2(frm, QStringLiteral("Finisher East"), QStringLiteral("Other"), Qt::Key_Escape);
    renameWithF2(frm, QStringLiteral("Finisher East"), QStringLiteral("   "), Qt::Key_Return);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    frm.session().moveScales({{1, test::FarmFolder::penOf(1)}});
    renameWithF2(frm, QStringLiteral("Finisher East"), QStringLiteral("Scale 2"), Qt::Key_Return);
    EXPECT_EQ(dialogs.errors, QStringList({QStringLiteral("A scale named \"Scale 2\" already stands here.")}));
    EXPECT_TRUE(find(frm.tree(), QStringLiteral("Finisher East")));
    EXPECT_EQ(stored(1, "Description"), QStringLiteral("Finisher East"));

    // A location: every scale below takes the new name; the limit is a location's.
    EXPECT_EQ(renameWithF2(frm, QStringLiteral("Room"), QStringLiteral("Nursery"), Qt::Key_Return), 20);
    EXPECT_EQ(stored(1, "Room"), QStringLiteral("Nursery"));
    EXPECT_EQ(stored(2, "Room"), QStringLiteral("Nursery"));
    EXPECT_EQ(stored(2, "Pen"), QStringLiteral("Pen 1"));
    EXPECT_FALSE(find(frm.tree(), QStringLiteral("Room")));
}
