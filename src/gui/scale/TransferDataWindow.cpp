/*
 * Runs the interactive data transfer for the scales the user picks. The constructor lists the
 * scales the transfer would take. start builds TransferOptions from the controls and asks the
 * session to begin. From then on, the transfer's progress signals drive the two labels and bars
 * until transferFinished hands back the outcome for the summary list. m_transfer is the only
 * running state: it is non-null from a successful start until finished sees the same transfer.
 * While it is set, the controls are locked, the Cancel button asks the transfer to stop, and
 * closing the window is put off until the end. The transfer's questions come back to this window
 * through ask.
 */
#include "gui/scale/TransferDataWindow.h"

#include "gui/UserDialogs.h"
#include "gui/framework/CommandRegistry.h"
#include "session/FarmSession.h"
#include "session/SessionTransfer.h"
#include "session/TransferSummary.h"
#include "transfer/DataTransfer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pondra::gui {

namespace {

// Pairs a step's caption with the TransferSteps flag it sets, so one table builds, names and reads
// the debug check boxes by the same index.
struct StepSwitch {
    const char *caption;
    bool TransferSteps::*member;
};

// Row order is the order of the boxes in m_steps; retranslateUi and start both index this table
// with the box's position, so a new step needs only a new row.
const StepSwitch stepSwitches[] = {
    {QT_TRANSLATE_NOOP("TransferDataWindow", "Scale Configuration"), &TransferSteps::ScaleConfiguration},
    {QT_TRANSLATE_NOOP("TransferDataWindow", "Calibration"), &TransferSteps::Calibration},
    {QT_TRANSLATE_NOOP("TransferDataWindow", "Static Setup"), &TransferSteps::StaticSetup},
    {QT_TRANSLATE_NOOP("TransferDataWindow", "WW Setup"), &TransferSteps::WWSetup},
    {QT_TRANSLATE_NOOP("TransferDataWindow", "Group Hit Data"), &TransferSteps::GroupHitData},
    {QT_TRANSLATE_NOOP("TransferDataWindow", "Profile Data"), &TransferSteps::ProfileData},
    {QT_TRANSLATE_NOOP("TransferDataWindow", "Inventory"), &TransferSteps::Inventory},
    {QT_TRANSLATE_NOOP("TransferDataWindow", "24 Hour Weight Data"), &TransferSteps::DailyWeightData},
    {QT_TRANSLATE_NOOP("TransferDataWindow", "Temperature"), &TransferSteps::Temperature},
    {QT_TRANSLATE_NOOP("TransferDataWindow", "Water"), &TransferSteps::Water},
    {QT_TRANSLATE_NOOP("TransferDataWindow", "Visit Data"), &TransferSteps::VisitData},
};

} // namespace

TransferDataWindow::TransferDataWindow(FarmSession &session, const ScaleSelection &selection, QWidget *parent)
    : FarmWindow(session, QStringLiteral("TransferDataWindow"), parent)
{
    buildUi();
    fillScales(selection);
    retranslateUi();
    setRunning(false);
    connect(&session, &FarmSession::transferFinished, this, &TransferDataWindow::finished);
}

// m_transfer is null once the transfer has finished, so only a window destroyed mid-transfer has
// anything to detach.
TransferDataWindow::~TransferDataWindow()
{
    // The session keeps the transfer; it must not ask this window any more.
    if (m_transfer)
        m_transfer->setQuestions(nullptr);
}

