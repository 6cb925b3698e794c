// The program as a desktop citizen: Qt's own texts, the shown dates and numbers and the help follow
// the chosen language, and the print preview fits the screen.
#include "app/Gettext.h"
#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "analysis/GridText.h"
#include "common/NumberFormat.h"
#include "gui/HelpWindow.h"
#include "gui/ReportPreview.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace pondra;

namespace {

// Indexes passed to app::SelectLanguage.
constexpr int English = 0, Spanish = 1, German = 2, Japanese = 9, Russian = 12;

// Switches the language, then delivers the posted LanguageChange events at once so widgets have
// their new texts before the next check.
void selectLanguage(int language)
{
    ASSERT_TRUE(app::SelectLanguage(language));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

QString buttonText(const QMessageBox &box, QMessageBox::StandardButton which)
{
    // Drops the & of a mnemonic so texts compare whatever the accelerator letter.
    return box.button(which)->text().remove(QLatin1Char('&'));
}

} // namespace

TEST(DesktopCitizen, QtStandardButtonsFollowTheLanguage)
{
    selectLanguage(Spanish);
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Pondra"), QStringLiteral("?"),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        EXPECT_EQ(buttonText(box, QMessageBox::Save), QStringLiteral("Guardar"));
        EXPECT_EQ(buttonText(box, QMessageBox::Discard), QStringLiteral("Descartar"));
        EXPECT_EQ(buttonText(box, QMessageBox::Cancel), QStringLiteral("Cancelar"));
    }
    selectLanguage(English);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Pondra"), QStringLiteral("?"),
                    QMessageBox::Save | QMessageBox::Discard);
    EXPECT_EQ(buttonText(box, QMessageBox::Save), QStringLiteral("Save"));
    EXPECT_EQ(buttonText(box, QMessageBox::Discard), QStringLiteral("Discard"));
}

TEST(DesktopCitizen, ShownDatesAndNumbersFollowTheLanguage)
{
    const double day = DayNumber::fromDate(QDate(2026, 3, 9));
    selectLanguage(German);
    EXPECT_EQ(formats::number(44.8, 1), QStringLiteral("44,8"));
    analysis::TextTable table{{QStringLiteral("Weight")}, {{formats::number(44.8, 1)}}, {}};
    // The shown number takes the German comma, while the CSV text keeps the dot whatever the
    // language.
    EXPECT_EQ(analysis::csvText(table), QStringLiteral("Weight\r\n44.8\r\n"));
    // German short dates are day.month.two-digit year, and parseShortDate reads them back to the
    // same day number.
    EXPECT_EQ(shortDate(day), QStringLiteral("09.03.26"));
    EXPECT_EQ(parseShortDate(QStringLiteral("09.03.26")), day);
    // What files hold keeps the system's form whatever the language.
    EXPECT_EQ(fileDate(day), QLocale::system().toString(QDate(2026, 3, 9), QLocale::system().dateFormat(QLocale::ShortFormat)));
    selectLanguage(English);
    // English uses the system locale, so shown dates equal file dates.
    EXPECT_EQ(QLocale(), QLocale::system());
    EXPECT_EQ(shortDate(day), fileDate(day));
}

TEST(DesktopCitizen, PrintPreviewFitsTheScreen)
{
    const struct {
        QRect available;
        QSize expected;
    } cases[] = {
        {QRect(0, 0, 1920, 1160), QSize(900, 1000)},  // room enough: as wanted
        {QRect(0, 0, 1440, 900), QSize(900, 860)},    // a 900-pixel screen: shorter
        {QRect(0, 28, 800, 572), QSize(800, 532)},    // a small screen: narrower as well
    };
    // In each case the height stays within the available height less 40 (1160 - 40 leaves room for
    // 1000; 900 - 40 = 860; 572 - 40 = 532) and the width within the available width.
    for (const auto &c : cases)
        EXPECT_EQ(gui::previewSize(QSize(900, 1000), c.available), c.expected) << c.available.height();
}

