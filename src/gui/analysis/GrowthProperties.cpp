/*
 * Dialog holding the growth chart's choices: per-group check boxes, percentile spin boxes for the
 * custom rows, a filter value, and fitting and show modes with their date ranges. choices() reads
 * the controls into a GrowthChoices and setChoices() writes one back. The analysis layer decides
 * which controls are enabled and which dates each mode gives. While m_quiet is set, control
 * changes made by the code itself are not announced. Otherwise each change restarts a
 * zero-interval single-shot timer, so the changes of one event yield a single changed(). drawn()
 * cancels a pending announcement once the window has drawn.
 */
#include "gui/analysis/GrowthProperties.h"

#include "common/DayNumber.h"
#include "session/FarmSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace pondra::gui {

using analysis::GrowthChoices;

namespace {

// Row captions, translated in retranslate(). The order must match the GrowthChoices row indices,
// and the two custom rows share one caption.
const char *const RowCaptions[] = {QT_TR_NOOP("All Animals"), QT_TR_NOOP("Heavies"), QT_TR_NOOP("Lights"),
                                   QT_TR_NOOP("Custom"), QT_TR_NOOP("Custom")};
// Untranslated stems for the controls' object names, for example "cbHeavyPoints" or "editCustom1".
const char *const RowNames[] = {"All", "Heavy", "Lights", "Custom1", "Custom2"};
// Combo entries in index order. choices() stores currentIndex directly as the mode, so this order
// must match the GrowthChoices mode values such as AllData, Past1Week and DateRange.
const char *const ModeTexts[] = {QT_TR_NOOP("All Data"), QT_TR_NOOP("Past 1 Week"), QT_TR_NOOP("Past 2 Weeks"),
                                 QT_TR_NOOP("Past 3 Weeks"), QT_TR_NOOP("Date Range")};

QCheckBox *box(QWidget *parent, const QString &name)
{
    auto *check = new QCheckBox(parent);
    check->setObjectName(name);
    return check;
}

QDateEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    // Dates before the DayNumber epoch cannot be picked.
    edit->setMinimumDate(DayNumber::epoch());
    return edit;
}

// The edit's date as a day number, the unit GrowthChoices stores.
double dayOf(const QDateEdit *edit) { return DayNumber::fromDate(edit->date()); }

} // namespace

GrowthProperties::GrowthProperties(FarmSession &session, QWidget *parent) : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("TFrmGrowProp"));
    // announce() restarts this zero-interval single-shot timer. Any number of changes made before
    // control returns to the event loop therefore emit changed() only once.
    m_announcer = new QTimer(this);
    m_announcer->setSingleShot(true);
    m_announcer->setInterval(0);
    connect(m_announcer, &QTimer::timeout, this, &GrowthProperties::changed);
    build();
    // As designed: the first three groups with points and lines, the custom rows off.
    const GrowthChoices designed;
    // Quiet, so that setting the initial states announces nothing.
    m_quiet = true;
    for (int row = 0; row < GrowthChoices::Rows; ++row) {
        m_rows[row].group->setChecked(designed.groups[row].shown);
        m_rows[row].points->setChecked(designed.groups[row].points);
        m_rows[row].line->setChecked(designed.groups[row].line);
    }
    m_showMode->setCurrentIndex(GrowthChoices::AllData);
    m_fitMode->setCurrentIndex(GrowthChoices::Past1Week);
    const double today = DayNumber::today();
    // Both ranges start as today..today until the modes are applied.
    setDates(today, today, m_fitFrom, m_fitTo);
    setDates(today, today, m_showFrom, m_showTo);
    m_quiet = false;
    // enable() runs after m_quiet is cleared, so it queues one announcement.
    enable();
    retranslate();
}

