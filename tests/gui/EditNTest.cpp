/*
 * Drives a TEditN field with real key clicks and a synthetic focus loss to check how it filters
 * and reformats input for each edit type. The cases cover integer keys and range, padding and
 * precision on leaving, date and time completion, Escape, overwrite mode and a key that acts as
 * Tab. Each test builds a Form, which shows a window holding the field and a second line edit and
 * gives the field focus before any key is sent. A ScriptedDialogs object created first in each
 * test collects every message the field raises in its errors list, so no real message box opens.
 */
#include "GuiTestSupport.h"
#include "gui/controls/EditN.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::gui;

namespace {

// A field in a window with a second control to move the focus to.
struct Form {
    // processEvents delivers the pending show and focus events before the first key, so the field
    // has entered with an empty text; the Escape test later expects that text back.
    Form()
    {
        field = new TEditN(&window);
        other = new QLineEdit(&window);
        window.show();
        field->setFocus();
        QApplication::processEvents();
    }
    // Sends FocusOut straight to the field instead of moving the focus, so the field's leaving
    // step runs at once without depending on the window system; the real focus stays where it was.
    void leave()
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
    QWidget window;
    TEditN *field;
    QLineEdit *other;
};

// "1a2 -" loses the letter and the blank, and the minus lands in front of the digits, giving
// "-12".
TEST(EditN, IntegerKeysMinusAndRange)
{
    test::ScriptedDialogs dialogs;
    Form form;
    form.field->setEditType(TEditN::etInteger);
    QTest::keyClicks(form.field, QStringLiteral("1a2 -"));
    EXPECT_EQ(form.field->text(), QStringLiteral("-12"));  // the minus moves to the front
    EXPECT_EQ(form.field->valueInteger(), -12);
    QTest::keyClicks(form.field, QStringLiteral("-"));       // a second minus is refused
    EXPECT_EQ(form.field->text(), QStringLiteral("-12"));
    // Eleven characters is exactly the length of "-2147483647", a sign plus ten digits.
    EXPECT_EQ(form.field->maxLength(), 11);
    form.leave();
    EXPECT_EQ(form.field->text(), QStringLiteral("-12"));

    form.field->setMaxLength(32767);
    form.field->clear();
    // Eleven nines exceed 2147483647, so the range error is raised while typing, before any
    // leave(), and valueInteger reads 0.
    QTest::keyClicks(form.field, QStringLiteral("99999999999"));
    EXPECT_EQ(form.field->valueInteger(), 0);
    ASSERT_FALSE(dialogs.errors.isEmpty());
    EXPECT_EQ(dialogs.errors.first(), QStringLiteral("Range Max. : -2147483647 <-> 2147483647"));
}

TEST(EditN, PaddingAndPrecisionOnLeaving)
{
    test::ScriptedDialogs dialogs;
    // The expected float texts are built with the locale's decimal point, so the table holds on
    // any locale the test runs under.
    const QChar d = QLocale().decimalPoint().at(0);
    const struct {
        TEditN::EditType type;
        TEditN::EditAlign align;
        int length, precision;
        QString typed, shown;
    } cases[] = {
        {TEditN::etInteger, TEditN::etAlignValue, 5, 0, QStringLiteral("42"), QStringLiteral("00042")},
        {TEditN::etFloat, TEditN::etAlignNone, 0, 2, QStringLiteral("3"), QStringLiteral("3") + d + QStringLiteral("00")},
        {TEditN::etFloat, TEditN::etAlignNone, 0, 2, QStringLiteral("3.14159"), QStringLiteral("3") + d + QStringLiteral("14")},
        {TEditN::etString, TEditN::etAlignRight, 5, 0, QStringLiteral("ab"), QStringLiteral("   ab")},
        {TEditN::etString, TEditN::etAlignLeft, 5, 0, QStringLiteral("ab"), QStringLiteral("ab   ")},
        {TEditN::etString, TEditN::etAlignCenter, 6, 0, QStringLiteral("ab"), QStringLiteral("  ab  ")},
    };
    // Each row gets a fresh Form. For example, an integer aligned by value with length 5 turns
    // "42" into "00042", and a centred string of length 6 puts two blanks on each side of "ab".
    for (const auto &c : cases) {
        Form form;
        form.field->setEditType(c.type);
        form.field->setEditAlign(c.align);
        form.field->setEditLengthAlign(c.length);
        form.field->setEditPrecision(c.precision);
        QTest::keyClicks(form.field, c.typed);
        form.leave();
        EXPECT_EQ(form.field->text(), c.shown) << c.typed.toStdString();
    }
    // No row may raise a message.
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST(EditN, DateAndTimeCompletion)
{
    // With today set to 20 July 2005: no digits gives today; "5" sets only the day; "050305" reads
    // year 05 as 2005; "05037" reads a one-digit year 7 as 2007; "0503199" gives 2199; three
    // digits "053" read as day 05 and month 3.
    const QDate today(2005, 7, 20);
    const struct {
        QString digits, date;
    } dates[] = {
        {QString(), QStringLiteral("20/07/2005")},   {QStringLiteral("5"), QStringLiteral("05/07/2005")},
        {QStringLiteral("0503"), QStringLiteral("05/03/2005")}, {QStringLiteral("050305"), QStringLiteral("05/03/2005")},
        {QStringLiteral("05037"), QStringLiteral("05/03/2007")}, {QStringLiteral("0503199"), QStringLiteral("05/03/2199")},
        {QStringLiteral("05031999"), QStringLiteral("05/03/1999")}, {QStringLiteral("053"), QStringLiteral("05/03/2005")},
    };
    for (const auto &c : dates)
        EXPECT_EQ(TEditN::completeDate(c.digits, today, QLatin1Char('/')), c.date) << c.digits.toStdString();
    const QTime now(14, 7, 9);
    EXPECT_EQ(TEditN::completeTime(QStringLiteral("0930"), now, QLatin1Char(':'), false), QStringLiteral("09:30"));
    // "930" is split as hours 93 and minutes 00, not 9:30, because the hour always takes the first
    // two digits.
    EXPECT_EQ(TEditN::completeTime(QStringLiteral("930"), now, QLatin1Char(':'), false), QStringLiteral("93:00"));
    // The last flag adds seconds: "7" becomes "07:00:00", and an empty text takes every part from
    // now.
    EXPECT_EQ(TEditN::completeTime(QStringLiteral("7"), now, QLatin1Char(':'), true), QStringLiteral("07:00:00"));
    EXPECT_EQ(TEditN::completeTime(QStringLiteral("09305"), now, QLatin1Char(':'), true), QStringLiteral("09:30:05"));
    EXPECT_EQ(TEditN::completeTime(QString(), now, QLatin1Char(':'), true), QStringLiteral("14:07:09"));

    // In a field: 930 is 93:00, refused, and the field takes the time of now.
    test::ScriptedDialogs dialogs;
    Form form;
    form.field->setEditType(TEditN::etTime);
    QTest::keyClicks(form.field, QStringLiteral("9a30"));
    // The letter is refused while typing, so the field holds "930" before leaving.
    EXPECT_EQ(form.field->text(), QStringLiteral("930"));
    form.leave();
    EXPECT_EQ(dialogs.errors, QStringList({QStringLiteral("Time incorrect")}));
    // The hour and minute come from the clock, so only the seconds are compared.
    EXPECT_EQ(form.field->valueTime().second(), 0);
    Form date;
    date.field->setEditType(TEditN::etDate);
    QTest::keyClicks(date.field, QStringLiteral("3112"));
    date.leave();
    // "3112" gives day 31 and month 12 of the current year, so the expectation is built from
    // currentDate instead of a fixed year.
    EXPECT_EQ(date.field->valueDate(), QDate(QDate::currentDate().year(), 12, 31));
}

TEST(EditN, EscapeTabKeyCapitalsAndOverwrite)
{
    test::ScriptedDialogs dialogs;
    Form form;
    form.field->setFirstCharUpper(true);
    QTest::keyClicks(form.field, QStringLiteral("big pen (east"));
    // The first letter of each word is raised as it is typed, including after "(".
    EXPECT_EQ(form.field->text(), QStringLiteral("Big Pen (East"));
    QTest::keyClick(form.field, Qt::Key_Escape);
    EXPECT_EQ(form.field->text(), QString());  // the text it had on entering

    form.field->setText(QStringLiteral("abc"));
    form.field->setCursorPosition(0);
    // Insert toggles overwrite mode, so "X" typed at position 0 replaces the 'a' instead of
    // pushing it right.
    QTest::keyClick(form.field, Qt::Key_Insert);
    EXPECT_TRUE(form.field->overwriteMode());
    QTest::keyClicks(form.field, QStringLiteral("X"));
    EXPECT_EQ(form.field->text(), QStringLiteral("Xbc"));

    // Once '+' is the Tab key, typing it inserts nothing and moves the focus to the form's other
    // control.
    form.field->setEditKeyByTab(QLatin1Char('+'));
    QTest::keyClicks(form.field, QStringLiteral("+"));
    EXPECT_EQ(form.field->text(), QStringLiteral("Xbc"));
    EXPECT_TRUE(form.other->hasFocus());
}

} // namespace
