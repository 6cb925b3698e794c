/*
 * Opens a direct serial link to a scale and offers tabbed pages of buttons, each of which runs one
 * command at the chosen address. Readable results go into a shared output list. Nearly every
 * button goes through runCommand, which builds a ScaleHandle from the link and the address and
 * hands the work to a ScaleExchange: the command runs first and its lines are listed in the
 * completion step. A click while the exchange is busy, or while no link is open, does nothing.
 * Opening the link disconnects the session, and a frame tap copies every sent and received frame
 * into the terminal log. The same port can instead be opened as a plain serial port for modem
 * text, which releases the link until the box is unticked.
 */
#include "gui/scale/CommTestWindow.h"

#include "app/ComPorts.h"
#include "comms/CommandText.h"
#include "comms/ConnectionManager.h"
#include "comms/ScaleHandle.h"
#include "gui/UserDialogs.h"
#include "gui/framework/CommandRegistry.h"
#include "gui/framework/SettingsEditorPage.h"
#include "model/ScaleSettingsTable.h"
#include "gui/scale/KeyMapEditor.h"
#include "gui/scale/OlderRemotePanel.h"
#include "gui/scale/ScaleExchange.h"
#include "common/Units.h"
#include "session/FarmSession.h"
#include "settings/AppSettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QScrollArea>
#include <QSerialPort>
#include <QTimeEdit>
#include <QTimer>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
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
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace pondra::gui {

// The tool is shown before the link is opened, so a port failure is reported over the open window
// instead of keeping it from appearing.
PONDRA_REGISTER_COMMAND(Commtest, [](CommandContext &context) {
    auto *tool = new CommTestWindow(context.session, context.mainWindow);
    tool->show();
    const QString failure = tool->openLink();
    // The window stays open after a failure so another port can be chosen.
    if (!failure.isEmpty())
        dialogs().error(tool, failure);
})

namespace {
// A GetStatus read clears the output first when it holds more than this many lines.
constexpr int StatusClearAbove = 15;
// A Read RTC clears the output first when it holds more than this many lines.
constexpr int ClockClearAbove = 20;
// This count is passed to ReadEventLog together with each recover number.
constexpr int EventRoom = 31;

// One entry of the Diags list: the name shown and the code sent. A negative code marks the entry
// whose code comes from the number box instead.
struct DiagCode {
    const char *name;
    int code;
};
// Only the first name is marked for translation, and the named codes are shown as written.
constexpr DiagCode DiagCodes[] = {{QT_TRANSLATE_NOOP("pondra::gui::CommTestWindow", "<none>"), -1},
                                  {"Initialize", 11},
                                  {"Motor Enable", 14},
                                  {"Motor Disable", 15},
                                  {"Reset Mark Data", 20},
                                  {"Clear Mark Data", 21},
                                  {"Clear Event Data", 22},
                                  {"Clear Topup Data", 23},
                                  {"Clear Error Data", 24},
                                  {"Port 1 On", 26},
                                  {"Port 2 On", 27},
                                  {"Port 3 On", 28},
                                  {"Port 4 On", 29},
                                  {"Clear Weight History", 30}};

} // namespace

CommTestWindow::CommTestWindow(FarmSession &session, QWidget *parent)
        : QDialog(parent),
          m_session(session),
          m_exchange(new ScaleExchange(this)),
          m_address(new QSpinBox(this)),
          m_port(new QComboBox(this)),
          m_output(new QListWidget(this)),
          m_frames(new QListWidget(this)),
          m_recover(new QSpinBox(this)),
          m_diagCodes(new QComboBox(this)),
          m_diagNumber(new QSpinBox(this)),
          m_diags(new QPushButton(this)),
          m_rawCommand(new QLineEdit(this)),
          m_rawPayload(new QLineEdit(this)),
          m_date(new QDateEdit(QDate::currentDate(), this)),
          m_time(new QTimeEdit(QTime::currentTime(), this)),
          m_repeat(new QTimer(this)),
          m_repeatMs(new QSpinBox(this)),
          m_modem(new QSerialPort(this)),
          m_keyMap(new KeyMapEditor(session.store(), this))
{
    setObjectName(QStringLiteral("CommTestFrm"));
    // The dialog is deleted on close, so closeEvent and then the destructor release the link and
    // wait for the exchange.
    setAttribute(Qt::WA_DeleteOnClose);
    // While the tool is open, the rest of the application cannot be used.
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Sorvik"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(CommsText::layerVersion(), this));
    top->addStretch();
    // Addresses from 1 to 255 fit the quint8 that each ScaleHandle is given.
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
    // removeAll followed by prepend puts the configured entry first exactly once, whether or not
    // the port list already held it.
    ports.removeAll(configured);
    ports.prepend(configured);
    m_port->addItems(ports);
    m_port->setCurrentIndex(0);
    // Choosing another port reopens the link straight away and reports a failure in a box.
    connect(m_port, &QComboBox::currentIndexChanged, this, [this] {
        const QString failure = openLink();
        if (!failure.isEmpty())
            dialogs().error(this, failure);
    });

    auto *pages = new QTabWidget(this);
    pages->addTab(systemPage(), tr("System"));
    pages->addTab(dataPage(), tr("Data"));
    pages->addTab(roomPage(), tr("Room Data"));
    pages->addTab(calibrationPage(), tr("Calibration"));
    pages->addTab(diagsPage(), tr("Diags"));
    pages->addTab(markingPage(), tr("Marking"));
    pages->addTab(configurationPage(), tr("Scale Configuration"));
    pages->addTab(terminalPage(), tr("Terminal"));
    layout->addWidget(pages);
    m_output->setObjectName(QStringLiteral("output"));
    m_output->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_output->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_output, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        menu.addAction(tr("Save"), this, &CommTestWindow::saveOutput);
        // Deleting a QListWidgetItem also removes it from the list, so only the selected lines
        // disappear.
        menu.addAction(tr("Delete Selected"), this, [this] { qDeleteAll(m_output->selectedItems()); });
        menu.addAction(tr("Clear List"), m_output, &QListWidget::clear);
        menu.exec(m_output->mapToGlobal(at));
    });
    // The output list takes all the spare height below the pages.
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

