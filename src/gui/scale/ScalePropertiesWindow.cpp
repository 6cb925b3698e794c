/*
 * Shows and edits the properties of one configured scale, which the registered command opens by
 * scale number. The constructor copies the scale and its dated records from the session, builds
 * every page, and lists a "current" entry followed by each stored day. Picking the current entry
 * reads the live scale on the job bar in the background, while picking a day shows that day's
 * snapshot. Apply and OK write the edited copy back through the session; Apply also saves and can
 * send the values to the scale. Scale work runs one job at a time, guarded by isBusy, and captions
 * keep their untranslated text in a "sourceText" property so retranslateUi can translate them
 * again.
 */
#include "gui/scale/ScalePropertiesWindow.h"

#include "comms/ConnectionManager.h"
#include "common/DateFormat.h"
#include "common/Error.h"
#include "gui/ReportPreview.h"
#include "gui/UserDialogs.h"
#include "gui/controls/EditN.h"
#include "gui/framework/CommandRegistry.h"
#include "gui/framework/JobBar.h"
#include "gui/framework/SettingsEditorPage.h"
#include "gui/scale/ScaleWindow.h"
#include "model/ScaleProperties.h"
#include "session/FarmSession.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <memory>

namespace pondra::gui {

namespace {

constexpr int FirstNewScaleVersion = 220;
// Maximum characters for each of the four location fields on the General page.
constexpr int LocationLength = 20;

// Pairs a scale setting's member name with its hint text. QT_TRANSLATE_NOOP only marks the text,
// so eventFilter translates it in the ScalePropertiesWindow context when it is shown.
struct TimingHint {
    const char *member;
    const char *hint;
};

// buildUi attaches each hint only where the TimingCalibration page has a field for that member.
const TimingHint timingHints[] = {
    {"WeighDelay", QT_TRANSLATE_NOOP("ScalePropertiesWindow", "Maximum time allowed before weighing occurs after entrance gate closure")},
    {"ResortDelay", QT_TRANSLATE_NOOP("ScalePropertiesWindow", "Time for sort gate to stay open during a sorting operation")},
    {"DivertGateResetDelay", QT_TRANSLATE_NOOP("ScalePropertiesWindow", "Time for sort gate stays closed before the sorting cycle is repeated for the same animal.")},
    {"EntranceGateDelay", QT_TRANSLATE_NOOP("ScalePropertiesWindow", "Time delay before entrance gate opens after animal sorted")},
    {"MarkerDuration", QT_TRANSLATE_NOOP("ScalePropertiesWindow", "Actual marking time")},
    {"MaxVisitLength", QT_TRANSLATE_NOOP("ScalePropertiesWindow", "Maximum visit length for an animal.  Exceeding this causes the entrance gate to open.")},
    {"EntranceGateReopenTime", QT_TRANSLATE_NOOP("ScalePropertiesWindow", "Time for entrance gate to reopen after a failed closure")},
};

// The order matches m_location[0..3] and the Site, Barn, Room, Pen order used by showScale and
// storePages.
const char *const locationCaptions[] = {QT_TRANSLATE_NOOP("ScalePropertiesWindow", "Site"), QT_TRANSLATE_NOOP("ScalePropertiesWindow", "Barn"),
                                        QT_TRANSLATE_NOOP("ScalePropertiesWindow", "Room"), QT_TRANSLATE_NOOP("ScalePropertiesWindow", "Pen")};

// The editor pages in tab order after the General tab; showScale adds only those its version
// shows, in this order.
const SettingsPage editorPages[] = {SettingsPage::TimingCalibration, SettingsPage::Other, SettingsPage::IdleAlert,
                                    SettingsPage::MarketMode, SettingsPage::WeightWatcher, SettingsPage::RfidEvents};

QString yesNo(bool yes)
{
    return yes ? QCoreApplication::translate("ScalePropertiesWindow", "Yes") : QCoreApplication::translate("ScalePropertiesWindow", "No");
}

// What a field shows, as printed.
QString fieldText(const QWidget *field)
{
    // A check box prints as Yes or No, a spin box as its displayed text, a line edit trimmed, and
    // any other widget as an empty string.
    if (auto *box = qobject_cast<const QCheckBox *>(field))
        return yesNo(box->isChecked());
    if (auto *box = qobject_cast<const QComboBox *>(field))
        return box->currentText();
    if (auto *box = qobject_cast<const QAbstractSpinBox *>(field))
        return box->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(field))
        return edit->text().trimmed();
    return {};
}

// What the read of a scale brings back to the window.
struct ReadResult {
    // Shared through a shared_ptr between the worker and the completion lambda, so both see one
    // object. ok stays false unless the read succeeds, and clock stays invalid if the clock read
    // throws.
    TScale scale;
    bool ok = false;
    QDateTime clock;
};

} // namespace