void GrowthProperties::build()
{
    auto *layout = new QVBoxLayout(this);
    auto *groups = new QGroupBox(this);
    groups->setObjectName(QStringLiteral("groupsBox"));
    auto *grid = new QGridLayout(groups);
    // Empty header labels in row 0, columns 2 to 4. retranslate() finds them by these grid
    // positions, so the two places must stay in step.
    for (int column = 0; column < 3; ++column)
        grid->addWidget(new QLabel(groups), 0, column + 2);
    for (int row = 0; row < GrowthChoices::Rows; ++row) {
        Row &r = m_rows[row];
        const QString name = QLatin1String(RowNames[row]);
        r.group = box(groups, QStringLiteral("cb") + name);
        r.points = box(groups, QStringLiteral("cb%1Points").arg(name));
        r.line = box(groups, QStringLiteral("cb%1Line").arg(name));
        r.filter = box(groups, QStringLiteral("cb%1Filter").arg(name));
        grid->addWidget(r.group, row + 1, 0);
        // Only the rows from Custom1 on get a percentile spin box. The other rows keep a null
        // pointer, which choices() and setChoices() check.
        if (row >= GrowthChoices::Custom1) {
            r.percentile = new QSpinBox(groups);
            r.percentile->setObjectName(QStringLiteral("edit") + name);
            r.percentile->setRange(0, 999);
            r.percentile->setSuffix(QStringLiteral(" %"));
            grid->addWidget(r.percentile, row + 1, 1);
            connect(r.percentile, &QSpinBox::valueChanged, this, [this](int value) {
                // Values above 100 can be typed, but they do not trigger a redraw.
                if (value <= 100)
                    announce();
            });
        }
        grid->addWidget(r.points, row + 1, 2);
        grid->addWidget(r.line, row + 1, 3);
        grid->addWidget(r.filter, row + 1, 4);
        // clicked fires only on user interaction, not on setChecked. Every user click therefore
        // goes through enable(), which recomputes the enabling and then announces.
        for (QCheckBox *check : {r.group, r.points, r.line, r.filter})
            connect(check, &QCheckBox::clicked, this, &GrowthProperties::enable);
    }
    auto *filterLabel = new QLabel(groups);
    filterLabel->setObjectName(QStringLiteral("filterLabel"));
    m_filterValue = new QSpinBox(groups);
    m_filterValue->setObjectName(QStringLiteral("editFilterValue"));
    m_filterValue->setRange(0, 999);
    filterLabel->setBuddy(m_filterValue);
    grid->addWidget(filterLabel, GrowthChoices::Rows + 1, 2, 1, 2, Qt::AlignRight);
    grid->addWidget(m_filterValue, GrowthChoices::Rows + 1, 4);
    connect(m_filterValue, &QSpinBox::valueChanged, this, [this](int value) {
        if (value <= 100)
            announce();
    });
    layout->addWidget(groups);

    // Builds one box per date range: the mode combo across the top row, with From and To labels
    // and edits below. The edits are made beforehand and reparented into the box. The five empty
    // combo items get their texts in retranslate().
    auto rangeBox = [&](const char *boxName, const char *modeName, QComboBox *&mode, QDateEdit *from, QDateEdit *to) {
        auto *group = new QGroupBox(this);
        group->setObjectName(QLatin1String(boxName));
        auto *form = new QGridLayout(group);
        mode = new QComboBox(group);
        mode->setObjectName(QLatin1String(modeName));
        for (int i = 0; i < 5; ++i)
            mode->addItem(QString());
        form->addWidget(mode, 0, 0, 1, 4);
        auto *fromLabel = new QLabel(group), *toLabel = new QLabel(group);
        fromLabel->setObjectName(QStringLiteral("fromLabel"));
        toLabel->setObjectName(QStringLiteral("toLabel"));
        fromLabel->setBuddy(from);
        toLabel->setBuddy(to);
        from->setParent(group);
        to->setParent(group);
        form->addWidget(fromLabel, 1, 0);
        form->addWidget(from, 1, 1);
        form->addWidget(toLabel, 1, 2);
        form->addWidget(to, 1, 3);
        layout->addWidget(group);
    };
    // The edits must exist before rangeBox runs, so the lambda can buddy and place them.
    m_fitFrom = dateEdit(this, "RegressFrom");
    m_fitTo = dateEdit(this, "RegressTo");
    m_showFrom = dateEdit(this, "ShowFrom");
    m_showTo = dateEdit(this, "ShowTo");
    rangeBox("fitBox", "cbRegressMode", m_fitMode, m_fitFrom, m_fitTo);
    rangeBox("showBox", "cbShowMode", m_showMode, m_showFrom, m_showTo);
    // activated fires only on a user's selection, so setCurrentIndex in setChoices() does not
    // recompute the mode's dates.
    connect(m_fitMode, &QComboBox::activated, this, [this] {
        applyFittingMode();
        announce();
    });
    connect(m_showMode, &QComboBox::activated, this, [this] {
        // Show modes count back from m_referenceDay, which the window sets to the last median day
        // at each apply.
        applyShowMode(m_referenceDay);
        announce();
    });
    // A changed From date goes through guard(), which may adjust it against To. A changed To date
    // announces directly.
    connect(m_fitFrom, &QDateEdit::dateChanged, this, [this] { guard(m_fitFrom, m_fitTo); });
    connect(m_showFrom, &QDateEdit::dateChanged, this, [this] { guard(m_showFrom, m_showTo); });
    for (QDateEdit *to : {m_fitTo, m_showTo})
        connect(to, &QDateEdit::dateChanged, this, &GrowthProperties::announce);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close only hides the dialog, so it and its choices stay alive and can be shown again.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    layout->addWidget(buttons);
}

