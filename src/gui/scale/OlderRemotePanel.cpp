/*
 * Remote panel for older scales: a value entry, one page of FunctionKeys and four status labels.
 * On construction it reads the version and configuration through the ScaleExchange worker, then
 * relabels the keys for the mode it finds. Each key press is one AccessFunction exchange, and the
 * answer is shown in both the entry and the key's value label. A press made while an exchange is
 * running is dropped.
 */
#include "gui/scale/OlderRemotePanel.h"

#include "comms/RemoteFunctions.h"
#include "gui/UserDialogs.h"
#include "gui/scale/FunctionKeys.h"
#include "gui/scale/ScaleExchange.h"
#include "gui/scale/ValueEntry.h"
#include "common/NumberFormat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace pondra::gui {

OlderRemotePanel::OlderRemotePanel(const ScaleHandle &scale, QWidget *parent)
        : QDialog(parent),
          m_scale(scale),
          m_exchange(new ScaleExchange(this)),
          m_entry(new ValueEntry(this)),
          m_keys(new FunctionKeys(
              RemoteFunctions::olderKeys(RemoteFunctions::OlderMode::Static), {},
              [this](int function) { pressKey(function); }, this))
{
    setWindowTitle(tr("Remote Panel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_entry);
    layout->addWidget(m_keys);
    auto *status = new QHBoxLayout;
    for (QLabel *&panel : m_status) {
        panel = new QLabel(this);
        panel->setFrameShape(QFrame::StyledPanel);
        status->addWidget(panel, 1);
    }
    layout->addLayout(status);
    auto *close = new QPushButton(tr("C&lose"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    m_status[0]->setText(tr("Connected"));
    readStatus();
}

void OlderRemotePanel::readStatus()
{
    // Shared pointers let the worker thread fill values that the done callback reads afterwards on
    // the window's thread.
    auto version = std::make_shared<QString>();
    auto config = std::make_shared<TScaleConfig>();
    m_exchange->run(
        [scale = m_scale, version, config] {
            *version = scale.retried(GetVersion);
            scale.retried(GetScaleConfiguration, *config);
        },
        [this, version, config](const QString &error) {
            // On failure only the version label changes, to "Comms Error"; the mode, direction and
            // key labels keep what they showed.
            m_status[1]->setText(error.isEmpty() ? *version : tr("Comms Error"));
            if (!error.isEmpty())
                return;
            // Any nonzero Mode counts as static here.
            m_static = config->Mode != 0;
            m_keys->relabel(RemoteFunctions::olderKeys(m_static ? RemoteFunctions::OlderMode::Static
                                                                : RemoteFunctions::OlderMode::WeightWatcher));
            m_status[2]->setText(m_static ? tr("Static") : tr("WW"));
            m_status[3]->setText(config->SortDirection == 0 ? tr("Normal") : tr("Reverse"));
        });
}

void OlderRemotePanel::pressKey(int function)
{
    // A press made while busy is not queued.
    if (m_exchange->isBusy())
        return;
    const bool write = m_entry->isNewValue();
    if (write) {
        // A refusal message stops the write before anything is sent to the scale.
        if (const auto refused = RemoteFunctions::refusal(function, m_entry->entered())) {
            dialogs().error(this, *refused);
            return;
        }
    }
    // Without New Value the ReadOnly marker is sent, so the access only reads.
    const quint16 value = write ? quint16(m_entry->entered()) : Function::ReadOnly;
    auto result = std::make_shared<quint16>(value);
    m_exchange->run(
        [scale = m_scale, function, value, result] { *result = scale.run(AccessFunction, quint8(function), value); },
        [this, function, result](const QString &) {
            // Tenths apply only in weight-watcher mode: a raw 125 is divided by 10.0 to give 12.5,
            // while static mode shows 125.
            const bool tenths = RemoteFunctions::inTenths(function) && !m_static;
            // Functions marked showsZero always display 0, whatever the scale answered.
            const quint16 shown = RemoteFunctions::showsZero(function) ? 0 : *result;
            m_entry->showValue(shown, tenths);
            m_keys->showValue(function, tenths ? formats::number(shown / 10.0, 1) : QString::number(shown));
        });
}

} // namespace pondra::gui
