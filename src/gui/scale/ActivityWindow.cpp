/*
 * Shows the live status of one scale: the animal's tag, its entry and exit, the platform weights,
 * three gate lamps and any alert. While the window is both visible and connected, it polls the
 * scale on each PollMs timer tick. The registered Activity command opens at most one such window,
 * tracked through a guarded pointer. Each tick runs GetScaleStatus through the base window's
 * exchange, and the completion step passes the result to display(), which fills the fields and
 * paints the lamps. Showing, hiding and connection changes all go through followPolling, which
 * starts or stops the timer.
 */
#include "gui/scale/ActivityWindow.h"

#include "comms/Commands.h"
#include "comms/ConnectionManager.h"
#include "gui/HelpWindow.h"
#include "gui/UserDialogs.h"
#include "gui/framework/CommandRegistry.h"
#include "gui/scale/ScaleExchange.h"
#include "session/FarmSession.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace pondra::gui {

namespace {
// A guarded pointer to the single open window. QPointer becomes null when that window is
// destroyed, so current() then reports none.
QPointer<ActivityWindow> openWindow;

// These are the object names of the seven read-only fields. They are in the same order as the
// captions in retranslateUi and the texts in display, and field() looks a field up by one of them.
constexpr const char *FieldNames[] = {"tag",          "entry",       "exit",     "animalWeight",
                                      "actualWeight", "emptyWeight", "netWeight"};
// These are the object names of the three lamps, indexed like m_lamps.
constexpr const char *LampNames[] = {"entrance", "noSort", "sort"};

// Background filling is turned on only for a valid colour. An invalid QColor restores the parent's
// palette, so the widget looks unpainted again.
void paint(QWidget *widget, const QColor &colour)
{
    widget->setAutoFillBackground(colour.isValid());
    // Starting from the parent's palette drops any colour set earlier, which is how repainting
    // with an invalid colour clears it.
    QPalette palette = widget->parentWidget() ? widget->parentWidget()->palette() : QPalette();
    if (colour.isValid())
        palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// Any lamp state other than Green is painted red.
QColor colourOf(Activity::Lamp lamp) { return lamp == Activity::Lamp::Green ? QColor(Qt::green) : QColor(Qt::red); }
} // namespace

PONDRA_REGISTER_COMMAND(Activity, [](CommandContext &context) {
    // A second request only shows a message, and the window already open is left as it is.
    if (ActivityWindow::current()) {
        dialogs().information(context.mainWindow, QString(), ActivityWindow::tr("Activity Form already displayed"));
        return;
    }
    // A negative scale number opens nothing.
    if (context.scaleNumber < 0)
        return;
    // The window is shown before start() is called, so followPolling sees it as visible and can
    // start the timer once connected.
    auto *window = new ActivityWindow(context.session, context.scaleNumber, context.mainWindow);
    window->show();
    window->start();
})

ActivityWindow::ActivityWindow(FarmSession &session, int scaleNumber, QWidget *parent)
        : ScaleWindow(session, scaleNumber, QStringLiteral("ActivityFrm"), parent),
          m_timer(new QTimer(this)),
          m_lampArea(new QWidget(this)),
          m_attention(new QLabel(this)),
          m_status(new QStatusBar(this)),
          m_ok(new QPushButton(this)),
          m_help(new QPushButton(this))
{
    // Registers this window as the open one as soon as it is constructed.
    openWindow = this;
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    for (int i = 0; i < 7; ++i) {
        m_captions[i] = new QLabel(this);
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setObjectName(QLatin1String(FieldNames[i]));
        m_fields[i]->setReadOnly(true);
        m_fields[i]->setFocusPolicy(Qt::NoFocus);
        form->addRow(m_captions[i], m_fields[i]);
    }
    layout->addLayout(form);
    auto *lamps = new QHBoxLayout(m_lampArea);
    for (int i = 0; i < 3; ++i) {
        m_lamps[i] = new QLabel(m_lampArea);
        m_lamps[i]->setObjectName(QLatin1String(LampNames[i]));
        m_lamps[i]->setAlignment(Qt::AlignCenter);
        m_lamps[i]->setFrameShape(QFrame::Panel);
        lamps->addWidget(m_lamps[i]);
    }
    layout->addWidget(m_lampArea);
    m_attention->setObjectName(QStringLiteral("attention"));
    m_attention->setAlignment(Qt::AlignCenter);
    paint(m_attention, QColor(Qt::yellow));
    m_attention->hide();
    layout->addWidget(m_attention);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(connectButton());
    buttons->addStretch();
    buttons->addWidget(m_help);
    buttons->addWidget(m_ok);
    m_ok->setDefault(true);
    layout->addLayout(buttons);
    for (QLabel *&panel : m_panels) {
        panel = new QLabel(m_status);
        m_status->addWidget(panel, 1);
    }
    layout->addWidget(m_status);

    m_timer->setInterval(PollMs);
    connect(m_timer, &QTimer::timeout, this, &ActivityWindow::poll);
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);
    connect(m_help, &QPushButton::clicked, this, [this] { HelpWindow::show(this, QStringLiteral("activity")); });
    retranslateUi();
    // Starts from the no-data status with answered set to true, so the lamp area stays unpainted
    // until the first poll returns.
    display(Activity::noData(), true);
}

