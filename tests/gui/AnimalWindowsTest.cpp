/*
 * GUI tests for the animal windows, run against a farm whose data comes from a simulated scale
 * process. The AnimalFarm fixture points a farm folder at the simulator's device, starts a
 * FarmSession and waits for one automatic transfer to fill the animal database. Each test then
 * opens a window on that session, drives it through its public calls or keystrokes, and checks the
 * result with SQL counts taken before and after. Modal questions and text prompts are answered by
 * ScriptedDialogs, which also records what was asked and which errors were shown. craftAnimal adds
 * one animal with known figures so computed values can be checked exactly.
 */
#include "../comms/SimProcess.h"
#include "../reports/PdfPixels.h"
#include "GuiTestSupport.h"
#include "animals/AnimalDatabase.h"
#include "animals/Performance.h"
#include "animals/TestControl.h"
#include "common/DayNumber.h"
#include "gui/analysis/GrowthWindow.h"
#include "gui/animals/AnimalPerformanceWindow.h"
#include "gui/animals/AnimalList.h"
#include "gui/animals/EventLogWindow.h"
#include "gui/animals/FindAnimalDialog.h"
#include "gui/animals/TestControlWindow.h"
#include "session/FarmSession.h"
#include "transfer/AutomaticTransfer.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMap>
#include <QTimer>
#include <QPointer>
#include <qcustomplot.h>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::gui;

namespace {

// The simulator's visits land on yesterday, so date filters and crafted days are placed relative
// to it.
QDate yesterday() { return QDate::currentDate().addDays(-1); }

// Two tag-reading scales whose yesterday's visits a transfer has brought into the animal database.
class AnimalFarm : public ::testing::Test {
protected:
    // Tests read the database as soon as SetUp returns, so the transfer must have finished and
    // left events behind.
    void SetUp() override
    {
        session = std::make_unique<FarmSession>(farm.settings(), CommandLine{});
        session->start();
        // The spy exists before the transfer starts, so a transferFinished emitted early is still
        // caught; wait gives up after 60 s.
        QSignalSpy finished(session.get(), &FarmSession::transferFinished);
        ASSERT_NE(session->startTransfer(AutomaticTransferOptions(true, false)), nullptr);
        ASSERT_TRUE(finished.wait(60000));
        ASSERT_GT(count(QStringLiteral("SELECT COUNT(*) FROM EventLog")), 0);
    }
    AnimalDatabase &db() { return session->animals(); }
    int count(const QString &sql, const QVariantList &values = {})
    {
        // Returns the first column of the query's first row as an int, which suits the COUNT and
        // SUM queries used here.
        return db().value(sql, values, QStringLiteral("test")).toInt();
    }
    // Factor from kilograms to the shown unit: with pounds, a 2 kg/day gain is expected to read as
    // 4.400.
    double conv() const { return session->settings().WeightUnits == QStringLiteral("kg") ? 1.0 : 2.2; }
    // "Crafted" at scale 1: on-test weighed days 1, 3 and 6 of 100.0, 104.0 and 110.0 kg, 3 kg eaten
    // each day. Returns its first day.
    QDate craftAnimal()
    {
        // Rows at offsets 0, 2 and 5 are days 1, 3 and 6; weights are stored in tenths, so 1000 is
        // 100.0 kg.
        const QDate first = yesterday().addDays(-10);
        // The row is saved on scale 1.
        postTagRow(db(), std::nullopt, {1, QStringLiteral("4242"), QStringLiteral("Crafted"), first, {}, {}});
        const QList<QPair<int, int>> days{{0, 1000}, {2, 1040}, {5, 1100}};
        // Each row's 4 and 900 give the 12 visits and 2700 s (0:45:00) occupancy that the
        // performance test expects over three days.
        for (const auto &[offset, weight] : days)
            saveDailyRow(db(), std::nullopt,
                         {1, QStringLiteral("Crafted"), QStringLiteral("4242"), first.addDays(offset), 0, 4, 900, weight, 1});
        // Feed is set afterwards on every Crafted row at once; 3000 gives the 3 kg a day the
        // fixture comment states.
        db().exec(QStringLiteral("UPDATE PigTable SET consumed = 3000 WHERE animal = 'Crafted'"), {}, QStringLiteral("PigTable"));
        return first;
    }