GrowthChoices GrowthProperties::choices() const
{
    // Starts from defaults so rows without a percentile spin box keep the default percentile.
    GrowthChoices choices;
    for (int row = 0; row < GrowthChoices::Rows; ++row) {
        const Row &r = m_rows[row];
        choices.groups[row] = {r.group->isChecked(), r.points->isChecked(), r.line->isChecked(),
                               r.filter->isChecked(), r.percentile ? r.percentile->value() : choices.groups[row].percentile};
    }
    choices.filterValue = m_filterValue->value();
    choices.regressMode = m_fitMode->currentIndex();
    choices.regressFrom = dayOf(m_fitFrom);
    choices.regressTo = dayOf(m_fitTo);
    choices.showMode = m_showMode->currentIndex();
    choices.showFrom = dayOf(m_showFrom);
    choices.showTo = dayOf(m_showTo);
    return choices;
}

void GrowthProperties::setChoices(const GrowthChoices &choices)
{
    // The setters below emit valueChanged and dateChanged. Being quiet keeps those handlers,
    // including guard(), from announcing each one.
    m_quiet = true;
    for (int row = 0; row < GrowthChoices::Rows; ++row) {
        const Row &r = m_rows[row];
        const analysis::GrowthGroup &group = choices.groups[row];
        r.group->setChecked(group.shown);
        r.points->setChecked(group.points);
        r.line->setChecked(group.line);
        r.filter->setChecked(group.filter);
        if (r.percentile)
            r.percentile->setValue(group.percentile);
    }
    m_filterValue->setValue(choices.filterValue);
    m_fitMode->setCurrentIndex(choices.regressMode);
    m_showMode->setCurrentIndex(choices.showMode);
    setDates(choices.regressFrom, choices.regressTo, m_fitFrom, m_fitTo);
    setDates(choices.showFrom, choices.showTo, m_showFrom, m_showTo);
    m_quiet = false;
    // enable() runs after quiet is cleared, so the whole set of changes is announced once.
    enable();
}

void GrowthProperties::setDates(double from, double to, QDateEdit *fromEdit, QDateEdit *toEdit)
{
    // Saves and restores the caller's quiet state. Inside setChoices() the call stays quiet, and
    // when called from guard() the announcement is left to guard().
    const bool quiet = m_quiet;
    m_quiet = true;
    toEdit->setDate(DayNumber::toDate(to));
    fromEdit->setDate(DayNumber::toDate(from));
    m_quiet = quiet;
}

