/*
 * Tests IniFile. It reads a file into sections and keys when it is constructed and answers lookups
 * without regard to case. Writes and erasures are kept in memory, and the file changes only on
 * save. The tests cover merging of repeated sections, integer parsing, keeping line ends and
 * comments, skipping the write when nothing changed, errors that name the file and line, and
 * reading bytes that are not UTF-8.
 */
#include "model/IniFile.h"

#include "common/Error.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;

namespace {

// Each test gets a fresh temporary folder; path() names a file inside it, "config.ini" by default.
class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name = QStringLiteral("config.ini")) const { return dir.filePath(name); }
};

TEST_F(IniFileTest, LooksUpSectionsAndKeysIgnoringCaseAndKeepsTheirOrder)
{
    // The text mixes CRLF line ends, a blank line and a comment, and it repeats "Scale 2" in lower
    // case with a second Number key and a new key.
    test::writeAll(path(), "[Scale 2]\r\nNumber=2\r\nDescription = Pen A \r\n\r\n; note\r\n"
                           "[Feed 1]\r\nWeight=40\r\n[scale 2]\r\nNumber=9\r\nExtra=1\r\n");
    const IniFile ini(path());
    EXPECT_EQ(ini.sections(), (QStringList{"Scale 2", "Feed 1"}));  // a repeated section merges into the first
    // The merged section keeps the order in which keys first appear, so Extra, which comes from
    // the second copy, is last.
    EXPECT_EQ(ini.keys("SCALE 2"), (QStringList{"Number", "Description", "Extra"}));
    EXPECT_TRUE(ini.hasKey("scale 2", "NUMBER"));
    EXPECT_EQ(ini.readInteger("scale 2", "number", 0), 2);  // the first of a repeated key wins
    // Spaces around the value are trimmed: " Pen A " reads as "Pen A".
    EXPECT_EQ(ini.readString("Scale 2", "description"), "Pen A");
    EXPECT_EQ(ini.readString("Scale 2", "Missing", "dflt"), "dflt");
    // Section names match whole, so "Scale" does not find "Scale 2".
    EXPECT_FALSE(ini.hasSection("Scale"));
}

TEST_F(IniFileTest, ReadsIntegersAsTheProfileCallsDo)
{
    struct Case {
        const char *text;
        int expected;
    };
    // The cases cover a leading sign, digits read up to the first non-digit, no digits giving 0,
    // an empty value giving the default, trimmed spaces, and 4294967297 (2^32 + 1) wrapping to 1
    // in 32 bits.
    const Case cases[] = {{"12", 12}, {"-5", -5}, {"+3", 3}, {"12abc", 12}, {"abc", 0}, {"", 77},
                          {"  42  ", 42}, {"4294967297", 1}};
    for (const Case &c : cases) {
        test::writeAll(path(), QByteArray("[S]\nKey=") + c.text + "\n");
        EXPECT_EQ(IniFile(path()).readInteger("S", "Key", 77), c.expected) << c.text;
    }
    EXPECT_EQ(IniFile(path()).readInteger("S", "Other", 77), 77);
}

TEST_F(IniFileTest, WritesKeyValueLinesAndKeepsTheFileLineEnds)
{
    test::writeAll(path("crlf.ini"), "[A]\r\nX=1\r\n[B]\r\nY=2\r\n");
    {
        IniFile ini(path("crlf.ini"));
        ini.writeInteger("a", "x", 5);          // updated in place under its first spelling
        // W is written into section B, but B is erased next, so W never reaches the file.
        ini.writeFloat("B", "W", 100.0);
        ini.eraseSection("b");
        // The CR LF inside the value becomes two spaces, so the value stays on one line.
        ini.writeString("C", "Z", "two\r\nlines");
        ini.save();
    }
    // The saved text keeps the file's CRLF ends and puts a blank line before the new section C.
    EXPECT_EQ(test::readAll(path("crlf.ini")), "[A]\r\nX=5\r\n\r\n[C]\r\nZ=two  lines\r\n");

    // A file that does not exist starts empty, and with no line ends to copy it is written with
    // LF.
    IniFile fresh(path("new.ini"));
    fresh.writeString("Scale 1", "Site", "North");
    fresh.writeFloat("Scale 1", "Weight", 12.5);
    fresh.deleteKey("Scale 1", "site");
    fresh.save();
    // Site was deleted without regard to case, and 12.5 is written as "12.5".
    EXPECT_EQ(test::readAll(path("new.ini")), "[Scale 1]\nWeight=12.5\n");
}