    // Members are built in declaration order: the farm folder needs the simulator's device, and
    // SetUp needs both.
    test::SimProcess sim{{QStringLiteral("--scales"), QStringLiteral("1,2"), QStringLiteral("--visits"), QStringLiteral("30")}};
    test::FarmFolder farm{sim.device()};
    std::unique_ptr<FarmSession> session;
    // Tests fill answers and texts before a window asks, and read questionsAsked and errors
    // afterwards.
    test::ScriptedDialogs dialogs;
};

// Numbers and dates sort by value, not by their text; the filter keeps rows holding the typed text.
TEST(AnimalListTest, SortsByEachColumnsValueAndFiltersAsTheUserTypes)
{
    // Needs no farm: rows are set directly.
    AnimalList list;
    list.setHeads({QStringLiteral("Tag"), QStringLiteral("Date"), QStringLiteral("Weight")});
    const QDate jan(2026, 1, 1);
    auto row = [&](const char *tag, int day, double weight) {
        // Each row carries its shown texts and separate sort values (a QDate and a double), so
        // sorting never compares the texts.
        return AnimalListRow{{QLatin1String(tag), QStringLiteral("%1 Jan").arg(day), QString::number(weight, 'f', 1)},
                             {QLatin1String(tag), jan.addDays(day - 1), weight},
                             {}};
    };
    // As text, "100.2" would sort before "7.0" and "10 Jan" before "2 Jan"; the expected orders
    // below only hold when values are compared.
    list.setRows({row("12", 2, 99.5), row("3", 10, 100.2), row("120", 1, 7.0)});
    auto column = [&](int c) {
        QStringList texts;
        // shownRows gives model row indices in display order after sorting and filtering.
        for (int r : list.shownRows())
            texts << list.model().row(r).texts.at(c);
        return texts;
    };
    list.sortBy(2, Qt::AscendingOrder);
    EXPECT_EQ(column(2), (QStringList{QStringLiteral("7.0"), QStringLiteral("99.5"), QStringLiteral("100.2")}));
    list.sortBy(1, Qt::DescendingOrder);
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("10 Jan"), QStringLiteral("2 Jan"), QStringLiteral("1 Jan")}));
    list.filterEdit().setText(QStringLiteral("12"));
    // The list is still sorted by date descending, so "12" (2 Jan) comes before "120" (1 Jan); "3"
    // does not contain the typed text and drops out.
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("12"), QStringLiteral("120")}));
}