// The order matters: the widgets must exist before fillDates and showScale fill them, and
// retranslateUi runs after showScale so it can title the tabs showScale added.
ScalePropertiesWindow::ScalePropertiesWindow(FarmSession &session, int scaleNumber, QWidget *parent)
    : FarmWindow(session, QStringLiteral("ScalePropertiesWindow"), parent), m_number(scaleNumber)
{
    // A number that is not configured gives -1, which leaves m_scale default-constructed while its
    // records still load.
    const int index = session.scales().IndexOfNumber(scaleNumber);
    if (index >= 0)
        m_scale = session.scales().at(index);
    TScaleList::LoadScaleRecords(m_scale, session.records());
    buildUi();
    fillDates();
    showScale(ScaleSettingGroups::of(m_scale), m_scale.VersionNum);
    retranslateUi();
    updateStatus();
    // Link changes then reach refresh, which updates the status bar.
    follow(SessionFollower::Link);
    // The link does not close under a read or write that runs on it.
    connect(&session, &FarmSession::linkClosing, m_job, &JobBar::wait);
}

// The label starts blank; retranslateUi sets its text from the stored source text, so every
// caption must pass through this list.
QLabel *makeCaption(QWidget *parent, QList<QLabel *> &captions, const char *text)
{
    auto *label = new QLabel(parent);
    label->setProperty("sourceText", QByteArray(text));
    captions << label;
    return label;
}

