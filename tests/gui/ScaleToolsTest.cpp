// The scale windows against the simulator through a pseudo-terminal: the remote panel reads and
// writes numbered functions, the activity window follows the platform, the test tool logs frames.
#include "../comms/SimProcess.h"
#include "GuiTestSupport.h"
#include "comms/Activity.h"
#include "comms/ConnectionManager.h"
#include "comms/RemoteFunctions.h"
#include "gui/framework/CommandRegistry.h"
#include "gui/scale/ActivityWindow.h"
#include "gui/scale/CommTestWindow.h"
#include "gui/scale/FunctionKeys.h"
#include "gui/scale/RemotePanel.h"
#include "gui/scale/ScaleExchange.h"
#include "gui/scale/ValueEntry.h"
#include "session/FarmSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QDateEdit>
#include <QTableWidget>
#include <QTimeEdit>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::gui;

namespace {

bool waitFor(const std::function<bool()> &condition, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Until the window's exchanges, and those their results start, have ended.
void settle(ScaleExchange &exchange)
{
    for (int quiet = 0; quiet < 5;) {
        ASSERT_TRUE(waitFor([&] { return !exchange.isBusy(); }));
        QApplication::processEvents();
        quiet = exchange.isBusy() ? 0 : quiet + 1;
    }
}

// Scale 1 is a 22x controller, scale 2 a 21x one, on the farm's direct cable.
class ScaleTools : public ::testing::Test {
protected:
    explicit ScaleTools(QStringList extra = {})
            : sim(QStringList{QStringLiteral("--scales"), QStringLiteral("1,2"), QStringLiteral("--versions"),
                              QStringLiteral("1=V2.22,2=V2.19")}
                  + extra),
              farm(sim.device())
    {
        session = std::make_unique<FarmSession>(farm.settings(), CommandLine{});
        session->start();
    }
    test::SimProcess sim;
    test::FarmFolder farm;
    std::unique_ptr<FarmSession> session;
    test::ScriptedDialogs dialogs;
};

class LiveScale : public ScaleTools {
protected:
    LiveScale() : ScaleTools({QStringLiteral("--visit-seconds"), QStringLiteral("2")}) {}
};

QString shown(RemotePanel &panel, int function) { return panel.keys(function)->shownValue(function); }

void press(RemotePanel &panel, int function)
{
    panel.keys(function)->key(function)->click();
    settle(panel.exchange());
}

} // namespace

TEST_F(ScaleTools, RemotePanelKeyReadsThenWritesItsFunction)
{
    auto *panel = new RemotePanel(*session, 1, nullptr);
    panel->show();
    panel->start();
    settle(panel->exchange());
    ASSERT_TRUE(session->scales().link().Connected);
    EXPECT_EQ(panel->versionNum(), 222);
    EXPECT_EQ(panel->pages().tabText(panel->pages().count() - 1), QStringLiteral("Detail Functions"));
    EXPECT_EQ(panel->statusBar().findChildren<QLabel *>().at(2)->text(), QStringLiteral("Market Mode"));

    constexpr int TriggerValue = 139;
    press(*panel, TriggerValue);
    const QString before = shown(*panel, TriggerValue);
    EXPECT_FALSE(before.isEmpty());
    // A value typed and then a different key: that key reads, nothing is written.
    panel->entry().field()->setValue(9);
    EXPECT_TRUE(panel->entry().isNewValue());
    press(*panel, 24);
    EXPECT_FALSE(shown(*panel, 24).isEmpty());
    press(*panel, TriggerValue);
    EXPECT_EQ(shown(*panel, TriggerValue), before);

    // Read, then the same key with a new value writes it; a plain read gives it back.
    panel->entry().field()->setValue(9);
    press(*panel, TriggerValue);
    EXPECT_FALSE(panel->entry().isNewValue());
    EXPECT_EQ(shown(*panel, TriggerValue), QStringLiteral("9"));
    press(*panel, TriggerValue);
    EXPECT_EQ(shown(*panel, TriggerValue), QStringLiteral("9"));

    // Out of the function's range: refused before sending, naming the range.
    panel->entry().field()->setValue(300);
    press(*panel, TriggerValue);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("from 0 to 100")))
        << dialogs.errors.first().toStdString();
    panel->entry().setNewValue(false);
    press(*panel, TriggerValue);
    EXPECT_EQ(shown(*panel, TriggerValue), QStringLiteral("9"));

    // A tenth-unit function shows one decimal.
    press(*panel, 14);
    EXPECT_TRUE(shown(*panel, 14).contains(QLatin1Char('.')));
    panel->close();
    EXPECT_FALSE(session->scales().link().Connected); // a direct link closes with the panel
}

