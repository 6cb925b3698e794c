/*
 * Exercises the scale windows against a serial-line simulator: transfers, scale properties, the
 * scale list editor, the start-up transfer and the controller status overview. Each test builds a
 * throwaway farm folder, often opens it as a session through SimFarm, scripts the message-box
 * answers with ScriptedDialogs and drives the window directly. Because scale work finishes
 * asynchronously, tests pump the event loop with waitFor until a state flips or a signal caught by
 * QSignalSpy arrives. Results are checked both on screen and in the files written to the farm
 * folder.
 */
#include "../comms/SimProcess.h"
#include "../reports/PdfText.h"
#include "GuiTestSupport.h"
#include "common/DayNumber.h"
#include "gui/MainFrm.h"
#include "gui/framework/SettingsEditorPage.h"
#include "common/DateFormat.h"
#include "gui/scale/ControllerStatusWindow.h"
#include "gui/scale/ScaleListEditor.h"
#include "gui/scale/ScalePropertiesWindow.h"
#include "gui/scale/TransferDataWindow.h"
#include "gui/scale/TransferStatus.h"
#include "gui/controls/EditN.h"
#include "model/IniFile.h"
#include "settings/AppSettings.h"
#include "session/FarmSession.h"
#include "session/SessionTransfer.h"
#include "transfer/TransferFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QToolButton>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::gui;

namespace {

// Day number one less than today's whole day; transferred records are expected to be stamped with
// this day.
double yesterday() { return DayNumber::wholeDay(DayNumber::today()) - 1; }

// A farm folder of `scales` scales on the simulator's line, opened as a session.
class SimFarm : public test::FarmFolder {
public:
    SimFarm(const QString &device, int scales, const QString &weightUnits = QStringLiteral("kgs"))
        : FarmFolder(device, scales)
    {
        // The QSettings object is a temporary, so it is destroyed and its value written out before
        // the next line creates the session that reads the file.
        QSettings(settingsFile(), QSettings::IniFormat).setValue(QStringLiteral("WeightUnits"), weightUnits);
        session = std::make_unique<FarmSession>(settings(), CommandLine{});
        session->start();
    }
    // Owned here so the session lives as long as the farm folder it was opened on.
    std::unique_ptr<FarmSession> session;
};

// Pumps events in slices of at most 20 ms until done() holds or the deadline passes, 60 seconds by
// default. done() is asked once more after the loop, so a condition that turns true just as time
// runs out still counts as success.
template <class Done> bool waitFor(Done done, int ms = 60000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Reloads the data file from disk rather than asking the session, so the check sees only what was
// actually saved. An index of 0 or more means scale `number` has a record for yesterday.
bool hasRecord(const QString &file, int number)
{
    TScaleRecords saved;
    saved.LoadFromFile(file);
    return saved.IndexOfScaleDay(number, yesterday()) >= 0;
}

TEST(TransferDataWindow, TwoScalesOneFailingThenTheRepeatQuestion)
{
    // Scale 2 never answers the water read: its run fails at that step.
    test::SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1,2"), QStringLiteral("--silent"), QStringLiteral("2:48")});
    // Two scales on the farm match the two the simulator answers for.
    SimFarm farm(sim.device(), 2);
    test::ScriptedDialogs dialogs;
    TransferDataWindow window(*farm.session, ScaleSelection(), nullptr);
    ASSERT_EQ(window.scaleList()->count(), 2);
    EXPECT_EQ(test::mnemonicClashes(window), QString());
    // Filled from inside the wait below, because the stage text changes while the run is going and
    // is only visible between event slices.
    QStringList stages;
    window.start();
    ASSERT_TRUE(window.isRunning());
    EXPECT_FALSE(window.startButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] {
        // Blank texts and repeats are skipped, so each caption shown is kept once, in the order it
        // first appeared.
        if (!window.stageText().trimmed().isEmpty() && !stages.contains(window.stageText()))
            stages << window.stageText();
        return !window.isRunning();
    }));
    // The progress named the scale and the step's caption as it went.
    EXPECT_TRUE(stages.join(QLatin1Char('|')).contains(QStringLiteral("Scale 2 of 2: Scale 2\nReading water data")))
        << stages.join(QLatin1Char('|')).toStdString();

