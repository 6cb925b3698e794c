/*
 * Holds the dialogs that delete a range of daily or event rows and that re-summarize visit data,
 * each with an Undo button for the last such run. Each dialog bounds its RangePanel by the current
 * tables and hands the work to runOnTables with a progress text, a job run on the AnimalDatabase
 * and closeWhenDone as the completion. Re-summarizing can first open a backup dialog and starts
 * only when that dialog finishes. The registered commands create each dialog on the heap and open
 * it without blocking.
 */
#include "gui/animals/MaintenanceDialogs.h"

#include "animals/AnimalDatabase.h"
#include "animals/Maintenance.h"
#include "gui/UserDialogs.h"
#include "gui/animals/BackupDialog.h"
#include "gui/framework/CommandRegistry.h"
#include "session/FarmSession.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace pondra::gui {

namespace {

// After the work: an error is shown and the dialog stays; otherwise it closes.
std::function<void(const QString &, bool)> closeWhenDone(AnimalDialog *dialog)
{
    // The second argument is ignored; only the error text decides the outcome.
    return [dialog](const QString &error, bool) {
        if (!error.isEmpty()) {
            // On error the dialog stays open, so the user can change the range and try again.
            dialogs().error(dialog, error);
            return;
        }
        dialog->done(QDialog::Accepted);
    };
}

QPushButton *addUndoButton(QDialogButtonBox *buttons, bool enabled)
{
    // The button text stays empty here and is set by each dialog's retranslateUi.
    QPushButton *undo = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    undo->setObjectName(QStringLiteral("Undo"));
    // Enabled only when the database reports an undo for that operation.
    undo->setEnabled(enabled);
    return undo;
}

} // namespace

// ---- delete ----

DeleteDataDialog::DeleteDataDialog(FarmSession &session, AnimalTable table, QWidget *parent)
    : AnimalDialog(session, table == AnimalTable::EventLog ? QStringLiteral("DeleteEventData") : QStringLiteral("DeleteDailyData"),
                   parent),
      m_table(table)
{
    // The event log gets an Events range panel; any other table gets a Daily one.
    m_range = new RangePanel(QT_TR_NOOP("&Scale"), table == AnimalTable::EventLog ? RangePanel::Events : RangePanel::Daily, this);
    body()->addWidget(m_range);
    m_range->setBounds(table == AnimalTable::EventLog ? eventRangeBounds(session.animals())
                                                      : dailyRangeBounds(session.animals()));
    // The range starts selected, with the delete check boxes loaded from the store; accept saves
    // them back.
    AnimalRange range;
    range.selected = true;
    loadDeleteChecks(range, session.store());
    m_range->setRange(range);
    m_undo = addUndoButton(buttons(), hasDeleteUndo(session.animals(), table));
    connect(m_undo, &QPushButton::clicked, this, &DeleteDataDialog::undo);
    retranslateUi();
}

void DeleteDataDialog::retranslateUi()
{
    setWindowTitle(m_table == AnimalTable::EventLog ? tr("Delete Event Data") : tr("Delete Daily Data"));
    m_undo->setText(tr("&Undo last Delete"));
}

void DeleteDataDialog::accept()
{
    if (!confirm(tr("The selected data is about to be deleted.  Are you sure?")))
        return;
    const AnimalRange range = m_range->range();
    saveDeleteChecks(range, session().store());
    // The table is copied so the job lambda captures values only, not the dialog.
    const AnimalTable table = m_table;
    runOnTables(
        tr("Deleting..."),
        [table, range](AnimalDatabase &db, Progress &progress) {
            const DeleteResult result = deleteRange(db, table, range, progress);
            // A cancelled delete brings back the rows it had already removed.
            if (result.cancelled)
                undoDelete(db, table);
        },
        closeWhenDone(this));
}

void DeleteDataDialog::undo()
{
    if (!confirm(tr("Continue to undo deletions?"), QMessageBox::Ok | QMessageBox::Cancel))
        return;
    const AnimalTable table = m_table;
    // Undo runs through the same runOnTables path, and closeWhenDone closes the dialog once it
    // succeeds.
    runOnTables(tr("Undoing the last delete..."), [table](AnimalDatabase &db, Progress &) { undoDelete(db, table); },
                closeWhenDone(this));
}

// ---- re-summarize ----

ResummarizeDialog::ResummarizeDialog(FarmSession &session, QWidget *parent)
    : AnimalDialog(session, QStringLiteral("ReSummarize"), parent)
{
    m_range = new RangePanel(QT_TR_NOOP("&Station"), RangePanel::Events, this);
    body()->addWidget(m_range);
    m_range->setBounds(eventRangeBounds(session.animals()));
    AnimalRange range;
    range.selected = true;
    // Re-summarizing starts with the scale restriction checked.
    range.scaleChecked = true;
    m_range->setRange(range);
    m_undo = addUndoButton(buttons(), hasReSummarizeUndo(session.animals()));
    connect(m_undo, &QPushButton::clicked, this, &ResummarizeDialog::undo);
    retranslateUi();
}

void ResummarizeDialog::retranslateUi()
{
    setWindowTitle(tr("Re-Summarize Data"));
    m_undo->setText(tr("&Undo last Summarize"));
}

void ResummarizeDialog::accept()
{
    if (!confirm(tr("The selected data is about to be Re-summarized.  Are you sure?")))
        return;
    // A yes opens the backup dialog; start runs on its finished signal, whether the backup was
    // accepted or cancelled.
    if (confirm(tr("Backup data first?"))) {
        auto *backup = new BackupDialog(session(), BackupDialog::Backup, this);
        connect(backup, &QDialog::finished, this, &ResummarizeDialog::start);
        // open does not block, so accept returns here and start runs later.
        backup->open();
        return;
    }
    start();
}

void ResummarizeDialog::start()
{
    // The range is read only now, after any backup.
    const AnimalRange range = m_range->range();
    runOnTables(
        tr("Re-summarizing..."), [range](AnimalDatabase &db, Progress &progress) { reSummarize(db, range, progress); },
        closeWhenDone(this));
}

void ResummarizeDialog::undo()
{
    if (!confirm(tr("Continue to undo last re-summarization?"), QMessageBox::Ok | QMessageBox::Cancel))
        return;
    // No range is passed, so the undo acts on whatever the last re-summarize changed.
    runOnTables(tr("Undoing the last re-summarize..."), [](AnimalDatabase &db, Progress &) { undoReSummarize(db); },
                closeWhenDone(this));
}

} // namespace pondra::gui

using pondra::AnimalTable;
using pondra::gui::CommandContext;
// DeleteDaily works on the PigTable table and DeleteEvents on the event log, through the same
// dialog.
PONDRA_REGISTER_COMMAND(DeleteDaily, [](CommandContext &c) {
    (new pondra::gui::DeleteDataDialog(c.session, AnimalTable::PigTable, c.mainWindow))->open();
})
PONDRA_REGISTER_COMMAND(DeleteEvents, [](CommandContext &c) {
    (new pondra::gui::DeleteDataDialog(c.session, AnimalTable::EventLog, c.mainWindow))->open();
})
PONDRA_REGISTER_COMMAND(ResummarizeVisitData, [](CommandContext &c) {
    (new pondra::gui::ResummarizeDialog(c.session, c.mainWindow))->open();
})
