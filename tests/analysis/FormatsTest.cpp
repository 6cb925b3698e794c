/*
 * Checks formatting of numbers, dates and times in formats. Displayed numbers follow the default
 * QLocale, while fixed forms and exported tables keep a dot. It also checks the rounding helpers
 * in numeric and the tab and CSV table writers. DisplayLocale switches the default locale for one
 * scope and then restores it, so one case's locale does not carry into the next.
 */
#include "analysis/Formats.h"
#include "analysis/GridText.h"
#include "analysis/Numeric.h"
#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "common/Error.h"

#include <QLocale>
#include <QTemporaryDir>

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace pondra;

TEST(Formats, NumbersRoundHalfAwayFromZeroAtTheirDecimals)
{
    // A width above zero pads on the left with spaces, so 0.5 at width 5 gives two spaces before
    // "0.5".
    struct Case {
        double value;
        int decimals, width;
        const char *text;
    } cases[] = {
        {12.25, 1, 0, "12.3"},   // "##0.0"
        {0.125, 2, 0, "0.13"},   // "0.00"
        {2.5, 0, 0, "3"},        // "##0"
        {-2.5, 0, 0, "-3"},
        {-0.04, 1, 0, "0.0"},    // never "-0.0"
        {5.0, 1, 3, "5.0"},      // "%3.1f"
        {0.5, 1, 5, "  0.5"},
        {1.0 / 3.0, 2, 0, "0.33"},  // "%f"
    };
    for (const Case &c : cases)
        EXPECT_EQ(formats::number(c.value, c.decimals, c.width), QString::fromUtf8(c.text)) << c.value;
}

