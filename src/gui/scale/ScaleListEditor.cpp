/*
 * Window for browsing and editing the session's scale list, one scale at a time. showScale copies
 * the chosen scale into m_stored and loads it into the fields. Every edit calls compare, which
 * builds the edited scale through edited() and enables Apply only when that scale differs from
 * m_stored. apply writes the edit back through the session, keyed by the stored number, and then
 * reloads. The window follows the session's scale and link changes, reloading the current index
 * and the connection status.
 */
#include "gui/scale/ScaleListEditor.h"

#include "comms/ConnectionManager.h"
#include "common/Error.h"
#include "gui/UserDialogs.h"
#include "gui/controls/EditN.h"
#include "gui/framework/CommandRegistry.h"
#include "gui/framework/SettingsEditorPage.h"
#include "gui/scale/ScaleWindow.h"
#include "session/FarmSession.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace pondra::gui {

namespace {

// Settings are looked up in the order given, which sets the order of fields on the page.
QList<const ScaleSetting *> members(std::initializer_list<const char *> names)
{
    QList<const ScaleSetting *> list;
    for (const char *name : names)
        list << findScaleSetting(name);
    return list;
}

// Indexed by tab position in retranslateUi, so the order must match the order of the addTab calls
// in buildUi.
const char *const pageTitles[] = {QT_TRANSLATE_NOOP("ScaleListEditor", "Current Operation"),
                                  QT_TRANSLATE_NOOP("ScaleListEditor", "Location Description"),
                                  QT_TRANSLATE_NOOP("ScaleListEditor", "PC Connection"),
                                  QT_TRANSLATE_NOOP("ScaleListEditor", "Timing Values")};
// Same order as m_location and as the Site, Barn, Room, Pen order used in showScale and edited.
const char *const locationCaptions[] = {QT_TRANSLATE_NOOP("ScaleListEditor", "Site"), QT_TRANSLATE_NOOP("ScaleListEditor", "Barn"),
                                        QT_TRANSLATE_NOOP("ScaleListEditor", "Room"), QT_TRANSLATE_NOOP("ScaleListEditor", "Pen")};

} // namespace

ScaleListEditor::ScaleListEditor(FarmSession &session, QWidget *parent)
    : FarmWindow(session, QStringLiteral("ScaleListEditor"), parent)
{
    buildUi();
    retranslateUi();
    // -1 shows the "no scales" page.
    showScale(session.scales().isEmpty() ? -1 : 0);
    follow(SessionFollower::Scales | SessionFollower::Link);
}