TEST_F(AnimalFarm, TestControlCarriesATagChangeIntoDailyRowsAndEventsAndMovesAnAnimal)
{
    // Shows the tag table of scale 1.
    TestControlWindow window(*session, 1, nullptr);
    ASSERT_FALSE(window.rows().isEmpty());
    // An empty text means no clashing mnemonics were reported.
    EXPECT_EQ(test::mnemonicClashes(window), QString());
    window.table().setCurrentRow(0);
    const TagRow old = window.rows().at(0);
    // Counted before the change, so the test can check that every daily row and event follows the
    // new tag.
    const int days = count(QStringLiteral("SELECT COUNT(*) FROM PigTable WHERE feeder = 1 AND tag = ?"), {old.tag});
    const int visits = count(QStringLiteral("SELECT COUNT(*) FROM EventLog WHERE \"Pen No\" = 1 AND \"Tag No\" = ?"), {old.tag});
    ASSERT_GT(days, 0);

    TagRow changed = old;
    changed.tag = QStringLiteral("555");
    changed.animal = QStringLiteral("Gilt 7");
    window.setPanel(changed);
    // One answer per question, in the order the two questions are asked.
    dialogs.answers = {QMessageBox::Ok, QMessageBox::Ok};  // tag changed, animal changed
    ASSERT_TRUE(window.post()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogs.questionsAsked, (QStringList{QStringLiteral("Tag number changed"), QStringLiteral("Animal number changed")}));
    // The stored tag is "555" padded with leading zeros to 15 digits.
    const QString tag = QStringLiteral("000000000000555");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PigTable WHERE feeder = 1 AND tag = ? AND animal = 'Gilt 7'"), {tag}), days);
    // No row on any scale keeps the old tag.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PigTable WHERE tag = ?"), {old.tag}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EventLog WHERE \"Pen No\" = 1 AND \"Tag No\" = ?"), {tag}), visits);

    // Another animal's id is refused and nothing changes.
    window.table().filterEdit().setText(QStringLiteral("555"));
    ASSERT_EQ(window.table().shownRows().size(), 1) << "the list filters as the user types";
    const int gilt = window.table().shownRows().at(0);
    window.table().filterEdit().clear();
    // Any row other than Gilt 7's serves to attempt a duplicate animal id.
    const int other = gilt == 0 ? 1 : 0;
    window.table().setCurrentRow(other);
    TagRow clash = window.rows().at(other);
    clash.animal = QStringLiteral("Gilt 7");
    window.setPanel(clash);
    dialogs.answers = {QMessageBox::Ok};
    EXPECT_FALSE(window.post());
    // value(0) yields an empty string if no error was shown, so the check fails instead of going
    // out of range.
    EXPECT_EQ(dialogs.errors.value(0), QStringLiteral("Animal already exists"));

    // Moving: a text that is no address changes nothing; an address moves the rows and events.
    window.table().setCurrentRow(gilt);
    // Each moveAnimal call takes one text: "x2" for the first call, "2" for the second.
    dialogs.texts = {QStringLiteral("x2"), QStringLiteral("2")};
    window.moveAnimal();
    // Error 0 is still "Animal already exists", so the move's error is the second one.
    EXPECT_TRUE(dialogs.errors.value(1).endsWith(QStringLiteral(" Invalid Feeder number"))) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PigTable WHERE feeder = 1 AND animal = 'Gilt 7'")), days);
    window.moveAnimal();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PigTable WHERE feeder = 2 AND animal = 'Gilt 7'")), days);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EventLog WHERE \"Pen No\" = 2 AND \"Tag No\" = ?"), {tag}), visits);
    // The window still lists scale 1, so the moved animal must be gone from it.
    for (const TagRow &row : window.rows())
        EXPECT_NE(row.tag, tag) << "the moved animal left the list";
}

