/*
 * Builds and runs the "Last Weight Report" dialog, which exports animal weights for one scale over
 * a period to a file. The constructor lays out the file name, a scale list taken from the session,
 * a choice between overwriting and appending, a period given either as a number of past days or as
 * a From/To range, and a headings option. `accept` checks the input, gathers it into
 * `LastWeightOptions`, passes it with the session's animals to `exportLastWeights` and shows the
 * record count. An `Error` from the export is shown and keeps the dialog open.
 */
#include "gui/analysis/LastWeightDialog.h"

#include "animals/Exports.h"
#include "common/Error.h"
#include "gui/UserDialogs.h"
#include "gui/framework/CommandRegistry.h"
#include "session/FarmSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace pondra::gui {

LastWeightDialog::LastWeightDialog(FarmSession &session, QWidget *parent) : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("LastWeightReport"));
    setWindowTitle(tr("Last Weight Report"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    auto *fileRow = new QHBoxLayout;
    // The starting file name comes from `defaultLastWeightFile`, given the session store and
    // today's date.
    m_file = new QLineEdit(defaultLastWeightFile(session.store(), QDate::currentDate()), this);
    auto *browse = new QPushButton(tr("&Browse..."), this);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    form->addRow(tr("Output File:"), fileRow);
    m_scale = new QComboBox(this);
    // Each item's data is the scale's `Address`, and `accept` reads it back as an int through
    // `currentData`.
    for (const TScale &scale : session.scales())
        m_scale->addItem(scale.Description, scale.Address);
    // No scale is preselected, so `accept` refuses until the user picks one.
    m_scale->setCurrentIndex(-1);
    form->addRow(tr("Scale:"), m_scale);

    auto *exists = new QGroupBox(tr("If File Exists:"), this);
    auto *existsLayout = new QVBoxLayout(exists);
    m_overwrite = new QRadioButton(tr("Overwrite Existing Data"), exists);
    m_append = new QRadioButton(tr("Append To Existing Data"), exists);
    // Only `m_append` is read when exporting, so overwrite simply means "append not checked".
    m_append->setChecked(true);
    existsLayout->addWidget(m_overwrite);
    existsLayout->addWidget(m_append);
    layout->addWidget(exists);

    auto *dates = new QGroupBox(tr("Date Selection"), this);
    auto *datesLayout = new QGridLayout(dates);
    m_pastChoice = new QRadioButton(tr("Past"), dates);
    m_pastChoice->setChecked(true);
    m_past = new QSpinBox(dates);
    // With "Past" chosen, this day count and today's date go to `pastPeriod`. The range runs from
    // 0 to 36500 and the default is 1.
    m_past->setRange(0, 36500);
    m_past->setValue(1);
    m_fromDates = new QRadioButton(tr("From"), dates);
    m_from = new QDateEdit(QDate::currentDate(), dates);
    m_to = new QDateEdit(QDate::currentDate(), dates);
    for (QDateEdit *edit : {m_from, m_to})
        edit->setCalendarPopup(true);
    datesLayout->addWidget(m_pastChoice, 0, 0);
    datesLayout->addWidget(m_past, 0, 1);
    datesLayout->addWidget(m_fromDates, 1, 0);
    datesLayout->addWidget(m_from, 1, 1);
    datesLayout->addWidget(new QLabel(tr("to"), dates), 1, 2);
    datesLayout->addWidget(m_to, 1, 3);
    layout->addWidget(dates);
    m_headings = new QCheckBox(tr("Include Column Headings"), this);
    layout->addWidget(m_headings);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &LastWeightDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LastWeightDialog::reject);
    connect(browse, &QPushButton::clicked, this, &LastWeightDialog::browse);
}

void LastWeightDialog::browse()
{
    const QStringList filters{tr("CSV Files (*.csv)"), tr("All Files (*)")};
    const auto choice = dialogs().saveFile(this, windowTitle(), QCoreApplication::applicationDirPath(), filters);
    if (!choice)
        return;
    QString name = choice->fileName;
    // A ".csv" suffix is added only when the CSV filter was chosen and the name has none:
    // "weights" becomes "weights.csv", while "weights.txt" or any name saved under "All Files" is
    // kept as typed.
    if (choice->filterIndex == 0 && QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".csv");
    m_file->setText(name);
}

void LastWeightDialog::accept()
{
    // The scale is checked before the file name, so only the first missing item is reported.
    if (m_scale->currentIndex() < 0) {
        dialogs().information(this, windowTitle(), tr("Please select a scale."));
        return;
    }
    if (m_file->text().trimmed().isEmpty()) {
        dialogs().information(this, windowTitle(), tr("Please enter a filename."));
        return;
    }
    LastWeightOptions options;
    options.fileName = m_file->text().trimmed();
    options.scale = m_scale->currentData().toInt();
    // The From/To dates go through as entered, and their order is not checked here.
    options.period = m_fromDates->isChecked() ? Bounds<QDate>{m_from->date(), m_to->date()}
                                              : pastPeriod(m_past->value(), QDate::currentDate());
    options.append = m_append->isChecked();
    options.headings = m_headings->isChecked();
    options.conv = m_session.settings().weightFactor();
    try {
        // The folder is saved only after an export that does not throw. On `Error` the message is
        // shown and the early return skips `QDialog::accept`, so the dialog stays open for another
        // try.
        const int written = exportLastWeights(m_session.animals(), options);
        saveLastWeightFolder(m_session.store(), options.fileName);
        dialogs().information(this, windowTitle(), tr("%1 Records Exported").arg(written));
    } catch (const Error &e) {
        dialogs().error(this, e.message());
        return;
    }
    QDialog::accept();
}

// The command runs the dialog modally on the stack, and it is destroyed when `exec` returns.
PONDRA_REGISTER_COMMAND(LastWeightReport, [](CommandContext &c) {
    LastWeightDialog dialog(c.session, c.mainWindow);
    dialog.exec();
})

} // namespace pondra::gui
