// The program as a desktop citizen: Qt's own texts and the shown dates and numbers follow the
// chosen language, and the print preview fits the screen.
#include "app/Gettext.h"
#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "gui/ReportPreview.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

using namespace pondra;

namespace {

constexpr int English = 0, Spanish = 1, German = 2;

void selectLanguage(int language)
{
    ASSERT_TRUE(app::SelectLanguage(language));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

QString buttonText(const QMessageBox &box, QMessageBox::StandardButton which)
{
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
    EXPECT_EQ(QLocale().toString(44.8, 'f', 1), QStringLiteral("44,8"));
    EXPECT_EQ(shortDate(day), QStringLiteral("09.03.26"));
    EXPECT_EQ(parseShortDate(QStringLiteral("09.03.26")), day);
    // What files hold keeps the system's form whatever the language.
    EXPECT_EQ(fileDate(day), QLocale::system().toString(QDate(2026, 3, 9), QLocale::system().dateFormat(QLocale::ShortFormat)));
    selectLanguage(English);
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
    for (const auto &c : cases)
        EXPECT_EQ(gui::previewSize(QSize(900, 1000), c.available), c.expected) << c.available.height();
}