// Waits for any running exchange, because its completion steps capture this.
CommTestWindow::~CommTestWindow() { m_exchange->wait(); }

QString CommTestWindow::openLink()
{
    // Any running command must finish before the link it uses is released, and the modem port is
    // closed so the device is free to reopen.
    m_exchange->wait();
    m_link.reset();
    m_modem->close();
    // The tool takes the port for itself.
    m_session.disconnect();
    try {
        // If OpenDirect throws, m_link stays empty, so command buttons do nothing until a port
        // opens.
        m_link = TSorvikComms::OpenDirect(serialDeviceForPort(m_port->currentText()));
    } catch (const std::exception &) {
        return tr("Unable to open Comm port");
    }
    // Each frame is passed on through a queued call, so the log list is only touched from the
    // window's event loop. The time is taken when the frame is seen, not when it is listed. The
    // guarded pointer drops frames that arrive after the window is gone.
    QPointer<CommTestWindow> self(this);
    m_link->setFrameTap([self](bool sent, const QByteArray &bytes) {
        const QDateTime at = QDateTime::currentDateTime();
        QMetaObject::invokeMethod(
            self,
            [self, sent, bytes, at] {
                // Each log line holds the time to the millisecond, then > for a sent frame or <
                // for a received one, then the bytes in hex.
                if (self)
                    self->m_frames->addItem(QStringLiteral("%1 %2 %3")
                                                .arg(at.toString(QStringLiteral("hh:mm:ss.zzz")),
                                                     sent ? QStringLiteral(">") : QStringLiteral("<"),
                                                     CommandText::hex(bytes)));
            },
            Qt::QueuedConnection);
    });
    return {};
}

void CommTestWindow::closeEvent(QCloseEvent *event)
{
    // Stops repeating first. Unticking a ticked modem box fires setModemPort(false), which reopens
    // the link, so the steps after it close the modem, wait for the exchange and close that link
    // as well.
    m_repeat->stop();
    m_modemPort->setChecked(false);
    m_modem->close();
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
    // The button is named so that button() can find it by object name.
    auto *button = new QPushButton(text, page);
    button->setObjectName(name);
    // No failure line is given, so a failed command from a plain button is reported in an error
    // box.
    connect(button, &QPushButton::clicked, this, [this, run] { runCommand(run, QString()); });
    return button;
}

void CommTestWindow::runCommand(std::function<QStringList(const ScaleHandle &)> run, const QString &failure,
                                std::function<void()> shown)
{
    // A click while another command is still running, or with no open link, is ignored rather than
    // queued.
    if (!m_link || m_exchange->isBusy())
        return;
    // The handle is captured by value, so the address is fixed when the button is clicked.
    const ScaleHandle scale(*m_link, quint8(m_address->value()));
    // The lines are shared so that the background step can fill them and the completion step can
    // list them.
    auto lines = std::make_shared<QStringList>();
    m_exchange->run([scale, run, lines] { *lines = run(scale); },
                    [this, lines, failure, shown](const QString &error) {
                        // The reads with a failure line of their own list it; the others say so in a box.
                        if (error.isEmpty()) {
                            addLines(*lines);
                            // The optional follow-up runs only on success, after the lines are
                            // listed.
                            if (shown)
                                shown();
                        } else if (failure.isEmpty()) {
                            dialogs().error(this, error);
                        } else {
                            addLines({failure});
                        }
                    });
}

void CommTestWindow::addLines(const QStringList &lines)
{
    // Each batch ends with a blank line as a separator, and then the view scrolls down to it.
    m_output->addItems(lines);
    m_output->addItem(QString());
    m_output->scrollToBottom();
}

