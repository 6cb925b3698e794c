/*
 * Remote panel for one scale. The registered command creates the window, shows it and calls start,
 * which connects and then reads the scale's information. readInfo updates the version and
 * configuration, and it rebuilds the key pages when the scale's generation changes. Pages come
 * from pages220 when the version has the function interface, and from a single olderKeys page
 * otherwise. Each key press is one AccessFunction exchange run through ScaleWindow's exchange.
 * Closing sends EndAccess.
 */
#include "gui/scale/RemotePanel.h"

#include "comms/Commands.h"
#include "comms/ConnectionManager.h"
#include "comms/RemoteFunctions.h"
#include "comms/ScaleHandle.h"
#include "common/Texts.h"
#include "gui/HelpWindow.h"
#include "gui/UserDialogs.h"
#include "gui/framework/CommandRegistry.h"
#include "gui/scale/FunctionKeys.h"
#include "gui/scale/ScaleExchange.h"
#include "gui/scale/ValueEntry.h"
#include "session/FarmSession.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace pondra::gui {

PONDRA_REGISTER_COMMAND(RemoteAccess, [](CommandContext &context) {
    // A negative scale number means no scale is selected, so no panel opens.
    if (context.scaleNumber < 0)
        return;
    auto *panel = new RemotePanel(context.session, context.scaleNumber, context.mainWindow);
    panel->show();
    panel->start();
})

namespace {
// Indexes into m_panels, in the order the labels appear in the status bar.
enum Panel { LinkPanel, VersionPanel, ModePanel, DirectionPanel };
}

RemotePanel::RemotePanel(FarmSession &session, int scaleNumber, QWidget *parent)
        : ScaleWindow(session, scaleNumber, QStringLiteral("RemotePanelFrm"), parent),
          m_entry(new ValueEntry(this)),
          m_pages(new QTabWidget(this)),
          m_status(new QStatusBar(this)),
          m_apply(new QPushButton(this)),
          m_close(new QPushButton(this)),
          m_help(new QPushButton(this))
{
    // The stored version and configuration are used until readInfo replaces them with what the
    // scale reports.
    m_versionNum = scale().VersionNum;
    m_config = scale().ScaleConfig;
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(m_entry, 1);
    top->addWidget(m_apply);
    top->addWidget(connectButton());
    top->addWidget(m_help);
    top->addWidget(m_close);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);
    for (QLabel *&panel : m_panels) {
        panel = new QLabel(m_status);
        m_status->addWidget(panel, 1);
    }
    layout->addWidget(m_status);
    connect(m_apply, &QPushButton::clicked, this, &RemotePanel::applyClick);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_help, &QPushButton::clicked, this, &RemotePanel::helpClick);
    buildPages();
    retranslateUi();
    refreshStatus();
}

// Returns the first page that has a key for the function; when a function appears on several
// pages, only that first page is found.
FunctionKeys *RemotePanel::keys(int function) const
{
    for (FunctionKeys *page : m_keyPages)
        if (page->key(function))
            return page;
    return nullptr;
}

void RemotePanel::retranslateUi()
{
    setWindowTitle(scale().Description + QStringLiteral(" - ") + tr("Remote Panel"));
    m_apply->setText(tr("&Apply"));
    m_close->setText(tr("C&lose"));
    m_help->setText(tr("&Help"));
    m_entry->retranslateUi();
    retranslateConnect();
    // The pages are rebuilt because their tab titles and function names are set only when a page
    // is created.
    buildPages();
    refreshStatus();
}