TEST_F(IniFileTest, KeepsCommentsAndForeignSectionsAndWritesOnlyChanges)
{
    // The text has a comment before any section, a comment inside a section, a foreign section
    // with a line that has no '=', and a second "Scale 1".
    const QByteArray text = "; written by hand\n[Scale 1]\n; the east pen\nNumber=1\nSite=North\n\n"
                            "[Notes]\nanything goes\n[Scale 1]\nNumber=5\n";
    test::writeAll(path(), text);
    // The file's identity is taken now to prove later that the save did not rewrite the file.
    const quint64 before = test::fileIdentity(path());
    {
        IniFile ini(path());
        ini.writeInteger("Scale 1", "Number", 1);  // the same value: nothing changed
        ini.writeString("scale 1", "site", "North");
        // Deleting a missing key or a missing section does not count as a change.
        ini.deleteKey("Scale 1", "Missing");
        ini.eraseSection("Missing");
        EXPECT_FALSE(ini.changed());
        ini.save();
    }
    // With nothing changed, the save leaves the file itself untouched, not just its text.
    EXPECT_EQ(test::fileIdentity(path()), before);
    EXPECT_EQ(test::readAll(path()), text);

    IniFile ini(path());
    ini.writeString("Scale 1", "Site", "South");
    ini.writeString("Scale 1", "Barn", "B");
    ini.save();
    // Site is changed in place, and Barn is added after the last key of the first "Scale 1",
    // before its blank line; the rest stays byte for byte, including the second section's
    // Number=5.
    EXPECT_EQ(test::readAll(path()), QByteArray("; written by hand\n[Scale 1]\n; the east pen\nNumber=1\nSite=South\n"
                                                "Barn=B\n\n[Notes]\nanything goes\n[Scale 1]\nNumber=5\n"));
}

TEST_F(IniFileTest, AnOverlongLineIsAnErrorNamingFileAndLine)
{
    test::writeAll(path(), "[S]\nA=1\nB=" + QByteArray(70000, 'x') + "\n");
    try {
        IniFile damaged(path());
        FAIL() << "an overlong line was read";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(path())) << e.what();
        EXPECT_TRUE(e.message().contains("Line 3 ")) << e.what();
    }
}

TEST_F(IniFileTest, ReadsOlderFilesInTheWindowsCodePage)
{
    // These bytes are not valid UTF-8, so the expected text shows them read in the Windows code
    // page.
    test::writeAll(path(), "[S]\nDescription=Caf\xe9 \x80\n");
    EXPECT_EQ(IniFile(path()).readString("S", "Description"), QString::fromUtf8("Café €"));
}

TEST_F(IniFileTest, ErrorsNameTheFile)
{
    // A folder where the file should be cannot be read; a save into a missing folder fails.
    QDir(dir.path()).mkdir("folder.ini");
    try {
        // The error may come from the constructor or from save; the test accepts either.
        IniFile ini(path("folder.ini"));
        ini.save();
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(path("folder.ini"))) << e.what();
    }
    // A missing folder does not stop construction; only save fails.
    IniFile missing(path("no/such/folder.ini"));
    missing.writeInteger("S", "K", 1);
    EXPECT_THROW(missing.save(), Error);
}

} // namespace