    // Joins the summary rows into one text, so each check below does not depend on which row holds
    // its line.
    QStringList summary;
    for (int row = 0; row < window.summary()->count(); ++row)
        summary << window.summary()->item(row)->text();
    const QString text = summary.join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("Transfer: 1 of 2 scales"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Scale 1 - Scale 1: transferred"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Scale 2 - Scale 2: failed: Reading water data failed"))) << text.toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    // Scale 1's record was saved even though scale 2 failed later in the same run.
    EXPECT_TRUE(hasRecord(farm.dataFile(), 1));
    EXPECT_FALSE(hasRecord(farm.dataFile(), 2));
    EXPECT_TRUE(window.startButton()->isEnabled());

    // Scale 1 has yesterday's data now: the question comes, answered on the window's thread;
    // Cancel skips it.
    dialogs.answers = {QMessageBox::Cancel};
    window.start();
    ASSERT_TRUE(waitFor([&] { return !window.isRunning(); }));
    EXPECT_EQ(dialogs.questionsAsked,
              QStringList({QStringLiteral("Scale 1 - Scale 1\nData already transferred for today, repeat?")}));
    // After Cancel the summary row at index 1 reports the skip.
    EXPECT_TRUE(window.summary()->item(1)->text().endsWith(QStringLiteral("skipped")));
}

TEST(TransferDataWindow, CancelLeavesTheDataFileAsTheCompletedScalesLeftIt)
{
    // The latency slows each exchange, leaving time to cancel while the second scale is still in
    // progress.
    test::SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1,2,3"), QStringLiteral("--latency"), QStringLiteral("3")});
    SimFarm farm(sim.device(), 3);
    test::ScriptedDialogs dialogs;
    TransferDataWindow window(*farm.session, ScaleSelection(), nullptr);
    window.start();
    // Cancel once the second scale has begun.
    ASSERT_TRUE(waitFor([&] { return window.stageText().startsWith(QStringLiteral("Scale 2 of 3")) || !window.isRunning(); }));
    window.cancelButton()->click();
    ASSERT_TRUE(waitFor([&] { return !window.isRunning(); }));
    EXPECT_TRUE(window.summary()->item(0)->text().contains(QStringLiteral("(cancelled)")));
    EXPECT_TRUE(hasRecord(farm.dataFile(), 1));
    EXPECT_FALSE(hasRecord(farm.dataFile(), 2));
    EXPECT_FALSE(hasRecord(farm.dataFile(), 3));
    // The session's records agree with the file: only scale 1's day.
    EXPECT_EQ(farm.session->records().count(), 1);
}

// Dereferences the page pointer, so every SettingsPage used with it must exist on the window,
// including pages hidden for older versions.
SettingsEditorPage &page(ScalePropertiesWindow &w, SettingsPage p) { return *w.page(p); }

// Finds the editor widget of the named setting (index picks an element of an array setting) and
// casts it to Box; qobject_cast yields null when the widget is another kind, which callers detect
// with ASSERT_TRUE.
template <class Box> Box *field(ScalePropertiesWindow &w, SettingsPage p, const char *name, int index = -1)
{
    return qobject_cast<Box *>(page(w, p).field(*findScaleSetting(name, index)));
}

// Reads the live scale by selecting the "< Current >" row and returns whether the work finished
// within waitFor's time.
bool readCurrent(ScalePropertiesWindow &window, test::ScriptedDialogs &dialogs)
{
    // The spy is attached before the selection changes, so a signal emitted during the change
    // itself is not missed.
    QSignalSpy done(&window, &ScalePropertiesWindow::scaleWorkDone);
    // Prepended so this Yes is placed ahead of any answers the caller has already queued.
    dialogs.answers.prepend(QMessageBox::Yes);  // "connect now?"
    window.dataSelection()->setCurrentRow(0);
    return waitFor([&] { return !done.isEmpty(); });
}

