/*
 * Implements two dialogs on the animal tables and registers the three commands that open them.
 * BackupDialog works in Backup or Restore mode. It lists the backup groups as checkable items, and
 * on accept it copies the ticked groups through runOnTables, closing the session's animal tables
 * before a restore and reopening them when the job ends. TableRepairDialog lists the repairable
 * tables of a folder and shows each one's properties. It runs verify or rebuild as jobs on the job
 * bar and reports the outcome in its message label. Both dialogs read their state from their
 * widgets (the folder text, the ticks, the current table) when a job starts.
 */
#include "gui/animals/BackupDialog.h"

#include "animals/AnimalDatabase.h"
#include "animals/AnimalSchema.h"
#include "animals/Backup.h"
#include "animals/TableRepair.h"
#include "common/Error.h"
#include "gui/UserDialogs.h"
#include "gui/framework/CommandRegistry.h"
#include "gui/framework/JobBar.h"
#include "session/FarmSession.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace pondra::gui {

namespace {

// The backup's own summary replaces the core's short notice.
class BackupQuestions : public WindowQuestions {
public:
    using WindowQuestions::WindowQuestions;
    // Left empty, so the core's short notice is dropped; after a backup, backedUp shows the file
    // count, size and folder instead, while a restore uses plain WindowQuestions.
    void notify(const QString &) override {}
};

// Adds up the on-disk sizes of the listed files inside folder; a file that does not exist counts
// as zero bytes, as QFileInfo::size gives 0 for it.
qint64 sizeOf(const QString &folder, const QStringList &files)
{
    qint64 bytes = 0;
    for (const QString &file : files)
        bytes += QFileInfo(QDir(folder).filePath(file)).size();
    return bytes;
}

} // namespace

// The object name handed to AnimalDialog depends on the mode. In Restore mode the group list is
// refilled whenever the folder text changes, because restore captions depend on the files found in
// that folder.
BackupDialog::BackupDialog(FarmSession &session, Mode mode, QWidget *parent)
    : AnimalDialog(session, mode == Backup ? QStringLiteral("BackupData") : QStringLiteral("RestoreData"), parent),
      m_mode(mode)
{
    m_where = new QGroupBox(this);
    // The folder starts at the backup path kept in the session's settings store.
    m_folder = new QLineEdit(backupPath(session.store()), m_where);
    m_folder->setObjectName(QStringLiteral("Folder"));
    m_browse = new QPushButton(m_where);
    m_browse->setObjectName(QStringLiteral("Browse"));
    connect(m_browse, &QPushButton::clicked, this, &BackupDialog::browse);
    auto *whereLayout = new QHBoxLayout(m_where);
    whereLayout->addWidget(m_folder, 1);
    whereLayout->addWidget(m_browse);
    m_what = new QGroupBox(this);
    m_groups = new QListWidget(m_what);
    m_groups->setObjectName(QStringLiteral("Groups"));
    m_checkAll = new QPushButton(m_what);
    connect(m_checkAll, &QPushButton::clicked, this, &BackupDialog::checkAll);
    auto *whatLayout = new QVBoxLayout(m_what);
    whatLayout->addWidget(m_groups);
    whatLayout->addWidget(m_checkAll, 0, Qt::AlignLeft);
    body()->addWidget(m_where);
    body()->addWidget(m_what);

    // This runs before itemChanged is connected and blocks signals itself, so creating the
    // unchecked items never reaches itemTicked.
    listGroups();
    if (mode == Restore)
        connect(m_folder, &QLineEdit::textChanged, this, &BackupDialog::listGroups);
    // A row index here is also the index into backupGroups and the group number passed to the
    // copy.
    connect(m_groups, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { itemTicked(m_groups->row(item)); });
    retranslateUi();
}