void ScalePropertiesWindow::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    // Adds a caption and its field to the header row. The buddy link lets the caption's & mnemonic
    // move focus to the field.
    const auto headerField = [&](const char *caption, TEditN *&field, TEditN::EditType type) {
        field = new TEditN(this);
        field->setEditType(type);
        QLabel *label = makeCaption(this, m_captions, caption);
        label->setBuddy(field);
        header->addWidget(label);
        header->addWidget(field);
    };
    headerField(QT_TR_NOOP("&Description"), m_description, TEditN::etString);
    headerField(QT_TR_NOOP("Scale &Number"), m_numberField, TEditN::etInteger);
    headerField(QT_TR_NOOP("Add&ress"), m_address, TEditN::etInteger);
    m_description->setMaxLength(40);
    m_numberField->setMaxLength(9);
    m_address->setMaxLength(3);
    layout->addLayout(header);

    auto *body = new QHBoxLayout;
    auto *datesBox = new QVBoxLayout;
    QLabel *datesLabel = makeCaption(this, m_captions, QT_TR_NOOP("Data &Selection"));
    m_dates = new QListWidget(this);
    m_dates->setMaximumWidth(150);
    datesLabel->setBuddy(m_dates);
    datesBox->addWidget(datesLabel);
    datesBox->addWidget(m_dates);
    body->addLayout(datesBox);
    connect(m_dates, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1 comes from clearing the list, and picking the row already shown would repeat
        // the read, so both are ignored.
        if (row >= 0 && row != m_previousRow)
            selectData(row);
    });

    m_tabs = new QTabWidget(this);
    // Every page's tab stays in sight: in longer languages the window widens rather than hide
    // tabs behind scroll arrows.
    m_tabs->setUsesScrollButtons(false);
    // The General tab's title is set later by retranslateUi, from the shown version.
    m_tabs->addTab(buildGeneralPage(), QString());
    for (SettingsPage page : editorPages)
        addEditorPage(page);
    // Built once but added as a tab only by showScale, and only for a modem connection.
    m_modemPage = new QWidget(this);
    auto *modemForm = new QFormLayout(m_modemPage);
    m_phone = new TEditN(m_modemPage);
    m_phone->setMaxLength(40);
    modemForm->addRow(makeCaption(m_modemPage, m_captions, QT_TR_NOOP("Phone Number")), m_phone);
    // Profile text exists only in debug mode; elsewhere m_profile stays null, and every use checks
    // it.
    if (session().debugMode()) {
        m_profile = new QPlainTextEdit(this);
        m_profile->setReadOnly(true);
        m_profile->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }
    body->addWidget(m_tabs, 1);
    layout->addLayout(body, 1);

    // The timing hints follow the field the mouse (or the keyboard) goes to.
    m_hint = new QLabel(this);
    m_hint->setWordWrap(true);
    // Two lines of height are reserved so the layout does not jump when a hint wraps.
    m_hint->setMinimumHeight(fontMetrics().height() * 2);
    layout->addWidget(m_hint);
    for (const TimingHint &hint : timingHints)
        if (QWidget *field = m_pages[SettingsPage::TimingCalibration]->field(*findScaleSetting(hint.member))) {
            field->setProperty("timingHint", QByteArray(hint.hint));
            field->installEventFilter(this);
            for (QWidget *child : field->findChildren<QWidget *>())
                child->installEventFilter(this);
        }

    // Every read and write of the scale runs on this bar; closeEvent waits for it.
    m_job = new JobBar(this);
    layout->addWidget(m_job);
    auto *buttons = new QHBoxLayout;
    m_connect = new QPushButton(this);
    m_print = new QPushButton(this);
    m_apply = new QPushButton(this);
    m_ok = new QPushButton(this);
    m_cancel = new QPushButton(this);
    // Enter triggers OK.
    m_ok->setDefault(true);
    buttons->addWidget(m_connect);
    buttons->addWidget(m_print);
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_connect, &QPushButton::clicked, this, &ScalePropertiesWindow::connectScale);
    connect(m_print, &QPushButton::clicked, this, &ScalePropertiesWindow::print);
    connect(m_apply, &QPushButton::clicked, this, &ScalePropertiesWindow::apply);
    connect(m_ok, &QPushButton::clicked, this, &ScalePropertiesWindow::accept);
    // Cancel closes without storing anything.
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);

    auto *status = new QStatusBar(this);
    m_linkPanel = new QLabel(status);
    m_versionPanel = new QLabel(status);
    status->addWidget(m_linkPanel);
    status->addWidget(m_versionPanel, 1);
    layout->addWidget(status);
    resize(720, 560);
}

// The General settings editor is kept in m_pages like the other pages but sits inside this page,
// so tab 0 holds this page and not the editor itself.
QWidget *ScalePropertiesWindow::buildGeneralPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *location = new QGroupBox(page);
    location->setProperty("sourceText", QByteArray(QT_TR_NOOP("Location Information")));
    auto *locationForm = new QFormLayout(location);
    for (int i = 0; i < 4; ++i) {
        m_location[i] = new TEditN(location);
        m_location[i]->setMaxLength(LocationLength);
        locationForm->addRow(makeCaption(location, m_captions, locationCaptions[i]), m_location[i]);
    }
    layout->addWidget(location);

    auto *connection = new QGroupBox(page);
    connection->setProperty("sourceText", QByteArray(QT_TR_NOOP("Connection Information")));
    auto *connectionForm = new QFormLayout(connection);
    m_type = new QComboBox(connection);
    connectionForm->addRow(makeCaption(connection, m_captions, QT_TR_NOOP("Type")), m_type);
    layout->addWidget(connection);

    auto *general = new SettingsEditorPage(pageSettings(SettingsPage::General), session().settings(), page);
    m_pages.insert(SettingsPage::General, general);
    layout->addWidget(general);
    layout->addWidget(makeCaption(page, m_captions, QT_TR_NOOP("(This is the units for the scale, not the PC)")));

    auto *clock = new QGroupBox(page);
    clock->setProperty("sourceText", QByteArray(QT_TR_NOOP("Clock")));
    auto *clockRow = new QHBoxLayout(clock);
    // Both pickers start at the PC's time; showClock replaces it with the scale's clock after a
    // successful read.
    m_date = new QDateEdit(QDate::currentDate(), clock);
    m_date->setCalendarPopup(true);
    m_time = new QTimeEdit(QTime::currentTime(), clock);
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_set = new QPushButton(clock);
    clockRow->addWidget(m_date);
    clockRow->addWidget(m_time);
    clockRow->addWidget(m_set);
    connect(m_set, &QPushButton::clicked, this, &ScalePropertiesWindow::setClock);
    layout->addWidget(clock);
    layout->addStretch();
    return page;
}

