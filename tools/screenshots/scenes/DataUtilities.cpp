// The data utilities: each wizard's pages and the animal tables' dialogs.
#include "Screenshots.h"

#include "demo/DemoFarm.h"
#include "gui/animals/AnimalDialog.h"
#include "gui/utilities/DataWizards.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace pondra;
using namespace pondra::gui;
using namespace pondra::screenshots;

namespace {

void tickRows(QWidget &window, const char *listName, const QList<int> &rows)
{
    // Found by object name. A missing list, or a row at or past its end, is skipped without
    // notice.
    auto *list = window.findChild<QListWidget *>(QLatin1String(listName));
    for (int row : rows)
        if (list && row < list->count())
            list->item(row)->setCheckState(Qt::Checked);
}

// Opens the wizard of `command`, lets `walk` move it to the page to show, and returns it.
QWidget *wizardPage(ScreenshotContext &c, Command command, const std::function<void(DayWizard &)> &walk)
{
    // A window that is not a DayWizard gives nullptr, and `walk` is skipped.
    auto *wizard = qobject_cast<DayWizard *>(c.run(command));
    if (wizard && walk)
        walk(*wizard);
    return wizard;
}

// From the scale page (scales 1 and 2 ticked) to the first date page, "Selected Dates" with the
// newest three days ticked.
void toDates(DayWizard &w)
{
    tickRows(w, "ScaleList", {0, 1});
    w.next();
    // Looked up on the page that `next` moved to, not on the whole wizard.
    w.currentPage()->findChild<QRadioButton *>(QStringLiteral("SelectedDates"))->setChecked(true);
    tickRows(*w.currentPage(), "DateList", {0, 1, 2});
}

void toSummary(DayWizard &w)
{
    toDates(w);
    // Two pages past the first date page.
    w.next();
    w.next();
}

// A second farm's data file to merge in, in the demo's home (which the pictures show as "~").
QString otherFarm()
{
    // The data home's parent folder: "/tmp/h/.local/share" gives "/tmp/h/.local/other-farm".
    static const QString folder = QFileInfo(qEnvironmentVariable("XDG_DATA_HOME")).dir().filePath(QStringLiteral("other-farm"));
    // A static initialized on the first call only, so the folder is created and the farm written
    // once per process. The comma expression makes this a single initializer.
    static const bool written = (QDir().mkpath(folder), demo::writeDemoFarm(folder, 3, 150, 11), true);
    (void)written;
    return QDir(folder).filePath(QStringLiteral("SorvikData.pnd"));
}

QWidget *animalDialog(ScreenshotContext &c, Command command)
{
    QWidget *dialog = c.run(command);
    // A fixed width, with the height the dialog asks for so its contents fit.
    if (dialog)
        dialog->resize(560, dialog->sizeHint().height());
    return dialog;
}

} // namespace

PONDRA_SCREENSHOT("delete-wizard-scales", [](ScreenshotContext &c) {
    // Stops on the first page with scales 1 and 2 ticked.
    return wizardPage(c, Command::DeleteOverall, [](DayWizard &w) { tickRows(w, "ScaleList", {0, 1}); });
})
PONDRA_SCREENSHOT("delete-wizard-dates", [](ScreenshotContext &c) { return wizardPage(c, Command::DeleteOverall, toDates); })
PONDRA_SCREENSHOT("delete-wizard-summary", [](ScreenshotContext &c) { return wizardPage(c, Command::DeleteOverall, toSummary); })

PONDRA_SCREENSHOT("export-wizard-file", [](ScreenshotContext &c) {
    return wizardPage(c, Command::ExportOverall, [](DayWizard &w) {
        // Only typed in, since this picture stops on the file page.
        static_cast<ExportWizard &>(w).fileEdit()->setText(QStringLiteral("/home/farm/Export/weights.csv"));
    });
})
PONDRA_SCREENSHOT("export-wizard-types", [](ScreenshotContext &c) {
    return wizardPage(c, Command::ExportOverall, [](DayWizard &w) {
        // A real temporary folder, because this scene moves past the file page. It is static, so
        // it lasts until the program ends.
        static QTemporaryDir dir;
        static_cast<ExportWizard &>(w).fileEdit()->setText(dir.filePath(QStringLiteral("weights.csv")));
        w.next();
        // The check boxes are found by object name.
        for (const char *name : {"Locations", "Daily Data", "Group Counts"})
            w.findChild<QCheckBox *>(QLatin1String(name))->setChecked(true);
    });
})
namespace {
// The export wizard past its file and data type pages.
void exportToScales(DayWizard &w)
{
    // A separate static folder from the types scene's one, kept until the program ends.
    static QTemporaryDir dir;
    static_cast<ExportWizard &>(w).fileEdit()->setText(dir.filePath(QStringLiteral("weights.csv")));
    w.next();
    w.findChild<QCheckBox *>(QStringLiteral("Daily Data"))->setChecked(true);
    w.next();
}
} // namespace
PONDRA_SCREENSHOT("export-wizard-scales", [](ScreenshotContext &c) {
    return wizardPage(c, Command::ExportOverall, [](DayWizard &w) {
        exportToScales(w);
        tickRows(w, "ScaleList", {0, 1});
    });
})
PONDRA_SCREENSHOT("export-wizard-dates", [](ScreenshotContext &c) {
    return wizardPage(c, Command::ExportOverall, [](DayWizard &w) {
        exportToScales(w);
        // `toDates` ticks the scale page first, then moves on to the dates.
        toDates(w);
    });
})
PONDRA_SCREENSHOT("export-wizard-summary", [](ScreenshotContext &c) {
    return wizardPage(c, Command::ExportOverall, [](DayWizard &w) {
        exportToScales(w);
        toSummary(w);
    });
})

