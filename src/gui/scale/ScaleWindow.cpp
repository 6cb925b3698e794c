/*
 * Gives each window on one scale its Connect/Disconnect button and the shared connection rules.
 * Connecting asks before a modem call and shows any failure. Opening asks before closing another
 * connection's open link. Closing waits for the window's exchange, then closes or keeps the link.
 * Connected state is always read again from the session (the scale's own flag and the shared
 * link), so the button text follows each click and each linkChanged signal. Subclasses hook in
 * through connectionChanged and beforeClosing.
 */
#include "gui/scale/ScaleWindow.h"

#include "comms/ConnectionManager.h"
#include "gui/UserDialogs.h"
#include "gui/scale/ScaleExchange.h"
#include "session/FarmSession.h"

#include <QCloseEvent>
#include <QPushButton>

namespace pondra::gui {

ScaleWindow::ScaleWindow(FarmSession &session, int scaleNumber, const QString &name, QWidget *parent)
        : FarmWindow(session, name, parent),
          m_number(scaleNumber),
          m_connect(new QPushButton(this)),
          m_exchange(new ScaleExchange(this))
{
    connect(m_connect, &QPushButton::clicked, this, &ScaleWindow::connectClick);
    // The session's linkClosing goes straight to the exchange's wait, so a worker exchange is
    // waited for before the link it uses closes.
    connect(&session, &FarmSession::linkClosing, m_exchange, &ScaleExchange::wait);
    connect(&session, &FarmSession::linkChanged, this, [this] {
        retranslateConnect();
        connectionChanged();
    });
    retranslateConnect();
}

// Looks the scale up by number on each call instead of holding it, so a changed scale shows at
// once; an unknown number gives a default-constructed TScale.
TScale ScaleWindow::scale() const
{
    const TScaleList &scales = session().scales();
    const int index = scales.IndexOfNumber(m_number);
    return index >= 0 ? scales.at(index) : TScale();
}

// Both must hold: the scale's own connection marked connected and the session's one link open;
// either alone reads as not connected.
bool ScaleWindow::isConnected() const { return scale().Connection.Connected && session().scales().link().Connected; }

void ScaleWindow::retranslateConnect() { m_connect->setText(isConnected() ? tr("&Disconnect") : tr("&Connect")); }

bool closeOtherConnectionAsked(QWidget *window)
{
    return dialogs().question(window, window->windowTitle(),
                              ScaleWindow::tr("Connection differs from current connection.  Close current connection?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
           == QMessageBox::Yes;
}

bool connectScaleAsked(QWidget *window, FarmSession &session, int number)
{
    const int index = session.scales().IndexOfNumber(number);
    if (index < 0)
        return false;
    // Only a modem connection asks first; any answer but Yes returns false without trying to
    // connect.
    if (session.scales().at(index).Connection.ConnectType == TScaleConnection::Modem
        && dialogs().question(window, window->windowTitle(), ScaleWindow::tr("This is a Modem connection.  Continue?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
               != QMessageBox::Yes)
        return false;
    // An empty string means success; any text is the reason and is shown as an error. The state is
    // read again below either way.
    const QString failure = session.connectScale(number);
    if (!failure.isEmpty())
        dialogs().error(window, failure);
    // The result comes from the session's flags after the attempt, not from the failure text.
    const TScale &scale = session.scales().at(index);
    return scale.Connection.Connected && session.scales().link().Connected;
}

bool ScaleWindow::connectScale()
{
    // The returned flag is not used here because isConnected reads the same flags again.
    connectScaleAsked(this, session(), m_number);
    retranslateConnect();
    return isConnected();
}

bool ScaleWindow::connectOnOpening()
{
    if (isConnected())
        return true;
    // An open link while this scale is not connected belongs to another connection; if the user
    // refuses to close it, nothing is attempted and false is returned.
    if (session().scales().link().Connected && !closeOtherConnectionAsked(this))
        return false;
    return connectScale();
}

void ScaleWindow::connectClick()
{
    if (isConnected()) {
        // Disconnecting takes no scale number; it acts on the session's single link.
        session().disconnect();
    } else {
        connectScale();
    }
    // Both run after either branch, so the button text and the subclass display follow the new
    // state even when connecting failed.
    retranslateConnect();
    connectionChanged();
}

void closeLinkOnClosing(QWidget *window, FarmSession &session)
{
    if (!session.scales().link().Connected)
        return;
    // A direct link is closed without asking; a modem link is closed only when the user answers No
    // to remaining connected.
    const bool modem = session.scales().link().ConnectType == TScaleConnection::Modem;
    if (!modem
        || dialogs().question(window, window->windowTitle(),
                              ScaleWindow::tr("You are presently connected to a scale.  Do you wish to remain connected?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
               == QMessageBox::No)
        session.disconnect();
}

void ScaleWindow::closeEvent(QCloseEvent *event)
{
    // Waits for any worker exchange first, so beforeClosing and the disconnect do not run while it
    // still uses the link.
    m_exchange->wait();
    if (isConnected()) {
        // beforeClosing runs only while connected and just before the link rule, so its last
        // exchange still has the link.
        beforeClosing();
        closeLinkOnClosing(this, session());
    }
    FarmWindow::closeEvent(event);
}

} // namespace pondra::gui