// The page is only created and registered here; showScale decides whether it gets a tab.
void ScalePropertiesWindow::addEditorPage(SettingsPage page)
{
    auto *editor = new SettingsEditorPage(pageSettings(page), session().settings(), this);
    m_pages.insert(page, editor);
    if (page != SettingsPage::IdleAlert)
        return;
    // "Fixed Idle Time" is the automatic idle time's opposite: ticking either clears the other.
    m_fixedIdle = new QCheckBox(editor);
    static_cast<QFormLayout *>(editor->layout())->addRow(m_fixedIdle);
    // Each box sets the other to the opposite. A setChecked that does not change the state emits
    // no toggled signal, so ticking automatic unticks fixed, fixed's toggled(false) sets automatic
    // to true, which it already is, and the chain stops there.
    linkIdleFlags();
}

void ScalePropertiesWindow::linkIdleFlags()
{
    auto *automatic = qobject_cast<QCheckBox *>(
        m_pages[SettingsPage::IdleAlert]->field(*findScaleSetting("DynamicIdleTimeFlag")));
    connect(automatic, &QCheckBox::toggled, m_fixedIdle, [this](bool on) { m_fixedIdle->setChecked(!on); });
    connect(m_fixedIdle, &QCheckBox::toggled, automatic, [automatic](bool on) { automatic->setChecked(!on); });
}

// Row 0 is the live scale and rows 1 onward are stored days. The blocker keeps the rebuild from
// calling selectData. With no row selected and m_previousRow at -1, the first pick, even of row 0,
// is acted on.
void ScalePropertiesWindow::fillDates()
{
    const QSignalBlocker blocker(m_dates);
    m_dates->clear();
    m_dates->addItem(tr(CurrentEntry));
    m_dates->addItems(m_scale.Records.DateList());
    m_dates->setCurrentRow(-1);
    m_previousRow = -1;
    // The widest entry stays readable when the pages take the room.
    m_dates->setMinimumWidth(std::min(m_dates->maximumWidth(), m_dates->sizeHintForColumn(0) + 2 * m_dates->frameWidth()
                                                                   + m_dates->verticalScrollBar()->sizeHint().width()));
}

// m_shown is kept as the base that storePages edits, so settings that no page shows keep the
// values they were loaded with.
void ScalePropertiesWindow::showScale(const ScaleSettingGroups &groups, int versionNum)
{
    m_shownVersion = versionNum;
    m_shown = ScaleProperties::shownSettings(groups, versionNum);
    m_description->setText(m_scale.Description);
    m_numberField->setValueInteger(m_scale.Number);
    m_address->setValueInteger(m_scale.Address);
    const QString location[] = {m_scale.Site, m_scale.Barn, m_scale.Room, m_scale.Pen};
    for (int i = 0; i < 4; ++i)
        m_location[i]->setText(location[i]);
    m_phone->setText(m_scale.Connection.PhoneNumber);
    // The combo lists only None and Direct, so any type above Direct leaves it blank, and
    // storePages then keeps the stored type.
    m_type->setCurrentIndex(m_scale.Connection.ConnectType <= TScaleConnection::Direct ? m_scale.Connection.ConnectType : -1);
    for (SettingsEditorPage *page : std::as_const(m_pages))
        page->load(m_shown, versionNum);

    // The pages a scale of this version has; the modem page only for a scale called by modem.
    while (m_tabs->count() > 1)
        m_tabs->removeTab(1);
    for (SettingsPage page : editorPages)
        if (ScaleSettingsText::pageShownFor(page, versionNum))
            m_tabs->addTab(m_pages[page], ScaleSettingsText::pageTitle(page, versionNum));
    if (m_scale.Connection.ConnectType == TScaleConnection::Modem)
        m_tabs->addTab(m_modemPage, tr("Modem"));
    if (m_profile)
        m_tabs->addTab(m_profile, tr("Profile Data"));
    // A page left out stays hidden; the tab widget shows only its current page.
    for (SettingsPage page : editorPages)
        if (m_tabs->indexOf(m_pages[page]) < 0)
            m_pages[page]->hide();
    if (m_tabs->indexOf(m_modemPage) < 0)
        m_modemPage->hide();
}

