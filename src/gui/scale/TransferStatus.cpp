/*
 * Shows one running transfer as a row of label, bar and Cancel button, driven by the transfer's
 * stageChanged signal. showSummary then hides the bar and button and puts the outcome's one-line
 * summary in the label.
 */
#include "gui/scale/TransferStatus.h"

#include "session/SessionTransfer.h"
#include "session/TransferSummary.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace pondra::gui {

TransferStatus::TransferStatus(SessionTransfer &transfer, QWidget *parent)
    : QWidget(parent), m_label(new QLabel(this)), m_bar(new QProgressBar(this)), m_cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("TransferStatus"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel);
    m_bar->setMaximumWidth(160);
    // A busy bar until the first stage gives it a range.
    m_bar->setRange(0, 0);
    m_label->setText(tr("Transfer"));
    m_cancel->setText(tr("Cancel"));
    // The lambda keeps a reference to the transfer, so the transfer must outlive this button. One
    // click disables it; the transfer stops when it reaches its next exchange.
    connect(m_cancel, &QPushButton::clicked, this, [this, &transfer] {
        transfer.cancel();
        m_cancel->setEnabled(false);
    });
    connect(&transfer.progress(), &SignalProgress::stageChanged, this,
            [this](int index, int count, const QString &scale, const QString &step) {
                // index is zero-based: index 0 of 3 reads "Transfer 1 of 3".
                m_label->setText(tr("Transfer %1 of %2: %3 %4").arg(index + 1).arg(count).arg(scale, step));
                m_bar->setRange(0, count);
                m_bar->setValue(index);
            });
}

void TransferStatus::showSummary(const SessionTransfer &transfer)
{
    m_bar->hide();
    m_cancel->hide();
    m_label->setText(TransferSummary::line(transfer.outcome()));
}

QString TransferStatus::text() const { return m_label->text(); }

void TransferStatus::changeEvent(QEvent *event)
{
    // Only the button is retranslated; the label keeps its stage or summary text until the next
    // stage replaces it.
    if (event->type() == QEvent::LanguageChange)
        m_cancel->setText(tr("Cancel"));
    QWidget::changeEvent(event);
}

} // namespace pondra::gui
