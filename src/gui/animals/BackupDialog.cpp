#include "gui/animals/BackupDialog.h"

#include "animals/AnimalDatabase.h"
#include "animals/Backup.h"
#include "animals/TableRepair.h"
#include "gui/UserDialogs.h"
#include "gui/framework/CommandRegistry.h"
#include "gui/framework/JobBar.h"
#include "session/FarmSession.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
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
    void notify(const QString &) override {}
};

qint64 sizeOf(const QString &folder, const QStringList &files)
{
    qint64 bytes = 0;
    for (const QString &file : files)
        bytes += QFileInfo(QDir(folder).filePath(file)).size();
    return bytes;
}

} // namespace

BackupDialog::BackupDialog(FarmSession &session, Mode mode, QWidget *parent)
    : AnimalDialog(session, mode == Backup ? QStringLiteral("BackupData") : QStringLiteral("RestoreData"), parent),
      m_mode(mode)
{
    setWindowTitle(mode == Backup ? tr("Backup Data") : tr("Restore Data"));
    auto *where = new QGroupBox(mode == Backup ? tr("Backup To") : tr("Restore From"), this);
    m_folder = new QLineEdit(backupPath(session.store()), where);
    m_folder->setObjectName(QStringLiteral("Folder"));
    (new QHBoxLayout(where))->addWidget(m_folder);
    auto *what = new QGroupBox(mode == Backup ? tr("Backup what") : tr("Restore what"), this);
    m_groups = new QListWidget(what);
    m_groups->setObjectName(QStringLiteral("Groups"));
    auto *checkAllButton = new QPushButton(tr("&Check All"), what);
    connect(checkAllButton, &QPushButton::clicked, this, &BackupDialog::checkAll);
    auto *whatLayout = new QVBoxLayout(what);
    whatLayout->addWidget(m_groups);
    whatLayout->addWidget(checkAllButton, 0, Qt::AlignLeft);
    body()->addWidget(where);
    body()->addWidget(what);

    listGroups();
    if (mode == Restore)
        connect(m_folder, &QLineEdit::textChanged, this, &BackupDialog::listGroups);
    connect(m_groups, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { itemTicked(m_groups->row(item)); });
}