// Copies the header, location, connection and page fields into scale. linkSavedSettings runs on
// the settings groups, and then the settings' ScaleConfig.Address is set from the header field so
// the two addresses agree.
void ScalePropertiesWindow::storePages(TScale &scale) const
{
    scale.Description = m_description->text().trimmed();
    scale.Number = m_numberField->valueInteger();
    scale.Address = quint8(m_address->valueInteger());
    scale.setLocation({m_location[0]->text().trimmed(), m_location[1]->text().trimmed(),
                       m_location[2]->text().trimmed(), m_location[3]->text().trimmed()});
    // A blank type combo keeps the scale's stored connection type.
    if (m_type->currentIndex() >= 0)
        scale.Connection.ConnectType = quint8(m_type->currentIndex());
    scale.Connection.PhoneNumber = m_phone->text().trimmed();
    ScaleSettingGroups groups = m_shown;
    for (SettingsEditorPage *page : m_pages)
        page->store(groups);
    ScaleProperties::linkSavedSettings(groups);
    groups.ScaleConfig.Address = scale.Address;
    groups.storeInto(scale);
}

// True only when the session's link is up and it is this scale's connection.
bool ScalePropertiesWindow::connected() const
{
    return session().scales().link().Connected && session().scales().IsSameConnection(m_scale.Connection);
}

bool ScalePropertiesWindow::isBusy() const { return m_job->isRunning(); }