ActivityWindow::~ActivityWindow()
{
    // Stops further ticks first, then waits for any exchange still running, because its completion
    // step captures this.
    m_timer->stop();
    exchange().wait();
}

ActivityWindow *ActivityWindow::current() { return openWindow; }

QLineEdit *ActivityWindow::field(const char *objectName) const
{
    return findChild<QLineEdit *>(QLatin1String(objectName));
}

QLabel *ActivityWindow::lamp(const char *objectName) const { return findChild<QLabel *>(QLatin1String(objectName)); }

void ActivityWindow::retranslateUi()
{
    setWindowTitle(tr("Scale Activity") + QStringLiteral(" - ") + scale().Description);
    const char *captions[] = {QT_TR_NOOP("Tag"),     QT_TR_NOOP("Entry"),     QT_TR_NOOP("Exit"),
                              QT_TR_NOOP("Anim Wt"), QT_TR_NOOP("Actual Wt"), QT_TR_NOOP("Empty Wt"),
                              QT_TR_NOOP("Net Wt")};
    for (int i = 0; i < 7; ++i)
        m_captions[i]->setText(tr(captions[i]));
    m_lamps[0]->setText(tr("Entrance"));
    m_lamps[1]->setText(tr("No Sort"));
    m_lamps[2]->setText(tr("Sort"));
    // The lamps share the width of the longest text and a little room, so none is cut in any language.
    int widest = 0;
    for (QLabel *lamp : m_lamps)
        widest = std::max(widest, lamp->sizeHint().width());
    for (QLabel *lamp : m_lamps)
        lamp->setMinimumWidth(widest + 2 * lamp->fontMetrics().averageCharWidth());
    m_ok->setText(tr("OK"));
    m_help->setText(tr("&Help"));
    retranslateConnect();
    // The panel text is set here as well as in connectionChanged, so a language change keeps
    // showing the current state.
    m_panels[0]->setText(isConnected() ? tr("Connected") : tr("Offline"));
}

void ActivityWindow::start()
{
    // Connects first, then calls connectionChanged to update the panel and start polling if the
    // connection came up.
    connectOnOpening();
    connectionChanged();
}

bool ActivityWindow::isPolling() const { return m_timer->isActive(); }

void ActivityWindow::followPolling()
{
    // Polling needs both a connection and a visible window, and if either is missing the timer
    // stops.
    if (isConnected() && isVisible())
        m_timer->start();
    else
        m_timer->stop();
}

void ActivityWindow::connectionChanged()
{
    m_panels[0]->setText(isConnected() ? tr("Connected") : tr("Offline"));
    followPolling();
}

void ActivityWindow::showEvent(QShowEvent *event)
{
    // The base show handling runs first, so isVisible is already true when followPolling checks
    // it.
    ScaleWindow::showEvent(event);
    followPolling();
}

void ActivityWindow::hideEvent(QHideEvent *event)
{
    // The timer stops before the base hide handling, so a hidden window never polls.
    m_timer->stop();
    ScaleWindow::hideEvent(event);
}

void ActivityWindow::poll()
{
    // A tick while the last poll still waits for its reply is skipped.
    if (!session().settings().CommsEnabled || exchange().isBusy() || !isConnected())
        return;
    // The status is held in a shared pointer because the background step writes it and the
    // completion step reads it after poll has returned.
    auto status = std::make_shared<TScaleStatus>();
    try {
        // An exception while getting the handle or starting the exchange is caught below and shown
        // as an unanswered poll.
        const ScaleHandle scale = session().connection().scaleHandle(this->scale());
        exchange().run([scale, status] { *status = scale.run(GetScaleStatus); },
                       [this, status](const QString &error) {
                           // An empty error means the read succeeded. Any error shows the no-data
                           // status, with the lamp area painted red.
                           display(error.isEmpty() ? *status : Activity::noData(), error.isEmpty());
                       });
    } catch (const std::exception &) {
        display(Activity::noData(), false);
    }
}

void ActivityWindow::display(const TScaleStatus &status, bool answered)
{
    // Activity::show turns the raw status into display texts, scaling the weights by the session's
    // weight factor.
    const Activity::Shown shown = Activity::show(status, session().settings().weightFactor());
    const QString texts[] = {shown.tag,          shown.entry,       shown.exit,     shown.animalWeight,
                             shown.actualWeight, shown.emptyWeight, shown.netWeight};
    for (int i = 0; i < 7; ++i)
        m_fields[i]->setText(texts[i]);
    paint(m_lamps[0], colourOf(shown.entrance));
    paint(m_lamps[1], colourOf(shown.noSort));
    paint(m_lamps[2], colourOf(shown.sort));
    // The lamp area turns red only when the scale did not answer, and an invalid colour clears it
    // again.
    paint(m_lampArea, answered ? QColor() : QColor(Qt::red));
    m_attention->setText(shown.alert);
    // The yellow attention label is visible only while there is alert text.
    m_attention->setVisible(!shown.alert.isEmpty());
    // After an answer the second panel repeats the alert, and otherwise it reports a comms error.
    m_panels[1]->setText(answered ? shown.alert : tr("Comms Error"));
}

} // namespace pondra::gui