TEST(ScaleProperties, CurrentReadsTheScaleAndApplyWithYesWritesIt)
{
    test::SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1")});
    SimFarm farm(sim.device(), 1);
    test::ScriptedDialogs dialogs;
    ScalePropertiesWindow window(*farm.session, 1, nullptr);
    EXPECT_EQ(window.dataSelection()->item(0)->text(), QStringLiteral("< Current >"));
    ASSERT_TRUE(readCurrent(window, dialogs));
    EXPECT_EQ(dialogs.questionsAsked.value(0),
              QStringLiteral("Scale must be connected to get current scale values.  Do you wish to connect now?"));
    EXPECT_TRUE(window.lastReadOk());
    EXPECT_EQ(window.scale().VersionNum, 221);
    EXPECT_TRUE(window.statusText().startsWith(QStringLiteral("Connected")));
    auto *trigger = field<QDoubleSpinBox>(window, SettingsPage::Other, "GateTriggerWeight");
    auto *delay = field<QDoubleSpinBox>(window, SettingsPage::TimingCalibration, "WeighDelay");
    ASSERT_TRUE(trigger && delay);
    // Kept so the new value below is certain to differ from what the scale sent: 50 becomes 51,
    // anything else becomes 50.
    const int triggerRead = int(trigger->value());

    trigger->setValue(triggerRead == 50 ? 51 : 50);
    delay->setValue(1.25);
    QSignalSpy written(&window, &ScalePropertiesWindow::scaleWorkDone);
    dialogs.questionsAsked.clear();
    dialogs.answers = {QMessageBox::Yes};
    // apply() asks the update question and the scale write then runs asynchronously; completion is
    // awaited through `written`.
    ASSERT_TRUE(window.apply());
    EXPECT_EQ(dialogs.questionsAsked.value(0),
              QStringLiteral("Do you wish to update the scale?  Updating the scale will send the current values to the scale."));
    ASSERT_TRUE(waitFor([&] { return !written.isEmpty(); }));
    const int wanted = int(trigger->value());
    // Stored in the configuration file ...
    TScaleList list;
    list.LoadFromIni(farm.config());
    // The configuration stores the kilogram weight in tenths, so a shown 51 is stored as 510.
    EXPECT_EQ(list.at(0).ScaleConfig.GateTriggerWeight, wanted * 10);
    // Delays are stored in hundredths of a second: 1.25 shown becomes 125.
    EXPECT_EQ(list.at(0).ScaleConfig.WeighDelay, 125);

    // ... and the scale read again has them.
    trigger->setValue(7);
    QSignalSpy reread(&window, &ScalePropertiesWindow::scaleWorkDone);
    window.selectData(0);
    ASSERT_TRUE(waitFor([&] { return !reread.isEmpty(); }));
    EXPECT_EQ(trigger->value(), wanted);
    EXPECT_DOUBLE_EQ(delay->value(), 1.25);
    EXPECT_EQ(window.scale().ScaleConfig.WeighDelay, 125);
}