// If another connection is open, the user is asked to close it; otherwise the user is asked to
// connect. The result is checked again afterwards, because connecting can fail or be declined.
bool ScalePropertiesWindow::ensureConnected()
{
    if (connected())
        return true;
    if (session().scales().link().Connected) {
        if (!closeOtherConnectionAsked(this))
            return false;
    } else if (dialogs().question(this, windowTitle(),
                                  tr("Scale must be connected to get current scale values.  Do you wish to connect now?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes) {
        return false;
    }
    connectScaleAsked(this, session(), m_number);
    updateStatus();
    return connected();
}

void ScalePropertiesWindow::selectData(int row)
{
    // A row picked while a job runs is not acted on.
    if (isBusy())
        return;
    if (row == 0) {
        // A refusal restores the previous row, with signals blocked so this method is not entered
        // again.
        if (!ensureConnected()) {
            // Back to what was shown before.
            const QSignalBlocker blocker(m_dates);
            m_dates->setCurrentRow(m_previousRow);
            return;
        }
        m_previousRow = 0;
        if (m_profile)
            m_profile->clear();  // the scale's own profile is a stored day's
        readCurrent();
        return;
    }
    // A stored day: its snapshot, without a word to the scale.
    m_previousRow = row;
    const std::optional<double> day = parseShortDate(m_dates->item(row)->text());
    const int index = day ? m_scale.Records.IndexOfScaleDay(m_scale.Number, *day) : -1;
    if (index < 0)
        return;
    // The snapshot is shown with the scale's current version number, not a version from the day
    // itself.
    showScale(ScaleSettingGroups::of(m_scale.Records.at(index)), m_scale.VersionNum);
    if (m_profile)
        m_profile->setPlainText(ScaleProperties::profileLines(m_scale.Records.at(index).ScaleProfileInfo,
                                                              session().settings().weightFactor())
                                    .join(QLatin1Char('\n')));
}

// The worker fills a copy of m_scale marked connected. Without a handle the read fails at once,
// and readDone reports it.
void ScalePropertiesWindow::readCurrent()
{
    auto result = std::make_shared<ReadResult>();
    result->scale = m_scale;
    result->scale.Connection.Connected = true;
    const std::optional<ScaleHandle> handle = scaleHandle();
    if (!handle) {
        readDone(result->scale, false, {});
        return;
    }
    m_job->run(
        tr("Reading the scale..."),
        [result, handle = *handle](Progress &) {
            try {
                // A failed clock read leaves clock invalid, so showClock falls back to the PC's
                // time.
                result->clock = handle.retried(ReadRTC);
            } catch (const std::exception &) {
                // The pickers keep the PC's clock.
            }
            TScaleLiveInfo live;
            // Success needs both the settings read and the live info's CommsOk.
            result->ok = ReadScaleInfo(handle, result->scale, &live) && live.CommsOk;
        },
        [this, result](const QString &) { readDone(result->scale, result->ok, result->clock); });
}

std::optional<ScaleHandle> ScalePropertiesWindow::scaleHandle() const
{
    if (!connected())
        return std::nullopt;
    return session().connection().scaleHandle(m_scale);
}

// On success the read scale replaces m_scale, but the local records and the real Connected flag
// are put back, because the read copy was forced to connected. On failure the stored values are
// shown again.
void ScalePropertiesWindow::readDone(const TScale &read, bool ok, const QDateTime &clock)
{
    m_readOk = ok;
    if (ok) {
        const TScaleRecords records = m_scale.Records;
        const bool wasConnected = m_scale.Connection.Connected;
        m_scale = read;
        m_scale.Records = records;
        m_scale.Connection.Connected = wasConnected;
    } else {
        dialogs().error(this, tr("Comms Fail"));
    }
    showScale(ScaleSettingGroups::of(m_scale), m_scale.VersionNum);
    // The scale's clock is used only after a good read.
    showClock(ok ? clock : QDateTime());
    updateStatus();
    emit scaleWorkDone();
}

// With an invalid clock the pickers show the PC's time and no question is asked. Otherwise
// clockNeedsReset decides whether to offer setting the scale to now.
void ScalePropertiesWindow::showClock(const QDateTime &clock)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime shown = clock.isValid() ? clock : now;
    m_date->setDate(shown.date());
    m_time->setTime(shown.time());
    if (clock.isValid() && ScaleProperties::clockNeedsReset(clock, now)
        && dialogs().question(this, windowTitle(), tr("Incorrect Date.  Reset?"), QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Ok) == QMessageBox::Ok) {
        m_date->setDate(now.date());
        m_time->setTime(now.time());
        setClock();
    }
}

void ScalePropertiesWindow::setClock()
{
    // Setting the clock needs a live link to this scale and no other job running.
    if (!connected() || isBusy())
        return;
    const QDateTime wanted(m_date->date(), m_time->time());
    const std::optional<ScaleHandle> handle = scaleHandle();
    // Up to five tries: set, read back, done when within a minute; a failure is a spent try.
    m_job->run(tr("Setting the clock..."), [handle = *handle, wanted](Progress &) {
        for (int attempt = 0; attempt < CommsAttempts; ++attempt) {
            try {
                handle.run(SetRTC, wanted);
                // A read-back within 60 seconds of the wanted time ends the loop; for example, 30
                // seconds off counts as set.
                if (std::abs(handle.run(ReadRTC).secsTo(wanted)) < 60)
                    return;
            } catch (const std::exception &) {
            }
        }
    }, [this](const QString &) { emit scaleWorkDone(); });
}

void ScalePropertiesWindow::connectScale()
{
    if (isBusy())
        return;
    // Any open link is closed, not only this scale's, so the button also frees the link held by
    // another scale.
    if (session().scales().link().Connected)
        session().disconnect();
    else
        connectScaleAsked(this, session(), m_number);
    updateStatus();
}

// Returns false when nothing was stored. The stored scale is looked up by its old number, and its
// records and live Connected flag are kept.
bool ScalePropertiesWindow::apply()
{
    if (isBusy())
        return false;
    TScale edited = m_scale;
    storePages(edited);
    // The number check applies only when the number changed, so keeping the same number never
    // conflicts with itself.
    if (edited.Number != m_number && session().scales().ContainsNumber(edited.Number)) {
        dialogs().error(this, tr("Number already exists"));
        return false;
    }
    try {
        session().editScale(m_number, [&edited](TScale &scale) {
            const TScaleRecords records = scale.Records;
            const TScaleConnection connection = scale.Connection;
            scale = edited;
            scale.Records = records;
            scale.Connection.Connected = connection.Connected;
            scale.ScaleChanged = true;
        });
        // The new number is taken before the records are edited, so later lookups by m_number find
        // the renamed scale.
        m_number = edited.Number;
        session().editRecords([&edited](TScaleRecords &records) {
            TScaleList::ApplyIdentity(edited, records);
            return true;
        });
        session().save();
    } catch (const Error &e) {
        dialogs().error(this, e.message());
        return false;
    }
    m_scale = edited;
    showScale(ScaleSettingGroups::of(m_scale), m_scale.VersionNum);

    // Values are sent only to a connected scale whose last read succeeded.
    if (!connected() || !m_readOk)
        return true;
    if (dialogs().question(this, windowTitle(),
                           tr("Do you wish to update the scale?  Updating the scale will send the current values to the scale."),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return true;
    // What is sent is the session's stored copy after the edit, with ScaleChanged set.
    const TScale scale = session().scales().at(session().scales().IndexOfNumber(m_number));
    const std::optional<ScaleHandle> handle = scaleHandle();
    // Writing fails silently, as the connection's writes do; reading the scale again shows what it took.
    m_job->run(tr("Updating the scale..."), [handle = *handle, scale](Progress &) {
        WriteScaleSettings(handle, scale);
        try {
            // The fixed-weight and weight-watcher setups are sent separately, with retries; a
            // failure in either is swallowed.
            handle.retried(SetFixedWeight, scale.ScaleFixSetup);
            handle.retried(SetwwWeight, scale.WWWeightSetup);
        } catch (const std::exception &) {
        }
    }, [this](const QString &) { emit scaleWorkDone(); });
    // Returns once the write is started, before it finishes.
    return true;
}

// Unlike apply, this sets no ScaleChanged flag, leaves records and save() alone, and sends nothing
// to the scale before closing.
void ScalePropertiesWindow::accept()
{
    if (isBusy())
        return;
    TScale edited = m_scale;
    storePages(edited);
    if (edited.Number != m_number && session().scales().ContainsNumber(edited.Number)) {
        dialogs().error(this, tr("Number already exists"));
        return;
    }
    try {
        session().editScale(m_number, [&edited](TScale &scale) {
            const TScaleRecords records = scale.Records;
            const bool connectedNow = scale.Connection.Connected;
            scale = edited;
            scale.Records = records;
            scale.Connection.Connected = connectedNow;
        });
    } catch (const Error &e) {
        dialogs().error(this, e.message());
        return;
    }
    close();
}

// The report holds the header fields, the location parts, the connect type, and the phone number
// only when the modem tab is present. General-page settings come next, then one section for each
// editor page that has a tab, with only the settings that page shows.
reports::PrintedProperties ScalePropertiesWindow::printedProperties() const
{
    reports::PrintedProperties printed;
    printed.title = windowTitle();
    // dataFor is left empty when no date-list row is selected.
    if (m_dates->currentRow() >= 0)
        printed.dataFor = m_dates->currentItem()->text();
    // For example, "Address" becomes "Address:".
    const auto colon = [](const QString &caption) { return caption + QLatin1Char(':'); };

    reports::PrintedProperties::Section identity;
    identity.lines << qMakePair(colon(tr("Scale Number")), m_numberField->text())
                   << qMakePair(colon(tr("Description")), m_description->text())
                   << qMakePair(colon(tr("Address")), m_address->text());
    for (int i = 0; i < 4; ++i)
        identity.lines << qMakePair(colon(tr(locationCaptions[i])), m_location[i]->text());
    identity.lines << qMakePair(colon(tr("Connect type")), m_type->currentText());
    if (m_tabs->indexOf(m_modemPage) >= 0)
        identity.lines << qMakePair(colon(tr("Phone Number")), m_phone->text());
    const auto pageLines = [&](SettingsPage page, reports::PrintedProperties::Section &section) {
        for (const ScaleSetting *member : pageSettings(page))
            if (m_pages[page]->isShown(*member))
                section.lines << qMakePair(colon(ScaleSettingsText::caption(*member)), fieldText(m_pages[page]->field(*member)));
    };
    pageLines(SettingsPage::General, identity);
    printed.sections << identity;

    for (SettingsPage page : editorPages) {
        if (m_tabs->indexOf(m_pages[page]) < 0)
            continue;
        reports::PrintedProperties::Section section;
        section.title = ScaleSettingsText::pageTitle(page, m_shownVersion);
        pageLines(page, section);
        if (page == SettingsPage::IdleAlert)
            section.lines << qMakePair(colon(m_fixedIdle->text().remove(QLatin1Char('&'))), yesNo(m_fixedIdle->isChecked()));
        printed.sections << section;
    }
    return printed;
}

void ScalePropertiesWindow::print()
{
    previewReport(reports::scalePropertiesReport(printedProperties()), this);
}

QString ScalePropertiesWindow::statusText() const { return m_linkPanel->text() + QLatin1Char(' ') + m_versionPanel->text(); }

// The version panel is blank offline and reads "Comms Fail" when the current entry failed to read;
// otherwise it shows the scale's version. Setting the clock needs the link.
void ScalePropertiesWindow::updateStatus()
{
    const bool on = connected();
    m_linkPanel->setText(on ? tr("Connected") : tr("Offline"));
    m_versionPanel->setText(!on ? QString() : (m_previousRow == 0 && !m_readOk) ? tr("Comms Fail") : m_scale.Version);
    m_connect->setText(on ? tr("Dis&connect") : tr("&Connect"));
    m_set->setEnabled(on);
}

void ScalePropertiesWindow::refresh(SessionFollower::Changes) { updateStatus(); }

// Captions and group-box titles are translated again from their source text, and tab titles from
// the shown version.
void ScalePropertiesWindow::retranslateUi()
{
    setWindowTitle(tr("Scale Properties"));
    for (QLabel *label : std::as_const(m_captions))
        label->setText(tr(label->property("sourceText").toByteArray().constData()));
    for (QGroupBox *group : findChildren<QGroupBox *>())
        group->setTitle(tr(group->property("sourceText").toByteArray().constData()));
    m_tabs->setTabText(0, ScaleSettingsText::pageTitle(SettingsPage::General, m_shownVersion));
    for (int i = 1; i < m_tabs->count(); ++i)
        for (SettingsPage page : editorPages)
            if (m_tabs->widget(i) == m_pages[page])
                m_tabs->setTabText(i, ScaleSettingsText::pageTitle(page, m_shownVersion));
    if (const int modem = m_tabs->indexOf(m_modemPage); modem >= 0)
        m_tabs->setTabText(modem, tr("Modem"));
    // The pointer is checked as well as the index, since the profile page exists only in debug
    // mode.
    if (const int profile = m_tabs->indexOf(m_profile); m_profile && profile >= 0)
        m_tabs->setTabText(profile, tr("Profile Data"));
    // Refilling the combo resets its selection, so the index is saved and restored around the
    // refill.
    const int type = m_type->currentIndex();
    m_type->clear();
    m_type->addItems({tr("None"), tr("Direct")});
    m_type->setCurrentIndex(type);
    if (m_dates->count() > 0)
        m_dates->item(0)->setText(tr(CurrentEntry));
    m_fixedIdle->setText(tr("Fixed Idle Time Enabled"));
    m_set->setText(tr("S&et"));
    m_print->setText(tr("&Print"));
    m_apply->setText(tr("&Apply"));
    m_ok->setText(tr("OK"));
    m_cancel->setText(tr("Cancel"));
    updateStatus();
}

bool ScalePropertiesWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The hint stays until another hinted field is pressed or focused; fields without a hint leave
    // it unchanged.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) {
        QObject *field = watched;
        while (field && !field->property("timingHint").isValid())
            field = field->parent();
        if (field)
            m_hint->setText(tr(field->property("timingHint").toByteArray().constData()));
    }
    return FarmWindow::eventFilter(watched, event);
}

void ScalePropertiesWindow::closeEvent(QCloseEvent *event)
{
    // Waiting first means no job's completion, which captures this window, runs after it is gone.
    m_job->wait();
    if (connected())
        closeLinkOnClosing(this, session());
    FarmWindow::closeEvent(event);
}

PONDRA_REGISTER_COMMAND(ScaleProperties, [](CommandContext &context) {
    // Only a non-negative scale number opens a window, which is non-modal and parented to the main
    // window.
    if (context.scaleNumber >= 0)
        (new ScalePropertiesWindow(context.session, context.scaleNumber, context.mainWindow))->show();
})

} // namespace pondra::gui
