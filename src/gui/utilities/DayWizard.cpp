/*
 * Builds the frame shared by wizards that choose scales and then days: a scale check list, one
 * date page per ticked scale, and a last page whose Finish runs the work on the job bar. The
 * wizard owns the listed scales, their records and the DayChoice that every page writes into.
 * Leaving the scale page forward calls rebuildDatePages, which replaces the date pages with new
 * ones for the current ticks. The first Finish reaches accept(), which calls the subclass's
 * startWork; when the work's apply step succeeds, runWork sets m_done and calls accept() again,
 * and only then does the wizard close.
 */
#include "gui/utilities/DayWizard.h"

#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "common/Error.h"
#include "common/Interaction.h"
#include "gui/UserDialogs.h"
#include "gui/framework/CommandRegistry.h"
#include "gui/framework/JobBar.h"
#include "session/FarmSession.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

#include <filesystem>

namespace pondra::gui {

namespace {

// Item data role holding a date item's whole-day number; tick reads it back.
constexpr int DayRole = Qt::UserRole;

// The last page: what will change, and the job bar of the work.
class SummaryPageWidget : public TranslatedPage {
public:
    // The text function is called each time the page is entered, so the statement reflects the
    // choices made on the earlier pages. The wizard's job bar is placed in this page's layout.
    SummaryPageWidget(DayWizard &wizard, std::function<QString()> text) : m_text(std::move(text))
    {
        m_label = new QLabel(this);
        m_label->setObjectName(QStringLiteral("Summary"));
        m_label->setWordWrap(true);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_label);
        layout->addStretch();
        layout->addWidget(&wizard.jobBar());
    }
    void initializePage() override { m_label->setText(m_text()); }
    // -1 ends the wizard here, whatever page ids the subclass uses.
    int nextId() const override { return -1; }

private:
    std::function<QString()> m_text;
    QLabel *m_label;
};

// The pop-up menu of a check list, whose items follow the language.
class CheckListMenu : public QMenu {
public:
    // Actions are created without text and named in retranslateUi, so a language change only
    // resets their text. The zoom action exists only when a callback is given; otherwise m_zoom
    // stays null.
    CheckListMenu(QListWidget *list, std::function<void()> zoom) : QMenu(list)
    {
        m_selectAll = addAction(QString(), list, [list] { tickAll(list, true); });
        m_clearAll = addAction(QString(), list, [list] { tickAll(list, false); });
        if (zoom) {
            addSeparator();
            m_zoom = addAction(QString(), list, zoom);
        }
        retranslateUi();
    }

protected:
    // The menu renames its own actions when the application language changes.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslateUi();
        QMenu::changeEvent(event);
    }

private:
    void retranslateUi()
    {
        m_selectAll->setText(DayWizard::tr("Select &All"));
        m_clearAll->setText(DayWizard::tr("&Clear All"));
        if (m_zoom)
            m_zoom->setText(DayWizard::tr("&Zoom Distribution"));
    }

    QAction *m_selectAll, *m_clearAll, *m_zoom = nullptr;
};

} // namespace

// Stores the function and runs it at once, so the page has its texts as soon as it is built;
// retranslateUi reruns the same function later.
void TranslatedPage::onRetranslate(std::function<void()> retranslate)
{
    m_retranslate = std::move(retranslate);
    m_retranslate();
}

// A page that never registered a function keeps its texts unchanged.
void TranslatedPage::retranslateUi()
{
    if (m_retranslate)
        m_retranslate();
}

// The menu is a child of the list and is deleted with it. A list widget reports context menu
// positions in its viewport's coordinates, so they are mapped from the viewport to place the
// pop-up.
QMenu *checkListMenu(QListWidget *list, std::function<void()> zoom)
{
    auto *menu = new CheckListMenu(list, std::move(zoom));
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list, &QWidget::customContextMenuRequested, menu,
                     [list, menu](const QPoint &at) { menu->popup(list->viewport()->mapToGlobal(at)); });
    return menu;
}

// Each changed check state emits itemChanged, so a date list's tick handler runs once per item.
void tickAll(QListWidget *list, bool ticked)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// ---- the wizard ----

