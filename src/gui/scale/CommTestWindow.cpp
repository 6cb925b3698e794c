#include "gui/scale/CommTestWindow.h"

#include "app/ComPorts.h"
#include "comms/CommandText.h"
#include "comms/ConnectionManager.h"
#include "comms/ScaleHandle.h"
#include "gui/UserDialogs.h"
#include "gui/framework/CommandRegistry.h"
#include "gui/scale/OlderRemotePanel.h"
#include "gui/scale/ScaleExchange.h"
#include "session/FarmSession.h"
#include "settings/AppSettings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace pondra::gui {

PONDRA_REGISTER_COMMAND(Commtest, [](CommandContext &context) {
    auto *tool = new CommTestWindow(context.session, context.mainWindow);
    tool->show();
    const QString failure = tool->openLink();
    if (!failure.isEmpty())
        dialogs().error(tool, failure);
})

namespace {
constexpr int StatusClearAbove = 15;
constexpr int ClockClearAbove = 20;
constexpr int EventRoom = 31;

struct DiagCode {
    const char *name;
    int code;
};
constexpr DiagCode DiagCodes[] = {
    {QT_TRANSLATE_NOOP("pondra::gui::CommTestWindow", "<none>"), -1}, {"Initialize", 11}, {"Motor Enable", 14},
    {"Motor Disable", 15}, {"Reset Mark Data", 20}, {"Clear Mark Data", 21}, {"Clear Event Data", 22},
    {"Clear Topup Data", 23}, {"Clear Error Data", 24}, {"Port 1 On", 26}, {"Port 2 On", 27}, {"Port 3 On", 28},
    {"Port 4 On", 29}, {"Clear Weight History", 30}};

} // namespace

CommTestWindow::CommTestWindow(FarmSession &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_exchange(new ScaleExchange(this)), m_address(new QSpinBox(this)),
      m_port(new QComboBox(this)), m_output(new QListWidget(this)), m_frames(new QListWidget(this)),
      m_recover(new QSpinBox(this)), m_diagCodes(new QComboBox(this)), m_diagNumber(new QSpinBox(this)),
      m_diags(new QPushButton(this)), m_rawCommand(new QLineEdit(this)), m_rawPayload(new QLineEdit(this))
{
    setObjectName(QStringLiteral("CommTestFrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Sorvik"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(CommsText::layerVersion(), this));
    top->addStretch();
    m_address->setRange(1, 255);
    auto *addressLabel = new QLabel(tr("&Address"), this);
    addressLabel->setBuddy(m_address);
    top->addWidget(addressLabel);
    top->addWidget(m_address);
    auto *portLabel = new QLabel(tr("Com &Port"), this);
    portLabel->setBuddy(m_port);
    top->addWidget(portLabel);
    top->addWidget(m_port);
    layout->addLayout(top);

    const AppSettings &settings = session.settings();
    // The configured direct port first: the tool opens on it.
    QStringList ports = app::ComPorts::availableEntries();
    const QString configured = app::ComPorts::entryForSettings(settings.ComPort, settings.ComDevice);
    ports.removeAll(configured);
    ports.prepend(configured);
    m_port->addItems(ports);
    m_port->setCurrentIndex(0);
    connect(m_port, &QComboBox::currentIndexChanged, this, [this] {
        const QString failure = openLink();
        if (!failure.isEmpty())
            dialogs().error(this, failure);
    });

    auto *pages = new QTabWidget(this);
    pages->addTab(systemPage(), tr("System"));
    pages->addTab(dataPage(), tr("Data"));
    pages->addTab(diagsPage(), tr("Diags"));
    pages->addTab(terminalPage(), tr("Terminal"));
    layout->addWidget(pages);
    m_output->setObjectName(QStringLiteral("output"));
    m_output->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_output->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_output, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        menu.addAction(tr("Save"), this, &CommTestWindow::saveOutput);
        menu.addAction(tr("Delete Selected"), this, [this] { qDeleteAll(m_output->selectedItems()); });
        menu.addAction(tr("Clear List"), m_output, &QListWidget::clear);
        menu.exec(m_output->mapToGlobal(at));
    });
    layout->addWidget(m_output, 1);
    auto *bottom = new QHBoxLayout;
    auto *clear = new QPushButton(tr("C&lear"), this);
    connect(clear, &QPushButton::clicked, m_output, &QListWidget::clear);
    auto *close = new QPushButton(tr("&Close"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bottom->addWidget(clear);
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);
    resize(720, 640);
}

CommTestWindow::~CommTestWindow() { m_exchange->wait(); }

QString CommTestWindow::openLink()
{
    m_exchange->wait();
    m_link.reset();
    // The tool takes the port for itself.
    m_session.disconnect();
    try {
        m_link = TSorvikComms::OpenDirect(serialDeviceForPort(m_port->currentText()));
    } catch (const std::exception &) {
        return tr("Unable to open Comm port");
    }
    QPointer<CommTestWindow> self(this);
    m_link->setFrameTap([self](bool sent, const QByteArray &bytes) {
        const QDateTime at = QDateTime::currentDateTime();
        QMetaObject::invokeMethod(self, [self, sent, bytes, at] {
            if (self)
                self->m_frames->addItem(QStringLiteral("%1 %2 %3").arg(at.toString(QStringLiteral("hh:mm:ss.zzz")),
                                                                        sent ? QStringLiteral(">") : QStringLiteral("<"),
                                                                        CommandText::hex(bytes)));
        }, Qt::QueuedConnection);
    });
    return {};
}

void CommTestWindow::closeEvent(QCloseEvent *event)
{
    m_exchange->wait();
    if (m_link)
        m_link->CloseLink();
    m_link.reset();
    QDialog::closeEvent(event);
}

QPushButton *CommTestWindow::button(const QString &objectName) const { return findChild<QPushButton *>(objectName); }

QPushButton *CommTestWindow::addButton(QWidget *page, const QString &name, const QString &text,
                                       std::function<QStringList(const ScaleHandle &)> run)
{
    auto *button = new QPushButton(text, page);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, [this, run] { runCommand(run, QString()); });
    return button;
}

