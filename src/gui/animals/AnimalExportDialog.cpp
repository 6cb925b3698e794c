/*
 * Exports daily or event rows to a file. The dialog holds a file row, a RangePanel, zero-tag and
 * header options and, for daily rows only, an on-test option. Saved options are loaded from the
 * session store into the widgets when the dialog is built. OK reads them back, saves them and
 * passes a copy to a work lambda run through runOnTables. OK runs twice on success: once to start
 * the export, and once more from the done callback, where m_done lets the dialog close.
 */
#include "gui/animals/AnimalExportDialog.h"

#include "animals/AnimalDatabase.h"
#include "animals/Exports.h"
#include "common/Units.h"
#include "gui/UserDialogs.h"
#include "gui/framework/CommandRegistry.h"
#include "session/FarmSession.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pondra::gui {

namespace {

// Both exports keep the same kinds of choices.
template <typename Options> void showOptions(const Options &o, QLineEdit *file, RangePanel *range, QCheckBox *zero,
                                             QCheckBox *header)
{
    file->setText(o.fileName);
    range->setRange(o.range);
    zero->setChecked(o.includeZeroTag);
    header->setChecked(o.fileHeader);
}

// The weight factor comes from the session's current weight units, not from the saved options.
template <typename Options> Options readOptions(const AnimalExportDialog &dialog, QCheckBox *zero, QCheckBox *header)
{
    Options o;
    o.fileName = dialog.fileEdit()->text().trimmed();
    o.range = dialog.rangePanel()->range();
    o.includeZeroTag = zero->isChecked();
    o.fileHeader = header->isChecked();
    o.conv = Units::weightFactor(dialog.session().settings().WeightUnits);
    return o;
}

} // namespace

// The name passed to AnimalDialog differs for each table, so each export keeps its own window
// position and size.
AnimalExportDialog::AnimalExportDialog(FarmSession &session, Table table, QWidget *parent)
    : AnimalDialog(session, table == Daily ? QStringLiteral("ExportDailyData") : QStringLiteral("ExportEventData"),
                   parent),
      m_table(table)
{
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("FileName"));
    m_fileLabel = new QLabel(this);
    m_fileLabel->setBuddy(m_file);
    m_browse = new QPushButton(this);
    connect(m_browse, &QPushButton::clicked, this, &AnimalExportDialog::browse);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileLabel);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    body()->addLayout(fileRow);

    // Daily exports get the Animal part, which shares the tag text boxes.
    m_range = new RangePanel(QT_TR_NOOP("&Scale"), table == Daily ? RangePanel::DailyExport : RangePanel::Events, this);
    body()->addWidget(m_range);
    m_zeroTags = new QCheckBox(this);
    m_zeroTags->setObjectName(QStringLiteral("ZeroTags"));
    m_header = new QCheckBox(this);
    m_header->setObjectName(QStringLiteral("FileHeader"));
    body()->addWidget(m_zeroTags);
    body()->addWidget(m_header);

    QSettings &store = session.store();
    if (table == Daily) {
        m_onTest = new QCheckBox(this);
        m_onTest->setObjectName(QStringLiteral("OnTestOnly"));
        body()->addWidget(m_onTest);
        DailyExportOptions options;
        options.load(store);
        // The bounds are set before showOptions, so setRange's refill of the text boxes uses this
        // table's bounds.
        m_range->setBounds(dailyRangeBounds(session.animals()));
        showOptions(options, m_file, m_range, m_zeroTags, m_header);
        m_onTest->setChecked(options.onTestOnly);
    } else {
        EventExportOptions options;
        options.load(store);
        m_range->setBounds(eventRangeBounds(session.animals()));
        showOptions(options, m_file, m_range, m_zeroTags, m_header);
    }
    // Runs once every widget exists; m_onTest is null for event exports and is skipped.
    retranslateUi();
}

void AnimalExportDialog::retranslateUi()
{
    setWindowTitle(m_table == Daily ? tr("Export Daily Data") : tr("Export Event Data"));
    m_fileLabel->setText(tr("&File Name"));
    m_browse->setText(tr("&Browse..."));
    m_zeroTags->setText(tr("&Zero tag data"));
    m_header->setText(tr("File &Header"));
    if (m_onTest)
        m_onTest->setText(tr("&On Test Data only"));
}

void AnimalExportDialog::browse()
{
    const auto chosen = dialogs().saveFile(this, tr("Export Data File"), m_file->text(),
                                           {tr("csv file (*.csv)"), tr("Txt file (*.txt)"),
                                            tr("Offtest file (*.off)"), tr("All files (*.*)")});
    // A cancelled file chooser leaves the file name as it was.
    if (chosen)
        m_file->setText(chosen->fileName);
}

void AnimalExportDialog::accept()
{
    // This branch is taken only on the second entry, from the done callback of a finished export.
    if (m_done) {
        AnimalDialog::accept();
        return;
    }
    const QString file = m_file->text().trimmed();
    if (file.isEmpty()) {
        warn(tr("Please enter a file name."));
        return;
    }
    // With Ok|Cancel, confirm makes Ok the default; Cancel keeps the dialog open without
    // exporting.
    if (QFileInfo::exists(file) && !confirm(tr("File exists.  Over-write?"), QMessageBox::Ok | QMessageBox::Cancel))
        return;

    // The options are saved before the run starts, so they are kept even if the export fails or is
    // cancelled. The lambdas capture copies, so the worker never reads the widgets.
    std::function<void(AnimalDatabase &, Progress &)> work;
    if (m_table == Daily) {
        auto options = readOptions<DailyExportOptions>(*this, m_zeroTags, m_header);
        options.onTestOnly = m_onTest->isChecked();
        options.save(session().store());
        work = [options](AnimalDatabase &db, Progress &progress) { exportDailyData(db, options, progress); };
    } else {
        const auto options = readOptions<EventExportOptions>(*this, m_zeroTags, m_header);
        options.save(session().store());
        work = [options](AnimalDatabase &db, Progress &progress) { exportEventData(db, options, progress); };
    }
    // An error shows a message and leaves the dialog open for another try. Only a run with no
    // error that was not cancelled sets m_done and calls accept again to close.
    runOnTables(tr("Exporting..."), work, [this](const QString &error, bool cancelled) {
        if (!error.isEmpty()) {
            dialogs().error(this, error);
            return;
        }
        if (cancelled)
            return;  // nothing was written; the dialog stays
        m_done = true;
        accept();
    });
}

} // namespace pondra::gui

// Each command opens a new dialog without blocking; WA_DeleteOnClose frees it when it closes.
PONDRA_REGISTER_COMMAND(ExportDaily, [](pondra::gui::CommandContext &c) {
    (new pondra::gui::AnimalExportDialog(c.session, pondra::gui::AnimalExportDialog::Daily, c.mainWindow))->open();
})
PONDRA_REGISTER_COMMAND(ExportEvents, [](pondra::gui::CommandContext &c) {
    (new pondra::gui::AnimalExportDialog(c.session, pondra::gui::AnimalExportDialog::Events, c.mainWindow))->open();
})
