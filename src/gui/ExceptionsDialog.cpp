/*
 * Shows the pending alarms as read-only text under a red heading, and dismisses them when OK is
 * pressed. Reading or dismissing may throw Error. A read failure shows the error message in place
 * of the alarms. A dismiss failure is reported, but the dialog still closes. The dialog holds a
 * reference to the alarms, so they must outlive it.
 */
#include "gui/ExceptionsDialog.h"

#include "common/Error.h"
#include "gui/UserDialogs.h"
#include "settings/PendingAlarms.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace pondra::gui {

ExceptionsDialog::ExceptionsDialog(const PendingAlarms &alarms, QWidget *parent) : QDialog(parent), m_alarms(alarms)
{
    setObjectName(QStringLiteral("ExceptionsFrm"));
    auto *layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setStyleSheet(QStringLiteral("QLabel { background: #c62828; color: white; font-weight: bold; padding: 8px; }"));
    layout->addWidget(m_heading);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    try {
        m_text->setPlainText(alarms.lines().join(QLatin1Char('\n')));
    } catch (const Error &e) {
        m_text->setPlainText(e.message());
    }
    layout->addWidget(m_text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ExceptionsDialog::accept);
    layout->addWidget(buttons);
    resize(520, 360);
    retranslateUi();
}

void ExceptionsDialog::retranslateUi()
{
    setWindowTitle(tr("Exceptions"));
    m_heading->setText(tr("ATTENTIONS"));
}

void ExceptionsDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void ExceptionsDialog::accept()
{
    try {
        // Dismissing comes before QDialog::accept, so an error can still be shown over this
        // window. The dialog closes either way.
        m_alarms.dismiss();
    } catch (const Error &e) {
        dialogs().error(this, e.message());
    }
    QDialog::accept();
}

} // namespace pondra::gui
