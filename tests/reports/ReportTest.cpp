/*
 * Tests of the report layer. scalesLine and shortenScalesLine pick the scales text shown in a
 * report frame. Report collects lines, row-by-row tables and images, and savePdf writes them to a
 * PDF. The PDF tests read the file back with the poppler helpers, so they check the printed text
 * and the embedded images rather than the exact layout. Each PDF test writes into its own
 * temporary folder.
 */
#include "PdfText.h"
#include "reports/Report.h"

#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "common/Error.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::reports;

TEST(ReportFrameTest, ScalesLineDropsTheTitleAndShortensPast82Characters)
{
    // The trailing blank survives into the shortened line, so the expectation below reads
    // "FromNorth Barn Pen 1 " with the blank before the m's.
    const QString a = QStringLiteral("North Barn Pen 1 ");  // ends with its own blank
    auto joined = [](int middle) {
        return QStringLiteral("First scale - ") + QString(middle, QLatin1Char('m')) + QStringLiteral(" - Last scale");
    };
    // "First scale - " is 14 characters and " - Last scale" is 13, so 55 m's give exactly 82
    // characters and 56 give 83, the first length that gets shortened.
    const QString exact = joined(55);
    const QString over = joined(56);
    ASSERT_EQ(exact.size(), 82);
    ASSERT_EQ(over.size(), 83);

    // A caption that starts with the title and " - " loses that prefix. If the rest is too long,
    // only its first and last " - " parts remain, joined by "From" and " to ". A caption that does
    // not start with the title, or that has no separator, stays as it is.
    struct Case { QString caption, title, expected; } cases[] = {
        {QStringLiteral("Animal Growth - ") + exact, QStringLiteral("Animal Growth"), exact},
        {QStringLiteral("Animal Growth - ") + over, QStringLiteral("Animal Growth"),
         QStringLiteral("FromFirst scale to Last scale")},
        {QStringLiteral("Daily Summary - Pen 4"), QStringLiteral("Daily Summary"), QStringLiteral("Pen 4")},
        {QStringLiteral("Pen 4 - Pen 5"), QStringLiteral("Daily Summary"), QStringLiteral("Pen 4 - Pen 5")},
        {QString(90, QLatin1Char('y')), QString(), QString(90, QLatin1Char('y'))},  // nothing to cut at
    };
    for (const Case &c : cases)
        EXPECT_EQ(scalesLine(c.caption, c.title), c.expected) << c.caption.toStdString();
    // The three parts ("North Barn Pen 1 " plus 70 m's, then "B", then "Cee") come to 97
    // characters, well past 82, and the middle part is dropped.
    EXPECT_EQ(shortenScalesLine(a + QString(70, QLatin1Char('m')) + QStringLiteral(" - B - Cee")),
              QStringLiteral("FromNorth Barn Pen 1 ") + QString(70, QLatin1Char('m')) + QStringLiteral(" to Cee"));
}

class ReportPdfTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString pdf() const { return dir.filePath(QStringLiteral("report.pdf")); }
    // Every page is expected to repeat these four values, with the date shown through shortDate.
    static ReportFrame frame()
    {
        return {QStringLiteral("Pondra"), QStringLiteral("Market Predictor"), QStringLiteral("North Pen 1 - South Pen 2"),
                QDate(2024, 3, 15)};
    }
};

TEST_F(ReportPdfTest, LongTableRunsOverPagesWithFrameAndHeadsOnEachPage)
{
    Report report(frame());
    report.addLine(QStringLiteral("Predictions based upon past 7 days growth rate"));
    // Records each row number the table callback is asked for.
    QList<int> asked;
    report.addTable({QStringLiteral("Date"), QStringLiteral("Weight"), QStringLiteral("Count")},
                    [&asked](int row, QStringList &cells) {
                        asked.append(row);
                        // Returning false ends the table. Row 151 is asked for but never printed,
                        // so 150 rows are printed, enough to fill at least three pages.
                        if (row > 150)
                            return false;
                        cells = {QStringLiteral("Row%1").arg(row), QString::number(row * 2), QString::number(row * 3)};
                        return true;
                    });
    report.addLine(QStringLiteral("After the table"));
    report.savePdf(pdf());

    // The table is asked for its rows one by one from 1 until it reports no more.
    ASSERT_EQ(asked.size(), 151);
    // Asking starts at row 1, not row 0.
    EXPECT_EQ(asked.first(), 1);
    EXPECT_EQ(asked.last(), 151);

    // pdfPages drops the empty piece after the last form feed, so each entry is a real page.
    const QStringList pages = test::pdfPages(pdf());
    ASSERT_GE(pages.size(), 3);
    for (const QString &page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("Pondra")));
        EXPECT_TRUE(page.contains(QStringLiteral("Market Predictor")));
        EXPECT_TRUE(page.contains(QStringLiteral("North Pen 1 - South Pen 2")));
        EXPECT_TRUE(page.contains(shortDate(DayNumber::fromDate(QDate(2024, 3, 15)))));
        // The column heads must repeat on each page the table runs over, with whatever spacing the
        // layout puts between them.
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("Date\\s+Weight\\s+Count")))) << page.toStdString();
    }
    const QString all = pages.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("Predictions based upon past 7 days growth rate")));
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("Row150\\s+300\\s+450"))));
    EXPECT_FALSE(all.contains(QStringLiteral("Row151")));
    // The line added after the table follows it onto the last page.
    EXPECT_TRUE(pages.last().contains(QStringLiteral("After the table")));
    // Every row is printed exactly once.
    for (int row : {1, 57, 99, 150})
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("\\bRow%1\\b").arg(row))), 1) << row;
}

TEST_F(ReportPdfTest, ChartImageIsPlacedOnThePage)
{
    QImage chart(600, 300, QImage::Format_RGB32);
    chart.fill(Qt::white);
    // A blue square on white gives the chart some real content.
    QPainter(&chart).fillRect(50, 50, 200, 200, Qt::blue);
    Report report(frame());
    report.addImage(chart);
    report.addLine(QStringLiteral("Bar Size: 5 lbs"));
    report.savePdf(pdf());
    const QString images = test::runPoppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf()});
    // pdfimages lists width and height in columns, so the chart must appear at its own 600 by 300
    // pixel size.
    EXPECT_TRUE(images.contains(QStringLiteral("600   300"))) << images.toStdString();
    EXPECT_TRUE(test::pdfText(pdf()).contains(QStringLiteral("Bar Size: 5 lbs")));
}

TEST_F(ReportPdfTest, UnwritablePdfIsAnErrorNamingTheFile)
{
    Report report(frame());
    // The folders "missing/folder" do not exist inside the temporary folder, so the file cannot be
    // created.
    const QString bad = dir.filePath(QStringLiteral("missing/folder/report.pdf"));
    try {
        report.savePdf(bad);
        // Reached only if savePdf returns without throwing.
        FAIL() << "no error";
    } catch (const Error &e) {
        // The error must name the full path that failed.
        EXPECT_TRUE(e.message().contains(bad));
    }
}
