/*
 * Turns session signals into batched refresh calls, and the window's own events into restoring and
 * saving its form state and retranslating it. Each session signal maps to one Change flag. changed
 * ORs that flag into m_pending and schedules one zero-delay flush per batch, and flush passes the
 * collected flags to the refresh callback. The event filter restores state on the first Show,
 * saves it on every Close and calls the retranslate callback.
 */
#include "gui/framework/SessionFollower.h"

#include "gui/WindowState.h"
#include "session/FarmSession.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace pondra::gui {

SessionFollower::SessionFollower(QWidget &window, FarmSession &session, const QString &name)
    : QObject(&window), m_window(window), m_session(session)
{
    m_window.setObjectName(name);
    m_window.installEventFilter(this);
    connect(&session, &FarmSession::scalesChanged, this, [this] { changed(Scales); });
    connect(&session, &FarmSession::recordsChanged, this, [this] { changed(Records); });
    connect(&session, &FarmSession::linkChanged, this, [this] { changed(Link); });
    connect(&session, &FarmSession::settingsChanged, this, [this] { changed(Settings); });
    connect(&session, &FarmSession::filesChanged, this, [this] { changed(Files); });
    // The language arrives as the window's own LanguageChange event.
}

void SessionFollower::onChange(Changes listenTo, std::function<void(Changes)> refresh)
{
    m_listenTo = listenTo;
    m_refresh = std::move(refresh);
}

void SessionFollower::changed(Change change)
{
    if (!(m_listenTo & change) || !m_refresh)
        return;
    // Only the first change of a batch schedules a flush; e.g. Records then Scales before the next
    // loop turn reach refresh once, as Records|Scales.
    if (!m_pending)
        QTimer::singleShot(0, this, &SessionFollower::flush);
    m_pending |= change;
}

void SessionFollower::flush()
{
    // m_pending is emptied before refresh runs, so changes raised during it start a new batch. A
    // direct call leaves nothing for the timed flush, which then does nothing.
    const Changes due = std::exchange(m_pending, {});
    if (due && m_refresh)
        m_refresh(due);
}

bool SessionFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::Show:
            // Restores only on the first Show, so hiding and showing again keeps the state the
            // window has now.
            if (!std::exchange(m_restored, true))
                RestoreFormState(m_window, m_session.store());
            break;
        case QEvent::Close:
            SaveFormState(m_window, m_session.store());
            break;
        case QEvent::LanguageChange:
            if (m_retranslate)
                m_retranslate();
            break;
        default:
            break;
        }
    }
    // Never consumes the event, so the window still handles it itself.
    return QObject::eventFilter(watched, event);
}

} // namespace pondra::gui
