/*
 * Edits one 16-bit value. Any change to the spin box ticks New Value, except when showValue fills
 * it: showValue raises m_showing around its own setValue, which the valueChanged handler checks.
 */
#include "gui/scale/ValueEntry.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>

#include <cmath>

namespace pondra::gui {

ValueEntry::ValueEntry(QWidget *parent)
        : QWidget(parent),
          m_field(new QDoubleSpinBox(this)),
          m_newValue(new QCheckBox(this))
{
    m_field->setObjectName(QStringLiteral("display"));
    // 0..65535 is the quint16 range that showValue takes; with tenths the largest shown value is
    // 6553.5.
    m_field->setRange(0, 65535);
    m_field->setDecimals(0);
    m_field->setAlignment(Qt::AlignRight);
    m_newValue->setObjectName(QStringLiteral("newValue"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field);
    layout->addWidget(m_newValue);
    layout->addStretch();
    connect(m_field, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!m_showing)
            m_newValue->setChecked(true);
    });
    retranslateUi();
}

void ValueEntry::retranslateUi() { m_newValue->setText(tr("&New Value")); }

void ValueEntry::showValue(quint16 value, bool tenths)
{
    m_showing = true;
    m_field->setDecimals(tenths ? 1 : 0);
    // A tenth-unit raw value of 125 shows as 12.5.
    m_field->setValue(tenths ? value / 10.0 : value);
    m_showing = false;
}

qint64 ValueEntry::entered(bool tenths) const
{
    // Tenths round, so 12.5 gives 125; whole units truncate, so 12.7 gives 12.
    return tenths ? qRound64(m_field->value() * 10) : qint64(std::trunc(m_field->value()));
}

bool ValueEntry::isNewValue() const { return m_newValue->isChecked(); }

void ValueEntry::setNewValue(bool on) { m_newValue->setChecked(on); }

} // namespace pondra::gui
