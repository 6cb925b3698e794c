#pragma once

#include <QFlags>
#include <QObject>
#include <QString>

#include <functional>

class QSettings;
class QWidget;

namespace pondra {
class FarmSession;
}

namespace pondra::gui {

// What a window of the farm session has to follow: its saved state (by window name, restored
// on first show and kept on close), the language, and the session's changes. The changes that
// arrive together (a transfer brings records and scales) reach the window as one refresh,
// after the current event. Shared by every window family, whatever its Qt base class.
class SessionFollower : public QObject {
    Q_OBJECT
public:
    enum Change { Scales = 1, Records = 2, Link = 4, Settings = 8, Files = 16 };
    Q_DECLARE_FLAGS(Changes, Change)

    // `window` gets `name` as its object name; the follower is its child.
    SessionFollower(QWidget &window, FarmSession &session, const QString &name);

    // Called once per batch of changes the window listens to (all by default).
    void onChange(Changes listenTo, std::function<void(Changes)> refresh);
    void onLanguageChange(std::function<void()> retranslate) { m_retranslate = std::move(retranslate); }

    // The refresh due now, without waiting for the event loop (tests, and windows that must be
    // current before they answer).
    void flush();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void changed(Change change);

    QWidget &m_window;
    FarmSession &m_session;
    Changes m_listenTo;
    Changes m_pending;
    std::function<void(Changes)> m_refresh;
    std::function<void()> m_retranslate;
    bool m_restored = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SessionFollower::Changes)

} // namespace pondra::gui