PONDRA_SCREENSHOT("merge-wizard-file", [](ScreenshotContext &c) {
    // The first call of `otherFarm` writes that farm before its path is typed in.
    return wizardPage(c, Command::MergeData,
                      [](DayWizard &w) { static_cast<MergeWizard &>(w).fileEdit()->setText(otherFarm()); });
})
PONDRA_SCREENSHOT("merge-wizard-scales", [](ScreenshotContext &c) {
    return wizardPage(c, Command::MergeData, [](DayWizard &w) {
        static_cast<MergeWizard &>(w).fileEdit()->setText(otherFarm());
        // From the file page to the scale page.
        w.next();
        tickRows(w, "ScaleList", {0, 1});
    });
})
PONDRA_SCREENSHOT("merge-wizard-dates", [](ScreenshotContext &c) {
    return wizardPage(c, Command::MergeData, [](DayWizard &w) {
        static_cast<MergeWizard &>(w).fileEdit()->setText(otherFarm());
        w.next();
        toDates(w);
    });
})
PONDRA_SCREENSHOT("merge-wizard-summary", [](ScreenshotContext &c) {
    return wizardPage(c, Command::MergeData, [](DayWizard &w) {
        static_cast<MergeWizard &>(w).fileEdit()->setText(otherFarm());
        w.next();
        toSummary(w);
    });
})

PONDRA_SCREENSHOT("extract-wizard-scales", [](ScreenshotContext &c) {
    // The extract wizard opens on its scale page.
    return wizardPage(c, Command::ExtractData, [](DayWizard &w) { tickRows(w, "ScaleList", {0, 1}); });
})
PONDRA_SCREENSHOT("extract-wizard-dates", [](ScreenshotContext &c) { return wizardPage(c, Command::ExtractData, toDates); })
PONDRA_SCREENSHOT("extract-wizard-file", [](ScreenshotContext &c) {
    return wizardPage(c, Command::ExtractData, [](DayWizard &w) {
        toDates(w);
        // Two pages past the first date page, to the file page.
        w.next();
        w.next();
        // Only typed in, since the picture stops on this page.
        static_cast<ExtractWizard &>(w).fileEdit()->setText(QStringLiteral("/home/farm/Barn1-December.dat"));
    });
})
PONDRA_SCREENSHOT("extract-wizard-summary", [](ScreenshotContext &c) {
    return wizardPage(c, Command::ExtractData, [](DayWizard &w) {
        // A real folder, because this scene moves past the file page to the summary.
        static QTemporaryDir dir;
        toDates(w);
        w.next();
        w.next();
        static_cast<ExtractWizard &>(w).fileEdit()->setText(dir.filePath(QStringLiteral("Barn1-December.dat")));
        w.next();
    });
})

PONDRA_SCREENSHOT("animal-export-daily", [](ScreenshotContext &c) { return animalDialog(c, Command::ExportDaily); })
PONDRA_SCREENSHOT("animal-export-events", [](ScreenshotContext &c) { return animalDialog(c, Command::ExportEvents); })
PONDRA_SCREENSHOT("animal-delete-daily", [](ScreenshotContext &c) { return animalDialog(c, Command::DeleteDaily); })
PONDRA_SCREENSHOT("animal-delete-events", [](ScreenshotContext &c) { return animalDialog(c, Command::DeleteEvents); })
PONDRA_SCREENSHOT("animal-resummarize", [](ScreenshotContext &c) { return animalDialog(c, Command::ResummarizeVisitData); })
PONDRA_SCREENSHOT("animal-backup", [](ScreenshotContext &c) {
    QWidget *dialog = animalDialog(c, Command::Backup);
    if (dialog)
        tickRows(*dialog, "Groups", {1, 2, 3});
    return dialog;
})
PONDRA_SCREENSHOT("animal-restore", [](ScreenshotContext &c) { return animalDialog(c, Command::Restore); })
PONDRA_SCREENSHOT("animal-table-repair", [](ScreenshotContext &c) { return animalDialog(c, Command::TableRepair); })