TEST_F(AnimalFarm, AnimalPerformanceShowsACraftedAnimalsFiguresAndPrintsTheChosenSections)
{
    const QDate first = craftAnimal();

    AnimalPerformanceWindow window(*session, 1, nullptr);
    ASSERT_TRUE(window.showAnimal(QStringLiteral("Crafted")));
    const QLocale locale;
    // Days 1 through 6 inclusive make six days on test, though only three are recorded.
    EXPECT_EQ(window.figure(QStringLiteral("daysOnTest")), QStringLiteral("6"));
    EXPECT_EQ(window.figure(QStringLiteral("recordedDays")), QStringLiteral("3"));
    EXPECT_EQ(window.figure(QStringLiteral("totalVisits")), QStringLiteral("12"));
    EXPECT_EQ(window.figure(QStringLiteral("totalOccupancy")), QStringLiteral("0:45:00"));
    // The best-fit line through (1, 100), (3, 104), (6, 110) rises 2 kg a day.
    EXPECT_EQ(window.figure(QStringLiteral("adg")), locale.toString(2.0 * conv(), 'f', 3));
    EXPECT_EQ(window.figure(QStringLiteral("adfi")), locale.toString(3.0 * conv(), 'f', 3));
    // Feed conversion: 3 kg a day over the weighed gain of 10 kg in 6 days.
    EXPECT_EQ(window.figure(QStringLiteral("fcr")), locale.toString(1.8, 'f', 3));
    ASSERT_EQ(window.days().size(), 3);

    // Editing the newest day through the panel stores the weight in tenths of a kilogram and no feed.
    window.dailyTable().setCurrentRow(0);
    window.editRecord();
    // 50.0 is in the shown unit; stored tenths of a kilogram are 500 / conv(), so 500 in kilograms
    // or 227 in pounds.
    window.setPanelValues(first.addDays(5), 2, 120, 50.0, true);
    ASSERT_TRUE(window.postPanel());
    EXPECT_EQ(count(QStringLiteral("SELECT weight FROM PigTable WHERE animal = 'Crafted' AND date = ?"),
                    {first.addDays(5).toString(Qt::ISODate)}),
              qRound(500 / conv()));
    EXPECT_EQ(count(QStringLiteral("SELECT consumed FROM PigTable WHERE animal = 'Crafted' AND date = ?"),
                    {first.addDays(5).toString(Qt::ISODate)}),
              0);
    // Acts on the current row, which is still row 0.
    window.toggleRecord();
    EXPECT_EQ(window.days().at(0).onTest, 0);

    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("full.pdf"));
    // The second flag alone gives the daily list without the summary figures, as the second report
    // shows; the fifth is the shading flag the next test uses.
    window.report({true, true, false, false, true}).savePdf(full);
    const QString text = test::pdfText(full);
    for (const char *expected : {"Animal: Crafted", "Total Consumed:", "Feed Conversion:", "Days On Test:", "Occupancy"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    const QString dailyOnly = dir.filePath(QStringLiteral("daily.pdf"));
    window.report({false, true, false, false, false}).savePdf(dailyOnly);
    EXPECT_FALSE(test::pdfText(dailyOnly).contains(QLatin1String("Total Consumed:")));
    EXPECT_TRUE(test::pdfText(dailyOnly).contains(QLatin1String("Visits")));
}

// "Flag Offtest Records" prints the off-test days of the daily list, and only those, on silver.
TEST_F(AnimalFarm, ThePrintedDailyListShadesExactlyTheOffTestDays)
{
    const QDate first = craftAnimal();
    AnimalPerformanceWindow window(*session, 1, nullptr);
    ASSERT_TRUE(window.showAnimal(QStringLiteral("Crafted")));
    ASSERT_EQ(window.days().size(), 3);
    // Row 1 is the middle day, 104.0 kg.
    window.dailyTable().setCurrentRow(1);  // newest first: the third day
    ASSERT_EQ(window.days().at(1).date, first.addDays(2));
    window.toggleRecord();
    ASSERT_EQ(window.days().at(1).onTest, 0);

    // The background beside each day's weight, by the weight's text.
    auto backgrounds = [&](bool flag) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("daily.pdf"));
        window.report({false, true, false, false, flag}).savePdf(pdf);
        const QImage page = test::pdfPageImage(pdf, 1);
        QMap<QString, QColor> colours;
        for (const test::PdfWord &word : test::pdfWords(pdf)) {
            for (const DailyRow &day : window.days()) {
                // The weight is formatted the way the report prints it: tenths turned into the
                // shown unit with one decimal.
                const QString weight = QLocale().toString(day.weight / 10.0 * conv(), 'f', 1);
                if (word.page == 1 && word.text == weight)
                    colours.insert(weight, page.pixelColor(QPoint(qRound(word.box.right()) + 4, qRound(word.box.center().y()))));
            }
        }
        return colours;
    };
    const QString offDay = QLocale().toString(104.0 * conv(), 'f', 1);
    const QColor silver(0xc0, 0xc0, 0xc0);
    const QMap<QString, QColor> flagged = backgrounds(true);
    // Each of the three days' weights must be found exactly once.
    ASSERT_EQ(flagged.size(), 3);
    for (auto it = flagged.cbegin(); it != flagged.cend(); ++it)
        EXPECT_EQ(it.value(), it.key() == offDay ? silver : QColor(Qt::white)) << it.key().toStdString();
    for (const QColor &colour : backgrounds(false))
        EXPECT_EQ(colour, QColor(Qt::white)) << "no shading unless asked";
}