namespace {
// Switches the display locale as choosing a language does, for one test.
class DisplayLocale {
public:
    // m_before is built before the constructor body runs, so it holds the default that was in
    // force before the switch.
    explicit DisplayLocale(const char *name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    // This runs at the end of each loop pass, so every case starts from the earlier default.
    ~DisplayLocale() { QLocale::setDefault(m_before); }

private:
    QLocale m_before;
};
} // namespace

TEST(Formats, ShownNumbersFollowTheDisplayLocaleAndFilesKeepTheFixedForm)
{
    struct Case {
        const char *locale;
        double value;
        int decimals, width;
        const char *shown, *fixed;
    } cases[] = {
        {"de_DE", 44.8, 1, 0, "44,8", "44.8"},
        {"fr_FR", 1234.5, 1, 0, "1234,5", "1234.5"},  // no digit grouping in a table cell
        {"sv_SE", -2.5, 1, 5, " \u22122,5", " -2.5"},  // Swedish writes a true minus sign
        {"ja_JP", 44.8, 2, 0, "44.80", "44.80"},
        {"ru_RU", 7.0, 0, 0, "7", "7"},
    };
    for (const Case &c : cases) {
        const DisplayLocale locale(c.locale);
        const QString shown = formats::number(c.value, c.decimals, c.width);
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.locale;
        EXPECT_EQ(formats::fixedNumber(c.value, c.decimals, c.width), QString::fromUtf8(c.fixed)) << c.locale;
        // fixedForm turns a shown text back into the fixed form, so text shown in the locale can
        // be written to files.
        EXPECT_EQ(formats::fixedForm(shown), QString::fromUtf8(c.fixed)) << c.locale;
    }

    // A German table exports "44.8"; its dates and texts with a comma stay as they are.
    const DisplayLocale german("de_DE");
    analysis::TextTable table;
    table.header = {QStringLiteral("Datum"), QStringLiteral("Gewicht"), QStringLiteral("Bucht")};
    table.rows = {{QStringLiteral("13.12.26"), formats::number(44.8, 1), QStringLiteral("1,5 m")}};
    EXPECT_EQ(table.rows[0][1], QStringLiteral("44,8"));
    // csvText writes the shown number back in fixed form and quotes only the cell with a comma.
    // gridText quotes the header cells and leaves the data cells bare.
    EXPECT_EQ(analysis::csvText(table), QStringLiteral("Datum,Gewicht,Bucht\r\n13.12.26,44.8,\"1,5 m\"\r\n"));
    EXPECT_EQ(analysis::gridText(table), QStringLiteral("\"Datum\"\t\"Gewicht\"\t\"Bucht\"\n13.12.26\t44.8\t1,5 m\n"));
}

TEST(Formats, DateTimesTakeTheClockFromTheFraction)
{
    const double day = DayNumber::fromDate(QDate(2024, 3, 31));  // a summer-time change in Europe
    // 15/144 of a day is 150 minutes, giving 02:30, and 143/144 is 1430 minutes, giving 23:50. The
    // clock comes from the fraction alone, even on a day when local clocks skip an hour.
    EXPECT_EQ(formats::time(day + 15.0 / 144), QStringLiteral("02:30"));
    EXPECT_EQ(formats::time(day + 143.0 / 144), QStringLiteral("23:50"));
    EXPECT_EQ(formats::dateTime(day + 15.0 / 144), shortDate(day) + QStringLiteral(" 02:30"));
    // 0.6 of a day is 14.4 hours, and dateHour shows only the whole hour, 14:00.
    EXPECT_EQ(formats::dateHour(day + 0.6), shortDate(day) + QStringLiteral(" 14:00"));
    EXPECT_EQ(formats::date(1e300), QString());  // an extrapolated line's day far off the calendar
}

TEST(Numeric, TruncationSnapsDecimalArithmeticAndHalvesGoToEven)
{
    // 1595 / 2.2 is exactly 725 in decimal arithmetic, and truncation must not drop it to 724
    // through binary rounding.
    EXPECT_EQ(numeric::truncateToInt((160 * 10.0 - 5.0) / 2.2), 725);
    // Truncation goes toward zero, so -49.5 gives -49.
    EXPECT_EQ(numeric::truncateToInt(-49.5), -49);
    EXPECT_EQ(numeric::truncateToInt(-50.0), -50);
    // Halves go to the even neighbour (2.5 to 2, 3.5 to 4, 12.5 to 12, 37.5 to 38), and other
    // values round to the nearest.
    struct Case {
        qint64 numerator, denominator, rounded;
    } cases[] = {{250, 100, 2}, {350, 100, 4}, {251, 100, 3}, {249, 100, 2}, {100, 8, 12}, {300, 8, 38}};
    for (const Case &c : cases)
        EXPECT_EQ(numeric::divideHalfEven(c.numerator, c.denominator), c.rounded) << c.numerator << "/" << c.denominator;
}

TEST(GridText, QuotesTheHeaderAndLeavesEmptyTablesEmpty)
{
    analysis::TextTable table;
    table.header = {QStringLiteral("Date "), QStringLiteral("Total")};
    // A table with a header but no rows gives empty text.
    EXPECT_EQ(analysis::gridText(table), QString());
    table.rows.append({QString(), QStringLiteral("3")});
    EXPECT_EQ(analysis::gridText(table), QString()) << "a blank first data cell gives no text";
    table.rows = {{QStringLiteral("01/03/2024"), QStringLiteral("3")}, {QStringLiteral("02/03/2024"), QStringLiteral("4")}};
    EXPECT_EQ(analysis::gridText(table),
              QStringLiteral("\"Date \"\t\"Total\"\n01/03/2024\t3\n02/03/2024\t4\n"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.txt"));
    // The saved file holds exactly the table's gridText, and a path inside a missing folder throws
    // Error.
    analysis::saveGridText(table, path);
    EXPECT_EQ(QString::fromUtf8(pondra::test::readAll(path)), analysis::gridText(table));
    EXPECT_THROW(analysis::saveGridText(table, dir.filePath(QStringLiteral("missing/table.txt"))), Error);
}

TEST(GridText, CsvQuotesOnlyTheCellsThatNeedIt)
{
    analysis::TextTable table;
    table.header = {QStringLiteral("Date "), QStringLiteral("Temp. (°F)")};
    table.rows = {{QStringLiteral("1/3/2024"), QStringLiteral("68")},
                  {QStringLiteral("Pen 1, North"), QStringLiteral("say \"hi\"")},
                  {QStringLiteral("two\nlines"), QString()}};
    // Quoted cells double any inner quotes, and a newline in a cell stays inside the quotes. The
    // header "Date " is quoted while "Temp. (°F)" is not. Lines end with CR LF.
    const QString expected = QStringLiteral("\"Date \",Temp. (°F)\r\n"
                                            "1/3/2024,68\r\n"
                                            "\"Pen 1, North\",\"say \"\"hi\"\"\"\r\n"
                                            "\"two\nlines\",\r\n");
    EXPECT_EQ(analysis::csvText(table), expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.csv"));
    analysis::saveCsv(table, path);
    // The file holds the UTF-8 bytes of csvText and nothing else.
    EXPECT_EQ(pondra::test::readAll(path), expected.toUtf8());
    try {
        analysis::saveCsv(table, dir.filePath(QStringLiteral("missing/table.csv")));
        ADD_FAILURE() << "an unwritable file must fail";
    } catch (const Error &error) {
        // The error message names the path that failed.
        EXPECT_TRUE(error.message().contains(QStringLiteral("missing/table.csv"))) << error.message().toStdString();
    }
}