DayWizard::DayWizard(FarmSession &session, const QString &name, const Texts &texts, int pageAfterDates,
                     QWidget *parent)
    : DataWizard(session, name, parent), m_texts(texts), m_pageAfterDates(pageAfterDates)
{
    setObjectName(name);
    setOption(QWizard::HaveHelpButton, false);
    // No scale list or pages exist yet, so this only sets the caption and button texts.
    retranslateUi();
    // The bar's own Cancel throws the result away as the wizard's Cancel does.
    connect(jobBar().cancelButton(), &QPushButton::clicked, this, [this] { m_cancelAsked = true; });
}

void DayWizard::retranslateUi()
{
    setWindowTitle(tr(m_texts.caption));
    setButtonText(NextButton, tr("&Next >"));
    setButtonText(BackButton, tr("< &Previous"));
    setButtonText(FinishButton, tr("&Finish"));
    setButtonText(CancelButton, tr("Cancel"));
    // Bounded by both counts and guarded against a scale page not yet built.
    for (int i = 0; m_scaleList && i < m_scaleList->count() && i < m_listed.count(); ++i)
        m_scaleList->item(i)->setText(scaleItemText(m_listed.at(i)));
    for (int id : pageIds())
        if (auto *translated = qobject_cast<TranslatedPage *>(page(id)))
            translated->retranslateUi();
    // The statement on the last page is made again in the new language.
    if (currentId() == SummaryPage)
        currentPage()->initializePage();
}

// For example, Number 3 and description "Barn" give "Scale 3 - Barn".
QString DayWizard::scaleItemText(const TScale &scale)
{
    return tr("Scale %1 - %2").arg(scale.Number).arg(scale.Description);
}

