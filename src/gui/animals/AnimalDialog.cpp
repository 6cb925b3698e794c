/*
 * Gives the animal dialogs a shared frame and two helpers. AnimalDialog lays a subclass's body
 * above a job bar and an OK/Cancel box; runOnTables hands work to the job bar with a database it
 * opens on the animal data folder, and Cancel stops that work instead of closing while it runs.
 * WindowQuestions shows questions and notices on the window's thread, waiting for the answer when
 * asked from another thread. RangePanel turns RangeBounds and AnimalRange into the
 * "All"/"Selected" group of ticked parts with from and to boxes, keeps at least one part ticked
 * and, in DailyExport mode, lets Tag and Animal share one pair of text boxes.
 */
#include "gui/animals/AnimalDialog.h"

#include "animals/AnimalDatabase.h"
#include "common/DateFormat.h"
#include "gui/UserDialogs.h"
#include "gui/framework/JobBar.h"
#include "gui/framework/SessionFollower.h"
#include "session/FarmSession.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

namespace pondra::gui {

AnimalDialog::AnimalDialog(FarmSession &session, const QString &name, QWidget *parent)
    : QDialog(parent), m_session(session)
{
    auto *follower = new SessionFollower(*this, session, name);  // position, size and ticks kept by name
    // The lambda is only stored here and runs later, so the virtual call reaches the subclass's
    // override rather than this class's empty one.
    follower->onLanguageChange([this] { retranslateUi(); });
    // Commands create these dialogs with new and open them without keeping a pointer, so closing
    // must delete the dialog.
    setAttribute(Qt::WA_DeleteOnClose);
    // Has no parent until it is added to the outer layout below; subclasses fill it through body()
    // once this constructor returns.
    m_body = new QVBoxLayout;
    m_jobBar = new JobBar(this);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The order of the three adds sets the order from top to bottom: the subclass's controls, then
    // the job bar, then the buttons.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_body);
    layout->addWidget(m_jobBar);
    layout->addWidget(m_buttons);
}

void AnimalDialog::runOnTables(const QString &title, std::function<void(AnimalDatabase &, Progress &)> work,
                               std::function<void(const QString &, bool)> done)
{
    // Copied now so that the work lambda does not reach into the session while it runs.
    const QString folder = m_session.animals().folder();
    // Shared by both lambdas, which outlive this call: the work lambda writes it once the work
    // returns, and the done lambda reads it.
    auto cancelled = std::make_shared<bool>(false);
    // Disabled before the job starts, so OK cannot start a second run while this one is going.
    setButtonsEnabled(false);
    m_jobBar->run(
        title,
        [folder, work = std::move(work), cancelled](Progress &progress) {
            AnimalDatabase db;  // a connection of this thread's own
            // Points the fresh connection at the folder the session's own tables use.
            db.SetAnimalDataPath(folder, true);
            work(db, progress);
            *cancelled = progress.isCancelled();
        },
        [this, done = std::move(done), cancelled](const QString &error) {
            // Re-enabled before done runs, so done can accept, warn or start another run with the
            // buttons in their normal state.
            setButtonsEnabled(true);
            done(error, *cancelled);
        });
}

// Every non-reject button in the box is affected, including any a subclass adds to buttons().
void AnimalDialog::setButtonsEnabled(bool enabled)
{
    // Cancel stays: it asks the running work to stop.
    for (QAbstractButton *button : m_buttons->buttons())
        if (m_buttons->buttonRole(button) != QDialogButtonBox::RejectRole)
            button->setEnabled(enabled);
}

// The message box takes its caption from the dialog's window title.
void AnimalDialog::warn(const QString &text) { dialogs().warning(this, windowTitle(), text); }

// The default button is Ok when the choices include Ok and Yes otherwise; the result is true only
// when that button is pressed. For example, with Ok|Cancel a press on Cancel returns false, and
// with the default Yes|No a press on Yes returns true.
bool AnimalDialog::confirm(const QString &text, QMessageBox::StandardButtons buttons)
{
    const QMessageBox::StandardButton yes = buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
    return dialogs().question(this, windowTitle(), text, buttons, yes) == yes;
}

// Escape, the Cancel button and closing the window all end up here. While a job runs the first
// press only cancels it and the dialog stays open; a later press closes it.
void AnimalDialog::reject()
{
    if (m_jobBar->isRunning()) {
        m_jobBar->cancel();
        return;
    }
    QDialog::reject();
}

// ---- questions from the worker ----

Answer WindowQuestions::ask(const QString &question, bool allowAll)
{
    // Stays Cancel for any button not mapped below, such as a box closed without a choice.
    Answer answer = Answer::Cancel;
    // Captures by reference, which holds because both paths below finish running it before ask
    // returns.
    auto askHere = [&] {
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
        if (allowAll)
            buttons |= QMessageBox::YesToAll | QMessageBox::NoToAll;
        // No is the default, so pressing Enter never answers yes.
        switch (dialogs().question(m_window, m_window->windowTitle(), question, buttons, QMessageBox::No)) {
        case QMessageBox::Yes: answer = Answer::Yes; break;
        case QMessageBox::No: answer = Answer::No; break;
        case QMessageBox::YesToAll: answer = Answer::YesToAll; break;
        case QMessageBox::NoToAll: answer = Answer::NoToAll; break;
        default: answer = Answer::Cancel; break;
        }
    };
    // A blocking queued call made from the window's own thread would wait on itself, so the GUI
    // thread calls the lambda directly.
    if (QThread::currentThread() == m_window->thread())
        askHere();
    else
        QMetaObject::invokeMethod(m_window, askHere, Qt::BlockingQueuedConnection);
    return answer;
}

// Uses the same thread switch as ask, and the caller waits until the notice is dismissed.
void WindowQuestions::notify(const QString &message)
{
    auto tell = [&] { dialogs().information(m_window, m_window->windowTitle(), message); };
    if (QThread::currentThread() == m_window->thread())
        tell();
    else
        QMetaObject::invokeMethod(m_window, tell, Qt::BlockingQueuedConnection);
}

// ---- the range ----

RangePanel::RangePanel(const char *scaleCaption, Kind kind, QWidget *parent)
    : QWidget(parent), m_scaleCaption(scaleCaption), m_kind(kind)
{
    auto *group = m_group = new QGroupBox(this);
    m_all = new QRadioButton(group);
    m_all->setObjectName(QStringLiteral("RangeAll"));
    m_selected = new QRadioButton(group);
    m_selected->setObjectName(QStringLiteral("RangeSelected"));
    m_panel = new QWidget(group);
    // One grid holds every part: a tick box at column 0, then the From label, the from box, the To
    // label and the to box.
    m_panel->setLayout(new QGridLayout);
    m_scaleFrom = new QSpinBox;
    m_scaleTo = new QSpinBox;
    // Both scale boxes take values from 0 to 255, so a bound outside that range is clamped when it
    // is shown.
    for (QSpinBox *box : {m_scaleFrom, m_scaleTo})
        box->setRange(0, 255);
    m_textFrom = new QLineEdit;
    m_textTo = new QLineEdit;
    m_dateFrom = new QDateEdit;
    m_dateTo = new QDateEdit;
    for (QDateEdit *box : {m_dateFrom, m_dateTo}) {
        box->setDisplayFormat(shortDateFormat());
        box->setCalendarPopup(true);
    }
    // Each addRow call adds the next grid row and returns that row's tick box.
    m_scale = addRow(m_scaleFrom, m_scaleTo);
    m_scale->setObjectName(QStringLiteral("ScaleCheck"));
    m_tag = addRow(m_textFrom, m_textTo);
    m_tag->setObjectName(QStringLiteral("TagCheck"));
    m_date = addRow(m_dateFrom, m_dateTo);
    m_date->setObjectName(QStringLiteral("DateCheck"));
    // Only DailyExport gets the Animal part; in the other kinds m_animal stays null, and every use
    // below checks for that.
    if (kind == DailyExport) {
        m_animal = new QCheckBox(m_panel);
        m_animal->setObjectName(QStringLiteral("AnimalCheck"));
        // Animal takes the tick column of its own row and has no from or to boxes; it uses the tag
        // row's text boxes.
        static_cast<QGridLayout *>(m_panel->layout())->addWidget(m_animal, 3, 0);
    }
    m_textFrom->setObjectName(QStringLiteral("TextFrom"));
    m_textTo->setObjectName(QStringLiteral("TextTo"));
    m_scaleFrom->setObjectName(QStringLiteral("ScaleFrom"));
    m_scaleTo->setObjectName(QStringLiteral("ScaleTo"));
    m_dateFrom->setObjectName(QStringLiteral("DateFrom"));
    m_dateTo->setObjectName(QStringLiteral("DateTo"));

    auto *radios = new QHBoxLayout;
    radios->addWidget(m_all);
    radios->addWidget(m_selected);
    radios->addStretch();
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(radios);
    groupLayout->addWidget(m_panel);
    (new QVBoxLayout(this))->addWidget(group);
    layout()->setContentsMargins(0, 0, 0, 0);

    // The from/to panel is visible only while Selected is chosen.
    connect(m_selected, &QRadioButton::toggled, m_panel, &QWidget::setVisible);
    for (QCheckBox *box : {m_scale, m_tag, m_date, m_animal}) {
        if (!box)
            continue;
        // Unticking the last ticked part ticks it again. When Animal exists, ticking Tag unticks
        // Animal and the reverse, and the text boxes are refilled from the matching bounds. The
        // box unticked that way runs this handler with on false, but the box just ticked keeps
        // keepOneTicked from acting.
        connect(box, &QCheckBox::toggled, this, [this, box](bool on) {
            if (!on)
                keepOneTicked(box);
            if (on && m_animal && (box == m_tag || box == m_animal)) {
                (box == m_tag ? m_animal : m_tag)->setChecked(false);
                showTextBounds();
            }
            enableBoxes();
        });
    }
    // These run after the connections are made, so the handlers set the starting state: Selected,
    // with only Scale ticked and enabled.
    m_selected->setChecked(true);
    m_scale->setChecked(true);
    enableBoxes();
    retranslateUi();
}

void RangePanel::retranslateUi()
{
    m_group->setTitle(tr("Range"));
    m_all->setText(tr("A&ll"));
    m_selected->setText(tr("S&elected"));
    // The caption is stored untranslated so that it can be translated again on every language
    // change.
    m_scale->setText(tr(m_scaleCaption));
    m_tag->setText(tr("&Tag"));
    m_date->setText(tr("&Date "));
    if (m_animal)
        m_animal->setText(tr("&Animal"));
    // Each row made by addRow has one From label and one To label, and all of them are kept in
    // these lists.
    for (QLabel *label : std::as_const(m_fromLabels))
        label->setText(tr("From"));
    for (QLabel *label : std::as_const(m_toLabels))
        label->setText(tr("To"));
}

// A LanguageChange event arrives when a translator is installed or removed; the texts are reset
// before the base class handles it.
void RangePanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

QCheckBox *RangePanel::addRow(QWidget *from, QWidget *to)
{
    auto *grid = static_cast<QGridLayout *>(m_panel->layout());
    const int row = grid->rowCount();
    auto *box = new QCheckBox(m_panel);
    grid->addWidget(box, row, 0);
    m_fromLabels << new QLabel(m_panel);
    grid->addWidget(m_fromLabels.last(), row, 1);
    grid->addWidget(from, row, 2);
    m_toLabels << new QLabel(m_panel);
    grid->addWidget(m_toLabels.last(), row, 3);
    grid->addWidget(to, row, 4);
    return box;
}

// Returns as soon as any part is still ticked. Otherwise it ticks the part just unticked again,
// and that sends toggled(true) back into the constructor's handler.
void RangePanel::keepOneTicked(QCheckBox *unticked)
{
    for (QCheckBox *box : {m_scale, m_tag, m_date, m_animal})
        if (box && box->isChecked())
            return;
    unticked->setChecked(true);
}

void RangePanel::enableBoxes()
{
    m_scaleFrom->setEnabled(m_scale->isChecked());
    m_scaleTo->setEnabled(m_scale->isChecked());
    // The text boxes serve both Tag and Animal, so ticking either one enables them.
    const bool text = m_tag->isChecked() || (m_animal && m_animal->isChecked());
    m_textFrom->setEnabled(text);
    m_textTo->setEnabled(text);
    m_dateFrom->setEnabled(m_date->isChecked());
    m_dateTo->setEnabled(m_date->isChecked());
}

// Shows the animal bounds while Animal is ticked and the tag bounds otherwise. An empty bound is
// shown as "0"; for example, from "" and to "A99" show as "0" and "A99".
void RangePanel::showTextBounds()
{
    const bool animals = m_animal && m_animal->isChecked();
    const Bounds<QString> &text = animals ? m_bounds.animals : m_bounds.tags;
    m_textFrom->setText(text.from.isEmpty() ? QStringLiteral("0") : text.from);
    m_textTo->setText(text.to.isEmpty() ? QStringLiteral("0") : text.to);
}

void RangePanel::setBounds(const RangeBounds &bounds)
{
    // Kept so that showTextBounds can refill the text boxes later when Tag and Animal are
    // switched.
    m_bounds = bounds;
    m_scaleFrom->setValue(bounds.scales.from);
    m_scaleTo->setValue(bounds.scales.to);
    showTextBounds();
    if (bounds.dates.from.isValid()) {  // an empty table leaves the dates as they are
        m_dateFrom->setDate(bounds.dates.from);
        m_dateTo->setDate(bounds.dates.to);
    }
}

// In the second loop, for example, going from Scale alone to Tag alone: Tag is ticked first, so
// when Scale is unticked keepOneTicked finds Tag and leaves Scale off. Done the other way round,
// Scale would be ticked again.
void RangePanel::setRange(const AnimalRange &range)
{
    (range.selected ? m_selected : m_all)->setChecked(true);
    // Ticks first, then unticks, so the rule of one ticked part never steps in between.
    for (auto [box, on] : {std::pair{m_scale, range.scaleChecked}, {m_tag, range.tagChecked},
                           {m_date, range.dateChecked}, {m_animal, range.animalChecked}})
        if (box && on)
            box->setChecked(true);
    for (auto [box, on] : {std::pair{m_scale, range.scaleChecked}, {m_tag, range.tagChecked},
                           {m_date, range.dateChecked}, {m_animal, range.animalChecked}})
        if (box && !on)
            box->setChecked(false);
    // Refills the text boxes from the bounds of whichever text part ended up ticked.
    showTextBounds();
}

AnimalRange RangePanel::range() const
{
    AnimalRange range;
    range.selected = m_selected->isChecked();
    range.scaleChecked = m_scale->isChecked();
    range.tagChecked = m_tag->isChecked();
    range.dateChecked = m_date->isChecked();
    range.animalChecked = m_animal && m_animal->isChecked();
    range.scales = {m_scaleFrom->value(), m_scaleTo->value()};
    const Bounds<QString> text{m_textFrom->text().trimmed(), m_textTo->text().trimmed()};
    (range.animalChecked ? range.animals : range.tags) = text;
    range.dates = {m_dateFrom->date(), m_dateTo->date()};
    return range;
}

} // namespace pondra::gui