TEST_F(AnimalFarm, ZoomGrowthChartShowsTheAnimalOverItsScalesGrowthAndFollowsTheShownAnimal)
{
    const QDate first = craftAnimal();
    AnimalPerformanceWindow window(*session, 1, nullptr);
    ASSERT_TRUE(window.showAnimal(QStringLiteral("Crafted")));
    // Opens a growth chart for the shown animal.
    window.zoomGrowthChart();
    QPointer<GrowthWindow> growth = window.growthWindow();
    ASSERT_NE(growth, nullptr);
    EXPECT_TRUE(growth->isVisible());
    // Selects the scale at the animal's address.
    EXPECT_EQ(growth->selection().numbers(), QList<int>{1}) << "the scale at the animal's address";
    auto graph = [&](const char *name) { return qobject_cast<QCPGraph *>(growth->chart()->series(QLatin1String(name))); };
    auto checkLine = [&] {
        ASSERT_NE(graph("IDPt"), nullptr);
        EXPECT_EQ(graph("IDPt")->data()->size(), 3);
        QCPGraph *line = graph("AnimalLine");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->name(), QStringLiteral("Animal Crafted"));
        // The animal's own line: 100 kg on its first day, 110 kg on its last.
        EXPECT_DOUBLE_EQ(line->data()->at(0)->key, DayNumber::fromDate(first));
        EXPECT_NEAR(line->data()->at(0)->value, 100 * conv(), 1e-6);
        EXPECT_NEAR(line->data()->at(1)->value, 110 * conv(), 1e-6);
    };
    checkLine();
    growth->reload();
    checkLine();  // a redraw of the growth chart keeps the animal on it

    // Showing another animal moves the growth chart to it; a second zoom replaces the window.
    const AnimalId other = performanceAnimals(db(), 1).last();
    ASSERT_NE(other.animal, QStringLiteral("Crafted"));
    ASSERT_TRUE(window.showAnimal(other.animal));
    EXPECT_EQ(graph("IDPt")->name(), QStringLiteral("ID ") + other.animal);
    // The IDPt series now holds one point per day of the newly shown animal.
    EXPECT_EQ(graph("IDPt")->data()->size(), window.days().size());
    window.zoomGrowthChart();
    // The replaced window is only destroyed once deferred deletes run, so they are flushed before
    // the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(growth.isNull());
    EXPECT_NE(window.growthWindow(), nullptr);
}

TEST_F(AnimalFarm, FindListsTheTagTablesAnimalsAndShowsTheOneChosenByKeyboard)
{
    craftAnimal();
    AnimalPerformanceWindow window(*session, 1, nullptr);
    // The window must be shown and active for Ctrl+F to reach it.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(window.showAnimal(performanceAnimals(db(), 1).last().animal));
    ASSERT_NE(window.figure(QStringLiteral("animal")), QStringLiteral("Crafted"));
    // Works the modal Find dialog once it is up: notes the scales it lists, types, presses `key`.
    QStringList listed;
    auto answerFind = [&](const QString &typed, Qt::Key key) {
        // keyClick and findAnimal block while the modal dialog runs, so this zero-delay timer does
        // its work inside the dialog's event loop. typed and key are copied because the timer
        // fires after answerFind returns.
        QTimer::singleShot(0, [&listed, typed, key] {
            auto *dialog = qobject_cast<FindAnimalDialog *>(QApplication::activeModalWidget());
            // A failed assertion only leaves this lambda, and the dialog then stays open.
            ASSERT_NE(dialog, nullptr);
            listed.clear();
            for (int row : dialog->list().shownRows())
                listed << dialog->list().model().row(row).texts.at(0);
            // The dialog's focus starts in its filter box, so typing narrows the list at once.
            QWidget *typedInto = dialog->focusWidget();
            EXPECT_EQ(typedInto, &dialog->list().filterEdit());
            // Without a focus widget nothing can be typed; rejecting ends the modal loop so the
            // test does not hang.
            if (!typedInto) {
                dialog->reject();
                return;
            }
            QTest::keyClicks(typedInto, typed);
            QTest::keyClick(typedInto, key);
            // Closing the dialog here lets the blocked call return even after a failure.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the key left the Find dialog open";
                dialog->reject();
            }
        });
    };
    // Counts a scale's tag table entries that have an animal id.
    const QString named = QStringLiteral("SELECT COUNT(*) FROM TagTable WHERE feeder = ? AND animal <> ''");

    // Ctrl+F on scale 1 lists its animals only; typing part of an id and Enter shows that animal.
    answerFind(QStringLiteral("rafte"), Qt::Key_Return);
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    // Column 0 is the scale number: every listed entry must be on scale 1, and all of that scale's
    // named animals must be listed.
    EXPECT_EQ(listed.count(QStringLiteral("1")), count(named, {1}));
    EXPECT_EQ(listed.size(), count(named, {1}));
    EXPECT_EQ(window.figure(QStringLiteral("animal")), QStringLiteral("Crafted"));

    // Without scale selection it lists every scale's animals; Escape keeps the shown animal.
    window.findChild<QCheckBox *>(QStringLiteral("scaleSelection"))->setChecked(false);
    // Escape closes the dialog without choosing, so the shown animal stays.
    answerFind(QStringLiteral("_"), Qt::Key_Escape);
    window.findAnimal();
    // Makes sure scale 2 has named animals, so the next check cannot pass on zero.
    EXPECT_GT(count(named, {2}), 0);
    EXPECT_EQ(listed.count(QStringLiteral("2")), count(named, {2}));
    EXPECT_EQ(window.figure(QStringLiteral("animal")), QStringLiteral("Crafted"));

    // An animal of another scale is found there.
    const AnimalId other = performanceAnimals(db(), 2).at(0);
    answerFind(other.animal, Qt::Key_Return);
    window.findAnimal();
    EXPECT_EQ(window.figure(QStringLiteral("animal")), other.animal);
    // Choosing another scale's animal switches the window to that scale's days.
    EXPECT_EQ(window.days().value(0).feeder, 2);
}