TEST_F(ScaleTools, RemotePanelOfAn219ScaleHasTheEighteenKeys)
{
    // The two scales share the cable: the open connection is already this scale's, so nothing is asked.
    ASSERT_EQ(session->connectScale(1), QString());
    auto *panel = new RemotePanel(*session, 2, nullptr);
    panel->show();
    panel->start();
    settle(panel->exchange());
    EXPECT_TRUE(dialogs.questionsAsked.isEmpty());
    EXPECT_EQ(panel->versionNum(), 219);
    ASSERT_EQ(panel->pages().count(), 1);
    EXPECT_EQ(panel->pages().tabText(0), QStringLiteral("Version 21x"));
    for (int key = 1; key <= 18; ++key)
        EXPECT_NE(panel->keys(key), nullptr) << key;
    EXPECT_EQ(panel->keys(139), nullptr);
    press(*panel, 1);
    EXPECT_FALSE(shown(*panel, 1).isEmpty());
    panel->close();
}

TEST(RemoteFunctions, RangesNamesAndDisplay)
{
    // Only the group averages are tenths; every other function shows the scale's whole number.
    const struct {
        int function;
        const char *shown;
    } cases[] = {{12, "83.6"}, {14, "83.6"}, {16, "83.6"}, {33, "836"}, {1, "836"}, {31, "836"}, {139, "836"}};
    for (const auto &c : cases)
        EXPECT_EQ(RemoteFunctions::display(c.function, 836), QLatin1String(c.shown)) << c.function;
    EXPECT_EQ(RemoteFunctions::display(14, 257), QStringLiteral("25.7"));
    EXPECT_EQ(RemoteFunctions::display(17, 1234), QStringLiteral("0"));
    EXPECT_EQ(RemoteFunctions::display(24, 65535), QStringLiteral("65535"));
    EXPECT_FALSE(RemoteFunctions::refusal(24, 120));
    EXPECT_TRUE(RemoteFunctions::refusal(24, 10000));
    EXPECT_TRUE(RemoteFunctions::refusal(31, 0xFFFF)); // would read, never write
    EXPECT_EQ(RemoteFunctions::name(145), QStringLiteral("Group 1 - Current Day Inventory"));
}

TEST(Activity, StatusBitsLampsAndWeights)
{
    EXPECT_EQ(Activity::alertText(0x60), QStringLiteral("Idle Alert/Proximity Switch Fail"));
    EXPECT_EQ(Activity::alertText(0x30), QString());
    TScaleStatus status = Activity::noData();
    status.EntryTime = 1700000000;
    status.EventDuration = 90;
    status.LoggedWeight = 1000;
    status.Head.DivertGateState = 1;
    const Activity::Shown shown = Activity::show(status, 2.2);
    EXPECT_EQ(shown.animalWeight, QStringLiteral(" 220.0"));
    // 1700000000 is 22:13:20 on the scale's clock; the visit left 90 seconds later.
    EXPECT_TRUE(shown.entry.endsWith(QStringLiteral(" 22:13:20"))) << shown.entry.toStdString();
    EXPECT_TRUE(shown.exit.endsWith(QStringLiteral(" 22:14:50"))) << shown.exit.toStdString();
    EXPECT_EQ(shown.sort, Activity::Lamp::Green);
    EXPECT_EQ(shown.noSort, Activity::Lamp::Red);
    EXPECT_EQ(Activity::show(Activity::noData(), 1.0).sort, Activity::Lamp::Red);
}

TEST_F(LiveScale, ActivityShowsTheVisitTheScaleChangedAndStopsWhenHidden)
{
    auto *window = new ActivityWindow(*session, 1, nullptr);
    window->show();
    window->start();
    EXPECT_TRUE(window->isPolling());
    QLineEdit *entry = window->field("entry");
    QLineEdit *tag = window->field("tag");
    ASSERT_TRUE(waitFor([&] { return tag->text() != QStringLiteral("000000000000000"); }));
    const QString first = entry->text();
    // The feeder information and the status follow the same platform.
    const ScaleHandle scale = session->connection().scaleHandle(session->scales().at(0));
    const quint16 weighedBefore = scale.run(GetFeederInfo).NumberEvents;
    const quint32 enteredBefore = scale.run(GetStatus).Value;
    // The next animal steps on within a few seconds: another visit between two polls.
    ASSERT_TRUE(waitFor([&] { return entry->text() != first; }));
    EXPECT_EQ(tag->text().length(), 15);
    EXPECT_GT(scale.run(GetStatus).Value, enteredBefore);
    // The animal on the platform then leaves and counts as weighed.
    EXPECT_TRUE(waitFor([&] { return scale.run(GetFeederInfo).NumberEvents > weighedBefore; }, 6000));

    EXPECT_EQ(ActivityWindow::current(), window);
    CommandContext again{*session, nullptr, ScaleSelection({1}), 1};
    (*CommandRegistry::instance().find(gui::Command::Activity))(again);
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Activity Form already displayed")});
    window->hide();
    EXPECT_FALSE(window->isPolling());
    window->show();
    EXPECT_TRUE(window->isPolling());
    window->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ActivityWindow::current(), nullptr);
}