// Acts only on user edits. guardFromDate may change `from` against the To date. The result is
// written back quietly, then one announcement follows.
void GrowthProperties::guard(QDateEdit *fromEdit, QDateEdit *toEdit)
{
    if (m_quiet)
        return;
    double from = dayOf(fromEdit);
    analysis::guardFromDate(from, dayOf(toEdit));
    setDates(from, dayOf(toEdit), fromEdit, toEdit);
    announce();
}

void GrowthProperties::applyShowMode(double referenceDay)
{
    // Stored first so that a later show-mode selection in the combo reuses the same reference day.
    setReferenceDay(referenceDay);
    GrowthChoices c = choices();
    // The analysis layer derives the show dates from the mode, the reference day and the records'
    // first and last dates.
    analysis::applyShowMode(c, referenceDay, m_session.records().FirstDate(), m_session.records().LastDate());
    setDates(c.showFrom, c.showTo, m_showFrom, m_showTo);
    // The show dates can be edited only in Date Range mode.
    for (QDateEdit *edit : {m_showFrom, m_showTo})
        edit->setEnabled(c.showMode == GrowthChoices::DateRange);
}

void GrowthProperties::applyFittingMode()
{
    GrowthChoices c = choices();
    // Fitting modes count back from today, not from the reference day.
    analysis::applyFittingMode(c, DayNumber::today(), m_session.records().FirstDate(), m_session.records().LastDate());
    setDates(c.regressFrom, c.regressTo, m_fitFrom, m_fitTo);
}

void GrowthProperties::enable()
{
    // growthEnabling decides per row whether the points, line and filter boxes can be used. The
    // group boxes themselves stay enabled.
    const auto enabling = analysis::growthEnabling(choices());
    for (int row = 0; row < GrowthChoices::Rows; ++row) {
        m_rows[row].points->setEnabled(enabling[row].points);
        m_rows[row].line->setEnabled(enabling[row].line);
        m_rows[row].filter->setEnabled(enabling[row].filter);
    }
    announce();
}

// Does nothing while m_quiet is set. Repeated calls only restart the pending timer.
void GrowthProperties::announce()
{
    if (!m_quiet)
        m_announcer->start();  // one redraw for the changes of one event
}

// Stops a queued announcement. The window's apply() has already drawn the current choices, so the
// announcement would redraw the same state a second time.
void GrowthProperties::drawn() { m_announcer->stop(); }

void GrowthProperties::changeEvent(QEvent *event)
{
    // A language change re-texts every control.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void GrowthProperties::retranslate()
{
    setWindowTitle(tr("Animal Growth Properties"));
    // Controls are found by the object names set in build(), so renaming one there must be matched
    // here.
    findChild<QGroupBox *>(QStringLiteral("groupsBox"))->setTitle(tr("Groups"));
    auto *grid = static_cast<QGridLayout *>(findChild<QGroupBox *>(QStringLiteral("groupsBox"))->layout());
    const char *const heads[] = {QT_TR_NOOP("Points"), QT_TR_NOOP("Best Line"), QT_TR_NOOP("Filter")};
    for (int column = 0; column < 3; ++column)
        static_cast<QLabel *>(grid->itemAtPosition(0, column + 2)->widget())->setText(tr(heads[column]));
    for (int row = 0; row < GrowthChoices::Rows; ++row)
        m_rows[row].group->setText(tr(RowCaptions[row]));
    findChild<QLabel *>(QStringLiteral("filterLabel"))->setText(tr("Filter &Value (%)"));
    findChild<QGroupBox *>(QStringLiteral("fitBox"))->setTitle(tr("Best Fit Line"));
    findChild<QGroupBox *>(QStringLiteral("showBox"))->setTitle(tr("Show"));
    // Both range boxes have labels named fromLabel and toLabel, so every match is set.
    for (QLabel *label : findChildren<QLabel *>(QStringLiteral("fromLabel")))
        label->setText(tr("From"));
    for (QLabel *label : findChildren<QLabel *>(QStringLiteral("toLabel")))
        label->setText(tr("To"));
    for (QComboBox *mode : {m_fitMode, m_showMode})
        for (int i = 0; i < 5; ++i)
            mode->setItemText(i, tr(ModeTexts[i]));
}

} // namespace pondra::gui
