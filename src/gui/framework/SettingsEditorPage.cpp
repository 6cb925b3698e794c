/*
 * Builds a form with one field per ScaleSetting and moves values between a scale's setting groups
 * and those fields in shown units. makeField picks the widget from the member's kind and sets its
 * range from the stored limits converted with the weight factor. load fills lists for the version,
 * shows each value, records it in Row::loaded and sets each row's visibility and enabled state.
 * store writes back only the visible, enabled rows whose shown value differs from loaded. Edits
 * set the modified flag, except while load runs.
 */
#include "gui/framework/SettingsEditorPage.h"

#include "settings/AppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

namespace pondra::gui {

namespace {

// These kinds are edited as a drop-down list whose current index is the shown value.
bool isList(SettingKind kind)
{
    return kind == SettingKind::Choice || kind == SettingKind::ScaleUnits || kind == SettingKind::OutputOption;
}

// Whole-number kinds get an integer spin box; other non-flag, non-list kinds fall through to a
// double spin box.
bool isWhole(SettingKind kind) { return kind == SettingKind::Number || kind == SettingKind::Seconds; }

} // namespace

SettingsEditorPage::SettingsEditorPage(const QList<const ScaleSetting *> &members, const AppSettings &settings,
                                       QWidget *parent)
    : QWidget(parent), m_form(new QFormLayout(this)), m_weightFactor(settings.weightFactor())
{
    for (const ScaleSetting *member : members) {
        Row row{member, new QLabel(this), makeField(*member)};
        row.label->setBuddy(row.field);
        m_form->addRow(row.label, row.field);
        m_rows.append(row);
    }
    retranslate();
}

QWidget *SettingsEditorPage::makeField(const ScaleSetting &member)
{
    // The stored minimum and maximum are converted to the shown unit with the PC's weight factor.
    const double low = member.shown(member.storedMinimum(), m_weightFactor);
    const double high = member.shown(member.storedMaximum(), m_weightFactor);
    if (member.kind == SettingKind::Flag) {
        auto *box = new QCheckBox(this);
        connect(box, &QCheckBox::toggled, this, &SettingsEditorPage::fieldEdited);
        return box;
    }
    if (isList(member.kind)) {
        auto *box = new QComboBox(this);
        connect(box, &QComboBox::currentIndexChanged, this, &SettingsEditorPage::fieldEdited);
        return box;
    }
    if (isWhole(member.kind)) {
        auto *box = new QSpinBox(this);
        // int() truncates toward zero, e.g. shown limits 0.0 and 99.9 give a range of 0 to 99.
        box->setRange(int(low), int(high));
        connect(box, &QSpinBox::valueChanged, this, &SettingsEditorPage::fieldEdited);
        return box;
    }
    auto *box = new QDoubleSpinBox(this);
    box->setDecimals(member.decimals());
    // min and max keep the range well formed even when the conversion puts high below low.
    box->setRange(std::min(low, high), std::max(low, high));
    connect(box, &QDoubleSpinBox::valueChanged, this, &SettingsEditorPage::fieldEdited);
    return box;
}

double SettingsEditorPage::shownValue(const Row &row) const
{
    // The widget type is the one makeField chose from the kind; a check box reads as 1 or 0, a
    // list as its current index.
    if (auto *box = qobject_cast<QCheckBox *>(row.field))
        return box->isChecked() ? 1 : 0;
    if (auto *box = qobject_cast<QComboBox *>(row.field))
        return box->currentIndex();
    if (auto *box = qobject_cast<QSpinBox *>(row.field))
        return box->value();
    // Any other field is the QDoubleSpinBox made by makeField's last branch.
    return static_cast<QDoubleSpinBox *>(row.field)->value();
}

void SettingsEditorPage::showValue(Row &row, double shown)
{
    if (auto *box = qobject_cast<QCheckBox *>(row.field))
        box->setChecked(shown != 0);
    else if (auto *box = qobject_cast<QComboBox *>(row.field))
        box->setCurrentIndex(int(shown));
    else if (auto *box = qobject_cast<QSpinBox *>(row.field))
        box->setValue(int(shown));
    else
        static_cast<QDoubleSpinBox *>(row.field)->setValue(shown);
    // Reads back what the widget holds, not the value passed in, so store compares like with like;
    // e.g. 12.3456 in a 2-decimal box is recorded as 12.35.
    row.loaded = shownValue(row);
}

void SettingsEditorPage::fillChoices(Row &row)
{
    auto *box = qobject_cast<QComboBox *>(row.field);
    if (!box)
        return;
    // retranslate also calls this outside load, so signals are blocked to keep clearing and
    // refilling from counting as an edit.
    const QSignalBlocker blocker(box);
    const int index = box->currentIndex();
    box->clear();
    for (const char *text : row.member->choiceList(m_versionNum))
        box->addItem(ScaleSettingsText::choice(text));
    // A stored value no choice stands for (a new scale's output option 0) reads as such, not as a blank.
    box->setPlaceholderText(tr("Not set"));
    // The index is the value, so putting it back keeps the selection across a language or version
    // refill.
    box->setCurrentIndex(index);
}

void SettingsEditorPage::load(const ScaleSettingGroups &groups, int versionNum)
{
    // Keeps fieldEdited from marking the page modified while load fills the fields.
    m_loading = true;
    m_versionNum = versionNum;
    for (Row &row : m_rows) {
        const ScaleSetting &member = *row.member;
        fillChoices(row);
        showValue(row, member.shown(member.value(groups), m_weightFactor));
        row.shown = member.shownFor(versionNum);
        // Hidden rows, like disabled fields, are skipped by store.
        m_form->setRowVisible(row.field, row.shown);
        row.field->setEnabled(member.enabledFor(versionNum));
    }
    m_loading = false;
    // Emits modifiedChanged(false) only if the page had been modified.
    setModified(false);
}

QList<const ScaleSetting *> SettingsEditorPage::store(ScaleSettingGroups &groups) const
{
    QList<const ScaleSetting *> changed;
    for (const Row &row : m_rows) {
        const double shown = shownValue(row);
        // An unedited row keeps its exact stored value; e.g. a weight shown rounded to 12.35 is
        // written back only if the user changes it.
        if (shown == row.loaded || !row.shown || !row.field->isEnabled())
            continue;
        // Converts back to the stored unit with the same weight factor used when loading.
        row.member->setValue(groups, row.member->stored(shown, m_weightFactor));
        changed.append(row.member);
    }
    return changed;
}

void SettingsEditorPage::setModified(bool modified)
{
    // modifiedChanged is emitted only when the state actually flips.
    if (modified == m_modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

QWidget *SettingsEditorPage::field(const ScaleSetting &member) const
{
    // Matches by address, so only the same ScaleSetting objects passed to the constructor are
    // found.
    for (const Row &row : m_rows)
        if (row.member == &member)
            return row.field;
    return nullptr;
}

bool SettingsEditorPage::isShown(const ScaleSetting &member) const
{
    for (const Row &row : m_rows)
        if (row.member == &member)
            return row.shown;
    return false;
}

void SettingsEditorPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void SettingsEditorPage::retranslate()
{
    for (Row &row : m_rows) {
        row.label->setText(ScaleSettingsText::caption(*row.member));
        fillChoices(row);
        // The unit text depends on the weight factor and the language, so suffixes are rebuilt on
        // each retranslate, with a leading space when one is present.
        const QString unit = ScaleSettingsText::unit(*row.member, m_weightFactor);
        const QString suffix = unit.isEmpty() ? QString() : QLatin1Char(' ') + unit;
        if (auto *box = qobject_cast<QSpinBox *>(row.field))
            box->setSuffix(suffix);
        else if (auto *box = qobject_cast<QDoubleSpinBox *>(row.field))
            box->setSuffix(suffix);
    }
}

void SettingsEditorPage::fieldEdited()
{
    // Any user edit marks the page modified; store later decides row by row what really changed.
    if (!m_loading)
        setModified(true);
}

} // namespace pondra::gui
