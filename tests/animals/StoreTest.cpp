/*
 * Tests tag normalisation and the AnimalDatabase table store. The store tests check that the table
 * files are created on the data path and that reopening does not rewrite them. They also check
 * that repeated keys raise KeyViolationError naming the table, that feeder rows follow the
 * configured scales, that switching folders switches tables, and that one damaged table file is
 * reported while the rest still open. The AnimalTest fixture supplies the open database `db`, its
 * folder `dir` and the helpers `path` and `dump` used here.
 */
#include "AnimalFixture.h"

#include "animals/Tag.h"

#include <QFileInfo>

namespace pondra::test {

// normalizeTag trims surrounding spaces and left-pads with zeros to 15 characters. For example, "
// 982000123 " trims to 9 digits and gains six leading zeros. A 15-digit tag is kept as it is.
// isZeroTag is true for a null string, for "0" and for fifteen zeros alike.
TEST(TagTest, FillsAndRecognisesTags)
{
    struct Case {
        QString raw, stored;
        bool zero;
    };
    const QList<Case> cases = {
        {QStringLiteral("7"), QStringLiteral("000000000000007"), false},
        {QStringLiteral(" 982000123 "), QStringLiteral("000000982000123"), false},
        {QStringLiteral("982000123456789"), QStringLiteral("982000123456789"), false},
        {QStringLiteral("0"), QStringLiteral("000000000000000"), true},
        {QStringLiteral("000000000000000"), QStringLiteral("000000000000000"), true},
        {QString(), QStringLiteral("000000000000000"), true},
    };
    // The raw tag is streamed into each failure message so a failing case can be told apart.
    for (const Case &c : cases) {
        EXPECT_EQ(normalizeTag(c.raw), c.stored) << c.raw.toStdString();
        EXPECT_EQ(isZeroTag(c.raw), c.zero) << c.raw.toStdString();
    }
    // The default animal id is "_" followed by the normalised tag, so 1 + 15 = 16 characters.
    EXPECT_EQ(defaultAnimalId(QStringLiteral("7")), QStringLiteral("_000000000000007"));
    EXPECT_EQ(defaultAnimalId(QStringLiteral("7")).size(), 16);
}

TEST_F(AnimalTest, CreatesEveryTableOnceWithItsKeys)
{
    const QStringList files = {QStringLiteral("TAGTABLE.DB"), QStringLiteral("PIGTABLE.DB"),
                               QStringLiteral("EVENTLOG.DB"), QStringLiteral("Ranking.db"),
                               QStringLiteral("Hunfdr.db"), QStringLiteral("ErrorLog.DB")};
    for (const QString &file : files)
        EXPECT_TRUE(QFileInfo(path(file)).isFile()) << file.toStdString();
    // The staging file is not among the tables made at setup; it exists only while events are
    // staged.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("tmplog.db"))));

    // The unique "order" index on feeder, tag, date sits beside PigTable's primary key.
    const QStringList indexes = dump(db, QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list('PigTable', 'pigtable')"));
    // dump joins the columns of each row with "|", so "order|1" is the index named order with its
    // unique flag set.
    EXPECT_TRUE(indexes.contains(QStringLiteral("order|1"))) << indexes.join(',').toStdString();

    // A row is written first so the reopen below can show that the existing table survives.
    db.exec(QStringLiteral("INSERT INTO HunFdr (Feeder) VALUES (9)"), {}, QStringLiteral("HunFdr"));
    const QDateTime before = QFileInfo(path(QStringLiteral("Hunfdr.db"))).lastModified();
    // Reopening the same folder with the create flag set must leave the file count, the
    // modification time of Hunfdr.db and its one row unchanged. The create pass therefore does not
    // rewrite a table that is already there.
    db.CloseAnimalTables();
    db.SetAnimalDataPath(dir.path(), true);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), files.size());
    EXPECT_EQ(QFileInfo(path(QStringLiteral("Hunfdr.db"))).lastModified(), before);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM HunFdr"), {}, {}).toInt(), 1);
}