void BackupDialog::retranslateUi()
{
    setWindowTitle(m_mode == Backup ? tr("Backup Data") : tr("Restore Data"));
    m_where->setTitle(m_mode == Backup ? tr("Backup To") : tr("Restore From"));
    m_what->setTitle(m_mode == Backup ? tr("Backup what") : tr("Restore what"));
    m_browse->setText(tr("&Browse..."));
    m_checkAll->setText(tr("&Check All"));
}

void BackupDialog::browse()
{
    // The folder is remembered once a backup into it has succeeded.
    if (const auto chosen = dialogs().folder(this, windowTitle(), m_folder->text()))
        m_folder->setText(QDir::toNativeSeparators(*chosen));
}

// Rebuilds the list with one unchecked item per backup group, in backupGroups order, so every
// earlier tick is lost. Backup shows each group's caption; restore shows a caption built from the
// folder and the group index. Blocking signals keeps the clearing and the new check states away
// from itemTicked.
void BackupDialog::listGroups()
{
    const QSignalBlocker blocker(m_groups);
    m_groups->clear();
    for (int i = 0; i < backupGroups().size(); ++i) {
        const QString text = m_mode == Backup ? backupGroups().at(i).caption() : restoreItemCaption(m_folder->text(), i);
        auto *item = new QListWidgetItem(text, m_groups);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Undoes a restore tick whose file is missing from the folder, with signals blocked so the untick
// does not call this again; ticks in Backup mode are always kept.
void BackupDialog::itemTicked(int row)
{
    if (m_mode == Restore && m_groups->item(row)->checkState() == Qt::Checked
        && !restoreFileExists(m_folder->text(), row)) {
        const QSignalBlocker blocker(m_groups);
        m_groups->item(row)->setCheckState(Qt::Unchecked);
        warn(tr("Restore file does not exist"));
    }
}

// Ticks every row that can be ticked: all rows in Backup mode, and in Restore mode only those
// whose file exists, unticking the rest. Example: of three restore groups with the second file
// missing, rows 0 and 2 end ticked, row 1 unticked, and one warning is shown.
void BackupDialog::checkAll()
{
    const QSignalBlocker blocker(m_groups);
    bool missing = false;
    for (int i = 0; i < m_groups->count(); ++i) {
        const bool exists = m_mode == Backup || restoreFileExists(m_folder->text(), i);
        missing = missing || !exists;
        m_groups->item(i)->setCheckState(exists ? Qt::Checked : Qt::Unchecked);
    }
    if (missing)
        warn(tr("Cannot select all; at least one of the listed restore files does not exist in the location specified."));
}

// Returns the ticked row indexes in ascending order; they are the group indexes given to the
// backup or restore.
QList<int> BackupDialog::tickedGroups() const
{
    QList<int> ticked;
    for (int i = 0; i < m_groups->count(); ++i)
        if (m_groups->item(i)->checkState() == Qt::Checked)
            ticked << i;
    return ticked;
}

// The size is read from folder after the copy, so it is the total size of the copied files as they
// lie there.
void BackupDialog::backedUp(const QStringList &files, const QString &folder)
{
    const QString size = QLocale().formattedDataSize(sizeOf(folder, files));
    dialogs().information(this, windowTitle(),
                          tr("Files backed up successfully") + QStringLiteral("\n\n")
                              + tr("%1 files (%2) in %3").arg(files.size()).arg(size, QDir::toNativeSeparators(folder)));
}

// Everything the job needs is gathered into locals and shared pointers first: the folder with
// forward separators, the ticked groups, the store's file name and format, and the question
// objects. The job lambda therefore reads no widget. The dialog closes only through done on
// success; an error or a cancel leaves it open.
void BackupDialog::accept()
{
    const QString folder = QDir::fromNativeSeparators(m_folder->text().trimmed());
    const QList<int> groups = tickedGroups();
    auto copied = std::make_shared<QStringList>();
    const QString settingsFile = session().store().fileName();
    const QSettings::Format format = session().store().format();
    // Shared pointers keep the question objects and the copied list alive for both the job and the
    // finishing callback.
    auto questions = std::make_shared<BackupQuestions>(this);
    auto restoreQuestions = std::make_shared<WindowQuestions>(this);
    if (m_mode == Restore)
        session().closeAnimalTables();  // the files are replaced under them
    // A local copy lets the by-value job lambda test the mode without reaching through this.
    const Mode mode = m_mode;
    runOnTables(
        mode == Backup ? tr("Backing up...") : tr("Restoring..."),
        [=](AnimalDatabase &db, Progress &progress) {
            if (mode == Backup) {
                // A separate QSettings is built inside the job from the store's file name and
                // format, rather than using the store object itself.
                QSettings settings(settingsFile, format);
                *copied = backupAnimalTables(db, folder, groups, *questions, settings, progress);
            } else {
                *copied = restoreAnimalTables(db, folder, groups, *restoreQuestions, progress);
            }
        },
        [this, copied, folder, mode](const QString &error, bool cancelled) {
            // Reopening comes before every return, so tables closed for a restore are reopened
            // after an error or a cancel too; the store is then synced in each case.
            if (mode == Restore)
                session().reopenAnimalTables();
            session().store().sync();
            if (!error.isEmpty()) {
                warn(error);
                return;  // back to the dialog
            }
            if (cancelled)
                return;  // nothing was copied; back to the dialog
            // A backup that copied no files shows no summary but still closes the dialog.
            if (mode == Backup && !copied->isEmpty())
                backedUp(*copied, folder);
            done(QDialog::Accepted);
        });
}

// ---- table repair ----

namespace {

// The captions of the table's properties, in the order they are shown.
const char *const PropertyCaptions[] = {QT_TR_NOOP("Fields:"),
                                        QT_TR_NOOP("Indexes:"),
                                        QT_TR_NOOP("Records:"),
                                        QT_TR_NOOP("Block Size:"),
                                        QT_TR_NOOP("Code Page:"),
                                        QT_TR_NOOP("Size:")};

} // namespace

// Builds a form with two caption rows (location and table name) plus one row per entry of
// PropertyCaptions, each value label named after its untranslated caption. A message label at
// least four lines high follows. The dialog opens on the session's animal folder, with the error
// log table selected when it is present.
TableRepairDialog::TableRepairDialog(FarmSession &session, QWidget *parent)
    : AnimalDialog(session, QStringLiteral("TableRepair"), parent)
{
    m_location = new QLineEdit(QDir::toNativeSeparators(session.animals().folder()), this);
    m_location->setObjectName(QStringLiteral("TableLocation"));
    m_location->setReadOnly(true);
    m_byDirectory = new QPushButton(this);
    connect(m_byDirectory, &QPushButton::clicked, this, &TableRepairDialog::byDirectory);
    auto *locationRow = new QHBoxLayout;
    locationRow->addWidget(m_location, 1);
    locationRow->addWidget(m_byDirectory);
    m_tables = new QComboBox(this);
    m_tables->setObjectName(QStringLiteral("TableName"));
    auto *form = new QFormLayout;
    // m_captions gets two more labels than m_values: captions 0 and 1 are location and table, and
    // value i uses caption i + 2. Example: after the first value is appended, m_values.size() + 1
    // is 2.
    for (int row = 0; row < 2 + int(std::size(PropertyCaptions)); ++row)
        m_captions << new QLabel(this);
    form->addRow(m_captions.at(0), locationRow);
    form->addRow(m_captions.at(1), m_tables);
    m_captions.at(1)->setBuddy(m_tables);
    for (const char *caption : PropertyCaptions) {
        m_values << new QLabel(this);
        m_values.last()->setObjectName(QString::fromLatin1(caption));
        form->addRow(m_captions.at(m_values.size() + 1), m_values.last());
    }
    body()->addLayout(form);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setWordWrap(true);
    m_message->setAutoFillBackground(true);
    m_message->setMinimumHeight(m_message->fontMetrics().lineSpacing() * 4);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body()->addWidget(m_message);

    buttons()->setStandardButtons(QDialogButtonBox::Close);
    m_verify = buttons()->addButton(QString(), QDialogButtonBox::ActionRole);
    m_rebuild = buttons()->addButton(QString(), QDialogButtonBox::ActionRole);
    connect(m_verify, &QPushButton::clicked, this, &TableRepairDialog::verify);
    connect(m_rebuild, &QPushButton::clicked, this, &TableRepairDialog::rebuild);
    // Connected before listTables runs; listTables blocks signals and calls showTable itself, so
    // the table is shown once.
    connect(m_tables, &QComboBox::currentIndexChanged, this, &TableRepairDialog::showTable);
    retranslateUi();
    listTables(AnimalSchema::table(AnimalTable::ErrorLog).fileName);
}

void TableRepairDialog::retranslateUi()
{
    setWindowTitle(tr("Table Repair"));
    m_byDirectory->setText(tr("&By Directory..."));
    m_captions.at(0)->setText(tr("Table Location:"));
    m_captions.at(1)->setText(tr("&Table Name:"));
    for (int row = 0; row < m_values.size(); ++row)
        m_captions.at(row + 2)->setText(tr(PropertyCaptions[row]));
    m_verify->setText(tr("&Verify"));
    m_rebuild->setText(tr("&Rebuild"));
    if (m_tables->count() == 0)
        showTable();  // its "no tables" text
}

// Empty when the combo has no current item; otherwise the selected file name joined to the
// location folder.
QString TableRepairDialog::tablePath() const
{
    return m_tables->currentIndex() < 0 ? QString()
                                        : QDir(QDir::fromNativeSeparators(m_location->text())).filePath(m_tables->currentText());
}

// Refills the list from the location folder and selects select when found, matched
// case-insensitively, else the first table, else nothing. Signals are blocked so that showTable
// runs just once, at the end.
void TableRepairDialog::listTables(const QString &select)
{
    const QSignalBlocker blocker(m_tables);
    m_tables->clear();
    m_tables->addItems(repairableTables(QDir::fromNativeSeparators(m_location->text())));
    const int found = m_tables->findText(select, Qt::MatchFixedString);
    m_tables->setCurrentIndex(found >= 0 ? found : (m_tables->count() > 0 ? 0 : -1));
    showTable();
}

// Starts the file chooser at the current table, or at the error log's file name when the list is
// empty. The chosen file's folder becomes the location, and its name is selected in the new list.
void TableRepairDialog::byDirectory()
{
    const QString start = QDir(QDir::fromNativeSeparators(m_location->text()))
                              .filePath(m_tables->count() > 0 ? m_tables->currentText()
                                                              : AnimalSchema::table(AnimalTable::ErrorLog).fileName);
    const auto chosen = dialogs().openFile(
        this, windowTitle(), start,
        {tr("DB Files (ErrorLog.DB EVENTLOG.DB Hunfdr.db PIGTABLE.DB Ranking.db ReSumPigtable.db TAGTABLE.DB tmplog.db)")});
    if (!chosen)
        return;
    const QFileInfo file(chosen->fileName);
    m_location->setText(QDir::toNativeSeparators(file.absolutePath()));
    listTables(file.fileName());
}

// Clears the value labels and fills them from tableProperties, with texts in the same order as
// PropertyCaptions. When the table cannot be read, only the last value, the size, is filled from
// the file itself, and the error goes to the message. Verify and Rebuild are enabled whenever a
// table is selected, even an unreadable one.
void TableRepairDialog::showTable()
{
    const QString path = tablePath();
    for (QLabel *value : std::as_const(m_values))
        value->clear();
    bool readable = false;
    if (!path.isEmpty()) {
        try {
            const TableProperties properties = tableProperties(path);
            const QList<QString> texts = {QString::number(properties.fields), QString::number(properties.indexes),
                                          QString::number(properties.records), QString::number(properties.blockSize),
                                          properties.encoding, QLocale().formattedDataSize(properties.bytes)};
            for (int row = 0; row < m_values.size(); ++row)
                m_values.at(row)->setText(texts.at(row));
            readable = true;
        } catch (const Error &e) {
            m_values.last()->setText(QLocale().formattedDataSize(QFileInfo(path).size()));
            showMessage(e.message());
        }
    }
    // A readable table clears any earlier message and an empty folder shows its text, while an
    // unreadable table keeps its error message.
    if (readable || path.isEmpty())
        showMessage(path.isEmpty() ? tr("No animal tables in this folder.") : QString());
    m_verify->setEnabled(!path.isEmpty());
    m_rebuild->setEnabled(!path.isEmpty());
}

// An empty colour clears the style sheet and returns the label to its plain look; otherwise the
// colour fills the background behind white text.
void TableRepairDialog::showMessage(const QString &text, const QString &colour)
{
    m_message->setText(text);
    m_message->setStyleSheet(colour.isEmpty() ? QString() : QStringLiteral("background: %1; color: white;").arg(colour));
}

// The buttons stay disabled until the job ends. The message then shows the result's text followed
// by one line per problem, or the job's error in their place.
void TableRepairDialog::verify()
{
    const QString path = tablePath();
    auto result = std::make_shared<VerifyResult>();
    setButtonsEnabled(false);
    jobBar().run(tr("Verifying..."), [path, result](Progress &) { *result = verifyTable(path); },
                 [this, result](const QString &error) {
                     setButtonsEnabled(true);
                     showMessage(error.isEmpty() ? (QStringList{result->text} + result->problems).join(QLatin1Char('\n'))
                                                 : error);
                 });
}

// The finishing callback reopens the tables, enables the buttons and relists the folder, selecting
// the same table name again so that the properties show the rebuilt file.
void TableRepairDialog::rebuild()
{
    const QString path = tablePath();
    const QString table = m_tables->currentText();
    auto result = std::make_shared<RebuildResult>();
    session().closeAnimalTables();  // no connection may hold the file while it is rebuilt
    setButtonsEnabled(false);
    jobBar().run(tr("Rebuilding..."), [path, result](Progress &progress) { *result = rebuildTable(path, progress); },
                 [this, result, table](const QString &error) {
                     session().reopenAnimalTables();
                     setButtonsEnabled(true);
                     listTables(table);
                     // A cancelled rebuild shows only its detail, uncoloured, and counts as
                     // neither a success nor a failure.
                     if (result->cancelled) {
                         showMessage(result->detail);
                         return;
                     }
                     // A failure comes from the job's error or from the result; the job's error,
                     // when present, replaces the result's detail.
                     if (!error.isEmpty() || !result->success) {
                         showMessage(tr("Rebuild was not successful.") + QLatin1Char('\n') + (error.isEmpty() ? result->detail : error),
                                     QStringLiteral("#b00000"));
                         return;
                     }
                     showMessage(tr("Rebuild was successful.") + QLatin1Char('\n')
                                     + tr("%1 rows kept, %2 repeating a key left out; the table as it was is kept as %3.")
                                           .arg(result->rows)
                                           .arg(result->dropped)
                                           .arg(QDir::toNativeSeparators(result->original)),
                                 QStringLiteral("#007000"));
                 });
}

} // namespace pondra::gui

using pondra::gui::BackupDialog;
using pondra::gui::CommandContext;
// Each command creates its dialog with the main window as parent and shows it window-modally
// through QDialog::open.
PONDRA_REGISTER_COMMAND(Backup, [](CommandContext &c) { (new BackupDialog(c.session, BackupDialog::Backup, c.mainWindow))->open(); })
PONDRA_REGISTER_COMMAND(Restore, [](CommandContext &c) { (new BackupDialog(c.session, BackupDialog::Restore, c.mainWindow))->open(); })
PONDRA_REGISTER_COMMAND(TableRepair, [](CommandContext &c) { (new pondra::gui::TableRepairDialog(c.session, c.mainWindow))->open(); })