void CommTestWindow::runCommand(std::function<QStringList(const ScaleHandle &)> run, const QString &failure)
{
    if (!m_link || m_exchange->isBusy())
        return;
    const ScaleHandle scale(*m_link, quint8(m_address->value()));
    auto lines = std::make_shared<QStringList>();
    m_exchange->run([scale, run, lines] { *lines = run(scale); },
                    [this, lines, failure](const QString &error) {
                        if (!error.isEmpty())
                            addLines({failure.isEmpty() ? error : failure});
                        else
                            addLines(*lines);
                    });
}

void CommTestWindow::addLines(const QStringList &lines)
{
    m_output->addItems(lines);
    m_output->addItem(QString());
    m_output->scrollToBottom();
}

QWidget *CommTestWindow::systemPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    const auto clearAbove = [this](int lines) {
        if (m_output->count() > lines)
            m_output->clear();
    };
    QList<QPushButton *> buttons{
        addButton(page, QStringLiteral("getVersion"), QStringLiteral("GetVersion"),
                  [](const ScaleHandle &s) { return QStringList{s.run(GetVersion)}; }),
        addButton(page, QStringLiteral("readRtc"), tr("Read RTC"),
                  [](const ScaleHandle &s) { return QStringList{s.run(ReadRTC).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"))}; }),
        addButton(page, QStringLiteral("setRtc"), tr("Set RTC"),
                  [](const ScaleHandle &s) { s.run(SetRTC, QDateTime::currentDateTime()); return QStringList{QStringLiteral("Clock Set")}; }),
        addButton(page, QStringLiteral("getStatus"), QStringLiteral("GetStatus"),
                  [](const ScaleHandle &s) { return CommandText::status(s.run(GetStatus)); }),
        addButton(page, QStringLiteral("readRecord"), tr("Read Record"),
                  [](const ScaleHandle &s) { return CommandText::visitRecord(s.run(ReadRecord)); }),
        addButton(page, QStringLiteral("feederInfo"), tr("Feeder Info"),
                  [](const ScaleHandle &s) { return CommandText::feederInfo(s.run(GetFeederInfo)); }),
        addButton(page, QStringLiteral("feederStructure"), tr("Get Feeder Structure"),
                  [](const ScaleHandle &s) { return CommandText::feederStructure(s.run(GetFeederStructure)); }),
        addButton(page, QStringLiteral("scaleStatus"), tr("Scale Status"),
                  [](const ScaleHandle &s) { return CommandText::scaleStatus(s.run(GetScaleStatus)); }),
        addButton(page, QStringLiteral("stateInfo"), tr("State Info"),
                  [](const ScaleHandle &s) { return CommandText::stateInfo(s.run(GetStateInfo)); }),
        addButton(page, QStringLiteral("noSort"), tr("No Sort"),
                  [](const ScaleHandle &s) { s.run(SetVistaSort, false); return QStringList(); }),
        addButton(page, QStringLiteral("sort"), tr("Sort"),
                  [](const ScaleHandle &s) { s.run(SetVistaSort, true); return QStringList(); }),
    };
    // The list is kept short for the reads a service engineer repeats.
    disconnect(buttons[1], &QPushButton::clicked, this, nullptr);
    connect(buttons[1], &QPushButton::clicked, this, [this, clearAbove] {
        clearAbove(ClockClearAbove);
        runCommand([](const ScaleHandle &s) { return QStringList{s.run(ReadRTC).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"))}; },
                   QStringLiteral("Error"));
    });
    disconnect(buttons[3], &QPushButton::clicked, this, nullptr);
    connect(buttons[3], &QPushButton::clicked, this, [this, clearAbove] {
        clearAbove(StatusClearAbove);
        runCommand([](const ScaleHandle &s) { return CommandText::status(s.run(GetStatus)); }, QStringLiteral("Comm Failure"));
    });
    disconnect(buttons[0], &QPushButton::clicked, this, nullptr);
    connect(buttons[0], &QPushButton::clicked, this, [this] {
        runCommand([](const ScaleHandle &s) { return QStringList{s.run(GetVersion)}; }, QStringLiteral("Comms Failure"));
    });
    auto *panel = new QPushButton(tr("UI Display"), page);
    panel->setObjectName(QStringLiteral("uiDisplay"));
    connect(panel, &QPushButton::clicked, this, &CommTestWindow::openPanel);
    buttons.append(panel);
    for (int i = 0; i < buttons.size(); ++i)
        grid->addWidget(buttons[i], i / 3, i % 3);
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

QWidget *CommTestWindow::dataPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    m_recover->setRange(0, 65535);
    auto *eventLog = new QPushButton(tr("Event Log"), page);
    eventLog->setObjectName(QStringLiteral("eventLog"));
    connect(eventLog, &QPushButton::clicked, this, [this] {
        const quint16 recover = quint16(m_recover->value());
        m_recover->setValue(0);
        runCommand([recover](const ScaleHandle &s) { return CommandText::eventLog(s.run(ReadEventLog, recover, EventRoom)); }, {});
    });
    grid->addWidget(eventLog, 0, 0);
    auto *recoverLabel = new QLabel(tr("Recover #"), page);
    recoverLabel->setBuddy(m_recover);
    grid->addWidget(recoverLabel, 0, 1);
    grid->addWidget(m_recover, 0, 2);
    const QList<QPushButton *> buttons{
        addButton(page, QStringLiteral("setEventPtr"), tr("Set Event Ptr"),
                  [](const ScaleHandle &s) { s.run(SetEventPtr); return QStringList(); }),
        addButton(page, QStringLiteral("errorLog"), tr("Error Log"),
                  [](const ScaleHandle &s) { return CommandText::errorLog(s.run(ReadErrorLog)); }),
        addButton(page, QStringLiteral("setErrorPtr"), tr("Set Error Ptr"),
                  [](const ScaleHandle &s) { s.run(SetErrorPtr); return QStringList(); }),
        addButton(page, QStringLiteral("sortGroupTotals"), tr("Sort/Group Totals"),
                  [](const ScaleHandle &s) { return CommandText::sortGroupTotals(s.run(GetSortGroupTotals)); }),
        addButton(page, QStringLiteral("resetSortTotals"), tr("Reset Sort Totals"),
                  [](const ScaleHandle &s) { s.run(ResetSortTotals); return QStringList(); }),
        addButton(page, QStringLiteral("resetGroupTotals"), tr("Reset Group Totals"),
                  [](const ScaleHandle &s) { s.run(ResetGroupTotals); return QStringList(); }),
    };
    for (int i = 0; i < buttons.size(); ++i)
        grid->addWidget(buttons[i], 1 + i / 3, i % 3);
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

QWidget *CommTestWindow::diagsPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    m_diags->setParent(page);
    m_diags->setObjectName(QStringLiteral("diags"));
    m_diags->setText(tr("Diags OFF"));
    for (const DiagCode &code : DiagCodes)
        m_diagCodes->addItem(code.code < 0 ? tr(code.name) : QLatin1String(code.name), code.code);
    m_diagCodes->setEnabled(false);
    m_diagNumber->setRange(0, 255);
    connect(m_diags, &QPushButton::clicked, this, [this] {
        const bool on = m_diags->text() == tr("Diags OFF");
        runCommand([on](const ScaleHandle &s) {
            s.run(SendDiag, quint8(on ? 1 : 2));
            return QStringList{on ? QStringLiteral("Diags On") : QStringLiteral("Diags Off")};
        }, {});
        m_diags->setText(on ? tr("Diags ON") : tr("Diags OFF"));
        m_diagCodes->setEnabled(on);
    });
    auto *send = new QPushButton(tr("Send Comm"), page);
    send->setObjectName(QStringLiteral("sendComm"));
    connect(send, &QPushButton::clicked, this, [this] {
        const int listed = m_diagCodes->currentData().toInt();
        const quint8 code = quint8(listed < 0 ? m_diagNumber->value() : listed);
        runCommand([code](const ScaleHandle &s) { s.run(SendDiag, code); return QStringList(); }, {});
    });
    grid->addWidget(m_diags, 0, 0);
    grid->addWidget(m_diagCodes, 1, 0);
    grid->addWidget(m_diagNumber, 1, 1);
    grid->addWidget(send, 1, 2);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget *CommTestWindow::terminalPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    m_rawCommand->setObjectName(QStringLiteral("rawCommand"));
    m_rawPayload->setObjectName(QStringLiteral("rawPayload"));
    m_rawPayload->setPlaceholderText(QStringLiteral("01 2C"));
    form->addRow(tr("Co&mmand"), m_rawCommand);
    form->addRow(tr("Pa&yload (hex)"), m_rawPayload);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *send = new QPushButton(tr("Sen&d"), page);
    send->setObjectName(QStringLiteral("sendRaw"));
    connect(send, &QPushButton::clicked, this, &CommTestWindow::sendRaw);
    auto *save = new QPushButton(tr("Save &Log..."), page);
    save->setObjectName(QStringLiteral("saveLog"));
    connect(save, &QPushButton::clicked, this, &CommTestWindow::saveLogClick);
    auto *clear = new QPushButton(tr("Clear Log"), page);
    connect(clear, &QPushButton::clicked, m_frames, &QListWidget::clear);
    buttons->addWidget(send);
    buttons->addStretch();
    buttons->addWidget(clear);
    buttons->addWidget(save);
    layout->addLayout(buttons);
    m_frames->setObjectName(QStringLiteral("frameLog"));
    m_frames->setFont(QFont(QStringLiteral("Monospace")));
    layout->addWidget(m_frames, 1);
    return page;
}

void CommTestWindow::sendRaw()
{
    bool ok = false;
    const int command = m_rawCommand->text().trimmed().toInt(&ok, 0);
    const std::optional<QByteArray> payload = CommandText::fromHex(m_rawPayload->text());
    if (!ok || command < 0 || command > 255 || !payload || payload->size() > 255) {
        dialogs().error(this, tr("The command must be a number from 0 to 255 and the payload pairs of hexadecimal digits (at most 255 bytes)."));
        return;
    }
    runCommand([command, payload = *payload](const ScaleHandle &s) {
        const ReplyData reply = s.link().Transact(s.address(), quint8(command), payload);
        return QStringList{QStringLiteral("Reply: ") + CommandText::hex(reply.bytes())};
    }, {});
}

QString CommTestWindow::saveFrameLog(const QString &fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return tr("Cannot write %1: %2").arg(fileName, file.errorString());
    for (int i = 0; i < m_frames->count(); ++i)
        file.write(m_frames->item(i)->text().toUtf8() + '\n');
    if (!file.commit())
        return tr("Cannot write %1: %2").arg(fileName, file.errorString());
    return {};
}

void CommTestWindow::saveLogClick()
{
    const auto choice = dialogs().saveFile(this, tr("Save Log"), QString(),
                                           {tr("Text file (*.txt)"), tr("All Files (*.*)")});
    if (!choice)
        return;
    const QString error = saveFrameLog(choice->fileName);
    if (!error.isEmpty())
        dialogs().error(this, error);
}

void CommTestWindow::saveOutput()
{
    const auto choice = dialogs().saveFile(this, tr("Save"), QString(), {tr("Text file (*.txt)"), tr("All Files (*.*)")});
    if (!choice)
        return;
    QSaveFile file(choice->fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        for (int i = 0; i < m_output->count(); ++i)
            file.write(m_output->item(i)->text().toUtf8() + '\n');
        if (file.commit())
            return;
    }
    dialogs().error(this, tr("Cannot write %1: %2").arg(choice->fileName, file.errorString()));
}

void CommTestWindow::openPanel()
{
    if (!m_link)
        return;
    m_exchange->wait();
    OlderRemotePanel panel(ScaleHandle(*m_link, quint8(m_address->value())), this);
    panel.exec();
}

} // namespace pondra::gui