TEST(ScaleProperties, ShownValuesConvertBothWaysInPounds)
{
    // No device: these cases only convert between the stored and shown forms, so no scale is
    // contacted.
    SimFarm farm(QString(), 1, QStringLiteral("lbs"));
    test::ScriptedDialogs dialogs;
    // Each case stores a raw value, expects it shown in pounds, enters a new value and expects its
    // stored form after accept(). The weight rows fit tenths of a kilogram times 2.2: 1364 is
    // 136.4 kg, about 300.08 lb, shown as 300; 301 lb is about 136.82 kg, stored as 1368. The
    // delay rows are hundredths of a second and ignore units; 0.29 times 100 falls just below 29
    // in floating point and is expected to be cut to 28.
    const struct {
        const char *member;
        SettingsPage page;
        int stored;
        double shown;
        double entered;
        int storedBack;
    } cases[] = {
        {"GateTriggerWeight", SettingsPage::Other, 1364, 300, 301, 1368},
        {"GateTriggerWeight", SettingsPage::Other, 0, 0, 300, 1363},  // 1363.63... cut toward zero
        {"WeighDelay", SettingsPage::TimingCalibration, 75, 0.75, 1.5, 150},
        {"ResortDelay", SettingsPage::TimingCalibration, 150, 1.5, 0.29, 28},
        {"ValueWeight", SettingsPage::TimingCalibration, 1000, 220.0, 100.0, 454},
    };
    for (const auto &c : cases) {
        const ScaleSetting &member = *findScaleSetting(c.member);
        // The stored value goes in through the session before the window opens, so the window
        // shows it from the start.
        farm.session->editScale(1, [&](TScale &s) { member.setValue(s, c.stored); });
        // A new window for each case, so each one reads the value just stored; it is deleted at
        // the end of the iteration.
        auto *window = new ScalePropertiesWindow(*farm.session, 1, nullptr);
        EXPECT_EQ(test::mnemonicClashes(*window), QString());
        QWidget *box = window->page(c.page)->field(member);
        // Some settings are edited with whole-number boxes and others with decimal boxes; this
        // reads whichever kind the field is.
        const auto value = [box] {
            if (auto *whole = qobject_cast<QSpinBox *>(box))
                return double(whole->value());
            return qobject_cast<QDoubleSpinBox *>(box)->value();
        };
        EXPECT_DOUBLE_EQ(value(), c.shown) << c.member << " " << c.stored;
        if (auto *whole = qobject_cast<QSpinBox *>(box))
            whole->setValue(int(c.entered));
        else
            qobject_cast<QDoubleSpinBox *>(box)->setValue(c.entered);
        // accept() writes the entered value back through the session, where the next line reads it
        // from the scale list.
        window->accept();
        EXPECT_EQ(member.value(farm.session->scales().at(0)), c.storedBack) << c.member << " " << c.entered;
        delete window;
    }
}

TEST(ScaleProperties, A219ScaleHasNoIdleAlertOrRfidPage)
{
    // The simulator reports version 2.19 for scale 1, which the window must first read before it
    // can shape its pages.
    test::SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1"), QStringLiteral("--versions"), QStringLiteral("1=V2.19")});
    SimFarm farm(sim.device(), 1);
    test::ScriptedDialogs dialogs;
    ScalePropertiesWindow window(*farm.session, 1, nullptr);
    ASSERT_TRUE(readCurrent(window, dialogs));
    ASSERT_EQ(window.scale().VersionNum, 219);
    QStringList tabs;
    for (int i = 0; i < window.pages()->count(); ++i)
        tabs << window.pages()->tabText(i);
    // The Idle Alert and RFID tabs are left out for this version.
    EXPECT_EQ(tabs, QStringList({"General", "Timing/Calibration", "Other", "Static Mode", "Weight Watcher"}));
    EXPECT_FALSE(field<QCheckBox>(window, SettingsPage::Other, "DynamicGateTrigger")->isEnabled());
    EXPECT_FALSE(field<QSpinBox>(window, SettingsPage::Other, "DynamicGateTriggerValue")->isEnabled());

    // Only the current page shows; the others stay hidden under it, the left-out ones too.
    window.show();
    // Index 1 is the Timing/Calibration tab in the list above.
    window.pages()->setCurrentIndex(1);
    // The left-out pages still exist as widgets; they must stay hidden along with the pages behind
    // the current tab.
    for (SettingsPage p : {SettingsPage::TimingCalibration, SettingsPage::Other, SettingsPage::IdleAlert,
                           SettingsPage::MarketMode, SettingsPage::WeightWatcher, SettingsPage::RfidEvents})
        EXPECT_EQ(page(window, p).isVisible(), p == SettingsPage::TimingCalibration) << int(p);

    // Closing with the cable connected closes it without a question.
    window.close();
    // A direct link is dropped on close without asking, so the only question recorded is the one
    // from readCurrent.
    EXPECT_FALSE(farm.session->scales().link().Connected);
    EXPECT_EQ(dialogs.questionsAsked.size(), 1);  // only "connect now?"
}