void BackupDialog::listGroups()
{
    const QSignalBlocker blocker(m_groups);
    m_groups->clear();
    for (int i = 0; i < backupGroups().size(); ++i) {
        const QString text = m_mode == Backup ? backupGroups().at(i).name : restoreItemCaption(m_folder->text(), i);
        auto *item = new QListWidgetItem(text, m_groups);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void BackupDialog::itemTicked(int row)
{
    if (m_mode == Restore && m_groups->item(row)->checkState() == Qt::Checked
        && !restoreFileExists(m_folder->text(), row)) {
        const QSignalBlocker blocker(m_groups);
        m_groups->item(row)->setCheckState(Qt::Unchecked);
        warn(tr("Restore file does not exist"));
    }
}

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

QList<int> BackupDialog::tickedGroups() const
{
    QList<int> ticked;
    for (int i = 0; i < m_groups->count(); ++i)
        if (m_groups->item(i)->checkState() == Qt::Checked)
            ticked << i;
    return ticked;
}

void BackupDialog::backedUp(const QStringList &files, const QString &folder)
{
    const QString size = QLocale().formattedDataSize(sizeOf(folder, files));
    dialogs().information(this, windowTitle(),
                          tr("Files backed up successfully") + QStringLiteral("\n\n")
                              + tr("%1 files (%2) in %3").arg(files.size()).arg(size, QDir::toNativeSeparators(folder)));
}

void BackupDialog::accept()
{
    const QString folder = m_folder->text().trimmed();
    const QList<int> groups = tickedGroups();
    auto copied = std::make_shared<QStringList>();
    const QString settingsFile = session().store().fileName();
    const QSettings::Format format = session().store().format();
    auto questions = std::make_shared<BackupQuestions>(this);
    auto restoreQuestions = std::make_shared<WindowQuestions>(this);
    if (m_mode == Restore)
        session().closeAnimalTables();  // the files are replaced under them
    const Mode mode = m_mode;
    runOnTables(
        mode == Backup ? tr("Backing up...") : tr("Restoring..."),
        [=](AnimalDatabase &db, Progress &) {
            if (mode == Backup) {
                QSettings settings(settingsFile, format);
                *copied = backupAnimalTables(db, folder, groups, *questions, settings);
            } else {
                *copied = restoreAnimalTables(db, folder, groups, *restoreQuestions);
            }
        },
        [this, copied, folder, mode](const QString &error, bool) {
            if (mode == Restore)
                session().reopenAnimalTables();
            session().store().sync();
            if (!error.isEmpty()) {
                warn(error);
                return;  // back to the dialog
            }
            if (mode == Backup && !copied->isEmpty())
                backedUp(*copied, folder);
            done(QDialog::Accepted);
        });
}

// ---- table repair ----

TableRepairDialog::TableRepairDialog(FarmSession &session, QWidget *parent)
    : AnimalDialog(session, QStringLiteral("TableRepair"), parent)
{
    setWindowTitle(tr("Table Repair"));
    m_table = new QLineEdit(session.animals().filePath(AnimalTable::ErrorLog), this);
    m_table->setObjectName(QStringLiteral("TableFile"));
    auto *label = new QLabel(tr("&Table Name:"), this);
    label->setBuddy(m_table);
    auto *byDirectory = new QPushButton(tr("&By Directory..."), this);
    connect(byDirectory, &QPushButton::clicked, this, [this] {
        const auto chosen = dialogs().openFile(
            this, tr("Table Repair"), m_table->text(),
            {tr("DB Files (ErrorLog.DB EVENTLOG.DB Hunfdr.db PIGTABLE.DB Ranking.db ReSumPigtable.db TAGTABLE.DB tmplog.db)")});
        if (chosen)
            m_table->setText(chosen->fileName);
    });
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_table, 1);
    row->addWidget(byDirectory);
    body()->addLayout(row);
    m_properties = new QLabel(this);
    body()->addWidget(m_properties);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setWordWrap(true);
    m_message->setAutoFillBackground(true);
    body()->addWidget(m_message);

    buttons()->setStandardButtons(QDialogButtonBox::Close);
    m_verify = buttons()->addButton(tr("&Verify"), QDialogButtonBox::ActionRole);
    m_rebuild = buttons()->addButton(tr("&Rebuild"), QDialogButtonBox::ActionRole);
    connect(m_verify, &QPushButton::clicked, this, &TableRepairDialog::verify);
    connect(m_rebuild, &QPushButton::clicked, this, &TableRepairDialog::rebuild);
    connect(m_table, &QLineEdit::textChanged, this, &TableRepairDialog::showTable);
    showTable();
}

void TableRepairDialog::showTable()
{
    const QFileInfo file(m_table->text());
    m_properties->setText(tr("Table Location: %1\nSize: %2")
                              .arg(QDir::toNativeSeparators(file.absolutePath()),
                                   file.isFile() ? QLocale().formattedDataSize(file.size()) : tr("no such file")));
    m_verify->setEnabled(file.isFile());
    m_rebuild->setEnabled(file.isFile());
    showMessage({});
}

void TableRepairDialog::showMessage(const QString &text, const QString &colour)
{
    m_message->setText(text);
    m_message->setStyleSheet(colour.isEmpty() ? QString() : QStringLiteral("background: %1; color: white;").arg(colour));
}

void TableRepairDialog::verify()
{
    const QString path = m_table->text();
    auto result = std::make_shared<VerifyResult>();
    runOnTables(
        tr("Verifying..."), [path, result](AnimalDatabase &, Progress &) { *result = verifyTable(path); },
        [this, result](const QString &error, bool) {
            showMessage(error.isEmpty() ? (QStringList{result->text} + result->problems).join(QLatin1Char('\n')) : error);
        });
}

void TableRepairDialog::rebuild()
{
    const QString path = m_table->text();
    auto result = std::make_shared<RebuildResult>();
    session().closeAnimalTables();  // no connection may hold the file while it is rebuilt
    setButtonsEnabled(false);
    jobBar().run(tr("Rebuilding..."), [path, result](Progress &) { *result = rebuildTable(path); },
                 [this, result](const QString &error) {
                     session().reopenAnimalTables();
                     setButtonsEnabled(true);
                     showTable();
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
PONDRA_REGISTER_COMMAND(Backup, [](CommandContext &c) { (new BackupDialog(c.session, BackupDialog::Backup, c.mainWindow))->open(); })
PONDRA_REGISTER_COMMAND(Restore, [](CommandContext &c) { (new BackupDialog(c.session, BackupDialog::Restore, c.mainWindow))->open(); })
PONDRA_REGISTER_COMMAND(TableRepair, [](CommandContext &c) { (new pondra::gui::TableRepairDialog(c.session, c.mainWindow))->open(); })