TEST_F(ScaleTools, ActivityLampsWidenToTheirLongestText)
{
    auto *window = new ActivityWindow(*session, 1, nullptr);
    window->show();
    const test::OneTextTranslator longer(ActivityWindow::staticMetaObject.className(), "No Sort",
                                         QStringLiteral("Keine Sortierung in dieser Runde"));
    QApplication::processEvents();
    QLabel *noSort = window->lamp("noSort");
    ASSERT_EQ(noSort->text(), QStringLiteral("Keine Sortierung in dieser Runde"));
    for (const char *name : {"entrance", "noSort", "sort"}) {
        QLabel *lamp = window->lamp(name);
        EXPECT_GE(lamp->contentsRect().width(), noSort->fontMetrics().horizontalAdvance(noSort->text())) << name;
    }
    window->close();
}

TEST_F(ScaleTools, TestToolSendsARawFrameAndLogsBothWays)
{
    auto *tool = new CommTestWindow(*session, nullptr);
    tool->show();
    for (QTabWidget *pages : tool->findChildren<QTabWidget *>())
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            EXPECT_EQ(test::mnemonicClashes(*tool), QString()) << pages->tabText(page).toStdString();
        }
    ASSERT_EQ(tool->openLink(), QString());
    tool->rawCommand().setText(QStringLiteral("37")); // the version
    tool->button(QStringLiteral("sendRaw"))->click();
    settle(tool->exchange());
    ASSERT_TRUE(waitFor([&] { return tool->frameLog().count() >= 2; }));
    EXPECT_TRUE(tool->frameLog().item(0)->text().endsWith(QStringLiteral("> 80 25 00 A5")))
        << tool->frameLog().item(0)->text().toStdString();
    const QString reply = tool->frameLog().item(1)->text();
    EXPECT_TRUE(reply.contains(QStringLiteral("< 00 25 05 56 32 2E 32 32"))) << reply.toStdString();
    EXPECT_EQ(tool->output().item(0)->text(), QStringLiteral("Reply: 56 32 2E 32 32"));

    // A decoded command, and the log saved with its time stamps.
    tool->button(QStringLiteral("getVersion"))->click();
    settle(tool->exchange());
    EXPECT_EQ(tool->output().item(2)->text(), QStringLiteral("V2.22"));
    const QString log = farm.dir.filePath(QStringLiteral("frames.txt"));
    EXPECT_EQ(tool->saveFrameLog(log), QString());
    QFile saved(log);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(saved.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), tool->frameLog().count());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} > 80 25 00 A5$"))
                    .match(lines.first())
                    .hasMatch());

    // The recover count goes with the event log request, and the field returns to 0.
    auto *recover = tool->findChild<QSpinBox *>(QStringLiteral("recover"));
    recover->setValue(5);
    tool->button(QStringLiteral("eventLog"))->click();
    settle(tool->exchange());
    EXPECT_EQ(recover->value(), 0);
    ASSERT_TRUE(waitFor([&] {
        return tool->frameLog().findItems(QStringLiteral("> 80 26 02 00 05 "), Qt::MatchContains).size() == 1;
    }));

    // A mark animal added, then asked for by its index: its tag and range counts are filled in.
    const QString markTag = QStringLiteral("982000123456789");
    tool->markTag().setText(markTag);
    tool->button(QStringLiteral("addMark"))->click();
    settle(tool->exchange());
    tool->markTag().clear();
    tool->button(QStringLiteral("infoMark"))->click();
    settle(tool->exchange());
    EXPECT_EQ(tool->markTag().text(), markTag);
    QStringList counts;
    for (int i = 0; i < tool->markCounts().columnCount(); ++i)
        counts << QStringLiteral("Range Count %1: %2").arg(i + 1).arg(tool->markCounts().item(0, i)->text());
    const int last = tool->output().count() - 2;  // a blank line follows each answer
    EXPECT_EQ(tool->output().item(last - 4)->text(), QStringLiteral("Tag: ") + markTag);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tool->output().item(last - 3 + i)->text(), counts[i]);

    // The clock pickers show now when the window activates and on a double click.
    const QDate past(2001, 2, 3);
    tool->clockDate().setDate(past);
    QEvent activation(QEvent::ActivationChange);
    QApplication::setActiveWindow(tool);
    QApplication::sendEvent(tool, &activation);
    EXPECT_EQ(tool->clockDate().date(), QDate::currentDate());
    tool->clockDate().setDate(past);
    tool->clockTime().setTime(QTime(1, 2, 3));
    QTest::mouseDClick(tool->clockDate().findChild<QLineEdit *>(), Qt::LeftButton);
    EXPECT_EQ(tool->clockDate().date(), QDate::currentDate());
    EXPECT_LT(std::abs(tool->clockTime().time().secsTo(QTime::currentTime())), 5);

    // The modem port takes the line from the protocol link, and gives it back.
    tool->modemPort().setChecked(true);
    EXPECT_FALSE(tool->hasLink());
    EXPECT_TRUE(tool->isModemPortOpen());
    tool->modemPort().setChecked(false);
    EXPECT_TRUE(tool->hasLink());
    EXPECT_FALSE(tool->isModemPortOpen());

    // A payload that is not hexadecimal is refused without sending.
    tool->rawPayload().setText(QStringLiteral("0G"));
    const int logged = tool->frameLog().count();
    tool->button(QStringLiteral("sendRaw"))->click();
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(tool->frameLog().count(), logged);
    tool->close();
}