TEST(ScaleProperties, ClosingOnAModemCallAsksWhetherToRemainConnected)
{
    test::SimProcess modem({QStringLiteral("--modem"), QStringLiteral("--scales"), QStringLiteral("1")});
    SimFarm farm(QString(), 1);
    // Switches the scale to a modem connection before any window opens, so the windows below dial
    // rather than use a direct line.
    farm.session->editScale(1, [](TScale &scale) {
        scale.Connection.ConnectType = TScaleConnection::Modem;
        scale.Connection.PhoneNumber = QStringLiteral("0123");
    });
    AppSettings settings = farm.session->settings();
    // The session's modem is pointed at the simulator's modem device.
    settings.Modem = modem.device();
    farm.session->applySettings(settings);
    test::ScriptedDialogs dialogs;
    // Round one answers Yes and stays connected; round two starts on that same call and answers
    // No, which must hang up.
    for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No}) {
        ScalePropertiesWindow window(*farm.session, 1, nullptr);
        // Only the first round dials; in the second, the call kept by round one's Yes is reused.
        if (!farm.session->scales().link().Connected) {  // Yes kept the call of the first round
            dialogs.answers = {QMessageBox::Yes};
            window.connectScale();
            EXPECT_EQ(dialogs.questionsAsked, QStringList({QStringLiteral("This is a Modem connection.  Continue?")}));
        }
        ASSERT_TRUE(farm.session->scales().link().Connected);
        EXPECT_EQ(farm.session->scales().link().ConnectType, TScaleConnection::Modem);
        dialogs.questionsAsked.clear();
        dialogs.answers = {answer};
        window.close();
        EXPECT_EQ(dialogs.questionsAsked,
                  QStringList({QStringLiteral("You are presently connected to a scale.  Do you wish to remain connected?")}));
        // The link stays up exactly when the answer was Yes.
        EXPECT_EQ(farm.session->scales().link().Connected, answer == QMessageBox::Yes);
    }
}