void ScaleListEditor::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    m_previous = new QToolButton(this);
    m_next = new QToolButton(this);
    m_insert = new QToolButton(this);
    m_delete = new QToolButton(this);
    m_previous->setArrowType(Qt::LeftArrow);
    m_next->setArrowType(Qt::RightArrow);
    for (QToolButton *b : {m_previous, m_next, m_insert, m_delete})
        tools->addWidget(b);
    tools->addStretch();
    layout->addLayout(tools);
    connect(m_previous, &QToolButton::clicked, this, &ScaleListEditor::previous);
    connect(m_next, &QToolButton::clicked, this, &ScaleListEditor::next);
    connect(m_insert, &QToolButton::clicked, this, &ScaleListEditor::insertScale);
    connect(m_delete, &QToolButton::clicked, this, &ScaleListEditor::deleteScale);

    m_stack = new QStackedWidget(this);
    m_empty = new QLabel(m_stack);
    m_empty->setAlignment(Qt::AlignCenter);
    auto *scalePage = new QWidget(m_stack);
    auto *scaleLayout = new QVBoxLayout(scalePage);
    auto *head = new QFormLayout;
    // Each caption keeps its untranslated text as a property, so retranslateUi can translate it
    // again in another language.
    const auto caption = [this](const char *text, QWidget *parent) {
        auto *label = new QLabel(parent);
        label->setProperty("sourceText", QByteArray(text));
        m_captions << label;
        return label;
    };
    m_number = new TEditN(scalePage);
    m_number->setEditType(TEditN::etInteger);
    m_description = new TEditN(scalePage);
    m_description->setMaxLength(40);
    head->addRow(caption(QT_TR_NOOP("Number"), scalePage), m_number);
    head->addRow(caption(QT_TR_NOOP("Description"), scalePage), m_description);
    scaleLayout->addLayout(head);
    // The number is checked for duplicates only when editing ends, not on each keystroke.
    connect(m_number, &QLineEdit::editingFinished, this, &ScaleListEditor::numberEdited);

    m_tabs = new QTabWidget(scalePage);
    const AppSettings &settings = session().settings();
    // The first settings page becomes tab 0 and the second becomes tab 3, with the location and
    // connection tabs between them.
    m_pages << new SettingsEditorPage(members({"GateTriggerWeight", "FilterLevel", "UIDisplay", "Units", "Mode", "SortDirection"}),
                                      settings, m_tabs);
    auto *location = new QWidget(m_tabs);
    auto *locationForm = new QFormLayout(location);
    for (int i = 0; i < 4; ++i) {
        m_location[i] = new TEditN(location);
        m_location[i]->setMaxLength(20);
        locationForm->addRow(caption(locationCaptions[i], location), m_location[i]);
        connect(m_location[i], &QLineEdit::textChanged, this, &ScaleListEditor::compare);
    }
    auto *connection = new QWidget(m_tabs);
    auto *connectionForm = new QFormLayout(connection);
    m_type = new QComboBox(connection);
    m_address = new TEditN(connection);
    m_address->setEditType(TEditN::etInteger);
    m_address->setMaxLength(3);
    connectionForm->addRow(caption(QT_TR_NOOP("Type"), connection), m_type);
    connectionForm->addRow(caption(QT_TR_NOOP("Address"), connection), m_address);
    m_pages << new SettingsEditorPage(members({"WeighDelay", "DivertGateResetDelay", "MarkerDuration", "EntranceGateDelay",
                                               "MaxVisitLength", "ValueCal", "ValueZero", "ValueWeight"}),
                                      settings, m_tabs);
    // Tab titles are left empty here; retranslateUi sets them from pageTitles by position.
    m_tabs->addTab(m_pages[0], QString());
    m_tabs->addTab(location, QString());
    m_tabs->addTab(connection, QString());
    m_tabs->addTab(m_pages[1], QString());
    scaleLayout->addWidget(m_tabs);
    for (SettingsEditorPage *page : std::as_const(m_pages))
        connect(page, &SettingsEditorPage::modifiedChanged, this, &ScaleListEditor::compare);
    connect(m_description, &QLineEdit::textChanged, this, &ScaleListEditor::compare);
    connect(m_address, &QLineEdit::textChanged, this, &ScaleListEditor::compare);
    connect(m_type, &QComboBox::currentIndexChanged, this, &ScaleListEditor::compare);
    // Stack index 0 is the empty message and 1 is the scale page; showScale and emptyText rely on
    // this order.
    m_stack->addWidget(m_empty);
    m_stack->addWidget(scalePage);
    layout->addWidget(m_stack, 1);

    auto *buttons = new QHBoxLayout;
    m_status = new QLabel(this);
    m_connect = new QPushButton(this);
    m_apply = new QPushButton(this);
    m_close = new QPushButton(this);
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_connect);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    connect(m_connect, &QPushButton::clicked, this, &ScaleListEditor::connectScale);
    connect(m_apply, &QPushButton::clicked, this, &ScaleListEditor::apply);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    resize(480, 420);
}

void ScaleListEditor::showScale(int index)
{
    const TScaleList &scales = session().scales();
    // Clamped into range: with 3 scales, showScale(5) shows index 2 and showScale(-1) shows index
    // 0. An empty list gives -1.
    m_index = scales.isEmpty() ? -1 : qBound(0, index, scales.count() - 1);
    m_stack->setCurrentIndex(m_index < 0 ? 0 : 1);
    m_previous->setEnabled(m_index > 0);
    m_next->setEnabled(m_index >= 0 && m_index < scales.count() - 1);
    m_delete->setEnabled(m_index >= 0);
    if (m_index >= 0) {
        // m_stored is what compare checks against and what apply and delete use as the key.
        m_stored = scales.at(m_index);
        m_number->setValueInteger(m_stored.Number);
        m_description->setText(m_stored.Description);
        const QString location[] = {m_stored.Site, m_stored.Barn, m_stored.Room, m_stored.Pen};
        for (int i = 0; i < 4; ++i)
            m_location[i]->setText(location[i]);
        m_type->setCurrentIndex(m_stored.Connection.ConnectType);
        m_address->setValueInteger(m_stored.Address);
        for (SettingsEditorPage *page : std::as_const(m_pages))
            page->load(ScaleSettingGroups::of(m_stored), m_stored.VersionNum);
    }
    // Run after loading so Apply reflects the values just loaded.
    compare();
    updateStatus();
}

TScale ScaleListEditor::edited() const
{
    // Starts from m_stored, so fields without an editor keep their stored values.
    TScale scale = m_stored;
    scale.Number = m_number->valueInteger();
    scale.Description = m_description->text().trimmed();
    scale.setLocation({m_location[0]->text().trimmed(), m_location[1]->text().trimmed(), m_location[2]->text().trimmed(),
                       m_location[3]->text().trimmed()});
    // An index of -1 (no item chosen) is stored as type 0.
    scale.Connection.ConnectType = quint8(qMax(0, m_type->currentIndex()));
    scale.Address = quint8(m_address->valueInteger());
    // The groups start from the stored values, and each page overwrites them with its own edits.
    ScaleSettingGroups groups = ScaleSettingGroups::of(m_stored);
    for (SettingsEditorPage *page : m_pages)
        page->store(groups);
    // The configuration's copy of the address follows the address field, so both agree after
    // storeInto.
    groups.ScaleConfig.Address = scale.Address;
    groups.storeInto(scale);
    return scale;
}

