// The windows a user meets first show no English once another language is chosen: the main
// window's menus, tool bar, tree headings and status bar, the Options dialog and a question.
#include "GuiTestSupport.h"
#include "app/Gettext.h"
#include "gui/MainFrm.h"
#include "gui/LocationTree.h"
#include "gui/OptionsDialog.h"
#include "settings/AppSettings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::gui;

namespace {

constexpr int English = 0, German = 2, Japanese = 9, Russian = 12;

void selectLanguage(int language)
{
    ASSERT_TRUE(app::SelectLanguage(language));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// Every text of the window, each under a name saying where it stands, so a text still English
// after the switch can be named.
using Texts = QList<std::pair<QString, QString>>;

void addMenu(Texts &texts, const QString &where, const QList<QAction *> &actions)
{
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        const QString place = where + QStringLiteral(" › ") + action->text();
        texts.append({place, action->text()});
        if (action->menu())
            addMenu(texts, place, action->menu()->actions());
    }
}

Texts mainWindowTexts(TMainFrm &frm)
{
    Texts texts;
    addMenu(texts, QStringLiteral("menu"), frm.menuBar()->actions());
    for (QToolBar *bar : frm.findChildren<QToolBar *>())
        for (QAction *action : bar->actions())
            if (!action->isSeparator())
                texts.append({QStringLiteral("tool tip ") + action->toolTip(), action->toolTip()});
    const QTreeWidgetItem *header = frm.tree().headerItem();
    for (int column = 0; column < header->columnCount(); ++column)
        texts.append({QStringLiteral("tree heading %1").arg(column), header->text(column)});
    for (QLabel *label : frm.statusBar()->findChildren<QLabel *>())
        texts.append({QStringLiteral("status bar"), label->text()});
    return texts;
}

// The dialog's captions; the lists of names that are the same in every language (the languages
// in their own tongue, the serial ports) are left out.
Texts dialogTexts(OptionsDialog &dialog)
{
    Texts texts{{QStringLiteral("title"), dialog.windowTitle()}};
    for (QLabel *label : dialog.findChildren<QLabel *>())
        texts.append({QStringLiteral("label"), label->text()});
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        texts.append({QStringLiteral("button"), button->text()});
    for (QGroupBox *box : dialog.findChildren<QGroupBox *>())
        texts.append({QStringLiteral("group"), box->title()});
    for (QTabWidget *tabs : dialog.findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            texts.append({QStringLiteral("tab"), tabs->tabText(i)});
    for (QComboBox *list : dialog.findChildren<QComboBox *>())
        if (list != dialog.language() && list != dialog.portList())
            for (int i = 0; i < list->count(); ++i)
                texts.append({QStringLiteral("list entry"), list->itemText(i)});
    return texts;
}

// Records the real message box a question would show: its title, text and buttons.
class RecordedQuestions : public test::ScriptedDialogs {
public:
    Texts shown;
    QMessageBox::StandardButton question(QWidget *, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) override
    {
        QMessageBox box(QMessageBox::Question, title, text, buttons);
        shown.append({QStringLiteral("question title"), title});
        shown.append({QStringLiteral("question"), text});
        for (QAbstractButton *button : box.buttons())
            shown.append({QStringLiteral("question button"), button->text()});
        return QMessageBox::No;
    }
};

// The texts of `before` (English) that `after` still shows unchanged. Texts without a letter,
// file paths, the program's name, "OK" and the unit symbol "lbs" (Japanese and Russian write them so
// too) read the same in every language.
QStringList untranslated(const Texts &before, const Texts &after)
{
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    QStringList left;
    EXPECT_EQ(before.size(), after.size());
    for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i) {
        const QString &text = before[i].second;
        const bool neutral = !text.contains(letter) || text.startsWith(QLatin1Char('/')) || text == QLatin1String("Pondra")
                             || text == QLatin1String("OK") || text == QLatin1String("lbs");
        if (text == after[i].second && !neutral)
            left.append(before[i].first + QStringLiteral(": ") + text);
    }
    return left;
}

class LanguagesTest : public ::testing::TestWithParam<int> {
protected:
    test::FarmFolder farm;
    RecordedQuestions dialogs;

    void TearDown() override { selectLanguage(English); }

    // The question the main window asks before it deletes a scale.
    static void askDelete(TMainFrm &frm)
    {
        const auto found = frm.tree().findItems(QStringLiteral("Scale 1"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        frm.tree().setCurrentItem(found.first());
        frm.action(Command::Delete)->trigger();
    }
};

} // namespace

TEST_P(LanguagesTest, NoEnglishLeftInTheMainWindowOptionsAndAQuestion)
{
    TMainFrm frm(farm.settings(), CommandLine{});
    AppSettings settings;
    QSettings store(farm.dir.filePath(QStringLiteral("options.ini")), QSettings::IniFormat);
    OptionsDialog options(settings, store, false);
    askDelete(frm);
    const Texts english = mainWindowTexts(frm) + dialogTexts(options) + dialogs.shown;
    ASSERT_FALSE(english.isEmpty());

    dialogs.shown.clear();
    selectLanguage(GetParam());
    askDelete(frm);
    const Texts translated = mainWindowTexts(frm) + dialogTexts(options) + dialogs.shown;
    const QStringList left = untranslated(english, translated);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(JapaneseAndRussian, LanguagesTest, ::testing::Values(Japanese, Russian),
                         [](const auto &info) { return languageCode(info.param).toStdString(); });

TEST(Languages, TheTreeShowsWeightsWithTheLanguagesDecimalMark)
{
    test::ScriptedDialogs dialogs;
    test::FarmFolder farm;
    TScaleRecords records;
    records.append(test::dayRecord(1, 45000, QStringLiteral("Scale 1"), test::FarmFolder::penOf(1), 448));
    records.SaveToFile(farm.dataFile());
    TMainFrm frm(farm.settings(), CommandLine{});
    const auto found = frm.tree().findItems(QStringLiteral("Scale 1"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    const QString english = found.first()->text(2);
    ASSERT_TRUE(english.contains(QLatin1Char('.'))) << english.toStdString();
    selectLanguage(German);
    const QString german = frm.tree().findItems(QStringLiteral("Scale 1"), Qt::MatchExactly | Qt::MatchRecursive).first()->text(2);
    selectLanguage(English);
    EXPECT_EQ(german, QString(english).replace(QLatin1Char('.'), QLatin1Char(',')));
}
