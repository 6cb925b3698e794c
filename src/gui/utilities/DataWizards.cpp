/*
 * Four day wizards over the farm's scale records. Merge brings chosen days from another data file
 * into the farm. Extract writes chosen days to a new data file. Export writes them as text. Delete
 * removes them from the farm and saves. Each wizard sets the scales and records it lists, adds a
 * file or type page with its own check function, and gives the summary text and the work to run.
 * Merge and delete work on a copy of the farm's records, and their completion lambda hands the
 * copy to the session; extract and export write a file through runFileWork. FileNamePage is the
 * shared file page, whose browse and check come from the wizard.
 */
#include "gui/utilities/DataWizards.h"

#include "app/FileRules.h"
#include "common/Error.h"
#include "common/Interaction.h"
#include "gui/UserDialogs.h"
#include "gui/framework/CommandRegistry.h"
#include "session/FarmSession.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pondra::gui {

namespace {

// Counts come from utilities::summarize, for example "120 records: 10 days of 3 scales".
QString summaryOf(const TScaleRecords &records, const utilities::DayChoice &choice)
{
    const utilities::ChoiceSummary s = utilities::summarize(records, choice);
    return DayWizard::tr("%1 records: %2 days of %3 scales").arg(s.records).arg(s.days).arg(s.scales);
}

// The name a browse dialog gave, with the chosen filter's extension when it has none.
void takeBrowsed(QLineEdit *edit, const std::optional<UserDialogs::FileChoice> &chosen, const QStringList &extensions)
{
    if (!chosen)
        return;
    // extensions runs in step with the filters given to the dialog, one entry per filter, empty
    // for All Files; a cancelled dialog or no resulting name leaves the field as it was.
    if (const auto name = app::browsedFileName(chosen->fileName, chosen->filterIndex, extensions, true))
        edit->setText(*name);
}

// A target file may not be the farm's own data or configuration file.
bool isFarmFile(const FarmSession &session, const QString &fileName)
{
    // Both the data file and the session state's current configuration file count.
    return app::sameFile(fileName, session.dataFile()) || app::sameFile(fileName, session.state().currentConfigFile);
}

bool askOverwrite(QWidget *parent, const QString &question)
{
    // No is the default button, so overwriting needs an explicit Yes.
    return dialogs().question(parent, parent->windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

// browse is run by the Browse button; check goes to CheckedPage.
FileNamePage::FileNamePage(std::function<void()> browse, std::function<bool()> check) : CheckedPage(std::move(check))
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("FileName"));
    auto *text = new QLabel(this);
    // The buddy lets the label's &F mnemonic move focus to the name field.
    text->setBuddy(m_edit);
    auto *button = new QPushButton(this);
    connect(button, &QPushButton::clicked, this, std::move(browse));
    auto *row = new QHBoxLayout;
    row->addWidget(m_edit, 1);
    row->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(row);
    layout->addStretch();
    // The texts are set in the retranslate hook, so a language change renames the title, label and
    // button.
    onRetranslate([this, text, button] {
        setTitle(DayWizard::tr("Select File"));
        text->setText(DayWizard::tr("&File Name"));
        button->setText(DayWizard::tr("B&rowse..."));
    });
}

// ---- merge ----

MergeWizard::MergeWizard(FarmSession &session, QWidget *parent)
    : DayWizard(session, QStringLiteral("MergeWizard"),
                {QT_TR_NOOP("Merge Data Wizard"), QT_TR_NOOP("Select scales to be Merged"),
                 QT_TR_NOOP("Please select one or more scales to merge in"), QT_TR_NOOP("Merge Data")},
                SummaryPage, parent)
{
    // Merge opens an existing file; .dat goes with the Dat Files filter and nothing with All
    // Files.
    m_file = new FileNamePage(
        [this] {
            takeBrowsed(fileEdit(),
                        dialogs().openFile(this, tr("Merge Data Wizard"), fileEdit()->text(),
                                           {tr("Dat Files (*.dat)"), tr("All Files (*)")}),
                        {QStringLiteral(".dat"), QString()});
        },
        [this] { return loadMergeFile(); });
    // The file page is added before the scale page, because the scales listed there come from the
    // loaded file.
    setPage(FilePage, m_file);
    addScalePage();
    addSummaryPage();
}

bool MergeWizard::loadMergeFile()
{
    const QString name = fileEdit()->text().trimmed();
    // An empty name and a name that is not an existing regular file are both refused before any
    // loading.
    if (name.isEmpty() || !QFileInfo(name).isFile()) {
        warn(tr("Please select a valid data file to merge in"));
        return false;
    }
    TScaleRecords incoming;
    try {
        // A load failure of type Error is shown and keeps the wizard on this page; the farm's
        // records are not touched.
        incoming.LoadFromFile(name);
    } catch (const Error &e) {
        dialogs().error(this, e.message());
        return false;
    }
    // Lists the file's own scales and records, replacing whatever an earlier load listed.
    setListed(utilities::scalesOfRecords(incoming), incoming);
    return true;
}

QString MergeWizard::summaryText() const
{
    // A trial run on a copy says exactly what the merge will add, keep and renumber.
    TScaleRecords trial = session().records();
    Progress progress;
    const utilities::MergeResult result =
        utilities::mergeDays(trial, session().scales(), listedRecords(), choice(), progress);
    QStringList lines{tr("Chosen in %1: %2.").arg(fileEdit()->text(), summaryOf(listedRecords(), choice())),
                      tr("%1 records will be added to %2; %3 days the farm's data already holds keep the farm's "
                         "record.")
                          .arg(result.added)
                          .arg(session().dataFile())
                          .arg(result.dropped)};
    // result.numbers maps each file scale number to its farm number; only changed numbers with at
    // least one chosen day are named, for example 3 to 7 reads "Scale 3 of the file becomes scale
    // 7."
    for (auto it = result.numbers.cbegin(); it != result.numbers.cend(); ++it)
        if (it.key() != it.value() && !choice().days(it.key()).isEmpty())
            lines << tr("Scale %1 of the file becomes scale %2.").arg(it.key()).arg(it.value());
    lines << tr("Only restoring a copy of the data file undoes the merge.");
    return lines.join(QLatin1Char('\n'));
}

void MergeWizard::startWork()
{
    // Inputs are copied by value into the work lambda, so the worker reads no wizard or session
    // state.
    const TScaleRecords incoming = listedRecords();
    const TScaleList scales = session().scales();
    const utilities::DayChoice chosen = choice();
    // Merges into a shared copy; the session's records are replaced with it only by the second
    // lambda.
    auto merged = std::make_shared<TScaleRecords>(session().records());
    runWork(
        tr("Merging data..."),
        [merged, scales, incoming, chosen](Progress &progress) {
            utilities::mergeDays(*merged, scales, incoming, chosen, progress);
        },
        [this, merged] { session().replaceRecords(*merged); });
}

// ---- extract ----

ExtractWizard::ExtractWizard(FarmSession &session, QWidget *parent)
    : DayWizard(session, QStringLiteral("ExtractWizard"),
                {QT_TR_NOOP("Extract Data Wizard"), QT_TR_NOOP("Select scales to extract data from:"),
                 QT_TR_NOOP("Please select one or more scales to extract data from."), QT_TR_NOOP("Extract Data")},
                TargetPage, parent)
{
    // The farm's own scales and records are listed for the scale page.
    setListed(session.scales(), session.records());
    addScalePage();
    m_file = new FileNamePage(
        [this] {
            takeBrowsed(fileEdit(),
                        dialogs().saveFile(this, tr("Extract Data Wizard"), fileEdit()->text(),
                                           {tr("Dat Files (*.dat)"), tr("All Files (*)")}),
                        {QStringLiteral(".dat"), QString()});
            // Marks the name as browsed, so checkTarget keeps it as the dialog gave it.
            m_browsed = true;
        },
        [this] { return checkTarget(); });
    // Typing clears the mark again, so a typed name gets .dat added in checkTarget.
    connect(fileEdit(), &QLineEdit::textEdited, this, [this] { m_browsed = false; });
    setPage(TargetPage, m_file);
    addSummaryPage();
}

bool ExtractWizard::checkTarget()
{
    QString name = fileEdit()->text().trimmed();
    if (name.isEmpty()) {
        warn(tr("Please select a valid data file to extract data to"));
        return false;
    }
    if (isFarmFile(session(), name)) {
        warn(tr("File name cannot be the same as the data file names"));
        return false;
    }
    // Only a typed name without .dat gets the extension, and the user is told: "day1" becomes
    // "day1.dat".
    if (!m_browsed && !name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) {
        name += QLatin1String(".dat");
        fileEdit()->setText(name);
        dialogs().information(this, windowTitle(), tr("added .dat"));
    }
    if (isFarmFile(session(), name)) {  // the name with ".dat" may be one too
        warn(tr("File name cannot be the same as the data file names"));
        return false;
    }
    // A new file passes; an existing one passes only with Yes to overwriting.
    return !QFileInfo::exists(name)
        || askOverwrite(this, tr("File exists (%1). Do you want to over-write this file?").arg(name));
}

QString ExtractWizard::summaryText() const
{
    return tr("Writing %1 into the new data file %2. The farm's data stays as it is.")
        .arg(summaryOf(listedRecords(), choice()), fileEdit()->text());
}

void ExtractWizard::startWork()
{
    // The listed records, scales and choice are copied now; the work lambda sees only these
    // copies.
    const TScaleRecords records = listedRecords();
    const TScaleList scales = listed();
    const utilities::DayChoice chosen = choice();
    const QString file = fileEdit()->text().trimmed();
    // extractDays writes to the name runFileWork passes as part, not to file itself.
    runFileWork(tr("Extracting data..."), file, [records, scales, chosen](const QString &part) {
        utilities::extractDays(records, scales, chosen, part);
    });
}

// ---- export ----

ExportWizard::ExportWizard(FarmSession &session, QWidget *parent)
    : DayWizard(session, QStringLiteral("ExportWizard"),
                {QT_TR_NOOP("Export Data Wizard"), QT_TR_NOOP("Select scales to be Exported"),
                 QT_TR_NOOP("Please select one or more scales to export data from."), QT_TR_NOOP("Export Data")},
                SummaryPage, parent)
{
    setListed(session.scales(), session.records());
    m_file = new FileNamePage(
        [this] {
            takeBrowsed(fileEdit(),
                        dialogs().saveFile(this, tr("Export Data Wizard"), fileEdit()->text(),
                                           {tr("Text Files (*.txt)"), tr("Comma Separated Variable (*.csv)"),
                                            tr("All Files (*)")}),
                        {QStringLiteral(".txt"), QStringLiteral(".csv"), QString()});
        },
        [this] { return checkTarget(); });
    setPage(FilePage, m_file);

    // The type page refuses to go on while no data type is ticked.
    auto *types = new CheckedPage([this] {
        if (groupMask() != 0)
            return true;
        warn(tr("Please check the data type to export"));
        return false;
    });
    auto *group = new QGroupBox(types);
    auto *groupLayout = new QVBoxLayout(group);
    // Box i stands for bit i of groupMask, so this order is the mask's bit order: Locations is 1,
    // Daily Data 128, Group Data 256.
    static const char *const names[] = {
        QT_TR_NOOP("Locations"), QT_TR_NOOP("Calibration"), QT_TR_NOOP("Configuration"),
        QT_TR_NOOP("Static Weight Setup"), QT_TR_NOOP("Weight Watcher Setup"), QT_TR_NOOP("Group Counts"),
        QT_TR_NOOP("Weight Profile Data"), QT_TR_NOOP("Daily Data"), QT_TR_NOOP("Group Data")};
    for (const char *name : names) {
        auto *box = new QCheckBox(group);
        // Object names are the untranslated captions, so they stay fixed whatever the language.
        box->setObjectName(QString::fromLatin1(name));
        groupLayout->addWidget(box);
        m_groups << box;
    }
    (new QVBoxLayout(types))->addWidget(group);
    types->onRetranslate([this, types, group] {
        types->setTitle(tr("Select Data Type"));
        group->setTitle(tr("Data Type"));
        for (int bit = 0; bit < m_groups.size(); ++bit)
            m_groups.at(bit)->setText(tr(names[bit]));
    });
    setPage(TypePage, types);
    addScalePage();
    addSummaryPage();
}

// For example, Locations and Daily Data ticked give 1 | 128 = 129.
int ExportWizard::groupMask() const
{
    int mask = 0;
    for (int bit = 0; bit < m_groups.size(); ++bit)
        if (m_groups.at(bit)->isChecked())
            mask |= 1 << bit;
    return mask;
}

bool ExportWizard::checkTarget()
{
    const QString name = fileEdit()->text().trimmed();
    if (name.isEmpty()) {
        warn(tr("Please select a valid data file to export data to"));
        return false;
    }
    if (isFarmFile(session(), name)) {
        warn(tr("File name cannot be the same as the data file names"));
        return false;
    }
    // Unlike extract, export adds no extension to a typed name.
    return !QFileInfo::exists(name) || askOverwrite(this, tr("File exists.  Over-write?"));
}

QString ExportWizard::summaryText() const
{
    return tr("Writing %1 as text into %2.").arg(summaryOf(listedRecords(), choice()), fileEdit()->text());
}

void ExportWizard::startWork()
{
    const TScaleRecords records = listedRecords();
    const TScaleList scales = listed();
    const utilities::DayChoice chosen = choice();
    const QString file = fileEdit()->text().trimmed();
    const int mask = groupMask();
    runFileWork(tr("Exporting data..."), file, [records, scales, chosen, mask](const QString &part) {
        utilities::exportDays(records, scales, chosen, part, mask);
    });
}

// ---- delete ----

DeleteWizard::DeleteWizard(FarmSession &session, QWidget *parent)
    : DayWizard(session, QStringLiteral("DeleteWizard"),
                {QT_TR_NOOP("Delete Data Wizard"), QT_TR_NOOP("Select scales for data deletion"),
                 QT_TR_NOOP("Please select one or more scales to delete data from."), QT_TR_NOOP("Delete Data")},
                SummaryPage, parent)
{
    // Delete has no file page; the scale page and summary are all it needs.
    setListed(session.scales(), session.records());
    addScalePage();
    addSummaryPage();
}

QString DeleteWizard::summaryText() const
{
    return tr("Deleting %1 from %2, which is then saved. The scales stay configured.")
        .arg(summaryOf(listedRecords(), choice()), session().dataFile());
}

void DeleteWizard::startWork()
{
    const utilities::DayChoice chosen = choice();
    // Deletes on a shared copy of the farm's records, which the second lambda hands to the
    // session.
    auto left = std::make_shared<TScaleRecords>(session().records());
    runWork(
        tr("Deleting data..."),
        [left, chosen](Progress &progress) {
            // A cancel already set when the work begins skips the deletion.
            if (!progress.isCancelled())
                utilities::deleteDays(*left, chosen);
        },
        [this, left] {
            session().replaceRecords(*left);
            // Saving follows the replacement, so the deletion reaches the data file at once, while
            // merge's lambda only replaces the records.
            session().save();
        });
}

} // namespace pondra::gui

namespace {
using namespace pondra::gui;

// Each command makes a new wizard on the main window and opens it.
template <typename Wizard> void openWizard(CommandContext &c) { (new Wizard(c.session, c.mainWindow))->open(); }
} // namespace

// Four commands, each bound to one wizard type.
PONDRA_REGISTER_COMMAND(MergeData, openWizard<MergeWizard>)
PONDRA_REGISTER_COMMAND(ExtractData, openWizard<ExtractWizard>)
PONDRA_REGISTER_COMMAND(ExportOverall, openWizard<ExportWizard>)
PONDRA_REGISTER_COMMAND(DeleteOverall, openWizard<DeleteWizard>)