void ScaleListEditor::compare()
{
    if (m_index < 0) {
        m_apply->setEnabled(false);
        return;
    }
    const TScale scale = edited();
    // Only the editable parts are compared; the location is compared as a whole.
    const bool differs = scale.Number != m_stored.Number || scale.Description != m_stored.Description
                         || scale.location() != m_stored.location()
                         || scale.Connection.ConnectType != m_stored.Connection.ConnectType
                         || scale.Address != m_stored.Address
                         || !(ScaleSettingGroups::of(scale) == ScaleSettingGroups::of(m_stored));
    m_apply->setEnabled(differs);
}

void ScaleListEditor::numberEdited()
{
    const int number = m_number->valueInteger();
    // Keeping the scale's own number is not a duplicate; a clash puts the stored number back.
    if (m_index >= 0 && number != m_stored.Number && session().scales().ContainsNumber(number)) {
        dialogs().error(this, tr("Number already exists"));
        m_number->setValueInteger(m_stored.Number);
    }
    compare();
}

bool ScaleListEditor::apply()
{
    if (m_index < 0)
        return false;
    // The duplicate check runs first, so a clashing number is reverted before the edit is built.
    numberEdited();
    const TScale scale = edited();
    try {
        // The scale is found by its stored number, so a renumbered scale is still found. The
        // target keeps its records and Connected flag, which this window does not edit, and is
        // marked ScaleChanged.
        session().editScale(m_stored.Number, [&scale](TScale &target) {
            const TScaleRecords records = target.Records;
            const bool connected = target.Connection.Connected;
            target = scale;
            target.Records = records;
            target.Connection.Connected = connected;
            target.ScaleChanged = true;
        });
    } catch (const Error &e) {
        dialogs().error(this, e.message());
        return false;
    }
    // Selects the scale again by the number just applied.
    showScale(session().scales().IndexOfNumber(scale.Number));
    return true;
}

void ScaleListEditor::insertScale()
{
    try {
        // addScale returns the index of the new scale, which is shown directly.
        const int index = session().addScale(tr("New Scale"), Location());
        showScale(index);
    } catch (const Error &e) {
        dialogs().error(this, e.message());
    }
}

void ScaleListEditor::deleteScale()
{
    if (m_index < 0)
        return;
    try {
        // On failure the error is shown and the same index is reloaded.
        session().deleteScale(m_stored.Number);
    } catch (const Error &e) {
        dialogs().error(this, e.message());
    }
    // After a deletion the same index shows the next scale, or the new last one through clamping.
    showScale(m_index);
}

void ScaleListEditor::connectScale()
{
    // The button toggles: any connected link is disconnected, even one that belongs to another
    // scale.
    if (session().scales().link().Connected)
        session().disconnect();
    else if (m_index >= 0)
        connectScaleAsked(this, session(), m_stored.Number);
    updateStatus();
}

// Returns text only while the empty page is shown.
QString ScaleListEditor::emptyText() const { return m_stack->currentIndex() == 0 ? m_empty->text() : QString(); }
QString ScaleListEditor::statusText() const { return m_status->text(); }

void ScaleListEditor::updateStatus()
{
    // Shown as connected only when the link is up and uses this scale's connection.
    const bool on = m_index >= 0 && session().scales().link().Connected
                    && session().scales().IsSameConnection(m_stored.Connection);
    m_status->setText(on ? tr("Connected") : tr("Offline"));
    m_connect->setEnabled(m_index >= 0);
}

void ScaleListEditor::refresh(SessionFollower::Changes changes)
{
    if (changes & SessionFollower::Scales)
        showScale(m_index);
    updateStatus();
}

void ScaleListEditor::retranslateUi()
{
    setWindowTitle(tr("Scale Properties"));
    m_empty->setText(tr("No scales are entered"));
    for (QLabel *label : std::as_const(m_captions))
        label->setText(tr(label->property("sourceText").toByteArray().constData()));
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->setTabText(i, tr(pageTitles[i]));
    const int type = m_type->currentIndex();
    {
        // The blocker keeps clearing and refilling the list from firing compare, and restoring the
        // saved index keeps the choice through the change of language.
        const QSignalBlocker blocker(m_type);
        m_type->clear();
        m_type->addItems({tr("None"), tr("Direct"), tr("MODEM")});
        m_type->setCurrentIndex(type);
    }
    m_previous->setToolTip(tr("Previous scale"));
    m_next->setToolTip(tr("Next scale"));
    m_insert->setText(tr("&Insert"));
    m_delete->setText(tr("De&lete"));
    m_connect->setText(tr("&Connect"));
    m_apply->setText(tr("&Apply"));
    m_close->setText(tr("Close"));
    updateStatus();
}

// Each time the command runs it opens a new, separate window.
PONDRA_REGISTER_COMMAND(EditAllScales, [](CommandContext &context) {
    (new ScaleListEditor(context.session, context.mainWindow))->show();
})

} // namespace pondra::gui