void RemotePanel::buildPages()
{
    // Remembered so a rebuild keeps the user's tab; the -1 of an empty tab widget becomes 0 at the
    // end.
    const int current = m_pages->currentIndex();
    while (m_pages->count() > 0)
        delete m_pages->widget(0);
    m_keyPages.clear();
    const auto press = [this](int function) { pressKey(function); };
    if (HasFunctionInterface(m_versionNum)) {
        auto *detail = new QTabWidget;
        for (const RemoteFunctions::Page &page : RemoteFunctions::pages220()) {
            // Debug-only pages are left out entirely outside debug mode.
            if (page.debugOnly && !session().debugMode())
                continue;
            auto *keys = new FunctionKeys(page.rows, page.columns, press);
            // "Set Defaults" is a service key: only debug mode shows it.
            keys->setFunctionVisible(RemoteFunctions::SetDefaults, session().debugMode());
            m_keyPages.append(keys);
            if (page.detail)
                detail->addTab(keys, pondra::tr(page.title));
            else
                m_pages->addTab(keys, pondra::tr(page.title));
        }
        // All detail pages sit in one nested tab widget, added as the last top-level tab.
        m_pages->addTab(detail, tr("Detail Functions"));
    } else {
        auto *keys =
            new FunctionKeys(RemoteFunctions::olderKeys(m_staticMode ? RemoteFunctions::OlderMode::Static
                                                                     : RemoteFunctions::OlderMode::WeightWatcher),
                             {}, press);
        m_keyPages.append(keys);
        m_pages->addTab(keys, tr("Version 21x"));
    }
    m_pages->setCurrentIndex(std::max(current, 0));
}

void RemotePanel::start()
{
    connectOnOpening();
    readInfo();
}

void RemotePanel::connectionChanged() { refreshStatus(); }

void RemotePanel::readInfo()
{
    // While offline nothing is read, and the version label keeps its text.
    if (!isConnected())
        return;
    // The worker fills a separate TScale built from the current one; the fields are copied over
    // only in the done callback, on the window's thread.
    auto read = std::make_shared<TScale>(scale());
    auto ok = std::make_shared<bool>(false);
    const ScaleHandle handle = session().connection().scaleHandle(*read);
    exchange().run([read, ok, handle] { *ok = ReadScaleInfo(handle, *read); },
                   [this, read, ok](const QString &) {
                       m_panels[VersionPanel]->setText(*ok ? read->Version : tr("Comms Error"));
                       if (*ok) {
                           // The pages are rebuilt when the scale changes generation, and always
                           // for older scales because their key labels depend on Mode; a
                           // 220-or-later scale that stays so keeps its pages and the values they
                           // show.
                           const bool generationChanged =
                               HasFunctionInterface(read->VersionNum) != HasFunctionInterface(m_versionNum);
                           m_versionNum = read->VersionNum;
                           m_config = read->ScaleConfig;
                           // Only Mode 1 counts as static.
                           m_staticMode = m_config.Mode == 1;
                           if (generationChanged || !HasFunctionInterface(m_versionNum))
                               buildPages();
                       }
                       // By now the exchange has cleared its running job, so refreshStatus is not
                       // stopped by its busy check and can read the mode on newer scales.
                       refreshStatus();
                   });
}

void RemotePanel::refreshStatus()
{
    const bool connected = isConnected();
    m_panels[LinkPanel]->setText(connected ? tr("Connected") : tr("Offline"));
    if (!connected) {
        // -1 for both clears the mode and direction labels.
        showMode(-1, -1);
        return;
    }
    if (!HasFunctionInterface(m_versionNum)) {
        // Older scales take the mode from the configuration that readInfo stored; no exchange is
        // run.
        showMode(m_config.Mode, m_config.SortDirection);
        return;
    }
    // While an exchange is running, the status is left as it is instead of waiting.
    if (exchange().isBusy())
        return;
    auto mode = std::make_shared<int>(-1), direction = std::make_shared<int>(-1);
    // If getting the scale handle throws, the mode and direction show as unknown.
    try {
        const ScaleHandle scale = session().connection().scaleHandle(this->scale());
        exchange().run(
            [scale, mode, direction] {
                *mode = scale.run(AccessFunction, Function::Mode, Function::ReadOnly);
                *direction = scale.run(AccessFunction, Function::SortDirection, Function::ReadOnly);
            },
            [this, mode, direction](const QString &error) {
                // Both values or neither: a failed exchange clears both labels.
                showMode(error.isEmpty() ? *mode : -1, error.isEmpty() ? *direction : -1);
            });
    } catch (const std::exception &) {
        showMode(-1, -1);
    }
}