QWidget *CommTestWindow::systemPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // Empties the output once it holds more than the given number of lines, so repeated reads do
    // not pile up.
    const auto clearAbove = [this](int lines) {
        if (m_output->count() > lines)
            m_output->clear();
    };
    // The positions in this list matter: indexes 0, 1 and 3 are rewired below.
    QList<QPushButton *> buttons{
        addButton(page, QStringLiteral("getVersion"), QStringLiteral("GetVersion"),
                  [](const ScaleHandle &s) { return QStringList{s.run(GetVersion)}; }),
        addButton(page, QStringLiteral("readRtc"), tr("Read RTC"),
                  [](const ScaleHandle &s) {
                      // The clock is listed as month/day/year with a 24-hour time.
                      return QStringList{s.run(ReadRTC).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"))};
                  }),
        addButton(page, QStringLiteral("setRtc"), tr("Set RTC"),
                  [this](const ScaleHandle &s) {
                      // The clock is set from the date and time pickers.
                      s.run(SetRTC, QDateTime(m_date->date(), m_time->time()));
                      return QStringList{QStringLiteral("Clock Set")};
                  }),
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
                  [](const ScaleHandle &s) {
                      // No Sort sends false and Sort sends true, and neither lists anything.
                      s.run(SetVistaSort, false);
                      return QStringList();
                  }),
        addButton(page, QStringLiteral("sort"), tr("Sort"),
                  [](const ScaleHandle &s) {
                      s.run(SetVistaSort, true);
                      return QStringList();
                  }),
    };
    // The list is kept short for the reads a service engineer repeats.
    disconnect(buttons[1], &QPushButton::clicked, this, nullptr);
    // Disconnecting with a null slot drops the handler that addButton connected. Read RTC then
    // clears long output first and lists Error on failure instead of opening a box.
    connect(buttons[1], &QPushButton::clicked, this, [this, clearAbove] {
        clearAbove(ClockClearAbove);
        runCommand(
            [](const ScaleHandle &s) {
                return QStringList{s.run(ReadRTC).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"))};
            },
            QStringLiteral("Error"));
    });
    disconnect(buttons[3], &QPushButton::clicked, this, nullptr);
    // GetStatus likewise clears the output when it holds more than StatusClearAbove lines, and
    // lists Comm Failure on failure.
    connect(buttons[3], &QPushButton::clicked, this, [this, clearAbove] {
        clearAbove(StatusClearAbove);
        runCommand([](const ScaleHandle &s) { return CommandText::status(s.run(GetStatus)); },
                   QStringLiteral("Comm Failure"));
    });
    disconnect(buttons[0], &QPushButton::clicked, this, nullptr);
    // GetVersion keeps the earlier output and lists Comms Failure on failure.
    connect(buttons[0], &QPushButton::clicked, this, [this] {
        runCommand([](const ScaleHandle &s) { return QStringList{s.run(GetVersion)}; },
                   QStringLiteral("Comms Failure"));
    });
    auto *panel = new QPushButton(tr("UI Display"), page);
    panel->setObjectName(QStringLiteral("uiDisplay"));
    // The panel does not go through runCommand; openPanel uses the link directly.
    connect(panel, &QPushButton::clicked, this, &CommTestWindow::openPanel);
    buttons.append(panel);
    // Three buttons go on each row. With 12 buttons, index 11 lands at row 3, column 2.
    for (int i = 0; i < buttons.size(); ++i)
        grid->addWidget(buttons[i], i / 3, i % 3);
    // The row count is read after the buttons are placed, so the pickers go on the next free row.
    const int row = grid->rowCount();
    // Filters are installed on each picker and on all its inner widgets, because a double click
    // lands on the inner editor. eventFilter then sets both pickers to now.
    for (QWidget *picker : {static_cast<QWidget *>(m_date), static_cast<QWidget *>(m_time)}) {
        picker->installEventFilter(this);
        for (QWidget *inside : picker->findChildren<QWidget *>())
            inside->installEventFilter(this);
    }
    grid->addWidget(m_date, row, 0);
    grid->addWidget(m_time, row, 1);
    m_repeatButton = new QPushButton(tr("Repeat"), page);
    m_repeatButton->setObjectName(QStringLiteral("repeat"));
    // The repeat period runs from 100 ms to one minute, with 1 s as the default.
    m_repeatMs->setRange(100, 60000);
    m_repeatMs->setValue(1000);
    m_repeatMs->setSuffix(QStringLiteral(" ms"));
    connect(m_repeatButton, &QPushButton::clicked, this, &CommTestWindow::repeatClick);
    connect(m_repeat, &QTimer::timeout, this, [this] {
        // A tick is skipped while a command is still running, so slow replies never stack up.
        if (m_exchange->isBusy())
            return;
        // The output is cleared before each repeated feeder-structure read, so the list shows only
        // the latest answer.
        m_output->clear();
        runCommand([](const ScaleHandle &s) { return CommandText::feederStructure(s.run(GetFeederStructure)); }, {});
    });
    grid->addWidget(m_repeatButton, row + 1, 0);
    grid->addWidget(m_repeatMs, row + 1, 1);
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

void CommTestWindow::repeatClick()
{
    // The button toggles. Stopping restores the Repeat text, and starting uses the current period
    // and shows Stop. A period changed while repeating takes effect only on the next start.
    if (m_repeat->isActive()) {
        m_repeat->stop();
        m_repeatButton->setText(tr("Repeat"));
    } else {
        m_repeat->start(m_repeatMs->value());
        m_repeatButton->setText(tr("Stop"));
    }
}

QWidget *CommTestWindow::dataPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // Recover numbers from 0 to 65535 fit the quint16 that is sent.
    m_recover->setRange(0, 65535);
    m_recover->setObjectName(QStringLiteral("recover"));
    auto *eventLog = new QPushButton(tr("Event Log"), page);
    eventLog->setObjectName(QStringLiteral("eventLog"));
    connect(eventLog, &QPushButton::clicked, this, [this] {
        // The number is taken and the box reset to 0 before the read, so the next click sends 0
        // unless a number is entered again.
        const quint16 recover = quint16(m_recover->value());
        m_recover->setValue(0);
        runCommand(
            [recover](const ScaleHandle &s) { return CommandText::eventLog(s.run(ReadEventLog, recover, EventRoom)); },
            {});
    });
    grid->addWidget(eventLog, 0, 0);
    auto *recoverLabel = new QLabel(tr("Recover #"), page);
    recoverLabel->setBuddy(m_recover);
    grid->addWidget(recoverLabel, 0, 1);
    grid->addWidget(m_recover, 0, 2);
    const QList<QPushButton *> buttons{
        addButton(page, QStringLiteral("setEventPtr"), tr("Set Event Ptr"),
                  [](const ScaleHandle &s) {
                      s.run(SetEventPtr);
                      return QStringList();
                  }),
        addButton(page, QStringLiteral("errorLog"), tr("Error Log"),
                  [](const ScaleHandle &s) { return CommandText::errorLog(s.run(ReadErrorLog)); }),
        addButton(page, QStringLiteral("setErrorPtr"), tr("Set Error Ptr"),
                  [](const ScaleHandle &s) {
                      s.run(SetErrorPtr);
                      return QStringList();
                  }),
        addButton(page, QStringLiteral("sortGroupTotals"), tr("Sort/Group Totals"),
                  [](const ScaleHandle &s) { return CommandText::sortGroupTotals(s.run(GetSortGroupTotals)); }),
        addButton(page, QStringLiteral("resetSortTotals"), tr("Reset Sort Totals"),
                  [](const ScaleHandle &s) {
                      s.run(ResetSortTotals);
                      return QStringList();
                  }),
        addButton(page, QStringLiteral("resetGroupTotals"), tr("Reset Group Totals"),
                  [](const ScaleHandle &s) {
                      s.run(ResetGroupTotals);
                      return QStringList();
                  }),
        addButton(page, QStringLiteral("profileInfo"), tr("Get Profile Info"),
                  [](const ScaleHandle &s) { return CommandText::profile(s.run(GetProfileInfo)); }),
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
    // m_diags was created on the window and is moved onto this page.
    m_diags->setParent(page);
    m_diags->setObjectName(QStringLiteral("diags"));
    m_diags->setText(tr("Diags OFF"));
    for (const DiagCode &code : DiagCodes)
        m_diagCodes->addItem(code.code < 0 ? tr(code.name) : QLatin1String(code.name), code.code);
    // The code list can be used only while diags are on.
    m_diagCodes->setEnabled(false);
    m_diagNumber->setRange(0, 255);
    connect(m_diags, &QPushButton::clicked, this, [this] {
        // The button text holds the state. If it reads Diags OFF, this click turns diags on by
        // sending 1, and otherwise it sends 2.
        const bool on = m_diags->text() == tr("Diags OFF");
        runCommand(
            [on](const ScaleHandle &s) {
                s.run(SendDiag, quint8(on ? 1 : 2));
                return QStringList{on ? QStringLiteral("Diags On") : QStringLiteral("Diags Off")};
            },
            {});
        // The text and the list switch when the click is handled, not when the scale answers.
        m_diags->setText(on ? tr("Diags ON") : tr("Diags OFF"));
        m_diagCodes->setEnabled(on);
    });
    auto *send = new QPushButton(tr("Send Comm"), page);
    send->setObjectName(QStringLiteral("sendComm"));
    connect(send, &QPushButton::clicked, this, [this] {
        const int listed = m_diagCodes->currentData().toInt();
        // The entry with a negative code sends the number box's value, and any other entry sends
        // its own code. Example: Port 1 On sends 26.
        const quint8 code = quint8(listed < 0 ? m_diagNumber->value() : listed);
        runCommand(
            [code](const ScaleHandle &s) {
                s.run(SendDiag, code);
                return QStringList();
            },
            {});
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
    auto *save = new QPushButton(tr("&Save Log..."), page);
    save->setObjectName(QStringLiteral("saveLog"));
    connect(save, &QPushButton::clicked, this, &CommTestWindow::saveLogClick);
    auto *clear = new QPushButton(tr("Clear Log"), page);
    // This clears only the frame log, not the output list.
    connect(clear, &QPushButton::clicked, m_frames, &QListWidget::clear);
    buttons->addWidget(send);
    buttons->addStretch();
    buttons->addWidget(clear);
    buttons->addWidget(save);
    layout->addLayout(buttons);
    auto *modem = new QHBoxLayout;
    m_modemPort = new QCheckBox(tr("Modem Port"), page);
    m_modemPort->setObjectName(QStringLiteral("modemPort"));
    // The default modem setup text, sent as typed by Send To Modem.
    m_setupString = new QLineEdit(QStringLiteral("AT &f&c1&d0&k0&q5s0=1&y0&w0&w1z0"), page);
    m_queryString = new QLineEdit(QStringLiteral("at"), page);
    auto *sendModem = new QPushButton(tr("Send To Modem"), page);
    auto *queryModem = new QPushButton(tr("Query Modem"), page);
    connect(m_modemPort, &QCheckBox::toggled, this, &CommTestWindow::setModemPort);
    connect(sendModem, &QPushButton::clicked, this, [this] { sendToModem(m_setupString->text()); });
    connect(queryModem, &QPushButton::clicked, this, [this] { sendToModem(m_queryString->text()); });
    // Each batch of modem input becomes one output line, with CR and LF replaced by spaces.
    connect(m_modem, &QSerialPort::readyRead, this, [this] {
        QString text = QString::fromLatin1(m_modem->readAll());
        text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        m_output->addItem(text);
    });
    modem->addWidget(m_modemPort);
    modem->addWidget(m_setupString, 1);
    modem->addWidget(sendModem);
    modem->addWidget(m_queryString);
    modem->addWidget(queryModem);
    auto *keyMap = new QPushButton(tr("&Key Map..."), page);
    // The key map editor opens window-modally, and keyPressEvent later reads its texts for
    // function keys.
    connect(keyMap, &QPushButton::clicked, m_keyMap, &QDialog::open);
    modem->addWidget(keyMap);
    layout->addLayout(modem);
    m_frames->setObjectName(QStringLiteral("frameLog"));
    // A fixed-width font keeps the hex columns of the frame log aligned.
    m_frames->setFont(QFont(QStringLiteral("Monospace")));
    layout->addWidget(m_frames, 1);
    return page;
}

QWidget *CommTestWindow::roomPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // When ticked, the curve, profile-weight and custom-pen reads pass true for the day flag.
    m_currentDay = new QCheckBox(tr("Current &Day"), page);
    grid->addWidget(m_currentDay, 0, 0);
    struct Curve {
        const char *name;
        const char *text;
        // Each curve read takes the link, the address, the day flag and an index, and returns one
        // value.
        int (*read)(TSorvikComms &, quint8, bool, int);
    };
    const Curve curves[] = {{"water", QT_TR_NOOP("Water"), GetWater},
                            {"temperature", QT_TR_NOOP("Temperature"), GetTemperature},
                            {"visit", QT_TR_NOOP("Visit"), GetVisits}};
    int column = 0;
    for (const Curve &curve : curves) {
        auto *button = new QPushButton(tr(curve.text), page);
        button->setObjectName(QLatin1String(curve.name));
        const auto read = curve.read;
        // The function pointer is copied into the handler, so the loop's curve array can go out of
        // scope.
        connect(button, &QPushButton::clicked, this, [this, read] {
            const bool day = m_currentDay->isChecked();
            runCommand(
                [read, day](const ScaleHandle &s) {
                    QStringList lines;
                    // Makes 144 reads with indexes 0 to 143, listing each as its index and value.
                    for (int i = 0; i < 144; ++i)
                        lines << QStringLiteral("index: %1 - %2").arg(i).arg(s.run(read, day, i));
                    return lines;
                },
                {});
        });
        grid->addWidget(button, 1, column++);
    }
    // Rank tables by block.
    auto *table = new QComboBox(page);
    table->addItems({tr("Current Pen"), tr("Previous Pen"), tr("Current Animal")});
    auto *block = new QSpinBox(page);
    // Block numbers from 0 to 7 are accepted.
    block->setRange(0, 7);
    auto *rank = new QPushButton(tr("Get"), page);
    rank->setObjectName(QStringLiteral("rankGet"));
    connect(rank, &QPushButton::clicked, this, [this, table, block] {
        const int type = table->currentIndex(), index = block->value();
        runCommand(
            [type, index](const ScaleHandle &s) {
                const TRankBlock read = s.run(GetRankInfo, type, index);
                QStringList lines{QStringLiteral("Rank Info total: %1").arg(read.Count)};
                // Values are listed only when the reported count is positive. The k-th value of
                // block b is labelled with the bin weight of class b * ClassesPerBlock + k.
                if (read.Count > 0)
                    for (int k = 0; k < read.Values.size(); ++k)
                        lines << QStringLiteral("%1: %2")
                                     .arg(Units::binWeight(index * TRankBlock::ClassesPerBlock + k))
                                     .arg(read.Values[k]);
                return lines;
            },
            {});
    });
    auto *all = new QPushButton(tr("Get All Rank Info"), page);
    connect(all, &QPushButton::clicked, this, [this, table] {
        const int type = table->currentIndex();
        runCommand(
            [type](const ScaleHandle &s) {
                SlotArray classes;
                // Reads every class into one SlotArray and lists all of its slots labelled by bin
                // weight, whatever the reported count.
                const int count = GetAllRankInfo(s.link(), s.address(), type, classes);
                QStringList lines{QStringLiteral("Rank Info total: %1").arg(count)};
                for (int k = 0; k < SlotArray::Size; ++k)
                    lines << QStringLiteral("%1  %2").arg(Units::binWeight(k)).arg(classes.at(k));
                return lines;
            },
            {});
    });
    grid->addWidget(new QLabel(tr("Rank Information"), page), 2, 0);
    grid->addWidget(table, 2, 1);
    grid->addWidget(block, 2, 2);
    grid->addWidget(rank, 2, 3);
    grid->addWidget(all, 2, 4);
    // Profile weight at a percentile point; custom group and pen values between two weights.
    auto *percentile = new QSpinBox(page);
    percentile->setRange(0, 100);
    // The percentile runs from 0 to 100 and starts at 50.
    percentile->setValue(50);
    auto *profileWeight = new QPushButton(tr("Get Weight"), page);
    connect(profileWeight, &QPushButton::clicked, this, [this, percentile] {
        const int point = percentile->value();
        const bool day = m_currentDay->isChecked();
        runCommand(
            [point, day](const ScaleHandle &s) {
                return QStringList{
                    QStringLiteral("%1% Weight: %2").arg(point).arg(s.run(GetProfileWeight, day ? 1 : 0, point))};
            },
            {});
    });
    grid->addWidget(new QLabel(tr("Profile %"), page), 3, 0);
    grid->addWidget(percentile, 3, 1);
    grid->addWidget(profileWeight, 3, 3);
    auto *low = new QSpinBox(page), *high = new QSpinBox(page);
    // Both limits run from 0 to 1700, and the defaults cover the whole range.
    low->setRange(0, 1700);
    high->setRange(0, 1700);
    high->setValue(1700);
    // A shared formatter for the count, total and average lines of both custom reads.
    const auto triple = [](const CountTriple &t) {
        return QStringList{QStringLiteral("Count: %1").arg(t.Count), QStringLiteral("Total: %1").arg(t.Total),
                           QStringLiteral("Ave: %1").arg(t.Average)};
    };
    auto *group = new QPushButton(tr("Custom Group"), page);
    connect(group, &QPushButton::clicked, this, [this, low, high, triple] {
        const int from = low->value(), to = high->value();
        runCommand([from, to, triple](const ScaleHandle &s) { return triple(s.run(GetCustomGroupValue, from, to)); },
                   {});
    });
    auto *pen = new QPushButton(tr("Custom Pen"), page);
    connect(pen, &QPushButton::clicked, this, [this, low, high, triple] {
        const int from = low->value(), to = high->value();
        const bool day = m_currentDay->isChecked();
        runCommand(
            [from, to, day, triple](const ScaleHandle &s) { return triple(s.run(GetCustomPenValue, from, to, day)); },
            {});
    });
    grid->addWidget(new QLabel(tr("Low / High"), page), 4, 0);
    grid->addWidget(low, 4, 1);
    grid->addWidget(high, 4, 2);
    grid->addWidget(group, 4, 3);
    grid->addWidget(pen, 4, 4);
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

QWidget *CommTestWindow::calibrationPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    m_channel = new QSpinBox(page);
    // Only channels 1 and 2 can be chosen.
    m_channel->setRange(1, 2);
    auto *read = new QPushButton(tr("Read Chan"), page);
    read->setObjectName(QStringLiteral("readChannel"));
    m_writeChannel = new QPushButton(tr("Write Chan"), page);
    // Writing stays disabled until a read succeeds, so the boxes hold values read from the scale
    // before the first write.
    m_writeChannel->setEnabled(false);
    const char *captions[] = {QT_TR_NOOP("Cal Value"), QT_TR_NOOP("Zero Value"), QT_TR_NOOP("Cal Wt")};
    for (int i = 0; i < 3; ++i) {
        m_cal[i] = new QSpinBox(page);
        m_cal[i]->setRange(0, 65535);
        grid->addWidget(new QLabel(tr(captions[i]), page), 1, i);
        grid->addWidget(m_cal[i], 2, i);
    }
    connect(read, &QPushButton::clicked, this, [this] {
        // Runs the exchange directly instead of through runCommand, because the completion step
        // must fill the boxes and enable writing. The busy and no-link guards are the same.
        if (!m_link || m_exchange->isBusy())
            return;
        const ScaleHandle scale(*m_link, quint8(m_address->value()));
        const quint8 channel = quint8(m_channel->value());
        auto cal = std::make_shared<TScaleCal>();
        m_exchange->run([scale, channel, cal] { *cal = scale.run(ReadChannel, channel); },
                        [this, cal](const QString &error) {
                            if (!error.isEmpty()) {
                                // A failed read leaves the boxes and the write button as they
                                // were.
                                dialogs().error(this, error);
                                return;
                            }
                            addLines({QStringLiteral("Channel: %1").arg(cal->Channel),
                                      QStringLiteral("Cal Value: %1").arg(cal->ValueCal),
                                      QStringLiteral("Zero Value: %1").arg(cal->ValueZero),
                                      QStringLiteral("Cal Wt: %1").arg(cal->ValueWeight)});
                            m_cal[0]->setValue(cal->ValueCal);
                            m_cal[1]->setValue(cal->ValueZero);
                            m_cal[2]->setValue(cal->ValueWeight);
                            m_writeChannel->setEnabled(true);
                        });
    });
    connect(m_writeChannel, &QPushButton::clicked, this, [this] {
        // The write uses the channel and box values as they are when clicked, narrowed to the
        // sizes TScaleCal holds.
        const TScaleCal cal{quint8(m_channel->value()), quint16(m_cal[0]->value()), quint16(m_cal[1]->value()),
                            quint16(m_cal[2]->value())};
        runCommand(
            [cal](const ScaleHandle &s) {
                s.run(WriteChannel, cal);
                return QStringList();
            },
            {});
    });
    grid->addWidget(m_channel, 0, 0);
    grid->addWidget(read, 0, 1);
    grid->addWidget(m_writeChannel, 0, 2);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget *CommTestWindow::markingPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    m_markTag = new QLineEdit(page);
    // The tag field has a mask of 15 digit positions.
    m_markTag->setInputMask(QStringLiteral("999999999999999"));
    m_markIndex = new QSpinBox(page);
    m_markIndex->setRange(0, 255);
    m_byTag = new QCheckBox(tr("By Tag ID"), page);
    const auto count = [](const TMarkCount &c) {
        return QStringList{QStringLiteral("Mark Animal Index: %1").arg(c.Index),
                           QStringLiteral("Mark Animals: %1").arg(c.Count)};
    };
    auto *add = new QPushButton(tr("Add Mark Animals"), page);
    add->setObjectName(QStringLiteral("addMark"));
    connect(add, &QPushButton::clicked, this, [this, count] {
        const QString tag = m_markTag->text();
        const quint8 index = quint8(m_markIndex->value());
        runCommand([tag, index, count](const ScaleHandle &s) { return count(s.run(AddMarkAnimal, tag, index)); }, {});
    });
    auto *remove = new QPushButton(tr("Delete Mark Animals"), page);
    connect(remove, &QPushButton::clicked, this, [this, count] {
        const QString tag = m_markTag->text();
        const quint8 index = quint8(m_markIndex->value());
        runCommand([tag, index, count](const ScaleHandle &s) { return count(s.run(DeleteMarkAnimal, tag, index)); },
                   {});
    });
    // One row, with one column for each range count in TMarkInfo.
    m_markCounts = new QTableWidget(1, int(TMarkInfo().RangeCounts.size()), page);
    for (int i = 0; i < m_markCounts->columnCount(); ++i)
        m_markCounts->setHorizontalHeaderItem(i, new QTableWidgetItem(tr("Range Count %1").arg(i + 1)));
    m_markCounts->verticalHeader()->hide();
    m_markCounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The height is capped at three header heights, which leaves room for the header and the
    // single row.
    m_markCounts->setMaximumHeight(m_markCounts->horizontalHeader()->sizeHint().height() * 3);
    auto *info = new QPushButton(tr("Info Mark Animals"), page);
    info->setObjectName(QStringLiteral("infoMark"));
    connect(info, &QPushButton::clicked, this, [this] {
        const bool byTag = m_byTag->isChecked();
        const QString tag = m_markTag->text();
        const quint16 index = quint16(m_markIndex->value());
        auto mark = std::make_shared<TMarkInfo>();
        // Looks the animal up by tag when By Tag ID is ticked, and by index otherwise. The shared
        // TMarkInfo carries the result to the follow-up step.
        runCommand(
            [byTag, tag, index, mark](const ScaleHandle &s) {
                *mark = byTag ? InfoMarkAnimal(s.link(), s.address(), tag) : InfoMarkAnimal(s.link(), s.address(), index);
                QStringList lines{QStringLiteral("Number Mark Animals: %1").arg(mark->Count), QString(),
                                  QStringLiteral("Tag: %1").arg(mark->Tag)};
                for (size_t i = 0; i < mark->RangeCounts.size(); ++i)
                    lines << QStringLiteral("Range Count %1: %2").arg(i + 1).arg(mark->RangeCounts[i]);
                return lines;
            },
            {},
            [this, mark] {
                // The animal found: its tag into the field, its counts into the grid.
                m_markTag->setText(mark->Tag);
                for (int i = 0; i < m_markCounts->columnCount(); ++i)
                    m_markCounts->setItem(0, i, new QTableWidgetItem(QString::number(mark->RangeCounts[size_t(i)])));
            });
    });
    grid->addWidget(new QLabel(tr("Tag"), page), 0, 0);
    grid->addWidget(m_markTag, 0, 1);
    grid->addWidget(new QLabel(tr("Index"), page), 1, 0);
    grid->addWidget(m_markIndex, 1, 1);
    grid->addWidget(m_byTag, 1, 2);
    grid->addWidget(add, 2, 0);
    grid->addWidget(remove, 2, 1);
    grid->addWidget(info, 2, 2);
    grid->addWidget(m_markCounts, 3, 0, 1, 3);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget *CommTestWindow::configurationPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    QList<const ScaleSetting *> members;
    // Only settings that live on the scale are edited here, and the calibration group is left out.
    for (const ScaleSetting &s : scaleSettings())
        if (s.onScale() && s.group() != SettingsGroup::Calibration)
            members.append(&s);
    // The editor has no parent until the scroll area takes it over.
    m_settings = new SettingsEditorPage(members, m_session.settings());
    auto *scroll = new QScrollArea(page);
    scroll->setWidget(m_settings);
    scroll->setWidgetResizable(true);
    auto *buttons = new QHBoxLayout;
    // All three Get/Set pairs share one set of groups, so each Get keeps what earlier Gets read
    // into the other blocks.
    auto groups = std::make_shared<ScaleSettingGroups>();
    // Each block is read into the groups shown, and written from them.
    const auto addPair = [&](const QString &name, const QString &text,
                             std::function<void(const ScaleHandle &, ScaleSettingGroups &)> get,
                             std::function<void(const ScaleHandle &, const ScaleSettingGroups &)> set) {
        auto *getButton = new QPushButton(tr("Get %1").arg(text), page);
        getButton->setObjectName(QStringLiteral("get") + name);
        auto *setButton = new QPushButton(tr("Set %1").arg(text), page);
        setButton->setObjectName(QStringLiteral("set") + name);
        // Each Set stays disabled until its own Get has succeeded once.
        setButton->setEnabled(false);
        connect(getButton, &QPushButton::clicked, this, [this, get, groups, setButton] {
            if (!m_link || m_exchange->isBusy())
                return;
            const ScaleHandle scale(*m_link, quint8(m_address->value()));
            // The read goes into a copy, so a failed read leaves the shared groups untouched. The
            // copy replaces them only on success.
            auto read = std::make_shared<ScaleSettingGroups>(*groups);
            m_exchange->run([scale, get, read] { get(scale, *read); },
                            [this, read, groups, setButton](const QString &error) {
                                if (!error.isEmpty()) {
                                    // A read failure is listed in the output instead of shown in a
                                    // box.
                                    addLines({error});
                                    return;
                                }
                                *groups = *read;
                                m_settings->load(*groups, 222);
                                setButton->setEnabled(true);
                            });
        });
        connect(setButton, &QPushButton::clicked, this, [this, set, groups] {
            // Edits are stored from the editor into the groups first, and then a copy is written,
            // so later edits cannot change what is sent.
            m_settings->store(*groups);
            const ScaleSettingGroups written = *groups;
            runCommand(
                [set, written](const ScaleHandle &s) {
                    set(s, written);
                    return QStringList();
                },
                {});
        });
        buttons->addWidget(getButton);
        buttons->addWidget(setButton);
    };
    addPair(
        QStringLiteral("Configuration"), tr("Configuration"),
        [](const ScaleHandle &s, ScaleSettingGroups &g) { s.run(GetScaleConfiguration, g.ScaleConfig); },
        [](const ScaleHandle &s, const ScaleSettingGroups &g) { s.run(SetScaleConfiguration, g.ScaleConfig); });
    addPair(
        QStringLiteral("FixedWeight"), tr("Fixed Weight"),
        [](const ScaleHandle &s, ScaleSettingGroups &g) { g.ScaleFixSetup = s.run(GetFixedWeight); },
        [](const ScaleHandle &s, const ScaleSettingGroups &g) { s.run(SetFixedWeight, g.ScaleFixSetup); });
    addPair(
        QStringLiteral("WwWeight"), tr("ww Weight"),
        [](const ScaleHandle &s, ScaleSettingGroups &g) { g.WWWeightSetup = s.run(GetwwWeight); },
        [](const ScaleHandle &s, const ScaleSettingGroups &g) { s.run(SetwwWeight, g.WWWeightSetup); });
    layout->addLayout(buttons);
    layout->addWidget(scroll, 1);
    return page;
}

void CommTestWindow::setModemPort(bool on)
{
    // Any running command finishes and repeating stops before the port changes hands.
    m_exchange->wait();
    m_repeat->stop();
    if (!on) {
        // Unticking closes the plain port and reopens the command link on the same port.
        m_modem->close();
        const QString failure = openLink();
        if (!failure.isEmpty())
            dialogs().error(this, failure);
        return;
    }
    // The same port as plain text for the modem's AT commands.
    if (m_link)
        m_link->CloseLink();
    m_link.reset();
    m_modem->setPortName(serialDeviceForPort(m_port->currentText()));
    // The port opens at 9600 baud. If it fails to open, the error is shown and both the link and
    // the modem stay closed.
    m_modem->setBaudRate(9600);
    if (!m_modem->open(QIODevice::ReadWrite))
        dialogs().error(this, tr("Unable to open Comm port"));
}

void CommTestWindow::setClockNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_date->setDate(now.date());
    m_time->setTime(now.time());
}

void CommTestWindow::changeEvent(QEvent *event)
{
    // Each time the window becomes active, the pickers are reset to the current date and time.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        setClockNow();
    QDialog::changeEvent(event);
}

bool CommTestWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on either picker (or the text inside it) sets both to now.
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Walks up the parent chain from the watched object, so a double click on a picker's inner
        // widgets also counts, and the event is consumed.
        for (QObject *o = watched; o; o = o->parent())
            if (o == m_date || o == m_time) {
                setClockNow();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void CommTestWindow::keyPressEvent(QKeyEvent *event)
{
    // With the modem port open, a mapped function key sends its text.
    if (m_modem->isOpen() && event->key() >= Qt::Key_F1 && event->key() < Qt::Key_F1 + KeyMapEditor::Keys) {
        // F1 maps to key number 1. A key with no mapped text falls through to the normal handling.
        if (const auto text = m_keyMap->textFor(event->key() - Qt::Key_F1 + 1)) {
            sendToModem(*text);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

bool CommTestWindow::isModemPortOpen() const { return m_modem->isOpen(); }

void CommTestWindow::sendToModem(const QString &text)
{
    if (!m_modem->isOpen())
        return;
    // Unread input is dropped before each send, and the text goes out as Latin-1 followed by LF
    // and then CR.
    m_modem->clear();
    m_modem->write(text.toLatin1() + "\n\r");
}

void CommTestWindow::sendRaw()
{
    bool ok = false;
    // Base 0 accepts decimal, hex with a 0x prefix, or octal with a leading 0. Example: 0x2C gives
    // 44.
    const int command = m_rawCommand->text().trimmed().toInt(&ok, 0);
    const std::optional<QByteArray> payload = CommandText::fromHex(m_rawPayload->text());
    // An empty optional marks payload text that fromHex rejects. The command and the payload
    // length must each fit one byte.
    if (!ok || command < 0 || command > 255 || !payload || payload->size() > 255) {
        dialogs().error(this, tr("The command must be a number from 0 to 255 and the payload pairs of hexadecimal "
                                 "digits (at most 255 bytes)."));
        return;
    }
    runCommand(
        [command, payload = *payload](const ScaleHandle &s) {
            // Sends the raw command through Transact directly instead of a named command, and
            // lists the reply bytes in hex.
            const ReplyData reply = s.link().Transact(s.address(), quint8(command), payload);
            return QStringList{QStringLiteral("Reply: ") + CommandText::hex(reply.bytes())};
        },
        {});
}

QString CommTestWindow::saveFrameLog(const QString &fileName) const
{
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any older file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return tr("Cannot write %1: %2").arg(fileName, file.errorString());
    for (int i = 0; i < m_frames->count(); ++i)
        file.write(m_frames->item(i)->text().toUtf8() + '\n');
    if (!file.commit())
        return tr("Cannot write %1: %2").arg(fileName, file.errorString());
    // An empty string means the log was written.
    return {};
}

void CommTestWindow::saveLogClick()
{
    const auto choice =
        dialogs().saveFile(this, tr("Save Log"), QString(), {tr("Text file (*.txt)"), tr("All Files (*.*)")});
    // A cancelled dialog saves nothing.
    if (!choice)
        return;
    const QString error = saveFrameLog(choice->fileName);
    if (!error.isEmpty())
        dialogs().error(this, error);
}

void CommTestWindow::saveOutput()
{
    const auto choice =
        dialogs().saveFile(this, tr("Save"), QString(), {tr("Text file (*.txt)"), tr("All Files (*.*)")});
    if (!choice)
        return;
    QSaveFile file(choice->fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        for (int i = 0; i < m_output->count(); ++i)
            file.write(m_output->item(i)->text().toUtf8() + '\n');
        if (file.commit())
            return;
    }
    // Reached when opening or committing fails.
    dialogs().error(this, tr("Cannot write %1: %2").arg(choice->fileName, file.errorString()));
}

void CommTestWindow::openPanel()
{
    if (!m_link)
        return;
    // Any running exchange finishes first, because the panel uses the link directly and stays
    // modal until closed.
    m_exchange->wait();
    OlderRemotePanel panel(ScaleHandle(*m_link, quint8(m_address->value())), this);
    panel.exec();
}

} // namespace pondra::gui