TEST_F(AnimalTest, RepeatedKeysAreKeyViolations)
{
    // The same tag and entry time inserted twice must collide in EventLog's key.
    const QString insertEvent = QStringLiteral("INSERT INTO EventLog VALUES (?, ?, 0, 0, 0, 0, 1, 0)");
    db.exec(insertEvent, {QStringLiteral("000000000000005"), 100}, QStringLiteral("EventLog"));
    EXPECT_THROW(db.exec(insertEvent, {QStringLiteral("000000000000005"), 100}, QStringLiteral("EventLog")),
                 KeyViolationError);

    const QString insertDay = QStringLiteral("INSERT INTO PigTable (feeder, date, tag) VALUES (?, ?, ?)");
    db.exec(insertDay, {1, QStringLiteral("2024-03-01"), QStringLiteral("5")}, QStringLiteral("PigTable"));
    try {
        db.exec(insertDay, {1, QStringLiteral("2024-03-01"), QStringLiteral("5")}, QStringLiteral("PigTable"));
        FAIL() << "a repeated daily row was accepted";
    } catch (const KeyViolationError &e) {
        // The table named in exec's third argument is the one the error reports.
        EXPECT_EQ(e.table(), QStringLiteral("PigTable"));
    }
    // Other failures are not key violations.
    EXPECT_THROW(
        {
            try {
                // The inner catch turns a key violation into a test failure, so only another
                // DatabaseError can satisfy the outer EXPECT_THROW.
                db.exec(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"), {}, QStringLiteral("NoSuchTable"));
            } catch (const KeyViolationError &) {
                FAIL() << "a missing table reported as a key violation";
            }
        },
        DatabaseError);
}

TEST_F(AnimalTest, SyncFeederRowsKeepsOneRowPerConfiguredScale)
{
    for (int feeder : {1, 2, 3, 4})
        db.exec(QStringLiteral("INSERT INTO HunFdr (Feeder, DPC) VALUES (?, 7.5)"), {feeder}, QStringLiteral("HunFdr"));
    // Feeders 3 and 4 are not in the list and are removed; 1 and 2 keep their DPC of 7.5; feeder 5
    // is added with a NULL DPC.
    db.SyncFeederRows({1, 2, 5});
    EXPECT_EQ(dump(db, QStringLiteral("SELECT Feeder, DPC FROM HunFdr ORDER BY Feeder")),
              (QStringList{QStringLiteral("1|7.5"), QStringLiteral("2|7.5"), QStringLiteral("5|NULL")}));
}

TEST_F(AnimalTest, PointingAtAnotherFolderReadsThatFoldersTables)
{
    db.exec(QStringLiteral("INSERT INTO HunFdr (Feeder) VALUES (1)"), {}, QStringLiteral("HunFdr"));
    QTemporaryDir other;
    // With the create flag set, the new folder gets its own fresh tables, and queries now read
    // them instead of the fixture's.
    db.SetAnimalDataPath(other.path(), true);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM HunFdr"), {}, {}).toInt(), 0);
    EXPECT_TRUE(QFileInfo(QDir(other.path()).filePath(QStringLiteral("PIGTABLE.DB"))).isFile());

    AnimalDatabase missing;
    // The create flag is off and the folder does not exist, so opening must throw rather than make
    // anything.
    missing.SetAnimalDataPath(path(QStringLiteral("no-such-folder")), false);
    EXPECT_THROW(missing.OpenAnimalTables(), DatabaseError);
}

TEST_F(AnimalTest, ATableFileThatIsNoDatabaseIsReportedAndTheOthersStillOpen)
{
    // The tables are closed before the file is overwritten with 4096 bytes of 'x'.
    db.CloseAnimalTables();
    writeAll(path(QStringLiteral("EVENTLOG.DB")), QByteArray(4096, 'x'));
    // OpenAnimalTables returns one problem text per table that failed; here only EventLog, and the
    // other tables are still queryable.
    const QStringList problems = db.OpenAnimalTables();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.first().contains(QLatin1String("EVENTLOG.DB"))) << problems.first().toStdString();
    EXPECT_NO_THROW(db.value(QStringLiteral("SELECT COUNT(*) FROM PigTable"), {}, {}));
}

} // namespace pondra::test