// Any new listing drops every day chosen so far. Before addScalePage there is no list, so the
// scales are only stored, and addScalePage calls this again to fill the list.
void DayWizard::setListed(const TScaleList &scales, const TScaleRecords &records)
{
    m_listed = scales;
    m_listedRecords = records;
    m_choice = {};
    if (!m_scaleList)
        return;
    m_scaleList->clear();
    for (const TScale &scale : m_listed) {
        auto *item = new QListWidgetItem(scaleItemText(scale), m_scaleList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Returns indices into listed(), not scale numbers; empty when the scale page does not exist.
QList<int> DayWizard::tickedScales() const
{
    QList<int> ticked;
    for (int i = 0; m_scaleList && i < m_scaleList->count(); ++i)
        if (m_scaleList->item(i)->checkState() == Qt::Checked)
            ticked << i;
    return ticked;
}

// Date pages take consecutive ids, so the next one is id + 1 while it exists. With two ticked
// scales, 100 leads to 101, and 101 leads to m_pageAfterDates. Called with ScalesPage when no date
// page exists, it returns TargetPage if that page has been set.
int DayWizard::afterDatePage(int id) const
{
    const int next = id + 1;
    return page(next) ? next : m_pageAfterDates;
}

void DayWizard::addScalePage()
{
    // Created without a parent; the scale page's layout takes it in.
    m_scaleList = new QListWidget;
    m_scaleList->setObjectName(QStringLiteral("ScaleList"));
    setPage(ScalesPage, new ScalesPageWidget(*this, m_scaleList, m_texts.scalesLabel));
    // Fills the new list from scales that may have been stored before the page existed.
    setListed(m_listed, m_listedRecords);
}

void DayWizard::addSummaryPage()
{
    // Calls the subclass's summaryText only when the page is entered, through the lambda.
    auto *summary = new SummaryPageWidget(*this, [this] { return summaryText(); });
    summary->onRetranslate([this, summary] { summary->setTitle(tr(m_texts.workTitle)); });
    summary->setFinalPage(true);
    setPage(SummaryPage, summary);
}

// Every page with an id from FirstDatePage up is removed and scheduled for deletion. The new pages
// start unfilled, so returning to the scale page and going forward again resets each date page to
// All Dates.
void DayWizard::rebuildDatePages()
{
    for (int id : pageIds())
        if (id >= FirstDatePage) {
            QWizardPage *old = page(id);
            removePage(id);
            old->deleteLater();
        }
    const QList<int> ticked = tickedScales();
    for (int k = 0; k < ticked.size(); ++k)
        setPage(FirstDatePage + k, new DatePage(*this, ticked.at(k), FirstDatePage + k));
    // A scale ticked off has no days chosen.
    for (int i = 0; i < m_listed.count(); ++i)
        if (!ticked.contains(i))
            m_choice.drop(m_listed.at(i).Number);
}

void DayWizard::warn(const QString &text) { dialogs().warning(this, windowTitle(), text); }

// Cancel stays enabled, so the user can still stop the running work.
void DayWizard::setWorking(bool working)
{
    for (WizardButton button : {BackButton, NextButton, FinishButton})
        if (QAbstractButton *b = this->button(button))
            b->setEnabled(!working);
}

// The flag is shared by the work and completion lambdas and records whether the job's Progress was
// cancelled. On completion, an error is shown and the wizard stays open. A cancel from either the
// job or the wizard skips apply. An Error thrown by apply is shown and keeps the wizard open;
// otherwise m_done is set and accept() closes it.
void DayWizard::runWork(const QString &title, std::function<void(Progress &)> work, std::function<void()> apply)
{
    auto cancelled = std::make_shared<bool>(false);
    // Clears a Cancel from an earlier run so it cannot discard this one.
    m_cancelAsked = false;
    setWorking(true);
    jobBar().run(
        title,
        [work = std::move(work), cancelled](Progress &progress) {
            work(progress);
            *cancelled = progress.isCancelled();
        },
        [this, apply = std::move(apply), cancelled](const QString &error) {
            setWorking(false);
            if (!error.isEmpty()) {
                dialogs().error(this, error);
                return;
            }
            if (*cancelled || m_cancelAsked)
                return;
            try {
                apply();
            } catch (const Error &e) {
                dialogs().error(this, e.message());
                return;
            }
            m_done = true;
            accept();
        });
}

// The work writes beside the target, for example "farm.dat" into "farm.dat.part", and apply
// renames it over the target. A failed rename becomes an Error that runWork shows.
void DayWizard::runFileWork(const QString &title, const QString &target, std::function<void(const QString &)> write)
{
    const QString part = target + QStringLiteral(".part");
    runWork(
        title,
        [part, write = std::move(write)](Progress &progress) {
            if (!progress.isCancelled())
                write(part);
        },
        [part, target] {
            std::error_code error;
            std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(target).toStdString(),
                                    error);
            if (error)
                throw Error(tr("Cannot write %1: %2").arg(target, QString::fromLocal8Bit(error.message())));
        });
    // Removes any leftover part file after a cancel or failure; after a successful rename there is
    // nothing left to remove. Single-shot, so handlers do not pile up across runs.
    connect(&jobBar(), &JobBar::finished, this, [part] { QFile::remove(part); }, Qt::SingleShotConnection);
}

// A Cancel during the work makes the completion handler skip apply.
void DayWizard::reject()
{
    if (jobBar().isRunning())
        m_cancelAsked = true;
    DataWizard::reject();
}

// Finish lands here. The first press starts the work, presses while it runs are ignored, and only
// the call runWork makes after success closes the wizard.
void DayWizard::accept()
{
    if (m_done) {
        QWizard::accept();
        return;
    }
    if (!jobBar().isRunning())
        startWork();
}

// ---- the scale page ----

ScalesPageWidget::ScalesPageWidget(DayWizard &wizard, QListWidget *list, const char *label)
    : m_wizard(wizard), m_list(list)
{
    // The buddy lets the label's mnemonic move focus to the list. The label text comes from the
    // subclass's Texts and is translated in the DayWizard context.
    auto *text = new QLabel(this);
    text->setBuddy(list);
    onRetranslate([this, text, label] {
        setTitle(DayWizard::tr("Select Scales"));
        text->setText(DayWizard::tr(label));
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(list);
    checkListMenu(list);
}

// Gives the list a current row for keyboard use without ticking anything.
void ScalesPageWidget::initializePage()
{
    if (m_list->count() > 0 && m_list->currentRow() < 0)
        m_list->setCurrentRow(0);
}

// The page cannot be left forward with nothing ticked. Otherwise the date pages are rebuilt every
// time it is left, so changed ticks take effect.
bool ScalesPageWidget::validatePage()
{
    if (m_wizard.tickedScales().isEmpty()) {
        m_wizard.warn(DayWizard::tr(m_wizard.texts().noScales));
        return false;
    }
    m_wizard.rebuildDatePages();
    return true;
}

// Goes to the first date page if one exists, otherwise past the date pages.
int ScalesPageWidget::nextId() const
{
    return m_wizard.page(DayWizard::FirstDatePage) ? int(DayWizard::FirstDatePage) : m_wizard.afterDatePage(DayWizard::ScalesPage);
}

// ---- the date pages ----

DatePage::DatePage(DayWizard &wizard, int scaleIndex, int id) : m_wizard(wizard), m_scaleIndex(scaleIndex), m_id(id)
{
    auto *scale = new QLabel(this);
    scale->setObjectName(QStringLiteral("ScaleDescription"));
    auto *group = new QGroupBox(this);
    auto *available = new QLabel(group);
    m_dates = new QListWidget(group);
    m_dates->setObjectName(QStringLiteral("DateList"));
    available->setBuddy(m_dates);
    m_all = new QRadioButton(group);
    m_all->setObjectName(QStringLiteral("AllDates"));
    m_selected = new QRadioButton(group);
    m_selected->setObjectName(QStringLiteral("SelectedDates"));
    auto *caption = new QLabel(this);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_all);
    groupLayout->addWidget(m_selected);
    groupLayout->addWidget(available);
    groupLayout->addWidget(m_dates);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(scale);
    layout->addWidget(group);
    onRetranslate([this, scale, group, available, caption] {
        setTitle(DayWizard::tr("Select Data"));
        caption->setText(DayWizard::tr("Scale Description"));
        scale->setText(DayWizard::scaleItemText(m_wizard.listed().at(m_scaleIndex)));
        group->setTitle(DayWizard::tr("Date Selection"));
        available->setText(DayWizard::tr("Available &Dates"));
        m_all->setText(DayWizard::tr("A&ll Dates"));
        m_selected->setText(DayWizard::tr("&Selected Dates"));
    });

    // Zoom is offered only when the wizard allows it and a distribution chart command is
    // registered.
    const bool zoomable = wizard.canZoom() && CommandRegistry::instance().find(Command::DistributionChart);
    checkListMenu(m_dates, zoomable ? std::function<void()>([this] { zoom(); }) : std::function<void()>());
    // Both radio buttons emit toggled on a switch; only the one turned on acts.
    connect(m_all, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseAll(true);
    });
    connect(m_selected, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseAll(false);
    });
    connect(m_dates, &QListWidget::itemChanged, this, &DatePage::tick);
}

// The number of the scale this page was built for, looked up by its listed index.
int DatePage::number() const { return m_wizard.listed().at(m_scaleIndex).Number; }

void DatePage::initializePage()
{
    // Filled once: coming back to the page keeps the days chosen on it.
    if (m_filled)
        return;
    m_filled = true;
    // The scale's distinct days, the last record's first.
    const QSignalBlocker blocker(m_dates);
    m_dates->clear();
    QSet<int> listed;
    const TScaleRecords &records = m_wizard.listedRecords();
    // Walks the records backwards, skipping other scales and days already listed. For this scale's
    // days 5, 5, 6, the list shows 6 then 5.
    for (auto it = records.end(); it != records.begin();) {
        --it;
        const int day = DayNumber::wholeDay(it->Date);
        if (it->Number != number() || listed.contains(day))
            continue;
        listed.insert(day);
        auto *item = new QListWidgetItem(shortDate(day), m_dates);
        item->setData(DayRole, day);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    if (m_dates->count() > 0)
        m_dates->setCurrentRow(0);
    m_all->setChecked(true);
    // toggled fires only on a change, so the explicit call makes sure the choice holds All Dates.
    chooseAll(true);
}

// All Dates locks the list and chooses every record's day of this scale. Selected Dates clears the
// scale's choice and adds back the ticked items through tick.
void DatePage::chooseAll(bool all)
{
    m_dates->setEnabled(!all);
    if (all) {
        m_wizard.choice().chooseAll(number(), m_wizard.listedRecords());
        return;
    }
    m_wizard.choice().clear(number());
    for (int i = 0; i < m_dates->count(); ++i)
        tick(m_dates->item(i));
}

// Ignored while All Dates is checked. Otherwise the item's day is added to or removed from the
// scale's choice.
void DatePage::tick(QListWidgetItem *item)
{
    if (m_all->isChecked())
        return;
    const int day = item->data(DayRole).toInt();
    if (item->checkState() == Qt::Checked)
        m_wizard.choice().choose(number(), day);
    else
        m_wizard.choice().unchoose(number(), day);
}

void DatePage::zoom()
{
    const CommandFactory *open = CommandRegistry::instance().find(Command::DistributionChart);
    if (!open)
        return;
    // Opens the chart for this scale alone, parented to the wizard's parent widget.
    CommandContext context{m_wizard.session(), m_wizard.parentWidget(), ScaleSelection({number()}), number()};
    (*open)(context);
}

int DatePage::nextId() const { return m_wizard.afterDatePage(m_id); }

} // namespace pondra::gui