TEST(ScaleProperties, PrintedPropertiesHoldEveryPagesCaptionsAndValues)
{
    test::SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1")});
    SimFarm farm(sim.device(), 1);
    test::ScriptedDialogs dialogs;
    ScalePropertiesWindow window(*farm.session, 1, nullptr);
    ASSERT_TRUE(readCurrent(window, dialogs));
    // Changed on screen but never applied, to show that the printout reads the widgets, not the
    // stored scale.
    field<QSpinBox>(window, SettingsPage::MarketMode, "fixSortLimitCount")->setValue(321);
    const QString pdf = farm.dir.filePath(QStringLiteral("properties.pdf"));
    reports::scalePropertiesReport(window.printedProperties()).savePdf(pdf);
    // Whitespace is collapsed and the Unicode "ff" ligature that PDF text extraction can return is
    // replaced, so captions compare as plain text.
    QString text = test::pdfText(pdf).simplified().replace(QChar(0xFB00), QStringLiteral("ff"));
    // pdfText separates pages with form feeds; one form feed is taken as a single page.
    EXPECT_EQ(test::pdfText(pdf).count(QLatin1Char('\f')), 1) << "one page";
    EXPECT_TRUE(text.contains(QStringLiteral("Data for: < Current >"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Connect type: Direct")));
    EXPECT_FALSE(text.contains(QStringLiteral("Phone Number")));  // a direct scale
    EXPECT_TRUE(text.contains(QStringLiteral("Sort Limit: 321")));  // an unsaved edit prints as it stands
    for (SettingsPage p : {SettingsPage::General, SettingsPage::TimingCalibration, SettingsPage::Other, SettingsPage::IdleAlert,
                           SettingsPage::MarketMode, SettingsPage::WeightWatcher, SettingsPage::RfidEvents}) {
        // General has no page title of its own in the printout; the titles of the other pages are
        // looked up for version 221.
        if (p != SettingsPage::General) {
            EXPECT_TRUE(text.contains(ScaleSettingsText::pageTitle(p, 221))) << int(p);
        }
        // Every setting on every page must print with its caption followed by a colon.
        for (const ScaleSetting *member : pageSettings(p)) {
            const QString caption = ScaleSettingsText::caption(*member) + QLatin1Char(':');
            EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
        }
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Scale Number: 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Site: ")));
    // Every line prints the field's value beside its caption.
    for (const auto &section : window.printedProperties().sections)
        for (const auto &[caption, value] : section.lines)
            EXPECT_TRUE(text.contains((caption + QLatin1Char(' ') + value).simplified()))
                << (caption + QLatin1Char(' ') + value).toStdString();
}

TEST(ScaleProperties, StoredDayShowsItsSnapshotAndTimingHintsFollowTheField)
{
    SimFarm farm(QString(), 1);
    test::ScriptedDialogs dialogs;
    // Adds a stored day for scale 1 with a filter level the window would not otherwise show, so
    // reading 9 proves the snapshot was used.
    farm.session->editRecords([](TScaleRecords &records) {
        TScaleRecord day = test::dayRecord(1, 45000, QStringLiteral("Scale 1"), test::FarmFolder::penOf(1));
        day.ScaleConfig.FilterLevel = 9;
        records.append(day);
        return true;
    });
    ScalePropertiesWindow window(*farm.session, 1, nullptr);
    // Two rows: "< Current >" and the stored day.
    ASSERT_EQ(window.dataSelection()->count(), 2);
    window.dataSelection()->setCurrentRow(1);
    EXPECT_TRUE(dialogs.questionsAsked.isEmpty());  // a stored day never talks to the scale
    EXPECT_EQ(field<QSpinBox>(window, SettingsPage::Other, "FilterLevel")->value(), 9);
    EXPECT_TRUE(window.printedProperties().dataFor.contains(QStringLiteral("2023")));

    // No connection and No to the question: the selection goes back.
    dialogs.answers = {QMessageBox::No};
    window.dataSelection()->setCurrentRow(0);
    EXPECT_EQ(window.dataSelection()->currentRow(), 1);

    // The automatic and the fixed idle time are each other's opposite.
    auto *automatic = field<QCheckBox>(window, SettingsPage::IdleAlert, "DynamicIdleTimeFlag");
    automatic->setChecked(true);
    EXPECT_FALSE(window.fixedIdleBox()->isChecked());
    window.fixedIdleBox()->setChecked(true);
    EXPECT_FALSE(automatic->isChecked());

    QWidget *weigh = page(window, SettingsPage::TimingCalibration).field(*findScaleSetting("WeighDelay"));
    // A synthetic focus-in event is enough for the hint line to follow the field that gained
    // focus.
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(weigh, &focus);
    EXPECT_EQ(window.hintLine()->text(), QStringLiteral("Maximum time allowed before weighing occurs after entrance gate closure"));
}

TEST(ScaleProperties, DebugModeShowsTheStoredDaysWeightProfile)
{
    test::FarmFolder farm(QString(), 1);
    // Pounds are set directly in the settings file, because this test builds its sessions itself
    // instead of using SimFarm.
    QSettings(farm.settingsFile(), QSettings::IniFormat).setValue(QStringLiteral("WeightUnits"), QStringLiteral("lbs"));
    test::ScriptedDialogs dialogs;
    // Opens a window on the given session and reports whether it has a "Profile Data" tab.
    const auto profileTab = [](FarmSession &session) {
        ScalePropertiesWindow window(session, 1, nullptr);
        for (int i = 0; i < window.pages()->count(); ++i)
            if (window.pages()->tabText(i) == QStringLiteral("Profile Data"))
                return true;
        return false;
    };
    // With an empty command line there is no profile tab; the temporary session lasts until the
    // end of this statement.
    EXPECT_FALSE(profileTab(*std::make_unique<FarmSession>(farm.settings(), CommandLine{})));

    // With the command line "99" the same farm does show the tab.
    FarmSession session(farm.settings(), CommandLine::parse({QStringLiteral("99")}));
    session.start();
    session.editRecords([](TScaleRecords &records) {
        TScaleRecord day = test::dayRecord(1, 45000, QStringLiteral("Scale 1"), test::FarmFolder::penOf(1));
        // Worked values: quartile 1000 is 100 kg, shown as 220.00 lb; 455 gives 100.10 lb; a gain
        // of -5 gives -1.10 lb; the trend -3 is printed unchanged.
        day.ScaleProfileInfo.PenQuartile0[0] = 1000;
        day.ScaleProfileInfo.PenQuartile2[0] = 455;
        day.ScaleProfileInfo.PenADG1[6] = -5;
        day.ScaleProfileInfo.PenTrend2[6] = -3;
        records.append(day);
        return true;
    });
    EXPECT_TRUE(profileTab(session));
    ScalePropertiesWindow window(session, 1, nullptr);
    window.dataSelection()->setCurrentRow(1);
    const QStringList lines = window.profilePage()->toPlainText().split(QLatin1Char('\n'));
    // A header plus three lines (quartile, gain, trend) for each of seven pens, so pen 6's lines
    // are 19 to 21.
    ASSERT_EQ(lines.size(), 1 + 3 * 7);
    EXPECT_EQ(lines[0], QStringLiteral("GetScaleProfileInfo"));
    // Quartiles and gains are weights in the PC's pounds; trends stay counts.
    EXPECT_EQ(lines[1], QStringLiteral("PenQuartile[0] - 220.00 0.00 100.10"));
    EXPECT_EQ(lines[19], QStringLiteral("PenQuartile[6] - 0.00 0.00 0.00"));
    EXPECT_EQ(lines[20], QStringLiteral("PenADG[6] - 0.00 -1.10 0.00"));
    EXPECT_EQ(lines[21], QStringLiteral("PenTrend[6] - 0 0 -3"));
}

TEST(ScaleListEditor, WalksTheScalesRefusesATakenNumberAndAppliesOnlyChanges)
{
    SimFarm farm(QString(), 2);
    test::ScriptedDialogs dialogs;
    ScaleListEditor editor(*farm.session, nullptr);
    // The editor opens on the first scale, so there is nothing before it, and Apply is off until
    // something changes.
    EXPECT_FALSE(editor.previousButton()->isEnabled());
    EXPECT_FALSE(editor.applyButton()->isEnabled());
    editor.next();
    EXPECT_EQ(editor.numberField()->valueInteger(), 2);
    EXPECT_FALSE(editor.nextButton()->isEnabled());

    editor.numberField()->setText(QStringLiteral("1"));
    // Emitted by hand so the number check runs as if the user had left the field.
    emit editor.numberField()->editingFinished();
    EXPECT_EQ(dialogs.errors, QStringList({QStringLiteral("Number already exists")}));
    // The taken number is refused and the field reverts to the scale's own number.
    EXPECT_EQ(editor.numberField()->valueInteger(), 2);

    editor.descriptionField()->setText(QStringLiteral("Finisher"));
    EXPECT_TRUE(editor.applyButton()->isEnabled());
    ASSERT_TRUE(editor.apply());
    TScaleList list;
    list.LoadFromIni(farm.config());
    EXPECT_EQ(list.at(list.IndexOfNumber(2)).Description, QStringLiteral("Finisher"));
    // Apply turns off again once the change is saved.
    EXPECT_FALSE(editor.applyButton()->isEnabled());

    // With both scales deleted, showing index 0 has nothing to show and falls back to the empty
    // text.
    farm.session->deleteScale(1);
    farm.session->deleteScale(2);
    editor.showScale(0);
    EXPECT_EQ(editor.emptyText(), QStringLiteral("No scales are entered"));
}

TEST(StartupTransfer, MissingDeviceSaysSoAndChangesNoFile)
{
    // The device path does not exist, so the start-up transfer cannot open its line.
    test::FarmFolder farm(QStringLiteral("/dev/pondra-no-such-port"), 2);
    {
        TScaleRecords records;
        records.append(test::dayRecord(1, 45000, QStringLiteral("Scale 1"), test::FarmFolder::penOf(1)));
        records.SaveToFile(farm.dataFile());
    }
    // The data file's bytes before start-up, compared byte for byte afterwards.
    const QByteArray before = [&] {
        QFile f(farm.dataFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    test::ScriptedDialogs dialogs;
    // Command line arguments that start a transfer when the main frame starts.
    TMainFrm frm(farm.settings(), CommandLine::parse({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("99")}));
    frm.show();
    // The extra processEvents gives the start-up steps queued on show() a chance to run before the
    // check.
    ASSERT_TRUE(waitFor([&] { QCoreApplication::processEvents(); return frm.transferStatus() && !frm.transferRunning(); }));
    EXPECT_TRUE(frm.transferStatus()->text().startsWith(QStringLiteral("Transfer could not start: No connection to the scale through /dev/pondra-no-such-port")))
        << frm.transferStatus()->text().toStdString();
    QFile log(TransferFiles::path(farm.dataFile(), TransferFiles::Log));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Transfer could not start"));
    QFile data(farm.dataFile());
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), before);
    // Neither of the transfer's other files may be created when the transfer never started.
    for (const char *name : {TransferFiles::Last, TransferFiles::Buffer})
        EXPECT_FALSE(QFileInfo::exists(TransferFiles::path(farm.dataFile(), name))) << name;
    // Debug mode: one box with the whole account, its tag closed.
    ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs.errors.first().endsWith(QStringLiteral(" (Auto Transfer)")));
}

} // namespace

namespace {

TEST(ControllerStatus, AfterTheStartupTransferShowsEachScalesDayConditionAndOpensIt)
{
    test::SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1,2"), QStringLiteral("--status"), QStringLiteral("2=0x30")});
    test::FarmFolder farm(sim.device(), 2);
    test::ScriptedDialogs dialogs;
    // The alarm of scale 2 is shown at the end of start-up in a modal box; close it.
    QTimer closer;
    // The modal alarm box would block the start-up; this timer closes any active modal widget
    // every 50 ms.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(50);
    TMainFrm frm(farm.settings(), CommandLine::parse({QStringLiteral("1")}));
    frm.show();
    ASSERT_TRUE(waitFor([&] { return frm.transferStatus() && !frm.transferRunning(); }));
    EXPECT_EQ(frm.transferStatus()->text(), QStringLiteral("Transfer: 2 of 2 scales, 0 visits"));
    auto *overview = frm.findChild<ControllerStatusWindow *>();
    ASSERT_TRUE(overview);
    // Flushed before reading the table, so its rows reflect the transfer that just ended.
    overview->follower().flush();
    QTreeWidget *table = overview->table();
    ASSERT_EQ(table->topLevelItemCount(), 2);
    // Column 1 is the date of the day transferred, column 2 the scale's condition, column 3 its
    // connection type.
    EXPECT_EQ(table->topLevelItem(0)->text(1), shortDate(yesterday()));
    EXPECT_EQ(table->topLevelItem(0)->text(2), QStringLiteral("OK"));
    EXPECT_EQ(table->topLevelItem(1)->text(2), QStringLiteral("Limp Mode;Proximity Switch Fail (48)"));
    EXPECT_EQ(table->topLevelItem(1)->text(3), QStringLiteral("Direct"));
    // Row 1 of the table is scale 2, so its properties window must open on scale number 2.
    overview->openScale(1);
    auto *properties = frm.findChild<ScalePropertiesWindow *>();
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->scale().Number, 2);
}

TEST(ControllerStatus, NotShownWhenSwitchedOff)
{
    test::FarmFolder farm(QString(), 1);
    // Written to the settings file before the main frame is built, so the overview is switched off
    // from the start.
    QSettings(farm.settingsFile(), QSettings::IniFormat).setValue(QStringLiteral("ShowControllerStatus"), false);
    test::ScriptedDialogs dialogs;
    TMainFrm frm(farm.settings(), CommandLine{});
    frm.show();
    // Two rounds of event processing let work queued during start-up run before the check.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(frm.findChild<ControllerStatusWindow *>(), nullptr);
}

} // namespace