void RemotePanel::showMode(int mode, int direction)
{
    QString modeText, directionText;
    // The label wording depends on the generation. For 220 and later, Mode 1 is "Market Mode" and
    // direction 0 is "Right"; for older scales they are "Static Mode" and "Normal". Any other mode
    // value shows "Weight Watcher".
    if (mode >= 0 && HasFunctionInterface(m_versionNum)) {
        modeText = mode == 1 ? tr("Market Mode") : tr("Weight Watcher");
        directionText = direction == 0 ? tr("Right") : tr("Left");
    } else if (mode >= 0) {
        const bool isStatic = mode == 1;
        modeText = isStatic ? tr("Static Mode") : tr("Weight Watcher");
        directionText = direction == 0 ? tr("Normal") : tr("Reverse");
        // On older scales the mode shown also relabels the single page, so the key names follow
        // the mode the scale reports.
        m_staticMode = isStatic;
        if (!m_keyPages.isEmpty())
            m_keyPages.first()->relabel(RemoteFunctions::olderKeys(
                isStatic ? RemoteFunctions::OlderMode::Static : RemoteFunctions::OlderMode::WeightWatcher));
    }
    m_panels[ModePanel]->setText(modeText);
    m_panels[DirectionPanel]->setText(directionText);
}

void RemotePanel::pressKey(int function)
{
    if (exchange().isBusy())
        return;
    const bool tenths = RemoteFunctions::inTenths(function);
    // A write takes two presses of the same key. Press 5 to read it, enter a value with New Value
    // ticked, then press 5 again to write; pressing 7 instead only reads 7.
    const bool write = m_entry->isNewValue() && function == m_lastKey;
    if (write) {
        if (const auto refused = RemoteFunctions::refusal(function, m_entry->entered(tenths))) {
            dialogs().error(this, *refused);
            return;
        }
    }
    // Set Defaults asks for confirmation on reads as well as writes; any answer other than Ok
    // cancels the press.
    if (function == RemoteFunctions::SetDefaults
        && dialogs().question(this, windowTitle(), tr("This will reset all values and clear data"),
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
               != QMessageBox::Ok)
        return;
    const quint16 value = write ? quint16(m_entry->entered(tenths)) : Function::ReadOnly;
    if (write)
        m_entry->setNewValue(false);
    auto result = std::make_shared<quint16>(value); // a failed access shows the value sent
    // Stays empty when the handle cannot be obtained; show then runs at once with the value that
    // would have been sent.
    std::optional<ScaleHandle> scale;
    try {
        scale = session().connection().scaleHandle(this->scale());
    } catch (const std::exception &) {}
    const auto show = [this, function, result, tenths](const QString &) {
        const quint16 shown = RemoteFunctions::showsZero(function) ? 0 : *result;
        m_entry->showValue(shown, tenths);
        // A function on several pages shows its value on each.
        for (FunctionKeys *page : m_keyPages)
            page->showValue(function, RemoteFunctions::display(function, *result));
        // Set even after a failure, so Apply repeats this key.
        m_lastKey = function;
        refreshStatus();
    };
    if (!scale) {
        show({});
        return;
    }
    exchange().run(
        [scale = *scale, function, value, result] { *result = scale.run(AccessFunction, quint8(function), value); },
        show);
}

void RemotePanel::applyClick()
{
    // Before any key has been pressed there is no key to repeat.
    if (m_lastKey < 0) {
        dialogs().error(this, tr("Connection could not be established."));
        return;
    }
    // Pressing the last key again writes the entered value when New Value is ticked, because the
    // key matches m_lastKey.
    pressKey(m_lastKey);
}

void RemotePanel::beforeClosing()
{
    // Ends the remote access at the scale; the panel closes whatever the scale answers.
    try {
        // Runs straight through the connection, not through exchange().
        session().connection().scaleHandle(scale()).run(AccessFunction, quint8(Function::EndAccess),
                                                        Function::ReadOnly);
    } catch (const std::exception &) {}
}

void RemotePanel::helpClick()
{
    // The help topic is chosen by the scale's generation.
    HelpWindow::show(this,
                     HasFunctionInterface(m_versionNum) ? QStringLiteral("remote-22x") : QStringLiteral("remote-21x"));
}

} // namespace pondra::gui