void TransferDataWindow::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    auto *choice = new QHBoxLayout;
    m_all = new QRadioButton(this);
    m_selected = new QRadioButton(this);
    m_all->setChecked(true);
    choice->addWidget(m_all);
    choice->addWidget(m_selected);
    choice->addStretch();
    layout->addLayout(choice);
    m_scales = new QListWidget(this);
    layout->addWidget(m_scales);
    // Choosing All ticks every row again and locks the list, so unticks made under Selected are
    // lost; going back to Selected unlocks the list with all rows ticked.
    connect(m_all, &QRadioButton::toggled, this, [this](bool all) {
        m_scales->setEnabled(!all);
        if (all)
            for (int row = 0; row < m_scales->count(); ++row)
                m_scales->item(row)->setCheckState(Qt::Checked);
    });
    m_visitData = new QCheckBox(this);
    layout->addWidget(m_visitData);

    // Debug mode only. Otherwise m_steps stays empty and m_overwrite and m_debugPage stay null,
    // and every later use checks for that.
    if (session().debugMode()) {
        auto *page = new QGroupBox(this);
        auto *grid = new QGridLayout(page);
        for (size_t i = 0; i < std::size(stepSwitches); ++i) {
            auto *box = new QCheckBox(page);
            box->setChecked(true);
            // Three switches per row, placed by the count before appending: the fifth switch
            // (index 4) goes to row 1, column 1.
            grid->addWidget(box, int(m_steps.size()) / 3, int(m_steps.size()) % 3);
            m_steps << box;
        }
        m_overwrite = new QCheckBox(page);
        m_overwrite->setChecked(true);
        // The overwrite box spans the full width under the switches; rowCount gives the first free
        // row, row 4 for eleven switches.
        grid->addWidget(m_overwrite, grid->rowCount(), 0, 1, 3);
        m_debugPage = page;
        layout->addWidget(page);
    }

    m_scaleLabel = new QLabel(this);
    m_scaleBar = new QProgressBar(this);
    m_stepLabel = new QLabel(this);
    m_stepBar = new QProgressBar(this);
    for (QWidget *w : {static_cast<QWidget *>(m_scaleLabel), static_cast<QWidget *>(m_scaleBar),
                       static_cast<QWidget *>(m_stepLabel), static_cast<QWidget *>(m_stepBar)})
        layout->addWidget(w);
    m_summary = new QListWidget(this);
    m_summary->setObjectName(QStringLiteral("summary"));
    layout->addWidget(m_summary);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_start = new QPushButton(this);
    m_start->setDefault(true);
    m_cancel = new QPushButton(this);
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_start, &QPushButton::clicked, this, &TransferDataWindow::start);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (isRunning())
            cancel();
        else
            close();
    });
    resize(480, 520);
}