namespace {

// Sets $PONDRA_HELP_DIR for one test.
class HelpFolder {
public:
    // Saves the variable's old value and sets the new one; the destructor writes the old value
    // back.
    explicit HelpFolder(const QString &folder) : m_before(qgetenv("PONDRA_HELP_DIR"))
    {
        qputenv("PONDRA_HELP_DIR", folder.toUtf8());
    }
    ~HelpFolder() { qputenv("PONDRA_HELP_DIR", m_before); }

private:
    QByteArray m_before;
};

void writeFile(const QString &fileName, const QString &text)
{
    // Missing parent folders are made first.
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// Opens the help as a child of owner and reads its browser's plain text; an empty string if no
// browser is found.
QString helpText(QWidget &owner)
{
    gui::HelpWindow::show(&owner);
    auto *browser = owner.findChild<QTextBrowser *>();
    return browser ? browser->toPlainText() : QString();
}

} // namespace

TEST(DesktopCitizen, HelpOpensInTheChosenLanguageWhereTranslated)
{
    QTemporaryDir share;
    writeFile(share.filePath(QStringLiteral("help/index.html")), QStringLiteral("<p>Contents</p>"));
    writeFile(share.filePath(QStringLiteral("help/de/index.html")), QStringLiteral("<p>Inhalt</p>"));
    // The variable stays set until the test ends.
    const HelpFolder help(share.filePath(QStringLiteral("help")));

    selectLanguage(German);
    // With German chosen the page comes from the de subfolder when it exists there.
    EXPECT_EQ(gui::HelpWindow::pageFile(QStringLiteral("index.html")), share.filePath(QStringLiteral("help/de/index.html")));
    {
        QWidget owner;
        EXPECT_EQ(helpText(owner), QStringLiteral("Inhalt"));
    }
    selectLanguage(Russian);  // no Russian help: English
    {
        QWidget owner;
        EXPECT_EQ(helpText(owner), QStringLiteral("Contents"));
    }
    selectLanguage(English);
    EXPECT_EQ(gui::HelpWindow::pageFile(QStringLiteral("index.html")), share.filePath(QStringLiteral("help/index.html")));
}

namespace {

// The source tree's path, fixed when the test is built.
const QDir sourceDir(QStringLiteral(PONDRA_TEST_SOURCE_DIR));

// Where a path relative to the installed help folder comes from in the sources: the pages from
// help/, the screenshots from docs/screens/.
QString sourceOf(const QString &helpPath)
{
    if (helpPath.startsWith(QLatin1String("screens/")))
        return sourceDir.filePath(QStringLiteral("docs/") + helpPath);
    return sourceDir.filePath(QStringLiteral("help/") + helpPath);
}

QString readText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool hasAnchor(const QString &page, const QString &anchor)
{
    // An id or a name attribute counts; a plain text search, so the attribute may sit on any tag.
    return page.contains(QStringLiteral("id=\"%1\"").arg(anchor)) || page.contains(QStringLiteral("name=\"%1\"").arg(anchor));
}

} // namespace

// Every page, English and translated, with every picture and link it points to.
TEST(DesktopCitizen, EveryHelpLinkAndPictureResolves)
{
    const QDir help(sourceDir.filePath(QStringLiteral("help")));
    QDirIterator pages(help.path(), {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    // Captures the double-quoted value of each src or href attribute.
    static const QRegularExpression reference(QStringLiteral("(?:src|href)=\"([^\"]+)\""));
    int checked = 0;
    while (pages.hasNext()) {
        const QString page = help.relativeFilePath(pages.next());
        const QString text = readText(help.filePath(page));
        for (auto match = reference.globalMatch(text); match.hasNext();) {
            const QString link = match.next().captured(1);
            if (link.contains(QLatin1Char(':')))
                continue;  // a web or mail address
            // Splits page.html#part into file and anchor; an empty file part means a link within
            // the same page.
            const QString file = link.section(QLatin1Char('#'), 0, 0);
            const QString anchor = link.section(QLatin1Char('#'), 1);
            // Resolved against the linking page's folder, so ../index.html from de/index.html
            // gives index.html.
            const QString target = file.isEmpty() ? page : QDir::cleanPath(QFileInfo(page).path() + QLatin1Char('/') + file);
            // A target outside the help folder ends the test here, before sourceOf is asked to map
            // it.
            ASSERT_FALSE(target.startsWith(QLatin1String(".."))) << page.toStdString() << ": " << link.toStdString();
            EXPECT_TRUE(QFileInfo::exists(sourceOf(target))) << page.toStdString() << ": " << link.toStdString();
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(hasAnchor(readText(sourceOf(target)), anchor)) << page.toStdString() << ": " << link.toStdString();
            }
            ++checked;
        }
    }
    // More than 50 links shows the walk found pages at all.
    EXPECT_GT(checked, 50);
    // The places the windows' Help buttons open.
    const QString index = readText(help.filePath(QStringLiteral("index.html")));
    for (const char *anchor : {"index", "activity", "remote-21x", "remote-22x"})
        EXPECT_TRUE(hasAnchor(index, QString::fromLatin1(anchor))) << anchor;
}

TEST(DesktopCitizen, EveryScreenshotIsShownInTheEnglishHelp)
{
    const QDir help(sourceDir.filePath(QStringLiteral("help")));
    QString pages;
    // entryList is not recursive, so only the top-level English pages are joined.
    for (const QString &page : help.entryList({QStringLiteral("*.html")}, QDir::Files))
        pages += readText(help.filePath(page));
    const QDir screens(sourceDir.filePath(QStringLiteral("docs/screens")));
    const QStringList shots = screens.entryList({QStringLiteral("*.png")}, QDir::Files);
    EXPECT_FALSE(shots.isEmpty());
    for (const QString &shot : shots)
        EXPECT_TRUE(pages.contains(QStringLiteral("\"screens/%1\"").arg(shot))) << shot.toStdString();
}