TEST_F(AnimalFarm, TheEventViewerListsADaysEventsOfOneAnimal)
{
    // No crafted animal: row 0 is a day the transfer wrote.
    AnimalPerformanceWindow performance(*session, 1, nullptr);
    ASSERT_FALSE(performance.days().isEmpty());
    performance.dailyTable().setCurrentRow(0);
    const DailyRow day = performance.days().at(0);
    // Opens the event viewer zoomed to the current day's animal.
    performance.zoomEvents();
    EventLogWindow *events = EventLogWindow::instance();
    ASSERT_NE(events, nullptr);
    ASSERT_TRUE(EventLogWindow::zoomed());
    EXPECT_EQ(events->events().size(), day.visits);
    for (const LoggedEvent &event : events->events()) {
        EXPECT_EQ(event.visit.tag, day.tag);
        EXPECT_EQ(event.visit.penNo, 1);
        // Entry times are in scale seconds; turned into a day number and then a date, they must
        // fall on the chosen day.
        EXPECT_EQ(DayNumber::toDate(DayNumber::fromScaleSeconds(event.visit.entryTime)), day.date);
    }
    // Deleted so the next open makes a fresh, unzoomed instance.
    delete events;

    CommandContext context{*session, nullptr, ScaleSelection({2}), 2};
    EventLogWindow::open(context);
    events = EventLogWindow::instance();
    ASSERT_NE(events, nullptr);
    EXPECT_FALSE(EventLogWindow::zoomed());
    // All of scale 2's events are from yesterday, so this filter keeps every one of them.
    events->setDateFilter(true, yesterday());
    EXPECT_EQ(events->events().size(), count(QStringLiteral("SELECT COUNT(*) FROM EventLog WHERE \"Pen No\" = 2")));
    events->setDateFilter(true, yesterday().addDays(-1));
    EXPECT_TRUE(events->events().isEmpty());

    // Several selected events go at once after one question naming how many; the daily rows stay.
    events->setDateFilter(false, yesterday());
    const QList<LoggedEvent> listed = events->events();
    // Rows 0, 2 and 3 are deleted and row 1 is kept, so four rows are needed.
    ASSERT_GE(listed.size(), 4);
    const QString visits = QStringLiteral("SELECT SUM(visits) FROM PigTable WHERE feeder = 2");
    const int daily = count(visits);
    events->table().selectRows({0, 2, 3});
    // No must leave every event in place.
    dialogs.answers = {QMessageBox::No};
    events->deleteEvent();
    EXPECT_EQ(dialogs.questionsAsked, QStringList{QStringLiteral("Delete the 3 selected events?")});
    EXPECT_EQ(events->events().size(), listed.size());
    events->table().selectRows({0, 2, 3});
    dialogs.answers = {QMessageBox::Yes};
    // The Delete key only reaches the table while the window is active and its view has focus.
    events->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(events));
    events->table().view().setFocus();
    QTest::keyClick(&events->table().view(), Qt::Key_Delete);
    EXPECT_EQ(dialogs.questionsAsked.size(), 2) << "the Delete key asks the same question";
    EXPECT_EQ(events->events().size(), listed.size() - 3);
    // Rows are matched by pen, tag and entry time: only row 1 must still be stored.
    for (int row : {0, 1, 2, 3}) {
        const VisitEvent &v = listed.at(row).visit;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EventLog WHERE \"Pen No\" = 2 AND \"Tag No\" = ? AND \"Entry Time\" = ?"),
                        {v.tag, double(v.entryTime)}),
                  row == 1 ? 1 : 0);
    }
    // Deleting events leaves the daily visit totals unchanged.
    EXPECT_EQ(count(visits), daily);
    delete events;
}

} // namespace