void TransferDataWindow::fillScales(const ScaleSelection &selection)
{
    // Only scales the transfer would take are listed, narrowed further to the tree selection when
    // it is not empty. Each row keeps its scale number under UserRole and starts ticked.
    for (const TScale &scale : DataTransfer::scalesToTransfer(session().scales())) {
        if (!selection.isEmpty() && !selection.contains(scale.Number))
            continue;
        auto *item = new QListWidgetItem(scale.Description, m_scales);
        item->setData(Qt::UserRole, scale.Number);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // Starts locked because All starts checked; setRunning later applies the same rule from the
    // Selected button.
    m_scales->setEnabled(false);
}

void TransferDataWindow::retranslateUi()
{
    setWindowTitle(tr("Transfer Data"));
    m_all->setText(tr("&All Scales"));
    m_selected->setText(tr("S&elected Scales"));
    m_visitData->setText(tr("Transfer &Visit Data"));
    if (m_debugPage) {
        static_cast<QGroupBox *>(m_debugPage)->setTitle(tr("Debug"));
        for (int i = 0; i < m_steps.size(); ++i)
            m_steps[i]->setText(tr(stepSwitches[i].caption));
        m_overwrite->setText(tr("Over-write transfer buffer"));
    }
    m_start->setText(tr("&Start"));
    m_cancel->setText(tr("Cancel"));
}

void TransferDataWindow::start()
{
    // A second click while a transfer runs does nothing.
    if (isRunning())
        return;
    TransferOptions options;
    options.mode = TransferMode::Interactive;
    options.debug = session().debugMode();
    options.transferVisitData = m_visitData->isChecked();
    // The loop is empty outside debug mode, so options.steps keeps whatever TransferOptions starts
    // with.
    for (int i = 0; i < m_steps.size(); ++i)
        options.steps.*stepSwitches[i].member = m_steps[i]->isChecked();
    // Outside debug mode overwriteBuffer keeps its default.
    if (m_overwrite)
        options.overwriteBuffer = m_overwrite->isChecked();
    // The list's scales only: those the tree selection gave, less the rows unticked.
    options.selectedOnly = true;
    // With All checked, every listed row counts whatever its tick; with Selected, only ticked rows
    // count. Unticking every row leaves the set empty.
    for (int row = 0; row < m_scales->count(); ++row)
        if (m_all->isChecked() || m_scales->item(row)->checkState() == Qt::Checked)
            options.selectedNumbers.insert(m_scales->item(row)->data(Qt::UserRole).toInt());

    // Null means the session already runs a transfer. This window is passed as the Questions the
    // transfer may ask.
    m_transfer = session().startTransfer(options, this);
    if (!m_transfer) {
        dialogs().error(this, tr("A transfer is already running; wait for it to end."));
        return;
    }
    // Cleared only after a successful start, so a refused start keeps the last summary on screen.
    m_summary->clear();
    // Each stage sets the step bar to busy; rangeChanged and valueChanged then give it a real
    // range within the step.
    connect(&m_transfer->progress(), &SignalProgress::stageChanged, this, &TransferDataWindow::showStage);
    connect(&m_transfer->progress(), &SignalProgress::rangeChanged, m_stepBar,
            [this](qint64 maximum) { m_stepBar->setRange(0, int(maximum)); });
    connect(&m_transfer->progress(), &SignalProgress::valueChanged, m_stepBar,
            [this](qint64 value) { m_stepBar->setValue(int(value)); });
    setRunning(true);
}

void TransferDataWindow::cancel()
{
    if (m_transfer) {
        // This is only a request: m_transfer stays set and the controls stay locked until
        // transferFinished arrives.
        m_transfer->cancel();
        m_stepLabel->setText(tr("Cancelling after the current exchange..."));
    }
}

// Both labels joined on two lines.
QString TransferDataWindow::stageText() const { return m_scaleLabel->text() + QLatin1Char('\n') + m_stepLabel->text(); }

void TransferDataWindow::showStage(int index, int count, const QString &scale, const QString &step)
{
    // index is zero-based, so index 2 of 5 reads "Scale 3 of 5" while the scale bar stands at 2 of
    // 5, the scales already done.
    m_scaleLabel->setText(tr("Scale %1 of %2: %3").arg(index + 1).arg(count).arg(scale));
    m_scaleBar->setRange(0, count);
    m_scaleBar->setValue(index);
    m_stepLabel->setText(step);
    // A 0..0 range shows a busy bar until the step reports its own range.
    m_stepBar->setRange(0, 0);
}

Answer TransferDataWindow::ask(const QString &question, bool allowAll)
{
    (void)allowAll;
    // The "all" choice is not offered: only Ok or Cancel, mapped to Yes or No. The question also
    // goes through tr, so a question given as a translatable source string appears translated.
    const auto answer = dialogs().question(this, tr("Transfer Data"), tr(question.toUtf8().constData()),
                                           QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    return answer == QMessageBox::Ok ? Answer::Yes : Answer::No;
}

void TransferDataWindow::finished(SessionTransfer *transfer)
{
    // The session announces every finished transfer; only the one this window started is taken.
    if (transfer != m_transfer)
        return;
    // Cleared first so that isRunning is false for setRunning and for the close below.
    m_transfer = nullptr;
    const SessionTransfer::Outcome &outcome = transfer->outcome();
    m_summary->clear();
    m_summary->addItems(TransferSummary::lines(outcome));
    if (session().debugMode())
        m_summary->addItems(outcome.result.debugList);
    // Both bars are shown full at the end, the step bar as 1 of 1.
    m_scaleBar->setValue(m_scaleBar->maximum());
    m_stepBar->setRange(0, 1);
    m_stepBar->setValue(1);
    m_scaleLabel->setText(TransferSummary::line(outcome));
    m_stepLabel->clear();
    setRunning(false);
    emit transferEnded();
    // A close that closeEvent put off happens now, and since isRunning is false, closeEvent lets
    // it through.
    if (m_closeWhenDone)
        close();
}

void TransferDataWindow::setRunning(bool running)
{
    // Start also needs at least one listed scale.
    m_start->setEnabled(!running && m_scales->count() > 0);
    m_all->setEnabled(!running);
    m_selected->setEnabled(!running);
    m_scales->setEnabled(!running && m_selected->isChecked());
    m_visitData->setEnabled(!running);
    if (m_debugPage)
        m_debugPage->setEnabled(!running);
    // The same button reads Cancel while running and Close otherwise; its click handler chooses
    // cancel or close by isRunning.
    m_cancel->setText(running ? tr("Cancel") : tr("Close"));
}

void TransferDataWindow::closeEvent(QCloseEvent *event)
{
    // A running transfer stops at its next exchange; the window goes once it has ended.
    if (isRunning()) {
        // Remembers the close for finished and keeps the window open, because the transfer still
        // reports to it.
        m_closeWhenDone = true;
        cancel();
        event->ignore();
        return;
    }
    FarmWindow::closeEvent(event);
}

PONDRA_REGISTER_COMMAND(TransferData, [](CommandContext &context) {
    // Each run of the command makes a new window on the main window with the current tree
    // selection.
    auto *window = new TransferDataWindow(context.session, context.selection, context.mainWindow);
    window->show();
})

} // namespace pondra::gui
